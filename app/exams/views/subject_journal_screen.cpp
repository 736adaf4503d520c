/*
 * Draws the syllabus tracker from one state object, m_state, in two layouts: expandable cards when
 * narrow, a subjects list beside a topics hub when wide. Changes to what exists go through
 * refresh, which rebuilds the body. Ticking a topic, searching and filtering adjust the existing
 * widgets through showProgress, showMetrics and applyVisibility. Widgets, their click handlers and
 * m_parts refer to subjects and topics by index into m_state, so after entries are added, removed
 * or reordered, refresh must run before control returns to the event loop. Edits to a subject's
 * content are then handed to persistSubject.
 */
#include "exams/views/subject_journal_screen.h"

#include "base/clock.h"
#include "core/screen_catalogue.h"
#include "exams/domain/syllabus_service.h"
#include "exams/views/exams_palette.h"
#include "exams/views/syllabus_dialogs.h"
#include "exams/views/topic_tile.h"
#include "ui/app_colors.h"
#include "ui/app_theme.h"
#include "ui/badge.h"
#include "ui/box_painter.h"
#include "ui/buttons.h"
#include "ui/divider.h"
#include "ui/dropdown_field.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/progress_bar.h"
#include "ui/pull_to_refresh.h"
#include "ui/screen_slots.h"
#include "ui/side_scroller.h"
#include "ui/skeletons.h"
#include "ui/snack_bar.h"
#include "ui/stat_tile.h"
#include "ui/style.h"
#include "ui/surface.h"
#include "ui/tap_card.h"
#include "ui/text_field.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace pal = exams::palette;
using namespace syllabuspage;

namespace {

// Stretch factors of the two wide columns. With 1000 pixels and the 20 pixel gap, 980 are shared 2
// to 3: about 392 for the list and 588 for the hub, as far as the contents' minimum widths allow.
constexpr int kListShares = 2;
constexpr int kHubShares = 3;
constexpr int kTileGap = 8;

using pal::rgba;

QColor subjectColor(const SubjectView& s, const QWidget* context) {
    return AppColors::chartSeriesColor(s.colorIndex, context);
}

// Text that does not fit ends in an ellipsis by default. Callers turn this off for text that must
// stay whole, such as percentages and wrapped messages.
ui::Label* line(const QString& text, ui::TextStyles::Name style, AppColors::Role role, bool elide = true) {
    auto* label = new ui::Label(text, style);
    label->setRole(role);
    if (elide) label->setElide(Qt::ElideRight);
    label->setMinimumWidth(0);
    return label;
}

QString percentText(const SubjectView& s) {
    return QString::number(percent(doneCount(s), int(s.topics.size()))) + QLatin1Char('%');
}

// A tile of an icon on its colour's tint.
QWidget* iconTile(const QString& icon, const QColor& color, int size, qreal opacity) {
    auto* tile = new ui::Card;
    tile->setFixedSize(size, size);
    // The colour and opacity are captured by value, since the decoration is used after this
    // function has returned.
    tile->setDecoration([color, opacity](const QWidget*) {
        BoxDecoration d;
        d.color = AppColors::withOpacity(color, opacity);
        d.radius = CornerRadii::all(12);
        return d;
    });
    auto* row = tile->row(0);
    // The icon takes half the tile: 22 in the 44 pixel header tile, 20 in the hub's 40 pixel one.
    auto* glyph = new ui::Icon(icon, size * 0.5);
    glyph->setColor(color);
    row->addWidget(glyph, 0, Qt::AlignCenter);
    return tile;
}

ui::Card* plainCard() {
    auto* card = new ui::Card;
    card->setDecoration([](const QWidget* w) {
        BoxDecoration d = AppTheme::cardDecoration(w);
        d.radius = CornerRadii::all(16);
        return d;
    });
    return card;
}

// Stands in for the whole body when narrow and for the right column when wide, so it names the
// exam itself and does not rely on other widgets around it.
QWidget* emptyBlock(const QString& selectedExam) {
    auto* card = plainCard();
    card->setObjectName(QStringLiteral("syllabusNoSubjects"));
    auto* column = card->column(24, 8);
    auto* icon = new ui::Icon(QStringLiteral("folder_open"), 36);
    icon->setRole(AppColors::Role::TextMuted);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = line(QStringLiteral("No subjects found for ") + selectedExam, ui::TextStyles::Heading,
                       AppColors::Role::TextPrimary, false);
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    auto* hint = line(QStringLiteral("Add a subject or select another exam"), ui::TextStyles::Caption,
                      AppColors::Role::TextMuted, false);
    hint->setAlignment(Qt::AlignHCenter);
    column->addWidget(hint);
    return card;
}

}  // namespace

// The limit itself counts as wide: 820 is wide, 819 is narrow.
bool SubjectJournalScreen::isWideWidth(int width) { return width >= pal::kWideFrom; }

SubjectJournalScreen::SubjectJournalScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SubjectJournalScreen"));
    // Cached subjects are applied before a widget exists, so the first build already contains them
    // and the loader below starts on the page and not on the skeleton.
    const QList<SyllabusSubject> cached = SyllabusService::instance().getCached();
    if (!cached.isEmpty()) {
        applySubjects(cached);
        m_loading = false;
    }

    m_page = new ui::PageColumn(pal::kPageMaxWidth, QMargins(pal::kNarrowMargin, pal::kPageTopBottom, pal::kNarrowMargin,
                                                        pal::kPageTopBottom));
    m_page->setObjectName(QStringLiteral("syllabusContent"));
    m_page->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A pull runs the same load as the opening one. It does not set m_loading again, so the
    // current subjects stay visible until the new ones arrive.
    new ui::PullToRefresh(m_page, [this]() -> QCoro::Task<void> { return loadSyllabus(); });
    QVBoxLayout* body = m_page->body();
    body->setSpacing(pal::kBlockGap);
    // The header and the body each get a holder layout of their own, so they can be replaced
    // without touching the tiles and the search between them. The search field therefore keeps its
    // text and focus through a refresh.
    m_headerHolder = new QVBoxLayout;
    m_headerHolder->setContentsMargins(0, 0, 0, 0);
    body->addLayout(m_headerHolder);

    auto* metrics = new QHBoxLayout;
    metrics->setSpacing(10);
    m_subjectsTile = new ui::StatTile(QStringLiteral("Subjects"), QStringLiteral("menu_book"), rgba(AppColors::accent));
    m_doneTile = new ui::StatTile(QStringLiteral("Topics Done"), QStringLiteral("done_all"), rgba(AppColors::emerald));
    m_coverageTile = new ui::StatTile(QStringLiteral("Coverage"), QStringLiteral("trending_up"), rgba(AppColors::violet));
    m_subjectsTile->setObjectName(QStringLiteral("syllabusSubjectsTile"));
    m_doneTile->setObjectName(QStringLiteral("syllabusDoneTile"));
    m_coverageTile->setObjectName(QStringLiteral("syllabusCoverageTile"));
    for (ui::StatTile* tile : {m_subjectsTile, m_doneTile, m_coverageTile}) metrics->addWidget(tile, 1);
    body->addLayout(metrics);
    body->addWidget(buildSearch());
    m_bodyHolder = new QVBoxLayout;
    m_bodyHolder->setContentsMargins(0, 0, 0, 0);
    body->addLayout(m_bodyHolder);
    body->addSpacing(pal::kEndSpace);
    body->addStretch();

    auto* skeleton = new ScreenSkeleton(navigation::slot(navigation::kSyllabus).skeleton);
    m_loader = new SkeletonLoader(m_loading, skeleton, m_page, 300, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_loader);

    // Qt's default size for a new widget is below the 820 limit, so the first build is normally
    // the narrow one. resizeEvent switches it once the real width is known.
    m_wide = isWideWidth(width());
    // The body's widgets hold colours worked out for the light or dark look at build time, so they
    // are built anew.
    ui::onThemeChange(this, [this] { refresh(); });
    // The header comes first because it creates the exam selector that refresh then brings in line
    // with the state. Both need the holders, tiles and search made above.
    refreshHeader();
    refresh();
    startLoad();
}

// ---- State ------------------------------------------------------------------

ui::ViewTask SubjectJournalScreen::startLoad() { co_await loadSyllabus(); }

// The result is applied as it comes, with no separate path for a failure. Subjects may have moved,
// gone or been added, so the indices held by existing widgets are stale until refresh has rebuilt
// the body. No await stands between applying and rebuilding, so a tap cannot arrive in between.
QCoro::Task<void> SubjectJournalScreen::loadSyllabus() {
    const ui::ViewGuard alive(this);
    const QList<SyllabusSubject> records = co_await SyllabusService::instance().fetch();
    if (!alive) co_return;
    applySubjects(records);
    m_loading = false;
    m_loader->setLoading(false);
    refreshHeader();
    refresh();
}

void SubjectJournalScreen::applySubjects(const QList<SyllabusSubject>& records) {
    // The namespace is needed because this member's own name hides the free function.
    syllabuspage::applySubjects(m_state, records);
}

// Sends the subject as it stands in m_state at this moment, so callers change the state first. An
// index out of range is ignored.
void SubjectJournalScreen::persistSubject(qsizetype subject) {
    if (subject < 0 || subject >= m_state.subjects.size()) return;
    // Not awaited: the page already shows the change; the service stores it
    // and sends it, or queues it.
    SyllabusService::instance().saveSubject(toRecord(m_state.subjects.at(subject)));
}

// A null string is refused, while an empty one that is not null is passed on. refresh blocks the
// selector's signals while it writes to it, so choosing an exam does not lead back here.
void SubjectJournalScreen::selectExam(const QString& exam) {
    if (exam.isNull()) return;
    syllabuspage::selectExam(m_state, exam);
    refresh();
}

void SubjectJournalScreen::setSearchText(const QString& text) {
    const QString query = text.toLower();
    // The new query is stored before the field is written below. If that write signals a text
    // change, this method is entered again, finds the same query and returns, which ends the loop.
    if (query == m_state.searchQuery) return;
    m_state.searchQuery = query;
    if (m_search && m_search->text() != text) m_search->setText(text);
    if (m_clearSearch) m_clearSearch->setVisible(!query.isEmpty());
    // Searching only shows and hides existing tiles. Nothing is rebuilt, so the work for each
    // typed letter stays small.
    applyVisibility();
}

void SubjectJournalScreen::selectFilter(const QString& filter) {
    // Tapping the chosen chip has already unchecked it by the time the click is handled. The loop
    // restores the marks from the state, so one filter stays chosen; an unknown filter is refused
    // the same way.
    if (!filters().contains(filter) || filter == m_state.filter) {
        for (ui::Chip* chip : std::as_const(m_chips)) chip->setChecked(chip->text() == m_state.filter);
        return;
    }
    m_state.filter = filter;
    for (ui::Chip* chip : std::as_const(m_chips)) chip->setChecked(chip->text() == filter);
    applyVisibility();
}

// The choice is kept as an id and not as an index, so it still means the same subject after a load
// has changed the order. The rebuild moves the highlight and fills the hub.
void SubjectJournalScreen::selectSubject(const QString& id) {
    m_state.selectedSubjectId = id;
    refresh();
}

// Opening or closing a card changes only how the page looks, so no save follows. The rebuild is
// needed because a closed card has no topic tiles at all.
void SubjectJournalScreen::toggleExpanded(qsizetype subject) {
    if (subject < 0 || subject >= m_state.subjects.size()) return;
    m_state.subjects[subject].isExpanded = !m_state.subjects[subject].isExpanded;
    refresh();
}

// Changes one topic without rebuilding, so the page keeps its scroll position and its widgets.
// Both indices are checked first because they come from tiles built earlier.
void SubjectJournalScreen::toggleTopic(qsizetype subject, qsizetype topic) {
    if (subject < 0 || subject >= m_state.subjects.size()) return;
    auto& topics = m_state.subjects[subject].topics;
    if (topic < 0 || topic >= topics.size()) return;
    topics[topic].completed = !topics[topic].completed;
    // The tile, the subject's figures and the page's change in place.
    const SubjectParts parts = m_parts.value(subject);
    // Narrow cards keep their tiles in m_parts. In the wide layout those lists are empty, so this
    // loop finds nothing and the one over the hub's tiles does the work. A subject that is not on
    // screen yields empty parts.
    for (TopicTile* tile : parts.tiles) {
        if (tile->property("topicIndex").toLongLong() == topic) tile->setTopic(topics[topic]);
    }
    if (subject == m_hubSubject) {
        for (TopicTile* tile : std::as_const(m_hubTiles)) {
            if (tile->property("topicIndex").toLongLong() == topic) tile->setTopic(topics[topic]);
        }
    }
    // Runs after the topic has changed, since the figures are counted from the state. Visibility
    // is worked out again because the topic may no longer pass the current filter.
    showProgress(subject);
    showMetrics();
    applyVisibility();
    persistSubject(subject);
}

// Gives the index of the subject with this id, otherwise the fallback if it lies below the size.
// With 4 subjects a fallback of 2 returns 2 and one of 7 returns -1. A fallback of -1 comes back
// unchanged, which the dialogs use to mean "not found".
qsizetype SubjectJournalScreen::subjectIndex(const QString& id, qsizetype fallback) const {
    for (qsizetype i = 0; i < m_state.subjects.size(); ++i) {
        if (m_state.subjects.at(i).id == id) return i;
    }
    return fallback < m_state.subjects.size() ? fallback : -1;
}

// ---- Dialogs ----------------------------------------------------------------

QCoro::Task<void> SubjectJournalScreen::showAddTopicDialog(qsizetype subject) {
    if (subject < 0 || subject >= m_state.subjects.size()) co_return;
    const ui::ViewGuard alive(this);
    // Taken before the dialog opens: the index may point at another subject by the time it closes,
    // but the id still finds the right one.
    const QString id = m_state.subjects.at(subject).id;
    const std::optional<syllabusdialogs::TopicDraft> draft =
        co_await syllabusdialogs::askNewTopic(this, m_state.subjects.at(subject).title);
    if (!alive || !draft) co_return;
    // A load while the dialog was open may have rebuilt the subjects.
    const qsizetype at = subjectIndex(id, -1);
    // The subject is no longer there, so the draft is dropped.
    if (at < 0) co_return;
    m_state.subjects[at].topics.append(newTopic(draft->title, draft->yield, draft->notes));
    // The new topic needs a tile and changes the counts, hence a full rebuild before the save.
    refresh();
    persistSubject(at);
    ui::showSnackBar(this, ui::SnackBar::success(QStringLiteral("Topic \"") + draft->title + QStringLiteral("\" added ✓")));
}

QCoro::Task<void> SubjectJournalScreen::showEditTopicDialog(qsizetype subject, qsizetype topic) {
    if (subject < 0 || subject >= m_state.subjects.size()) co_return;
    if (topic < 0 || topic >= m_state.subjects.at(subject).topics.size()) co_return;
    const ui::ViewGuard alive(this);
    const QString id = m_state.subjects.at(subject).id;
    // A full copy, since the topic's index may be stale after the dialog. Its id and its contents
    // are what the topic is found by again.
    const TopicView before = m_state.subjects.at(subject).topics.at(topic);
    const syllabusdialogs::TopicEdit edit = co_await syllabusdialogs::askTopicEdit(this, before);
    if (!alive || edit.choice == syllabusdialogs::TopicEdit::Choice::Cancel) co_return;
    const qsizetype at = subjectIndex(id, -1);
    if (at < 0) co_return;
    auto& topics = m_state.subjects[at].topics;
    if (edit.choice == syllabusdialogs::TopicEdit::Choice::Delete) {
        // Topics are told apart by their titles: every topic of this one goes.
        topics.removeIf([&](const TopicView& t) { return t.id == before.id; });
        refresh();
        persistSubject(at);
        ui::showSnackBar(this, ui::SnackBar::success(QStringLiteral("Removed \"") + before.title + QStringLiteral("\" ✓")));
        co_return;
    }
    // Saving is narrower than deleting: the topic must also equal the copy, and the loop stops at
    // the first match. With two topics titled "Algebra" that differ in their notes, an edit
    // changes the one that was opened, while a delete removes both.
    for (TopicView& t : topics) {
        if (t.id != before.id || t != before) continue;
        // The id is set along with the title because topics are identified by title; otherwise a
        // later edit or delete would look for the old name. The completed mark is left as it was.
        t.title = edit.draft.title;
        t.id = edit.draft.title;
        t.notes = edit.draft.notes;
        t.yield = edit.draft.yield;
        break;
    }
    refresh();
    persistSubject(at);
    ui::showSnackBar(this, ui::SnackBar::success(QStringLiteral("Topic details updated ✓")));
}

QCoro::Task<void> SubjectJournalScreen::showAddSubjectDialog() {
    const ui::ViewGuard alive(this);
    const std::optional<AddSubjectCascade::Created> created =
        co_await syllabusdialogs::askNewSubject(this, m_state.selectedExam);
    if (!alive || !created) co_return;
    SubjectView subject;
    // An id made on this device: the local prefix followed by the current time in milliseconds.
    subject.id = QString::fromLatin1(SyllabusService::kLocalIdPrefix) + QString::number(Clock::current().nowMs());
    subject.title = created->subject;
    subject.exam = created->exam;
    subject.parentSubject = created->parent;
    // Counted before the subject is appended, and wrapped around the chart colours. With 8
    // colours, a subject added to 10 existing ones would get index 2.
    subject.colorIndex = int(m_state.subjects.size() % AppColors::chartSeriesCount);
    subject.isExpanded = true;
    // A topic's name serves as both its id and its title. It starts with the standard yield, not
    // completed and without notes.
    for (const QString& name : created->topics) subject.topics.append({name, name, standardYield(), false, QString(), Json::object()});
    m_state.subjects.append(subject);
    // The exam has to be among the options before the header is rebuilt, because the selector
    // falls back to the first option for an exam it does not list.
    if (!m_state.examOptions.contains(created->exam)) m_state.examOptions.append(created->exam);
    m_state.selectedExam = created->exam;
    m_state.selectedSubjectId = subject.id;
    refreshHeader();
    refresh();
    // The last index is still the new subject: there is no await since the append, so no load can
    // have changed the list.
    persistSubject(m_state.subjects.size() - 1);
    for (const AddSubjectCascade::NewName& n : created->newNames)
        SyllabusService::instance().saveCustomEntry(n.type, n.name, n.examName, n.parentName);
    ui::showSnackBar(this, ui::SnackBar::success(QStringLiteral("Subject \"%1\" added to %2 with %3 topics ✓")
                                                     .arg(created->subject, created->exam)
                                                     .arg(created->topics.size())));
}

// ---- Layout -----------------------------------------------------------------

void SubjectJournalScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The page's own body decides the layout, not the window.
    const bool wide = isWideWidth(event->size().width());
    // Only crossing the limit rebuilds. Going from 900 to 830 does nothing, going from 830 to 800
    // builds the narrow page. m_wide is set first because the build methods read it.
    if (wide == m_wide) return;
    m_wide = wide;
    refreshHeader();
    refresh();
}

// Sets the page margins for the current width, 28 at the sides when wide and 16 when narrow, and
// replaces the header. buildHeader overwrites m_examSelector, so after this call the pointer no
// longer refers to the old header's selector.
void SubjectJournalScreen::refreshHeader() {
    const int margin = m_wide ? pal::kWideMargin : pal::kNarrowMargin;
    m_page->body()->setContentsMargins(0, 0, 0, 0);
    m_page->column()->layout()->setContentsMargins(margin, pal::kPageTopBottom, margin, pal::kPageTopBottom);
    if (m_header) {
        m_headerHolder->removeWidget(m_header);
        m_header->hide();
        m_header->deleteLater();
    }
    m_header = buildHeader();
    m_headerHolder->addWidget(m_header);
}

// The selector is created before the rows because its place depends on the width: beside the title
// and at most 220 pixels when wide, in a row of its own below when narrow.
QWidget* SubjectJournalScreen::buildHeader() {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("syllabusHeader"));
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    m_examSelector = new ui::DropdownField({.label = {}, .prefixIcon = {}});
    m_examSelector->setObjectName(QStringLiteral("syllabusExamSelector"));
    m_examSelector->setItems(m_state.examOptions);
    // An exam missing from the options falls back to the first one. first() needs an entry, so the
    // list of options must not be empty here or in refresh.
    m_examSelector->setCurrentText(m_state.examOptions.contains(m_state.selectedExam) ? m_state.selectedExam
                                                                                       : m_state.examOptions.first());
    QPalette selectorInk = m_examSelector->comboBox()->palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        selectorInk.setColor(role, rgba(AppColors::accent));
    m_examSelector->comboBox()->setPalette(selectorInk);
    m_examSelector->comboBox()->setFont(ui::TextStyles::font(ui::TextStyles::Label, 800));
    // Connected after the items and the current text are set, so building the header does not
    // count as the student choosing an exam.
    connect(m_examSelector, &ui::DropdownField::currentTextChanged, this, [this](const QString& exam) { selectExam(exam); });

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(iconTile(QStringLiteral("checklist"), rgba(AppColors::emerald), pal::kHeaderTile, pal::kHeaderTint), 0,
                   Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto* title = line(QStringLiteral("Syllabus Tracker"), ui::TextStyles::Title, AppColors::Role::TextPrimary);
    title->setObjectName(QStringLiteral("syllabusTitle"));
    titleRow->addWidget(title);
    if (m_wide) {
        m_examSelector->setMaximumWidth(pal::kSelectorMaxWidth);
        titleRow->addWidget(m_examSelector, 1);
    }
    titleRow->addStretch();
    titles->addLayout(titleRow);
    titles->addWidget(line(m_wide ? QStringLiteral("Master every high-yield chapter & track completed topics")
                                  : QStringLiteral("Track chapters & completion"),
                           ui::TextStyles::Caption, AppColors::Role::TextSecondary));
    top->addLayout(titles, 1);
    auto* add = new ui::Button(m_wide ? QStringLiteral("+ Add Subject") : QStringLiteral("Subject"));
    add->setObjectName(QStringLiteral("syllabusAddSubject"));
    if (!m_wide) add->setIconName(QStringLiteral("add"));
    add->setColors(rgba(AppColors::accent), AppColors::getOnColor(this));
    add->setIconColor(AppColors::getOnColor(this));
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
    // being held. The dialog methods guard themselves against the screen going away.
    connect(add, &QAbstractButton::clicked, this, [this] { showAddSubjectDialog(); });
    top->addWidget(add, 0, Qt::AlignTop);
    column->addLayout(top);

    if (!m_wide) {
        auto* examRow = new QHBoxLayout;
        examRow->setSpacing(10);
        examRow->addWidget(line(QStringLiteral("Target Exam:"), ui::TextStyles::Label, AppColors::Role::TextSecondary, false));
        examRow->addWidget(m_examSelector, 1);
        column->addLayout(examRow);
    }
    return header;
}

// Called once from the constructor. The field, the clear button and the chips live as long as the
// page, which is why setSearchText and selectFilter update them by hand.
QWidget* SubjectJournalScreen::buildSearch() {
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    m_search = new ui::TextField({.label = {}, .hint = QStringLiteral("Search chapters, formulas, or topics..."),
                                  .password = false, .prefixIcon = QStringLiteral("search"), .lines = 1});
    m_search->setObjectName(QStringLiteral("syllabusSearch"));
    connect(m_search, &ui::TextField::textChanged, this, [this](const QString& text) { setSearchText(text); });
    row->addWidget(m_search, 1);
    m_clearSearch = new ui::IconButton(QStringLiteral("close"), QStringLiteral("Clear the search"), 18);
    m_clearSearch->setObjectName(QStringLiteral("syllabusSearchClear"));
    m_clearSearch->setVisible(false);
    // Writing the field may already bring the empty text to setSearchText. The direct call makes
    // sure of it, and returns early when the query is already empty.
    connect(m_clearSearch, &QAbstractButton::clicked, this, [this] {
        m_search->setText(QString());
        setSearchText(QString());
    });
    row->addWidget(m_clearSearch, 0, Qt::AlignVCenter);
    column->addLayout(row);

    auto* strip = new QWidget;
    auto* chips = new QHBoxLayout(strip);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(8);
    for (const QString& filter : filters()) {
        auto* chip = new ui::Chip(filter, ui::Chip::Variant::Choice);
        chip->setObjectName(QStringLiteral("syllabusFilter") + QString(filter).remove(QLatin1Char(' ')));
        chip->setCheckable(true);
        chip->setChecked(filter == m_state.filter);
        chip->setAccent(rgba(AppColors::accent));
        connect(chip, &QAbstractButton::clicked, this, [this, filter] { selectFilter(filter); });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    chips->addStretch();
    column->addWidget(new ui::SideScroller(strip));
    return block;
}

// With 18 of 72 topics completed the tiles read "18/72" and "25%".
void SubjectJournalScreen::showMetrics() {
    const Metrics m = metrics(m_state);
    m_subjectsTile->setValue(QString::number(m.subjects));
    m_doneTile->setValue(QStringLiteral("%1/%2").arg(m.done).arg(m.total));
    m_coverageTile->setValue(QString::number(percent(m.done, m.total)) + QLatin1Char('%'));
}

void SubjectJournalScreen::showProgress(qsizetype subject) {
    // Checked before the lookup because operator[] would insert an entry for a subject that is not
    // on screen, and applyVisibility would then walk over it.
    if (!m_parts.contains(subject)) return;
    const SubjectParts& parts = m_parts[subject];
    const SubjectView& s = m_state.subjects.at(subject);
    // Which parts exist depends on the layout: a narrow card has no "mastered" line, so that
    // pointer stays null there.
    if (parts.percent) parts.percent->setText(percentText(s));
    if (parts.bar) parts.bar->setValue(ui::ProgressBar::fraction(doneCount(s), s.topics.size()));
    if (parts.mastered)
        parts.mastered->setText(QStringLiteral("%1 of %2 topics mastered").arg(doneCount(s)).arg(s.topics.size()));
}

// Applies the search and the filter to widgets that already exist. It reads topics by the indices
// held in m_parts and on the tiles, so both must match m_state when it runs.
void SubjectJournalScreen::applyVisibility() {
    const QString& query = m_state.searchQuery;
    const QString& filter = m_state.filter;
    if (!m_wide) {
        for (auto it = m_parts.cbegin(); it != m_parts.cend(); ++it) {
            const SubjectView& subject = m_state.subjects.at(it.key());
            if (it->box) it->box->setVisible(subjectCardShown(subject, query, filter));
            bool any = false;
            for (TopicTile* tile : it->tiles) {
                // The subject's title goes into the test here but not in the hub below, so a
                // narrow card can take it into account when deciding on its topics.
                const bool shown = topicShown(subject.topics.at(tile->property("topicIndex").toLongLong()), query, filter,
                                              subject.title);
                tile->setVisible(shown);
                any = any || shown;
            }
            // A collapsed card has neither this label nor tiles, hence the null check. On an open
            // card the label appears when no tile is left, which includes a subject without
            // topics.
            if (it->noTopics) it->noTopics->setVisible(!any);
        }
        return;
    }
    // No hub was built because there is no subject to show. In the wide layout only the hub's
    // tiles are filtered here; the list on the left stays as it is.
    if (m_hubSubject < 0) return;
    const SubjectView& subject = m_state.subjects.at(m_hubSubject);
    int shown = 0;
    for (TopicTile* tile : std::as_const(m_hubTiles)) {
        const bool visible = topicShown(subject.topics.at(tile->property("topicIndex").toLongLong()), query, filter);
        tile->setVisible(visible);
        shown += visible ? 1 : 0;
    }
    if (m_hubCount) m_hubCount->setText(QStringLiteral("%1 Chapters in this view").arg(shown));
    if (m_hubEmpty) m_hubEmpty->setVisible(shown == 0);
}

void SubjectJournalScreen::refresh() {
    showMetrics();
    if (m_examSelector) {
        // Without the blocker, setting the items or the text could signal a new exam, and
        // selectExam would call refresh again from inside itself.
        QSignalBlocker quiet(m_examSelector);
        if (m_examSelector->items() != m_state.examOptions) m_examSelector->setItems(m_state.examOptions);
        m_examSelector->setCurrentText(m_state.examOptions.contains(m_state.selectedExam) ? m_state.selectedExam
                                                                                           : m_state.examOptions.first());
    }
    QWidget* old = m_body;
    // Every pointer into the old body is dropped before the new one is built: the build methods
    // fill these members again, and one left over would point to a widget about to be deleted.
    m_parts.clear();
    m_hubSubject = -1;
    m_hubTiles.clear();
    m_hubCount = nullptr;
    m_hubEmpty = nullptr;
    m_body = buildBody();
    if (old) {
        // The new body takes the old one's place in the layout. The old one is deleted later and
        // not here, because refresh often runs inside a tap signal from one of its own widgets.
        m_bodyHolder->replaceWidget(old, m_body);
        old->hide();
        old->deleteLater();
    } else {
        m_bodyHolder->addWidget(m_body);
    }
    // Tiles are built for all topics regardless of the filter, so this has to come last to hide
    // those that do not match.
    applyVisibility();
    Q_EMIT rebuilt();
}

QWidget* SubjectJournalScreen::buildBody() {
    if (!m_wide) return buildAccordions();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("syllabusWideBody"));
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(pal::kColumnsGap);
    // Aligned to the top so that the shorter column keeps its own height and is not stretched to
    // match the other.
    row->addWidget(buildSubjectsList(), kListShares, Qt::AlignTop);
    row->addWidget(buildTopicsHub(), kHubShares, Qt::AlignTop);
    return body;
}

QWidget* SubjectJournalScreen::buildNoSubjects() { return emptyBlock(m_state.selectedExam); }

// filteredSubjects returns indices into m_state.subjects, not positions in the filtered list. For
// {1, 4} the second card is built with index 4, which its handlers and m_parts then use.
QWidget* SubjectJournalScreen::buildAccordions() {
    const QList<qsizetype> shown = filteredSubjects(m_state);
    if (shown.isEmpty()) return buildNoSubjects();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("syllabusAccordions"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(pal::kCardGap);
    for (qsizetype i : shown) column->addWidget(buildSubjectCard(i));
    return body;
}

QWidget* SubjectJournalScreen::buildSubjectCard(qsizetype index) {
    const SubjectView& subject = m_state.subjects.at(index);
    const QColor color = subjectColor(subject, this);
    auto* card = plainCard();
    card->setObjectName(QStringLiteral("syllabusSubjectCard"));
    card->setProperty("subjectId", subject.id);
    auto* column = card->column(14, 10);

    auto* head = new ui::TapCard;
    head->setObjectName(QStringLiteral("syllabusSubjectHeader"));
    head->setDecoration(BoxDecoration{});
    auto* headRow = head->row(0, 8);
    auto* dot = ui::Badge::dot(color);
    headRow->addWidget(dot, 0, Qt::AlignVCenter);
    auto* title = line(subject.title, ui::TextStyles::Heading, AppColors::Role::TextPrimary);
    headRow->addWidget(title, 1);
    auto* pct = line(percentText(subject), ui::TextStyles::Label, AppColors::Role::TextPrimary, false);
    pct->setColor(pal::ink(color, this));
    headRow->addWidget(pct);
    // Creates the entry that showProgress and applyVisibility look up later. The reference stays
    // valid because nothing else is inserted into m_parts while this card is built.
    SubjectParts& parts = m_parts[index];
    parts.box = card;
    parts.percent = pct;
    auto* arrow = new ui::Icon(subject.isExpanded ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"), 22);
    arrow->setRole(AppColors::Role::TextSecondary);
    headRow->addWidget(arrow);
    // The captured index holds until the next refresh, which replaces this card together with its
    // handlers.
    connect(head, &ui::TapCard::tapped, this, [this, index] { toggleExpanded(index); });
    column->addWidget(head);

    auto* bar = new ui::ProgressBar;
    bar->setColor(color);
    bar->setThickness(pal::kSubjectBar);
    bar->setValue(ui::ProgressBar::fraction(doneCount(subject), subject.topics.size()));
    column->addWidget(bar);
    parts.bar = bar;

    // A collapsed card ends here, leaving its list of tiles empty and noTopics null.
    if (!subject.isExpanded) return card;
    column->addWidget(new ui::Divider);
    auto* none = line(QStringLiteral("No topics matching filter"), ui::TextStyles::Caption, AppColors::Role::TextMuted);
    none->setObjectName(QStringLiteral("syllabusNoTopics"));
    column->addWidget(none);
    parts.noTopics = none;
    for (qsizetype t = 0; t < subject.topics.size(); ++t) {
        // The cast is sound because buildTopicTile creates a TopicTile and only returns it as a
        // plain widget.
        auto* tile = static_cast<TopicTile*>(buildTopicTile(index, t));
        parts.tiles.append(tile);
        column->addWidget(tile);
    }
    auto* add = new ui::Button(QStringLiteral("Add Chapter"), ui::Button::Variant::Text);
    add->setObjectName(QStringLiteral("syllabusAddChapter"));
    add->setIconName(QStringLiteral("add"));
    add->setColors(Qt::transparent, pal::ink(color, this));
    connect(add, &QAbstractButton::clicked, this, [this, index] { showAddTopicDialog(index); });
    column->addWidget(add, 0, Qt::AlignRight);
    return card;
}

QWidget* SubjectJournalScreen::buildSubjectsList() {
    const QList<qsizetype> shown = filteredSubjects(m_state);
    auto* card = plainCard();
    card->setObjectName(QStringLiteral("syllabusSubjectsList"));
    auto* column = card->column(16, 10);
    auto* head = new QHBoxLayout;
    head->addWidget(line(QStringLiteral("Subjects"), ui::TextStyles::Heading, AppColors::Role::TextPrimary));
    head->addStretch();
    head->addWidget(line(QStringLiteral("%1 Total").arg(shown.size()), ui::TextStyles::Caption, AppColors::Role::TextMuted, false));
    column->addLayout(head);
    if (shown.isEmpty()) {
        column->addWidget(line(QStringLiteral("No subjects found for ") + m_state.selectedExam, ui::TextStyles::Caption,
                               AppColors::Role::TextMuted));
        return card;
    }
    for (qsizetype i : shown) {
        const SubjectView& subject = m_state.subjects.at(i);
        const QColor color = subjectColor(subject, this);
        // With no subject selected, no item is highlighted; which subject the hub shows is decided
        // separately by hubSubject.
        const bool chosen = m_state.selectedSubjectId && *m_state.selectedSubjectId == subject.id;
        auto* item = new ui::TapCard;
        item->setObjectName(QStringLiteral("syllabusSubjectItem"));
        item->setProperty("subjectId", subject.id);
        item->setProperty("chosen", chosen);
        item->setDecoration([color, chosen](const QWidget* w) {
            BoxDecoration d = ui::insetDecoration(w, 12);
            if (chosen) {
                d.color = AppColors::withOpacity(color, pal::kSoftTint);
                d.borderColor = color;
                d.borderWidth = pal::kChosenBorder;
            }
            return d;
        });
        auto* itemColumn = item->column(12, 6);
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(ui::Badge::dot(color), 0, Qt::AlignVCenter);
        auto* title = line(subject.title, ui::TextStyles::Label, AppColors::Role::TextPrimary);
        if (chosen) title->setTextStyle(ui::TextStyles::Label, 800);
        row->addWidget(title, 1);
        auto* pct = line(percentText(subject), ui::TextStyles::Label, AppColors::Role::TextPrimary, false);
        pct->setColor(pal::ink(color, this));
        row->addWidget(pct);
        itemColumn->addLayout(row);
        auto* bar = new ui::ProgressBar;
        bar->setColor(color);
        bar->setThickness(pal::kSubjectBar);
        bar->setValue(ui::ProgressBar::fraction(doneCount(subject), subject.topics.size()));
        itemColumn->addWidget(bar);
        auto* mastered = line(QStringLiteral("%1 of %2 topics mastered").arg(doneCount(subject)).arg(subject.topics.size()),
                              ui::TextStyles::Caption, AppColors::Role::TextMuted);
        itemColumn->addWidget(mastered);
        // The tiles stay empty and noTopics null because in the wide layout the topics belong to
        // the hub. The percentage, bar and "mastered" line are kept so that ticking a topic there
        // updates this item too.
        m_parts[i] = SubjectParts{item, pct, bar, mastered, {}, nullptr};
        // Copied because subject refers into m_state, whose entries a load may replace before the
        // item is tapped.
        const QString id = subject.id;
        connect(item, &ui::TapCard::tapped, this, [this, id] { selectSubject(id); });
        column->addWidget(item);
    }
    return card;
}

QWidget* SubjectJournalScreen::buildTopicsHub() {
    // A negative index means there is no subject to show. m_hubSubject then keeps the -1 set by
    // refresh, which tells applyVisibility and toggleTopic that there is no hub.
    const qsizetype index = hubSubject(m_state);
    if (index < 0) return buildNoSubjects();
    const SubjectView& subject = m_state.subjects.at(index);
    const QColor color = subjectColor(subject, this);
    auto* card = plainCard();
    card->setObjectName(QStringLiteral("syllabusTopicsHub"));
    m_hubSubject = index;
    card->setProperty("subjectId", subject.id);
    auto* column = card->column(16, 12);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(iconTile(QStringLiteral("menu_book"), color, 40, pal::kTint));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(line(subject.title, ui::TextStyles::Heading, AppColors::Role::TextPrimary));
    // Left empty here; applyVisibility fills in the number of tiles that pass the search and
    // filter, such as "3 Chapters in this view".
    auto* count = line(QString(), ui::TextStyles::Caption, AppColors::Role::TextMuted);
    count->setObjectName(QStringLiteral("syllabusHubCount"));
    m_hubCount = count;
    titles->addWidget(count);
    head->addLayout(titles, 1);
    auto* add = new ui::Button(QStringLiteral("Add Topic"));
    add->setObjectName(QStringLiteral("syllabusAddTopic"));
    add->setIconName(QStringLiteral("add"));
    add->setColors(color, AppColors::getOnColor(this));
    add->setIconColor(AppColors::getOnColor(this));
    connect(add, &QAbstractButton::clicked, this, [this, index] { showAddTopicDialog(index); });
    head->addWidget(add, 0, Qt::AlignVCenter);
    column->addLayout(head);
    column->addWidget(new ui::Divider);
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("syllabusHubEmpty"));
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(0, 12, 0, 12);
    auto* books = line(QStringLiteral("\U0001F4DA"), ui::TextStyles::Display, AppColors::Role::TextPrimary, false);
    books->setAlignment(Qt::AlignHCenter);
    emptyColumn->addWidget(books);
    auto* none = line(QStringLiteral("No topics matching your filter criteria."), ui::TextStyles::Caption,
                      AppColors::Role::TextMuted, false);
    none->setAlignment(Qt::AlignHCenter);
    emptyColumn->addWidget(none);
    column->addWidget(empty);
    m_hubEmpty = empty;
    column->setSpacing(kTileGap);
    for (qsizetype t = 0; t < subject.topics.size(); ++t) {
        auto* tile = static_cast<TopicTile*>(buildTopicTile(index, t));
        m_hubTiles.append(tile);
        column->addWidget(tile);
    }
    return card;
}

QWidget* SubjectJournalScreen::buildTopicTile(qsizetype subject, qsizetype topic) {
    auto* tile = new TopicTile(m_state.subjects.at(subject).topics.at(topic));
    // The tile carries its topic's index so that toggleTopic and applyVisibility can match it to
    // the state. Removing topic 2 of 5 moves topic 3 to index 2, so tiles must be rebuilt after a
    // removal, along with the indices captured by the two handlers below.
    tile->setProperty("topicIndex", QVariant::fromValue<qlonglong>(topic));
    connect(tile, &TopicTile::toggled, this, [this, subject, topic] { toggleTopic(subject, topic); });
    connect(tile, &TopicTile::editRequested, this, [this, subject, topic] { showEditTopicDialog(subject, topic); });
    return tile;
}
