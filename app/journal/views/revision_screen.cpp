/*
 * Shows the spaced-repetition page: a header with an exam selector, five totals, a search field
 * with filter chips, a legend and one card per tracker. m_trackers holds the list, and the chosen
 * exam, subject, filter, query and fold sets decide how it is drawn; refresh() and refreshCards()
 * rebuild the display from that state instead of patching it. A change to a topic replaces the
 * tracker in m_trackers, redraws and is then handed to RevisionService, while creating a tracker,
 * adding a topic or deleting a tracker goes to the service first and is followed by a new load.
 * The dialogs and loads are coroutines, so they check that the screen still exists after a wait
 * before they touch it. The page is built once, and arrange() moves its parts between a wide and a
 * narrow form.
 */
#include "journal/views/revision_screen.h"

#include "core/screen_catalogue.h"
#include "journal/domain/revision_rules.h"
#include "journal/domain/revision_service.h"
#include "journal/views/journal_palette.h"
#include "journal/views/revision_cards.h"
#include "journal/views/revision_dialogs.h"
#include "ui/box_painter.h"
#include "ui/buttons.h"
#include "ui/confirm_delete_dialog.h"
#include "ui/divider.h"
#include "ui/dropdown_field.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/screen_scaffold.h"
#include "ui/screen_slots.h"
#include "ui/search_field.h"
#include "ui/side_scroller.h"
#include "ui/snack_bar.h"
#include "ui/stat_tile.h"
#include "ui/style.h"
#include "ui/text_field.h"
#include "ui/text_styles.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QPainter>
#include <QResizeEvent>

namespace journal {

namespace pal = journal::palette;

namespace {

constexpr int kRevisionGap = ui::Space::inset;
// Caps the exam selector of the wide header, which shares its line with the title; the narrow
// header's selector may fill its own row.
constexpr int kExamSelectorMax = 220;

// The page's mark: an icon on a violet-tinted rounded square.
class RevisionTile : public QWidget {
public:
    explicit RevisionTile(int side, QWidget* parent = nullptr) : QWidget(parent), m_side(side) {
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        BoxDecoration d;
        d.color = AppColors::withOpacity(pal::violet(), 0.18);
        // Corner radius and icon follow the side, so the mark keeps its proportions: a side of 44
        // gives a radius of 11 and an icon of 24.2, a side of 38 gives 9.5 and 20.9.
        d.radius = CornerRadii::all(m_side / 4.0);
        ui::paintBoxBody(p, QRectF(rect()), d);
        ui::Icon::paint(p, QRectF(rect()), QStringLiteral("autorenew"), m_side * 0.55, pal::violet());
    }

private:
    int m_side;
};

// Makes an empty drop-down without a parent; the layout the caller adds it to takes it over. Its
// entries come later, from fillSelector().
ui::DropdownField* selectorBox(const QString& name) {
    auto* box = new ui::DropdownField({});
    box->setObjectName(name);
    box->setFocusColor(pal::violet());
    box->comboBox()->setMinimumHeight(38);
    return box;
}

// Fills a drop-down with entries (shown text, value), choosing `current`.
void fillSelector(ui::DropdownField* box, const QList<QPair<QString, QString>>& entries, const QString& current) {
    QComboBox* combo = box->comboBox();
    // clear(), addItem() and setCurrentIndex() change the current index, so the combo box is kept
    // quiet until the function returns and a refill is not announced as a change.
    const QSignalBlocker quiet(combo);
    combo->clear();
    // Index 0 is both the starting value and the fallback: a `current` that matches no entry
    // selects the first one.
    int chosen = 0;
    for (int i = 0; i < entries.size(); ++i) {
        combo->addItem(entries[i].first, entries[i].second);
        // The test for 0 keeps the first match. With values A, B, C, B and `current` B, i = 1 sets
        // `chosen` to 1 and the second B at i = 3 is passed over.
        if (entries[i].second == current && chosen == 0) chosen = i;
    }
    // An empty list has no index 0 to choose, so the box is left with no selection.
    combo->setCurrentIndex(entries.isEmpty() ? -1 : chosen);
}

// Makes a button in one of two looks: filled violet with an ink chosen to be readable on it, or
// transparent with the violet passed for its other two colours. The caller places it in a layout
// and may override the padding.
ui::Button* violetButton(const QString& text, const QString& icon, bool filled, const QString& name) {
    auto* b = new ui::Button(text, filled ? ui::Button::Variant::Primary : ui::Button::Variant::Secondary);
    b->setObjectName(name);
    b->setIconName(icon, 18);
    if (filled) b->setColors(pal::violet(), ui::readableInkOn(pal::violet()));
    else b->setColors(Qt::transparent, pal::violet(), pal::violet());
    b->setPadding(QMargins(14, 9, 14, 9));
    return b;
}

}  // namespace

// Builds the widgets first, then connects to the service, and shows data last, because refresh()
// and arrange() use the widgets without checking that they exist. The three selections start at
// their "all" values, so nothing is filtered out at first.
RevisionScreen::RevisionScreen(QWidget* parent)
    : QWidget(parent),
      m_selectedExam(revision::kAllExams),
      m_selectedFilter(revision::kFilterAll),
      m_selectedSubject(revision::kAllSubjects) {
    setObjectName(QStringLiteral("RevisionScreen"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_scaffold = new ui::ScreenScaffold(tr("Revision Tracker"), this);
    m_scaffold->backBar()->hide();  // the page carries its own header
    m_scaffold->setContentWidth(QWIDGETSIZE_MAX / 4);
    m_scaffold->setSkeleton(navigation::slot(navigation::kRevision).skeleton);
    // Hands the load's own task to the scaffold rather than calling startLoad(), so the scaffold
    // can wait for the load to end.
    m_scaffold->setOnRefresh([this]() -> QCoro::Task<void> { return loadRevision(); });
    root->addWidget(m_scaffold);

    m_page = new ui::PageColumn(QWIDGETSIZE_MAX, QMargins(ui::Space::pageNarrow, ui::Space::pageTop,
                                                          ui::Space::pageNarrow, ui::Space::pageTop));
    m_page->setObjectName(QStringLiteral("revisionPage"));
    m_page->addWidget(buildHeader());
    m_page->addSpacing(kRevisionGap);
    m_page->addWidget(buildMetrics());
    m_page->addSpacing(kRevisionGap);
    m_page->addWidget(buildSearchAndFilters());
    m_page->addSpacing(kRevisionGap);
    m_page->addWidget(buildLegend());
    m_page->addSpacing(kRevisionGap);
    auto* cards = new QWidget;
    cards->setObjectName(QStringLiteral("revisionCards"));
    m_cardsColumn = new QVBoxLayout(cards);
    m_cardsColumn->setContentsMargins(0, 0, 0, 0);
    m_cardsColumn->setSpacing(kRevisionGap);
    m_page->addWidget(cards);
    m_empty = buildEmptyState();
    m_page->addWidget(m_empty);
    m_page->addSpacing(ui::Space::bottomClearPortrait);
    m_page->addStretch();
    m_scaffold->setContent(m_page);

    auto& service = RevisionService::instance();
    connect(&service, &RevisionService::trackerIdReplaced, this, &RevisionScreen::onTrackerIdReplaced);
    // Refused writes are reported here in one place. The dialog coroutines below therefore just
    // leave out their success message when the outcome is Refused.
    connect(&service, &RevisionService::refused, this, [this](const QString& message) {
        ui::showSnackBar(this, ui::SnackBar::failure(tr("Not saved to the server: %1").arg(message))
                                   .withIcon(QStringLiteral("info")));
    });

    // Trackers the service already holds are shown at once while the load runs behind them; the
    // loading state is used when there are none.
    const QList<RevisionTracker> cached = service.getCached();
    if (!cached.isEmpty()) {
        m_trackers = cached;
        setLoading(false);
    } else {
        setLoading(true);
    }
    // This call is needed even though a resize follows: resizeEvent() acts when the form changes,
    // and the metric tiles and legend items get their grid places nowhere but in arrange().
    arrange(false);
    // Fills the selectors, totals and cards from what is known now, before the load has returned
    // anything.
    refresh();
    startLoad();
}

// Keeps the flag and the scaffold's state in step; change the loading state through here rather
// than setting either alone.
void RevisionScreen::setLoading(bool loading) {
    m_isLoading = loading;
    m_scaffold->setState(loading ? ui::ScreenScaffold::State::Loading : ui::ScreenScaffold::State::Content);
}

// Both headers have an exam selector with the same entries. This returns the one in the header
// that arrange() last made visible.
QComboBox* RevisionScreen::examSelector() const { return (m_wide ? m_examWide : m_examNarrow)->comboBox(); }
QComboBox* RevisionScreen::subjectSelector() const { return m_subject->comboBox(); }

// Reads the cards from the layout, in display order. Cards that refreshCards() has taken out but
// that still await deletion are no longer in the layout and so are not listed.
QList<TrackerCard*> RevisionScreen::cards() const {
    QList<TrackerCard*> out;
    for (int i = 0; i < m_cardsColumn->count(); ++i) {
        if (auto* card = qobject_cast<TrackerCard*>(m_cardsColumn->itemAt(i)->widget())) out << card;
    }
    return out;
}

// Applies the exam and subject choices but neither the search text nor the topic filter, so the
// totals computed from this list do not move while the student types.
QList<RevisionTracker> RevisionScreen::filteredTrackers() const {
    return revision::filteredTrackers(m_trackers, m_selectedExam, m_selectedSubject);
}

// --- Building the page ---------------------------------------------------------------

QWidget* RevisionScreen::buildHeader() {
    // Both headers are built and kept for the life of the page; arrange() shows one and hides the
    // other, so a resize loses no selector contents.
    auto* holder = new QWidget;
    auto* stack = new QVBoxLayout(holder);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    const auto connectExam = [this](ui::DropdownField* box) {
        // `activated` is sent for a choice made by the user and not for a change made in code, so
        // refilling the selector from refresh() does not lead back into selectExam().
        connect(box->comboBox(), &QComboBox::activated, this, [this, box](int index) {
            selectExam(box->comboBox()->itemData(index).toString());
        });
    };
    const auto newSubject = [this] { startNewTracker(); };
    // An empty target means that the dialog asks for the subject; the add button on a tracker's
    // card passes its tracker instead.
    const auto addTopic = [this] { startAddTopic(std::nullopt); };

    // Wide: [tile] title + exam selector / subtitle ... [New Subject] [Add Topic]
    m_wideHeader = new QWidget;
    m_wideHeader->setObjectName(QStringLiteral("revisionHeaderWide"));
    auto* wide = new QHBoxLayout(m_wideHeader);
    wide->setContentsMargins(0, 0, 0, 0);
    wide->setSpacing(12);
    wide->addWidget(new RevisionTile(44), 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(12);
    titleLine->addWidget(new ui::Label(tr("Revision Tracker"), ui::TextStyles::Title));
    m_examWide = selectorBox(QStringLiteral("revisionExamWide"));
    m_examWide->setMaximumWidth(kExamSelectorMax);
    connectExam(m_examWide);
    titleLine->addWidget(m_examWide, 1);
    titleLine->addStretch(0);
    titles->addLayout(titleLine);
    titles->addWidget(new ui::Label(tr("Spaced Repetition R1 (24h) • R2 (7d) • R3 (21d) • Test • Notes"),
                                    ui::TextStyles::Caption, AppColors::Role::TextSecondary));
    wide->addLayout(titles, 1);
    auto* newWide = violetButton(tr("New Subject"), QStringLiteral("create_new_folder"), false,
                                 QStringLiteral("revisionNewSubject"));
    connect(newWide, &QAbstractButton::clicked, this, newSubject);
    wide->addWidget(newWide, 0, Qt::AlignVCenter);
    auto* addWide = violetButton(tr("Add Topic"), QStringLiteral("add"), true, QStringLiteral("revisionAddTopic"));
    connect(addWide, &QAbstractButton::clicked, this, addTopic);
    wide->addWidget(addWide, 0, Qt::AlignVCenter);
    stack->addWidget(m_wideHeader);

    // Narrow: [tile] title / one-line subtitle [new] [+ Topic], then "Exam:" and the selector.
    m_narrowHeader = new QWidget;
    m_narrowHeader->setObjectName(QStringLiteral("revisionHeaderNarrow"));
    auto* narrow = new QVBoxLayout(m_narrowHeader);
    narrow->setContentsMargins(0, 0, 0, 0);
    narrow->setSpacing(10);
    auto* first = new QHBoxLayout;
    first->setSpacing(10);
    first->addWidget(new RevisionTile(38), 0, Qt::AlignVCenter);
    auto* narrowTitles = new QVBoxLayout;
    narrowTitles->setSpacing(2);
    auto* narrowTitle = new ui::Label(tr("Revision Tracker"), ui::TextStyles::Title);
    narrowTitle->setElide(Qt::ElideRight);
    narrowTitles->addWidget(narrowTitle);
    auto* narrowSub = new ui::Label(tr("Multi-stage spaced repetition matrix"), ui::TextStyles::Caption,
                                    AppColors::Role::TextSecondary);
    narrowSub->setElide(Qt::ElideRight);
    narrowTitles->addWidget(narrowSub);
    first->addLayout(narrowTitles, 1);
    auto* newNarrow = new ui::IconButton(QStringLiteral("create_new_folder"), tr("New Subject"), 22);
    newNarrow->setObjectName(QStringLiteral("revisionNewSubjectIcon"));
    newNarrow->setColor(pal::violet());
    connect(newNarrow, &QAbstractButton::clicked, this, newSubject);
    first->addWidget(newNarrow, 0, Qt::AlignVCenter);
    auto* addNarrow = violetButton(tr("Topic"), QStringLiteral("add"), true, QStringLiteral("revisionAddTopicSmall"));
    // Replaces the padding set by violetButton() with a tighter one, to suit the narrow header.
    addNarrow->setPadding(QMargins(10, 7, 12, 7));
    connect(addNarrow, &QAbstractButton::clicked, this, addTopic);
    first->addWidget(addNarrow, 0, Qt::AlignVCenter);
    narrow->addLayout(first);
    auto* second = new QHBoxLayout;
    second->setSpacing(10);
    second->addWidget(new ui::Label(tr("Exam:"), ui::TextStyles::Label, 700, AppColors::Role::TextMuted));
    m_examNarrow = selectorBox(QStringLiteral("revisionExamNarrow"));
    connectExam(m_examNarrow);
    second->addWidget(m_examNarrow, 1);
    narrow->addLayout(second);
    stack->addWidget(m_narrowHeader);
    return holder;
}

// Creates the five tiles without putting them in the grid. They have neither place nor parent
// until placeMetrics() adds them.
QWidget* RevisionScreen::buildMetrics() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("revisionMetrics"));
    m_metricsGrid = new QGridLayout(box);
    m_metricsGrid->setContentsMargins(0, 0, 0, 0);
    m_metricsGrid->setSpacing(8);
    // The order here is a contract with refresh(), which sets the values by index: subjects,
    // topics, stages, mastered, retention. A tile added or moved here needs the same change there.
    const struct {
        QString label;
        const char* icon;
        QColor color;
    } tiles[] = {
        {tr("Subjects"), "folder_open", pal::sky()},      {tr("Topics"), "menu_book", pal::violet()},
        {tr("Stages Done"), "task_alt", pal::green()},    {tr("Mastered ⭐"), "military_tech", pal::amber()},
        {tr("Retention"), "trending_up", pal::pink()},
    };
    for (const auto& t : tiles) {
        auto* tile = new ui::StatTile(t.label, QString::fromLatin1(t.icon), t.color);
        tile->setObjectName(QStringLiteral("revisionMetric"));
        m_metrics << tile;
    }
    return box;
}

QWidget* RevisionScreen::buildSearchAndFilters() {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_search = new ui::SearchField(tr("Search revision topics, subtopics, subjects..."));
    m_search->setObjectName(QStringLiteral("revisionSearch"));
    m_search->setFocusColor(pal::violet());
    column->addWidget(m_search);
    // The field reports its own text here, so setSearchText() finds the field already equal and
    // does not write to it.
    connect(m_search, &ui::SearchField::textChanged, this, &RevisionScreen::setSearchText);

    auto* strip = new QWidget;
    auto* chips = new QHBoxLayout(strip);
    chips->setContentsMargins(0, 2, 0, 4);
    chips->setSpacing(8);
    for (const QString& filter : revision::topicFilters()) {
        auto* chip = new ui::Chip(filter, ui::Chip::Variant::Choice);
        chip->setObjectName(QStringLiteral("revisionFilter"));
        chip->setAccent(pal::violet());
        chip->setCheckable(true);
        // The click toggles the checkable chip by itself. selectFilter() then sets the checks of
        // the whole row again, so tapping the chip already chosen leaves it checked instead of
        // leaving no filter marked.
        connect(chip, &QAbstractButton::clicked, this, [this, filter] { selectFilter(filter); });
        chips->addWidget(chip);
        // refresh() compares a chip's text with m_selectedFilter, so the text must stay exactly
        // the filter's value; a translated caption would never match.
        m_filterChips << chip;
    }
    // The divider and the subject selector share this box so that refreshSelectors() can hide them
    // together when there are no trackers.
    m_subjectBox = new QWidget;
    auto* subjectRow = new QHBoxLayout(m_subjectBox);
    subjectRow->setContentsMargins(4, 0, 0, 0);
    subjectRow->setSpacing(8);
    subjectRow->addWidget(new ui::Divider(Qt::Vertical));
    m_subject = selectorBox(QStringLiteral("revisionSubject"));
    m_subject->setMinimumWidth(150);
    m_subject->setMaximumWidth(220);
    m_subject->setFocusColor(pal::sky());
    // Reads the stored value and not the shown text, because the entry for all subjects is shown
    // translated.
    connect(m_subject->comboBox(), &QComboBox::activated, this,
            [this](int index) { selectSubject(m_subject->comboBox()->itemData(index).toString()); });
    subjectRow->addWidget(m_subject);
    chips->addWidget(m_subjectBox);
    chips->addStretch(1);
    column->addWidget(new ui::SideScroller(strip));
    return box;
}

QWidget* RevisionScreen::buildLegend() {
    auto* card = new ui::Card;
    card->setObjectName(QStringLiteral("revisionLegend"));
    auto* column = card->column(12, 0);
    m_legend = new QGridLayout;
    m_legend->setHorizontalSpacing(8);
    m_legend->setVerticalSpacing(8);
    column->addLayout(m_legend);
    // These captions are paired by index with revision::kStages in the loop below, so the two must
    // keep the same order for a caption to get its own stage's colour.
    const QString labels[] = {tr("R1 (24h)"), tr("R2 (7d)"), tr("R3 (21d)"), tr("Test / PYQ"), tr("Notes")};
    for (int i = 0; i < 5; ++i) {
        const QColor color = pal::stageColor(revision::kStages[static_cast<size_t>(i)]);
        auto* item = new QWidget;
        auto* row = new QHBoxLayout(item);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(5);
        auto* dot = new ui::Icon(QStringLiteral("circle"), 9);
        dot->setColor(color);
        row->addWidget(dot, 0, Qt::AlignVCenter);
        auto* label = new ui::Label(labels[i], ui::TextStyles::Caption, 800, AppColors::Role::TextPrimary);
        label->setColor(color);
        row->addWidget(label, 0, Qt::AlignVCenter);
        // The item is only collected here; placeLegend() puts it in the grid and so gives it a
        // parent.
        m_legendItems << item;
    }
    return card;
}

void RevisionScreen::placeMetrics(bool wide) {
    // removeWidget() takes the tile out of the layout without deleting it, so the same tiles are
    // placed again below.
    for (ui::StatTile* tile : m_metrics) m_metricsGrid->removeWidget(tile);
    // Five in a row on a wide page; three and two on a narrow one, where five
    // would cut their captions.
    const int columns = wide ? 5 : 3;
    // Fills row by row: with three columns the tile at index 3 lands in row 1, column 0, and with
    // five it stays in row 0, column 3.
    for (int i = 0; i < m_metrics.size(); ++i) m_metricsGrid->addWidget(m_metrics[i], i / columns, i % columns);
    // Goes through five columns in both forms, so that columns 3 and 4 lose their stretch when the
    // page turns narrow; otherwise they would go on claiming width while empty.
    for (int c = 0; c < 5; ++c) m_metricsGrid->setColumnStretch(c, c < columns ? 1 : 0);
}

// Works as placeMetrics() does, including the stretch reset, but centres each item in its cell
// instead of letting it fill the cell.
void RevisionScreen::placeLegend(bool wide) {
    for (QWidget* item : m_legendItems) m_legend->removeWidget(item);
    // Five across a wide page, three and two on a narrow one.
    const int columns = wide ? 5 : 3;
    for (int i = 0; i < m_legendItems.size(); ++i) {
        m_legend->addWidget(m_legendItems[i], i / columns, i % columns, Qt::AlignCenter);
    }
    for (int c = 0; c < 5; ++c) m_legend->setColumnStretch(c, c < columns ? 1 : 0);
}

// Built once and kept under the cards; refreshCards() decides whether it is visible.
QWidget* RevisionScreen::buildEmptyState() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("revisionEmpty"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 28, 16, 28);
    column->setSpacing(10);
    auto* books = new ui::Label(QStringLiteral("📚"), ui::TextStyles::Display);
    books->setAlignment(Qt::AlignHCenter);
    column->addWidget(books);
    auto* title = new ui::Label(tr("No Revision Trackers Yet"), ui::TextStyles::Title);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto* line = new ui::Label(tr("Create a subject tracker to manage multi-stage spaced revisions."),
                               ui::TextStyles::Body, AppColors::Role::TextSecondary);
    line->setAlignment(Qt::AlignHCenter);
    line->setWordWrap(true);
    column->addWidget(line);
    column->addSpacing(6);
    auto* create = violetButton(tr("Create Subject Tracker"), QStringLiteral("add"), true,
                                QStringLiteral("revisionCreateFirst"));
    connect(create, &QAbstractButton::clicked, this, [this] { startNewTracker(); });
    column->addWidget(create, 0, Qt::AlignHCenter);
    return box;
}

// --- Loading ---------------------------------------------------------------------------

ui::ViewTask RevisionScreen::startLoad() { co_await loadRevision(); }

QCoro::Task<void> RevisionScreen::loadRevision() {
    // Taken before the wait, because the screen may be destroyed while the fetch is running. No
    // member may be touched after the wait until `alive` has been tested.
    const ui::ViewGuard alive(this);
    const QList<RevisionTracker> fetched = co_await RevisionService::instance().fetch();
    if (!alive) co_return;
    // Replaced before the two selections are worked out, since both are decided against the new
    // list: the exam or subject chosen earlier may no longer be in it.
    m_trackers = fetched;
    m_selectedExam = revision::examAfterReload(m_selectedExam, m_trackers);
    m_selectedSubject = revision::subjectAfterReload(m_selectedSubject, m_trackers);
    setLoading(false);
    refresh();
    // Sent after the redraw, so a listener finds the new cards already in place.
    Q_EMIT loaded();
}

// --- Selections ------------------------------------------------------------------------

void RevisionScreen::selectExam(const QString& exam) {
    m_selectedExam = exam;
    // Redraws at once from the trackers already held, then loads again. The fetch is not told the
    // exam; the choice is applied locally by filteredTrackers().
    refresh();
    startLoad();
}

void RevisionScreen::selectSubject(const QString& subject) {
    m_selectedSubject = subject;
    // Choosing a subject just narrows the trackers already held, so unlike selectExam() it starts
    // no load.
    refresh();
}

void RevisionScreen::selectFilter(const QString& filter) {
    m_selectedFilter = filter;
    refresh();
}

void RevisionScreen::setSearchText(const QString& text) {
    // The query is stored in lower case and handed to revision::filterTopics() in that form, while
    // the field keeps the text as typed.
    m_searchQuery = text.toLower();
    if (m_search->text() != text) {
        // Reached when the text comes from somewhere other than the field. Without the blocker,
        // setText() would send textChanged and call this method again.
        const QSignalBlocker quiet(m_search);
        m_search->setText(text);
    }
    // The query affects the topics shown inside the cards and nothing else, so the selectors and
    // totals need no update.
    refreshCards();
}

void RevisionScreen::toggleTrackerFold(const QString& trackerId) {
    // remove() returns true when the id was in the set, so this one line switches the state. The
    // set holds the folded trackers, which means that a tracker it does not know is open.
    if (!m_collapsedTrackers.remove(trackerId)) m_collapsedTrackers.insert(trackerId);
    refreshCards();
}

void RevisionScreen::toggleTopicFold(const QString& topicKey) {
    // The opposite sense to m_collapsedTrackers: this set holds the opened topics, so a topic it
    // does not know is folded.
    if (!m_expandedTopics.remove(topicKey)) m_expandedTopics.insert(topicKey);
    refreshCards();
}

// --- Changes of topics -------------------------------------------------------------------

void RevisionScreen::replaceTracker(const RevisionTracker& tracker, const QList<RevisionTopic>& topics) {
    // Looks the tracker up by id; if no tracker has it, the list stays as it was. The entry is
    // rebuilt from the passed copy, so its other fields come from that copy and not from the entry
    // replaced.
    for (RevisionTracker& t : m_trackers) {
        if (t.id == tracker.id) {
            t = tracker.copyWith(topics);
            break;
        }
    }
}

// The common path for changes inside a tracker: stage, confidence, subtopics, and a topic's edit
// or removal. `topics` must be the complete new list, because it replaces the old one both here
// and in the service.
void RevisionScreen::updateTrackerTopics(const RevisionTracker& tracker, const QList<RevisionTopic>& topics) {
    replaceTracker(tracker, topics);
    refresh();
    // Shown first; the store and the server follow without being waited for.
    RevisionService::instance().updateTrackerTopics(tracker.id, topics);
}

// The index comes from a card and is checked against the tracker sent with it, not against
// m_trackers.
void RevisionScreen::onToggleStage(const RevisionTracker& tracker, const QString& stageKey, int topicIndex,
                                   std::optional<int> subtopicIndex) {
    if (topicIndex < 0 || topicIndex >= tracker.topics.size()) return;
    const StageToggle result =
        RevisionService::applyStageToggle(stageKey, subtopicIndex, tracker.topics.at(topicIndex));
    // A message means that the toggle was turned down. It is shown for three seconds and nothing
    // is changed or saved.
    if (result.message) {
        ui::showSnackBar(this, ui::SnackBar::failure(*result.message).withDuration(3000).withIcon(QStringLiteral("info")));
        return;
    }
    // The tracker is const, so the change is made on a copy of its topics and the whole copy is
    // handed on.
    QList<RevisionTopic> topics = tracker.topics;
    topics[topicIndex] = result.topic;
    updateTrackerTopics(tracker, topics);
}

void RevisionScreen::onChangeConfidence(const RevisionTracker& tracker, const QString& confidence, int topicIndex) {
    if (topicIndex < 0 || topicIndex >= tracker.topics.size()) return;
    QList<RevisionTopic> topics = tracker.topics;
    topics[topicIndex].confidence = confidence;
    updateTrackerTopics(tracker, topics);
}

void RevisionScreen::removeSubtopic(const RevisionTracker& tracker, int topicIndex, int subtopicIndex) {
    if (topicIndex < 0 || topicIndex >= tracker.topics.size()) return;
    QList<RevisionTopic> topics = tracker.topics;
    // A reference into the copied list, so removing from `subs` changes the `topics` passed on
    // below. Without the reference the removal would be lost.
    QList<RevisionSubtopic>& subs = topics[topicIndex].subtopics;
    if (subtopicIndex < 0 || subtopicIndex >= subs.size()) return;
    subs.removeAt(subtopicIndex);
    updateTrackerTopics(tracker, topics);
}

// Carries the new id into the three places that hold the old one: the trackers, the folded
// trackers and the keys of the opened topics. A tracker therefore keeps its fold state when its id
// changes.
void RevisionScreen::onTrackerIdReplaced(const QString& oldId, const QString& newId) {
    bool changed = false;
    for (RevisionTracker& t : m_trackers) {
        if (t.id == oldId) {
            t.id = newId;
            changed = true;
        }
    }
    if (m_collapsedTrackers.remove(oldId)) m_collapsedTrackers.insert(newId);
    // The underscore belongs to the prefix so that one id is not taken for the start of another:
    // for the old id "a1", the key "a1_Optics" matches and "a12_Waves" does not.
    const QString prefix = oldId + QLatin1Char('_');
    // Walks over a copy, because the loop removes from and inserts into the set itself.
    for (const QString& key : QSet<QString>(m_expandedTopics)) {
        if (!key.startsWith(prefix)) continue;
        m_expandedTopics.remove(key);
        // Keeps the key from the underscore on: with old id "a1" and new id "42", mid(2) of
        // "a1_Optics" is "_Optics", which gives "42_Optics".
        m_expandedTopics.insert(newId + key.mid(oldId.size()));
    }
    // The cards were given copies of their trackers, so they must be rebuilt to send the new id
    // with later clicks.
    if (changed) refreshCards();
}

// --- Dialogs ---------------------------------------------------------------------------

ui::ViewTask RevisionScreen::startNewTracker() { co_await showNewTrackerModal(); }
// The start methods take their arguments by value, since the coroutine goes on after the caller
// has returned and the card that sent the tracker may be gone by then.
ui::ViewTask RevisionScreen::startAddTopic(std::optional<RevisionTracker> target) {
    co_await showAddTopicModal(std::move(target));
}
ui::ViewTask RevisionScreen::startAddSubtopic(RevisionTracker tracker, int topicIndex) {
    co_await showAddSubtopicModal(std::move(tracker), topicIndex);
}
ui::ViewTask RevisionScreen::startEditTopic(RevisionTracker tracker, int topicIndex) {
    co_await showEditTopicModal(std::move(tracker), topicIndex);
}
ui::ViewTask RevisionScreen::startDelete(RevisionTracker tracker) { co_await deleteTracker(std::move(tracker)); }

QCoro::Task<void> RevisionScreen::showNewTrackerModal() {
    const ui::ViewGuard alive(this);
    const QStringList suggestions = revision::examSuggestions(m_trackers);
    const QString exam = revision::newTrackerExam(m_selectedExam, suggestions);
    const std::optional<NewTrackerInput> input = co_await showNewTrackerDialog(this, exam, suggestions);
    // Nothing has been changed yet, so a closed dialog or a vanished screen ends here without a
    // reload and without changeEnded.
    if (!alive || !input) co_return;
    const QList<RevisionTopic> topics = revision::topicsFromLines(input->topics);
    const CreatedTracker created =
        co_await RevisionService::instance().createTracker(input->exam, input->subject, input->parent, topics);
    // Tested again because the wait for the service is a second chance for the screen to go away.
    if (!alive) co_return;
    // The new tracker is not added to m_trackers by hand; it appears when this load returns. The
    // load is started and not waited for, so the message below does not depend on it.
    startLoad();
    if (created.write.outcome != WriteResult::Outcome::Refused) {
        ui::showSnackBar(this, ui::SnackBar::success(tr("Created Revision Tracker for %1 ✓").arg(input->subject)));
    }
    // Sent after a refused write too, so it marks the end of the attempt and not its success. A
    // cancelled dialog does not send it.
    Q_EMIT changeEnded();
}

QCoro::Task<void> RevisionScreen::showAddTopicModal(std::optional<RevisionTracker> targetTracker) {
    const ui::ViewGuard alive(this);
    const QString startExam = revision::addTopicExam(m_selectedExam);
    const std::optional<AddTopicInput> input = co_await showAddTopicDialog(this, targetTracker, startExam, m_trackers);
    if (!alive || !input) co_return;
    QString exam = input->exam;
    // A tracker needs some subject, so an empty one is filed under "General".
    QString subject = input->subject.isEmpty() ? QStringLiteral("General") : input->subject;
    QString parent = input->parent;
    std::optional<QString> trackerId;
    // A given target overrides the exam, subject and parent that came back from the dialog, and
    // its id names the tracker directly. Without a target the id stays empty and just those three
    // fields tell the service where the topic belongs.
    if (targetTracker) {
        exam = targetTracker->exam;
        subject = targetTracker->subject;
        parent = targetTracker->parentSubject;
        trackerId = targetTracker->id;
    }
    const WriteResult write =
        co_await RevisionService::instance().addTopic(exam, subject, parent, input->name, input->confidence, trackerId);
    if (!alive) co_return;
    startLoad();
    if (write.outcome != WriteResult::Outcome::Refused) {
        ui::showSnackBar(this, ui::SnackBar::success(tr("Topic \"%1\" added to Revision Tracker ✓").arg(input->name)));
    }
    Q_EMIT changeEnded();
}

QCoro::Task<void> RevisionScreen::showAddSubtopicModal(RevisionTracker tracker, int topicIndex) {
    const ui::ViewGuard alive(this);
    // The index is checked before the dialog opens. It stays valid after the wait, because
    // `tracker` is this coroutine's own copy.
    if (topicIndex < 0 || topicIndex >= tracker.topics.size()) co_return;
    const RevisionTopic topic = tracker.topics.at(topicIndex);
    const std::optional<QString> name = co_await showAddSubtopicDialog(this, topic.name);
    if (!alive || !name) co_return;
    QList<RevisionTopic> topics = tracker.topics;
    RevisionSubtopic sub;
    sub.name = *name;
    topics[topicIndex].subtopics.append(sub);
    // Marks the topic as opened before the update redraws the cards, so that the new subtopic is
    // visible at once. If the topic was open already, inserting its key again changes nothing.
    m_expandedTopics.insert(revision::topicKey(tracker.id, topic.name));
    updateTrackerTopics(tracker, topics);
    Q_EMIT changeEnded();
}

QCoro::Task<void> RevisionScreen::showEditTopicModal(RevisionTracker tracker, int topicIndex) {
    const ui::ViewGuard alive(this);
    if (topicIndex < 0 || topicIndex >= tracker.topics.size()) co_return;
    // Kept as a separate copy, so the topic's former name is still at hand for the message after
    // the topic has been removed.
    const RevisionTopic topic = tracker.topics.at(topicIndex);
    const std::optional<EditTopicInput> input = co_await showEditTopicDialog(this, topic, tracker.subject);
    if (!alive || !input) co_return;
    QList<RevisionTopic> topics = tracker.topics;
    // On removal the name and confidence in the input are not looked at.
    if (input->remove) {
        topics.removeAt(topicIndex);
        updateTrackerTopics(tracker, topics);
        ui::showSnackBar(this, ui::SnackBar::success(tr("Removed \"%1\" ✓").arg(topic.name)));
    } else {
        topics[topicIndex].name = input->name;
        topics[topicIndex].confidence = input->confidence;
        updateTrackerTopics(tracker, topics);
    }
    Q_EMIT changeEnded();
}

QCoro::Task<void> RevisionScreen::deleteTracker(RevisionTracker tracker) {
    const ui::ViewGuard alive(this);
    const QString item = QStringLiteral("Subject Tracker \"") + tracker.subject + QLatin1Char('"');
    const bool yes =
        co_await showConfirmDeleteDialog(this, item, tr("This will delete the entire tracker and all its revision topics."));
    if (!alive || !yes) co_return;
    // Waited for so that the load below starts after the delete call has finished. The card stays
    // on the page until that load replaces m_trackers, since the tracker is not taken out of the
    // list here.
    co_await RevisionService::instance().deleteTracker(tracker.id);
    if (!alive) co_return;
    startLoad();
    ui::showSnackBar(this, ui::SnackBar::plain(tr("Deleted Revision Tracker for %1").arg(tracker.subject)));
    Q_EMIT changeEnded();
}

// --- Drawing the state ---------------------------------------------------------------------

void RevisionScreen::refresh() {
    // Redraws everything that depends on the state. The selectors are refilled from the whole
    // list, while the totals and cards use the trackers left by the exam and subject choices.
    refreshSelectors();
    const revision::RevisionMetrics m = revision::metricsOf(filteredTrackers());
    // In the order of the tiles made in buildMetrics(), with one value per tile. The third joins
    // two counts: 7 stages done of 25 possible reads "7/25".
    const QString values[] = {QString::number(m.subjects), QString::number(m.topics),
                              QStringLiteral("%1/%2").arg(m.stagesDone).arg(m.stagesPossible),
                              QString::number(m.mastered), m.retentionText()};
    for (int i = 0; i < m_metrics.size(); ++i) m_metrics[i]->setValue(values[i]);
    for (ui::Chip* chip : m_filterChips) chip->setChecked(chip->text() == m_selectedFilter);
    refreshCards();
}

void RevisionScreen::refreshSelectors() {
    QList<QPair<QString, QString>> exams;
    // An exam's shown text is also its value. Both selectors below get the same entries, so either
    // header is ready when a resize brings it up.
    for (const QString& exam : revision::availableExams(m_trackers)) exams.append({exam, exam});
    fillSelector(m_examWide, exams, m_selectedExam);
    fillSelector(m_examNarrow, exams, m_selectedExam);
    QList<QPair<QString, QString>> subjects;
    const QStringList options = revision::subjectOptions(m_trackers);
    // The first option is shown under a translated caption but keeps its own value, which is what
    // selectSubject() receives and filteredTrackers() compares.
    for (int i = 0; i < options.size(); ++i) subjects.append({i == 0 ? tr("All Subjects") : options[i], options[i]});
    // A subject no longer offered shows as all.
    fillSelector(m_subject, subjects, options.contains(m_selectedSubject) ? m_selectedSubject : revision::kAllSubjects);
    m_subjectBox->setVisible(!m_trackers.isEmpty());
}

void RevisionScreen::refreshCards() {
    // The cards go once the event that asked for the change has been handled
    // (a card's own button may be what asked).
    while (QLayoutItem* item = m_cardsColumn->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // deleteLater() leaves the widget alive until control returns to the event loop, so it
            // is hidden at once; otherwise the old card could stay visible beside the new ones.
            w->hide();
            w->deleteLater();
        }
        // takeAt() passes ownership of the layout item to the caller. Deleting the item does not
        // delete its widget, which is dealt with separately above.
        delete item;
    }
    const QList<RevisionTracker> shown = filteredTrackers();
    for (const RevisionTracker& tracker : shown) {
        TrackerCardView view;
        view.tracker = tracker;
        // The search text and topic filter thin out the topics within a card; they do not remove
        // the card.
        view.shownTopics = revision::filterTopics(tracker, m_searchQuery, m_selectedFilter);
        view.collapsed = m_collapsedTrackers.contains(tracker.id);
        // Each card gets the complete set, whose keys begin with a tracker id, so topics of the
        // same name in two trackers fold independently.
        view.expandedTopics = m_expandedTopics;
        auto* card = new TrackerCard(view);
        // Cards keep no lasting state of their own: they report clicks, and the handlers change
        // the screen's state and rebuild them. These connections must therefore be made again for
        // each new card.
        connect(card, &TrackerCard::foldToggled, this, &RevisionScreen::toggleTrackerFold);
        connect(card, &TrackerCard::topicFoldToggled, this, &RevisionScreen::toggleTopicFold);
        connect(card, &TrackerCard::addTopicClicked, this, [this](const RevisionTracker& t) { startAddTopic(t); });
        connect(card, &TrackerCard::deleteClicked, this, [this](const RevisionTracker& t) { startDelete(t); });
        connect(card, &TrackerCard::stageToggled, this, &RevisionScreen::onToggleStage);
        connect(card, &TrackerCard::confidenceChosen, this, &RevisionScreen::onChangeConfidence);
        connect(card, &TrackerCard::addSubtopicClicked, this,
                [this](const RevisionTracker& t, int index) { startAddSubtopic(t, index); });
        connect(card, &TrackerCard::editTopicClicked, this,
                [this](const RevisionTracker& t, int index) { startEditTopic(t, index); });
        connect(card, &TrackerCard::removeSubtopicClicked, this, &RevisionScreen::removeSubtopic);
        m_cardsColumn->addWidget(card);
    }
    // Depends on the exam and subject choices alone: a search that matches no topic leaves the
    // cards in place and this hidden.
    m_empty->setVisible(shown.isEmpty());
}

void RevisionScreen::arrange(bool wide) {
    // Set first, as examSelector() and resizeEvent() rely on it to know the current form. No
    // refresh is needed afterwards, because both headers are kept filled and the tiles are moved,
    // not remade.
    m_wide = wide;
    m_wideHeader->setVisible(wide);
    m_narrowHeader->setVisible(!wide);
    placeMetrics(wide);
    placeLegend(wide);
    const int side = ui::Space::pageSide(wide);
    m_page->body()->setContentsMargins(side, ui::Space::pageTop, side, ui::Space::pageTop);
}

void RevisionScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Uses the width carried by the event. A width equal to kWideFrom already counts as wide.
    const bool wide = event->size().width() >= kWideFrom;
    // Rearranges just when the limit is crossed, so dragging the window edge within one form does
    // not place the grids again at every step.
    if (wide != m_wide) arrange(wide);
}

}  // namespace journal
