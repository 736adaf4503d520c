/*
 * Builds three journal cards: a banner of four figures, a month calendar, and a searchable list of
 * past reflections. The cards hold what they were last given through setValues or show and report
 * clicks as signals; they do not change entries, months or filters themselves, so the owner
 * answers a signal by calling show again. List rows are drawn by a delegate in two steps: layoutOf
 * measures the texts, and paint draws from the layout that prepare kept in the slot. The gaps in
 * layoutOf and paint must therefore stay equal, or texts run past the row or leave holes.
 */
#include "journal/views/journal_cards.h"

#include "journal/domain/journal_rules.h"
#include "journal/views/journal_palette.h"
#include "ui/box_painter.h"
#include "ui/buttons.h"
#include "ui/divider.h"
#include "ui/focus_ring.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/month_grid.h"
#include "ui/page_list.h"
#include "ui/search_field.h"
#include "ui/side_scroller.h"
#include "ui/style.h"
#include "ui/text_field.h"
#include "ui/text_styles.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <array>

namespace journal {

namespace pal = journal::palette;

namespace {

// Row measures in pixels, shared by layoutOf, actionRect and paint, so that a change here moves
// measuring, drawing and button places together.
constexpr int kRowPad = 14;
constexpr int kRowGap = 10;
constexpr int kFirstLine = 28;
constexpr int kPillHeight = 22;
constexpr int kActionSide = 30;
constexpr int kLineIcon = 15;

// Measuring and painting take their fonts from the same functions; with different fonts a text
// would wrap into another number of lines than its row has room for.
QFont pastTitleFont() { return ui::TextStyles::font(ui::TextStyles::Label, 700); }
QFont pastBodyFont() { return ui::TextStyles::font(ui::TextStyles::Body); }
QFont pastNoteFont() { return ui::TextStyles::font(ui::TextStyles::Caption, 500); }
QFont pastPillFont() { return ui::TextStyles::font(ui::TextStyles::Caption, 700); }

// One item of the stats banner: an icon and its value on a line, the caption under it.
QWidget* statItem(const QString& icon, const QColor& color, const QString& caption, ui::Label** value) {
    // Created without a parent: the banner's layout adopts the item when it is added. `value`
    // hands the figure's label back to the caller, which fills it later.
    auto* item = new QWidget;
    auto* column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    // This stretch and the one after the value hold the icon and figure together in the middle of
    // the item.
    line->addStretch(1);
    auto* mark = new ui::Icon(icon, 18);
    mark->setColor(color);
    line->addWidget(mark, 0, Qt::AlignVCenter);
    *value = new ui::Label(QString(), ui::TextStyles::Heading, 800, AppColors::Role::TextPrimary);
    line->addWidget(*value, 0, Qt::AlignVCenter);
    line->addStretch(1);
    column->addLayout(line);
    auto* label = new ui::Label(caption, ui::TextStyles::Caption, 600, AppColors::Role::TextMuted);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    column->addWidget(label);
    return item;
}

}  // namespace

// --- Stats banner ----------------------------------------------------------------

JournalStatsBanner::JournalStatsBanner(QWidget* parent) : ui::Card(parent) {
    setObjectName(QStringLiteral("journalStatsBanner"));
    auto* row = this->row(14, 8);
    // The order here is the order of m_values, and so of the arguments of setValues.
    const struct {
        const char* icon;
        QColor color;
        QString caption;
    } items[] = {
        {"local_fire_department", pal::orange(), tr("Streak")},
        {"auto_stories", pal::sky(), tr("Total Entries")},
        {"bolt", pal::amber(), tr("Avg Focus")},
        {"battery_charging_full", pal::green(), tr("Avg Energy")},
    };
    for (const auto& item : items) {
        // m_values is still empty for the first item, so four items get three dividers, none at
        // the edges.
        if (!m_values.isEmpty()) row->addWidget(new ui::Divider(Qt::Vertical));
        ui::Label* value = nullptr;
        row->addWidget(statItem(QString::fromLatin1(item.icon), item.color, item.caption, &value), 1);
        m_values << value;
    }
}

// Texts are matched to labels by position. The loop runs over the labels, so a fifth item in the
// constructor needs a fifth text here, or the array is read past its end.
void JournalStatsBanner::setValues(const QString& streak, const QString& total, const QString& focus,
                                   const QString& energy) {
    const QString texts[] = {streak, total, focus, energy};
    for (int i = 0; i < m_values.size(); ++i) m_values[i]->setText(texts[i]);
}

QStringList JournalStatsBanner::values() const {
    QStringList out;
    for (const ui::Label* v : m_values) out << v->text();
    return out;
}

// --- Calendar ----------------------------------------------------------------------

JournalCalendarCard::JournalCalendarCard(QWidget* parent) : ui::Card(parent) {
    setObjectName(QStringLiteral("journalCalendarCard"));
    auto* column = this->column(16, 10);
    auto* top = new QHBoxLayout;
    m_previous = new ui::IconButton(QStringLiteral("chevron_left"), tr("Previous month"), 22);
    m_previous->setObjectName(QStringLiteral("journalPreviousMonth"));
    // The arrows only report the click; the month on screen changes when the owner calls show.
    connect(m_previous, &QAbstractButton::clicked, this, &JournalCalendarCard::previousMonthClicked);
    m_next = new ui::IconButton(QStringLiteral("chevron_right"), tr("Next month"), 22);
    m_next->setObjectName(QStringLiteral("journalNextMonth"));
    connect(m_next, &QAbstractButton::clicked, this, &JournalCalendarCard::nextMonthClicked);
    m_title = new ui::Label(QString(), ui::TextStyles::Heading);
    m_title->setObjectName(QStringLiteral("journalMonthTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    top->addWidget(m_previous);
    // The title takes all spare width, which keeps the arrows at the card's two edges.
    top->addWidget(m_title, 1);
    top->addWidget(m_next);
    column->addLayout(top);

    m_grid = new ui::MonthGrid;
    m_grid->setObjectName(QStringLiteral("journalMonthGrid"));
    // A 28-day February that begins on the first weekday fills four week rows; a minimum of five
    // gives it the same row count as most other months.
    m_grid->setMinimumRows(5);
    m_grid->setTappable(true);
    m_grid->setSpacing(4);
    m_grid->setCellAspect(1.15);
    // The callback reads m_selected and m_entryDays when the grid asks for a day, so the grid
    // needs no copy of them. Selection and entry marks are independent: a selected day with an
    // entry gets the border and the dot.
    m_grid->setMarks([this](const QDate& day) {
        ui::DayMark mark;
        if (day == m_selected) {
            mark.fill = AppColors::withOpacity(pal::violet(), 0.15);
            mark.border = pal::violet();
            mark.borderWidth = 1.8;
            mark.dayColor = pal::violet();
            mark.dayWeight = 900;
        }
        if (m_entryDays.contains(day)) {
            mark.caption = QStringLiteral("●");
            mark.captionColor = pal::green();
        }
        return mark;
    });
    connect(m_grid, &ui::MonthGrid::dayTapped, this, &JournalCalendarCard::dayTapped);
    column->addWidget(m_grid);
}

// The selection and entry days are stored before the grid is touched, since its marks are read
// from them. The closing update covers a change of selection or entries within the same month,
// which the grid is not told about in any other way.
void JournalCalendarCard::show(int year, int month, const QDate& selected, const QSet<QDate>& entryDays) {
    m_selected = selected;
    m_entryDays = entryDays;
    m_title->setText(monthTitle(year, month));
    m_grid->setMonth(year, month);
    m_grid->update();
}

// --- Past reflections: the rows ----------------------------------------------------

// Wrapped heights of texts at a width, measured once per text and width (a
// page lays the list out at a few widths: the ones it tries, the one it
// shows).
struct PastReflectionDelegate::Measure {
    // The metrics are made once and used for every text, with the fonts paint draws in.
    QFontMetrics body{pastBodyFont()};
    QFontMetrics note{pastNoteFont()};
    // By width, then by font (0 body, 1 note), then by text.
    QHash<int, std::array<QHash<QString, int>, 2>> heights;

    // Gives the height of `text` wrapped at `w` pixels, from the cache when the same font, width
    // and text were measured before. The text itself is the key, so an edited entry is measured
    // afresh.
    int wrapped(int font, const QString& text, int w) {
        // At most four widths are kept: a fifth empties the whole cache, so dragging a window edge
        // does not pile up heights for each width passed. This must come before the reference
        // below is taken, as clearing would leave it dangling.
        if (!heights.contains(w) && heights.size() >= 4) heights.clear();
        QHash<QString, int>& cache = heights[w][static_cast<size_t>(font)];
        const auto it = cache.constFind(text);
        if (it != cache.constEnd()) return *it;
        const QFontMetrics& m = font == 0 ? body : note;
        // The rectangle is far taller than any real text, so only the width limits the wrapping; a
        // width below 1 is raised to 1.
        const int h = m.boundingRect(QRect(0, 0, std::max(1, w), 1'000'000), Qt::TextWordWrap, text).height();
        cache.insert(text, h);
        return h;
    }
};

struct PastReflectionDelegate::Layout {
    int learned = 0;   // height of the learned text (0: none)
    int wentWell = 0;  // of the went-well line
    int toImprove = 0;
    // The whole row, both paddings included, without the gap between rows.
    int height = 0;
};

namespace {
// What a row in view keeps: its layout and its day's text.
struct PastRowPrepared {
    PastReflectionDelegate::Layout layout;
    QString date;
};
}  // namespace

// The model is used by reference and must outlive the delegate; it is read afresh for each row, so
// new items need no call here.
PastReflectionDelegate::PastReflectionDelegate(const ui::ItemListModel<StudyJournalEntryModel>& model)
    : m_model(model), m_measure(std::make_unique<Measure>()) {}

// Defined here because destroying the unique_ptr needs the complete Measure, which the header only
// declares.
PastReflectionDelegate::~PastReflectionDelegate() = default;

// Adds the parts up from top to bottom in the order paint draws them. At width 300, with a learned
// text 40 high, a went-well line of 14 and a to-improve line of 30: 70 for padding, first line and
// pills, 120 after the learned text, 143 after the went-well line (raised to the icon's 15), 177
// after the last, and 191 with the bottom padding.
PastReflectionDelegate::Layout PastReflectionDelegate::layoutOf(const StudyJournalEntryModel& e, int width) const {
    Layout l;
    const int inner = std::max(1, width - 2 * kRowPad);
    // Notes wrap in a narrower column, beside their icon and a gap of 6; paint uses the same sum.
    const int noteWidth = std::max(1, inner - kLineIcon - 6);
    int y = kRowPad + kFirstLine + 6 + kPillHeight;
    if (!e.learned.isEmpty()) {
        l.learned = m_measure->wrapped(0, e.learned, inner);
        y += 10 + l.learned;
    }
    if (!e.wentWell.isEmpty()) {
        // A note shorter than its icon still takes the icon's height, so the next line does not
        // run into it.
        l.wentWell = std::max(kLineIcon, m_measure->wrapped(1, e.wentWell, noteWidth));
        y += 8 + l.wentWell;
    }
    if (!e.toImprove.isEmpty()) {
        l.toImprove = std::max(kLineIcon, m_measure->wrapped(1, e.toImprove, noteWidth));
        // The two notes stand 4 apart as a pair; a to-improve note without a went-well note above
        // it keeps the wider gap of 8.
        y += (l.wentWell ? 4 : 8) + l.toImprove;
    }
    l.height = y + kRowPad;
    return l;
}

// Runs the full layout, but repeated calls at a width mostly find their text heights in the
// Measure cache.
int PastReflectionDelegate::rowHeight(const QAbstractItemModel&, int row, int width) const {
    return layoutOf(m_model.at(row), width).height;
}

int PastReflectionDelegate::spacing() const { return kRowGap; }

// Keeps the layout and the date text in the slot, so a repaint, such as one for a hover, does not
// measure or format again.
void PastReflectionDelegate::prepare(ui::ListSlot& slot, const QAbstractItemModel&, int width) const {
    const StudyJournalEntryModel& e = m_model.at(slot.row);
    slot.prepared = PastRowPrepared{layoutOf(e, width), rowDateText(e.date)};
}

// The ids tie three places together: actionRect gives each its place, paint draws it, and the
// card's handler turns it into a signal. A new action needs all of them.
QList<ui::ListAction> PastReflectionDelegate::actions(const QAbstractItemModel&, int) const {
    return {{kEdit, QObject::tr("Edit this day"), QStringLiteral("edit"), false},
            {kDelete, QObject::tr("Delete this reflection"), QStringLiteral("delete_outline"), true}};
}

// Places the buttons from the right edge. In a row 300 wide starting at 0, delete covers 260 to
// 289 and edit 227 to 256. The top lies one pixel above the first line, which centres a 30-pixel
// button on a 28-pixel line. An unknown id gives an empty rectangle.
QRect PastReflectionDelegate::actionRect(const QAbstractItemModel&, int, const QRect& rect, const QString& id) const {
    const int top = rect.top() + kRowPad - 1;
    const int right = rect.right() - kRowPad + 4;
    if (id == kDelete) return QRect(right - kActionSide + 1, top, kActionSide, kActionSide);
    if (id == kEdit) return QRect(right - 2 * kActionSide - 2, top, kActionSide, kActionSide);
    return {};
}

void PastReflectionDelegate::paint(QPainter& p, const QRect& rect, const ui::ListSlot& slot,
                                   const QAbstractItemModel& model, const ui::ListRowState& state,
                                   const QWidget* context) const {
    // A slot that prepare has not filled yields null here, and the row is left blank.
    const auto* prepared = std::any_cast<PastRowPrepared>(&slot.prepared);
    if (!prepared) return;
    const StudyJournalEntryModel& e = m_model.at(slot.row);
    const Layout& l = prepared->layout;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    BoxDecoration box;
    box.color = AppColors::getCardSurface(context);
    box.borderColor = AppColors::getCardBorder(context);
    box.borderWidth = 1;
    box.radius = CornerRadii::all(14);
    // The half-pixel inset puts the centre of the one-pixel border on pixel centres, so it stays
    // sharp and inside the row.
    const QRectF card = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    ui::paintBoxBody(p, card, box);

    const QColor primary = AppColors::getTextPrimary(context);
    const QColor muted = AppColors::getTextMuted(context);
    const int left = rect.left() + kRowPad;
    const int inner = rect.width() - 2 * kRowPad;
    int y = rect.top() + kRowPad;

    // First line: the mood, the day, edit and delete.
    const QRect edit = actionRect(model, slot.row, rect, kEdit);
    const QRect del = actionRect(model, slot.row, rect, kDelete);
    p.setFont(pastBodyFont());
    p.setPen(primary);
    const int emojiWidth = QFontMetrics(pastBodyFont()).horizontalAdvance(e.mood.emoji()) + 8;
    p.drawText(QRect(left, y, emojiWidth, kFirstLine), Qt::AlignLeft | Qt::AlignVCenter, e.mood.emoji());
    p.setFont(pastTitleFont());
    // The date gets what is left between the emoji and the edit button, less a gap of 6. With the
    // button at 227 and the emoji ending at 42 that is 179 pixels; on a very narrow row the result
    // is negative, hence the limits to 0 below.
    const int dateWidth = edit.left() - 6 - (left + emojiWidth);
    p.drawText(QRect(left + emojiWidth, y, std::max(0, dateWidth), kFirstLine), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(pastTitleFont()).elidedText(prepared->date, Qt::ElideRight, std::max(0, dateWidth)));
    // Draws an icon in its action's rectangle, over a faint disc while the pointer is on it. The
    // painter's pen stays changed afterwards, so the texts that follow set their own.
    const auto actionButton = [&](const QRect& r, const QString& id, const QString& icon, const QColor& color) {
        if (state.hoveredAction == id) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppColors::withOpacity(color, 0.12));
            p.drawEllipse(QRectF(r));
        }
        ui::Icon::paint(p, QRectF(r), icon, 18, color);
    };
    actionButton(edit, kEdit, QStringLiteral("edit"), pal::violet());
    actionButton(del, kDelete, QStringLiteral("delete_outline"), pal::red());
    y += kFirstLine + 6;

    // The figures.
    int x = left;
    const QFont pillFont = pastPillFont();
    const QFontMetrics pm(pillFont);
    const auto pill = [&](const QString& text, const QColor& color) {
        const int w = pm.horizontalAdvance(text) + 16;
        // A pill that would cross the right padding is left out and `x` stays put, so a shorter
        // one after it may still fit. Pills do not wrap, which is why layoutOf counts a single
        // pill line.
        if (x + w > left + inner) return;
        BoxDecoration d;
        d.color = AppColors::withOpacity(color, 0.12);
        d.radius = CornerRadii::all(kPillHeight / 2.0);
        ui::paintBoxBody(p, QRectF(x, y, w, kPillHeight), d);
        p.setFont(pillFont);
        p.setPen(color);
        p.drawText(QRect(x, y, w, kPillHeight), Qt::AlignCenter, text);
        x += w + 6;
    };
    pill(QStringLiteral("Focus %1/10").arg(e.productivityScore), pal::sky());
    pill(QStringLiteral("Energy %1/5").arg(e.energyLevel), pal::green());
    // Zero hours, also the value of an entry without any, shows no pill.
    if (e.studyHours > 0) pill(hoursText(e.studyHours), pal::lightPurple());
    y += kPillHeight;

    // The texts, as plain text.
    if (l.learned > 0) {
        // From here on each gap repeats the one in layoutOf, and the heights come from the
        // prepared layout.
        y += 10;
        p.setFont(pastBodyFont());
        p.setPen(primary);
        p.drawText(QRect(left, y, inner, l.learned), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, e.learned);
        y += l.learned;
    }
    // Draws one note at the current `y` and moves `y` below it by the height layoutOf reserved,
    // which may be the icon's height, not the text's.
    const auto noteLine = [&](const QString& icon, const QColor& color, const QString& text, int height) {
        ui::Icon::paint(p, QRectF(left, y + 1, kLineIcon, kLineIcon), icon, kLineIcon, color);
        p.setFont(pastNoteFont());
        p.setPen(muted);
        p.drawText(QRect(left + kLineIcon + 6, y, inner - kLineIcon - 6, height),
                   Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        y += height;
    };
    if (l.wentWell > 0) {
        y += 8;
        noteLine(QStringLiteral("check_circle"), pal::green(), e.wentWell, l.wentWell);
    }
    if (l.toImprove > 0) {
        y += l.wentWell ? 4 : 8;
        noteLine(QStringLiteral("lightbulb"), pal::amber(), e.toImprove, l.toImprove);
    }
    // Drawn last, so that nothing in the row covers the ring.
    if (state.focusRing) ui::paintFocusRing(p, card, 14, context);
}

// --- Past reflections: the card ------------------------------------------------------

PastReflectionsCard::PastReflectionsCard(QWidget* parent)
    : ui::Card(parent), m_delegate(std::make_unique<PastReflectionDelegate>(m_model)) {
    setObjectName(QStringLiteral("journalPastCard"));
    // The column's own spacing is 0 because the gaps differ from part to part; they are added one
    // by one below.
    auto* column = this->column(16, 0);
    m_title = new ui::Label(QString(), ui::TextStyles::Heading);
    m_title->setObjectName(QStringLiteral("journalPastTitle"));
    column->addWidget(m_title);
    column->addSpacing(12);

    m_search = new ui::SearchField(tr("Search past thoughts & topics..."));
    m_search->setObjectName(QStringLiteral("journalSearch"));
    m_search->setFocusColor(pal::violet());
    column->addWidget(m_search);
    // The card does not filter: the owner picks the matching rows and hands them to show.
    connect(m_search, &ui::SearchField::textChanged, this, &PastReflectionsCard::searchChanged);
    column->addSpacing(10);

    // The filter chips: all moods, then each.
    auto* strip = new QWidget;
    auto* chips = new QHBoxLayout(strip);
    chips->setContentsMargins(0, 2, 0, 4);
    chips->setSpacing(8);
    const auto addChip = [&](const QString& key, const QString& text) {
        auto* chip = new ui::Chip(text, ui::Chip::Variant::Choice);
        chip->setObjectName(QStringLiteral("journalFilter") + key);
        chip->setProperty("filterKey", key);
        chip->setAccent(pal::violet());
        chip->setCheckable(true);
        // The key is captured by copy, as the parameter is gone by the time of a click. A
        // checkable button flips its own check when clicked, so it is the owner's next show that
        // brings all the chips in line with the filter.
        connect(chip, &QAbstractButton::clicked, this, [this, key] { Q_EMIT filterChosen(key); });
        chips->addWidget(chip);
        m_chips << chip;
    };
    addChip(QStringLiteral("ALL"), tr("All"));
    // The mood keys double as filter keys, so a filter passed to show is "ALL" or one of these.
    for (const JournalMood mood : JournalMood::values()) addChip(mood.key(), mood.emoji() + QLatin1Char(' ') + mood.label());
    chips->addStretch(1);
    column->addWidget(new ui::SideScroller(strip));
    column->addSpacing(12);

    m_rows = new ui::PageList;
    m_rows->setObjectName(QStringLiteral("journalPastRows"));
    m_rows->list()->setObjectName(QStringLiteral("journalPastList"));
    // The list gets plain pointers to the delegate and the model, which remain the card's; the
    // destructor takes them back.
    m_rows->list()->setDelegate(m_delegate.get());
    m_rows->list()->setModel(&m_model);
    connect(m_rows->list(), &ui::VirtualList::actionTriggered, this, [this](int row, const QString& id) {
        // The row number comes from the list and is checked against the model before it is used.
        if (row < 0 || row >= m_model.rowCount()) return;
        // A copy, since whoever handles the signal may call show, which replaces the model's items
        // while the entry is still in use.
        const StudyJournalEntryModel entry = m_model.at(row);
        if (id == PastReflectionDelegate::kEdit) Q_EMIT editRequested(entry);
        else if (id == PastReflectionDelegate::kDelete) Q_EMIT deleteRequested(entry);
    });
    // Activating a row does the same as its edit button.
    connect(m_rows->list(), &ui::VirtualList::activated, this, [this](int row) {
        if (row >= 0 && row < m_model.rowCount()) Q_EMIT editRequested(m_model.at(row));
    });
    column->addWidget(m_rows);

    // Takes the place of the rows when there are none; show makes one of the two visible.
    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("journalPastEmpty"));
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(8, 18, 8, 18);
    emptyColumn->setSpacing(8);
    auto* note = new ui::Icon(QStringLiteral("sticky_note_2"), 30);
    note->setRole(AppColors::Role::TextMuted);
    emptyColumn->addWidget(note, 0, Qt::AlignHCenter);
    m_emptyText = new ui::Label(QString(), ui::TextStyles::Body, AppColors::Role::TextMuted);
    m_emptyText->setObjectName(QStringLiteral("journalPastEmptyText"));
    m_emptyText->setAlignment(Qt::AlignHCenter);
    m_emptyText->setWordWrap(true);
    emptyColumn->addWidget(m_emptyText);
    column->addWidget(m_empty);
}

// Members are destroyed before QObject deletes the child widgets, so the list would outlive its
// model and delegate. Detaching both first keeps it from reaching freed objects.
PastReflectionsCard::~PastReflectionsCard() {
    m_rows->list()->setModel(nullptr);
    m_rows->list()->setDelegate(nullptr);
}

ui::VirtualList* PastReflectionsCard::list() const { return m_rows->list(); }

// Expects rows already filtered and in display order: the title counts just these. `moodFilter`
// must equal a chip's key exactly, or no chip is checked.
void PastReflectionsCard::show(const QList<StudyJournalEntryModel>& rows, const QString& moodFilter,
                               const QString& emptyText) {
    m_title->setText(tr("Past Reflections (%1)").arg(rows.size()));
    for (ui::Chip* chip : m_chips) chip->setChecked(chip->property("filterKey").toString() == moodFilter);
    m_model.setItems(rows);
    m_rows->setVisible(!rows.isEmpty());
    m_empty->setVisible(rows.isEmpty());
    m_emptyText->setText(emptyText);
}

// Empties the field alone; the rows stay as they are until the next show.
void PastReflectionsCard::clearSearch() { m_search->clear(); }

QString PastReflectionsCard::searchText() const { return m_search->text(); }

}  // namespace journal
