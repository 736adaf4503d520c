/*
 * Shows one month of habits as a tracker (grid or cards), a note and analytics. The constructor
 * builds the page once and fills it from the cache or the starter habits, then loadHabits replaces
 * that with what the service returns. After that, m_habits and m_analytics are the state, and
 * showState redraws from them through renderTracker and renderAnalytics. Taps, renames and
 * deletions change m_habits first, redraw, and then call the service, while a new habit waits for
 * its id from the service. Notes take a separate path through a timer that is restarted by typing.
 */
#include "planner/views/habits_screen.h"

#include "base/clock.h"
#include "core/screen_catalogue.h"
#include "planner/domain/habits_rules.h"
#include "planner/domain/habits_service.h"
#include "planner/views/habit_grid.h"
#include "planner/views/planner_page.h"
#include "planner/views/planner_palette.h"
#include "ui/badge.h"
#include "ui/bar_chart.h"
#include "ui/buttons.h"
#include "ui/color_picker_row.h"
#include "ui/confirm_delete_dialog.h"
#include "ui/dialogs.h"
#include "ui/divider.h"
#include "ui/fraction_area_chart.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/progress_bar.h"
#include "ui/pull_to_refresh.h"
#include "ui/ring_chart.h"
#include "ui/side_scroller.h"
#include "ui/screen_slots.h"
#include "ui/skeletons.h"
#include "ui/snack_bar.h"
#include "ui/stat_tile.h"
#include "ui/surface.h"
#include "ui/text_field.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

namespace pal = planner::palette;

namespace habitsview {

// The side margins, the column gap and the card padding are used twice: to lay the page out and,
// in trackerWidth, to work out the room left for the matrix. Both must use the same values, or the
// matrix is sized for a card of another width.
constexpr int kHabitsWideSide = 28;
constexpr int kHabitsNarrowSide = 16;
constexpr int kHabitsTopBottom = 14;
constexpr int kHabitsCardGap = 16;
constexpr int kHabitsColumnGap = 20;
constexpr int kHabitsEndSpace = 90;
constexpr int kHabitsCardPadding = 16;
// The number after the slash in the note's counter. It is printed, not compared with the text's
// length.
constexpr int kNoteLimitShown = 5000;

// In calendar order because monthLabel indexes it with the month minus one: month 3 reads entry 2,
// "March".
const QStringList kMonthNames{QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                              QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
                              QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
                              QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};

// The label is made without a parent; the layout or card that the caller adds it to takes it over.
ui::Label* text(const QString& value, ui::TextStyles::Name style, AppColors::Role role = AppColors::Role::TextPrimary) {
    return new ui::Label(value, style, role);
}

// Gives back two things: the card itself, and through body the column inside it that the caller
// fills. The padding is fixed here, since trackerWidth subtracts it from both sides of the tracker
// card.
ui::Card* card(const QString& name, QVBoxLayout*& body, int spacing = 0) {
    auto* c = new ui::Card;
    c->setObjectName(name);
    body = c->column(kHabitsCardPadding, spacing);
    return c;
}

// A card's title with an optional mark at its right.
QHBoxLayout* titleRow(const QString& title, QWidget* trailing = nullptr) {
    // The title takes the stretch and is elided, so in a narrow card a long title gives way and
    // the mark at the right keeps its size. The returned row has no parent until the caller adds
    // it to a layout.
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* label = text(title, ui::TextStyles::Heading);
    label->setElide(Qt::ElideRight);
    row->addWidget(label, 1);
    if (trailing) row->addWidget(trailing);
    return row;
}

}  // namespace habitsview

using namespace habitsview;

// The order of steps matters. Widgets are made before the signals and calls that write to them,
// arrange runs before the first drawing because trackerWidth depends on m_wide, and loading starts
// last because loadHabits writes to the loader, the note and the cards.
HabitsScreen::HabitsScreen(QWidget* parent) : QWidget(parent), m_focusedDate(Clock::current().now()) {
    setObjectName(QStringLiteral("habitsScreen"));
    m_activeDay = m_focusedDate.date().day();
    // Single shot, so one pause in typing gives one save; noteEdited starts it again at each edit,
    // which pushes the save back to kNoteSaveMs after the last one.
    m_noteSaveTimer.setSingleShot(true);
    m_noteSaveTimer.setInterval(kNoteSaveMs);
    connect(&m_noteSaveTimer, &QTimer::timeout, this, &HabitsScreen::saveNoteNow);

    // The cached month, or the starter habits, at once.
    const HabitsMonth cached = HabitsService::instance().getCached(year(), month());
    // A cached month without habits counts as no cache, so the page opens with the starter habits
    // instead of an empty tracker. They stay until loadHabits brings a list that is not empty.
    m_habits = cached.habits.isEmpty() ? HabitsService::getStarterHabits() : cached.habits;

    // The narrow margins are only a starting value; arrange sets the margins that fit the real
    // width. The page must exist before the event filter is installed on its viewport.
    m_page = new ui::PageColumn(QWIDGETSIZE_MAX, QMargins(kHabitsNarrowSide, kHabitsTopBottom, kHabitsNarrowSide, kHabitsTopBottom));
    m_page->setObjectName(QStringLiteral("habitsPage"));
    // The page's scroll bar, when it comes or goes, changes the room the
    // matrix has.
    m_page->viewport()->installEventFilter(this);
    new ui::PullToRefresh(m_page, [this]() -> QCoro::Task<void> { return pullRefresh(); });

    auto* crumb = text(QStringLiteral("Study  >  Habits"), ui::TextStyles::Caption, AppColors::Role::TextMuted);
    m_page->addWidget(crumb);
    m_page->addSpacing(8);

    // Header.
    const plannerpage::PageHeader head = plannerpage::pageHeader(QStringLiteral("check_box"), AppColors::success);
    QWidget* header = head.widget;
    QVBoxLayout* titles = head.titles;
    auto* title = text(QStringLiteral("HABITS"), ui::TextStyles::Title);
    title->setObjectName(QStringLiteral("habitsTitle"));
    titles->addWidget(title);
    auto* tagline = text(QStringLiteral("Consistency Today, Better Tomorrow"), ui::TextStyles::Caption,
                         AppColors::Role::TextSecondary);
    tagline->setElide(Qt::ElideRight);
    titles->addWidget(tagline);
    m_page->addWidget(header);
    m_page->addSpacing(14);

    // The month bar: the page keeps its month, so the chevrons are inactive.
    auto* monthBar = new QWidget;
    auto* monthRow = new QHBoxLayout(monthBar);
    monthRow->setContentsMargins(0, 0, 0, 0);
    monthRow->setSpacing(8);
    auto* previous = new ui::IconButton(QStringLiteral("chevron_left"), QStringLiteral("Previous month"), 22);
    previous->setEnabled(false);
    auto* next = new ui::IconButton(QStringLiteral("chevron_right"), QStringLiteral("Next month"), 22);
    next->setEnabled(false);
    auto* monthBox = new ui::Card;
    monthBox->setObjectName(QStringLiteral("monthBox"));
    monthBox->setFixedHeight(38);
    auto* monthInner = monthBox->row(10, 8);
    monthInner->setContentsMargins(12, 0, 12, 0);
    auto* cal = new ui::Icon(QStringLiteral("calendar_month"), 18);
    cal->setRole(AppColors::Role::Accent);
    monthInner->addWidget(cal);
    auto* monthText = text(monthLabel(), ui::TextStyles::Label);
    monthText->setObjectName(QStringLiteral("monthLabel"));
    monthText->setElide(Qt::ElideRight);
    monthInner->addWidget(monthText, 1);
    monthRow->addWidget(previous);
    monthRow->addWidget(monthBox, 1);
    monthRow->addWidget(next);
    m_page->addWidget(monthBar);
    m_page->addSpacing(16);

    // The tracker card.
    m_tracker = card(QStringLiteral("trackerCard"), m_trackerBody);
    auto* top = new QHBoxLayout;
    auto* titleCol = new QVBoxLayout;
    titleCol->setSpacing(2);
    m_trackerTitle = text(monthLabel().toUpper() + QStringLiteral(" HABIT TRACKER"), ui::TextStyles::Heading);
    m_trackerTitle->setShrinkToFit();
    titleCol->addWidget(m_trackerTitle);
    auto* sub = text(QStringLiteral("Consistency Today, Better Tomorrow"), ui::TextStyles::Caption,
                     AppColors::Role::TextSecondary);
    sub->setElide(Qt::ElideRight);
    titleCol->addWidget(sub);
    top->addLayout(titleCol, 1);
    m_viewToggle = new ui::SegmentedTabs(QList<ui::TabItem>{{QStringLiteral("Grid"), QStringLiteral("grid_view"), {}, {}},
                                                           {QStringLiteral("Cards"), QStringLiteral("view_agenda"), {}, {}}});
    m_viewToggle->setObjectName(QStringLiteral("habitsViewToggle"));
    m_viewToggle->setFixedWidth(170);
    // Index 1 is Cards because of the order of the two tab items above. renderTracker turns
    // m_isCardsView back into the same index, so a change in the tabs' order has to be made in
    // three places.
    connect(m_viewToggle, &ui::SegmentedTabs::activated, this, [this](int index) { setCardsView(index == 1); });
    top->addWidget(m_viewToggle, 0, Qt::AlignTop);
    m_trackerBody->addLayout(top);
    m_trackerBody->addSpacing(10);
    m_trackerBody->addWidget(new ui::Divider);
    m_trackerBody->addSpacing(10);
    auto* counts = new QHBoxLayout;
    m_trackerCounts = text(QString(), ui::TextStyles::Caption, AppColors::Role::TextSecondary);
    m_trackerCounts->setObjectName(QStringLiteral("trackerCounts"));
    m_trackerCounts->setElide(Qt::ElideRight);
    counts->addWidget(m_trackerCounts, 1);
    m_overallPill = text(QString(), ui::TextStyles::Caption);
    m_overallPill->setObjectName(QStringLiteral("overallPill"));
    m_overallPill->setColor(QColor::fromRgba(AppColors::success));
    m_overallPill->setTextStyle(ui::TextStyles::Caption, 800);
    counts->addWidget(m_overallPill);
    m_trackerBody->addLayout(counts);
    m_trackerBody->addSpacing(10);
    auto* filterRow = new QWidget;
    auto* filters = new QHBoxLayout(filterRow);
    filters->setContentsMargins(0, 0, 0, 0);
    filters->setSpacing(6);
    // A label is both the chip's text and the filter's key: selectFilter looks it up in the same
    // list, and renderTracker checks the chip whose text equals m_selectedFilter. Changing only
    // the shown text would break that match.
    for (const QString& label : habits::filterLabels()) {
        auto* chip = new ui::Chip(label, ui::Chip::Variant::Choice);
        chip->setObjectName(QStringLiteral("filter_") + label);
        chip->setAccent(QColor::fromRgba(AppColors::accent));
        chip->setCheckable(true);
        // The label is captured by value, because the loop's reference does not outlive the loop.
        // A click also flips the checkable chip by itself; the redraw in selectFilter then sets
        // the chips again, so clicking the chosen filter leaves it checked.
        connect(chip, &QAbstractButton::clicked, this, [this, label] { selectFilter(label); });
        filters->addWidget(chip);
        m_filterChips.append(chip);
    }
    filters->addStretch();
    auto* filterScroll = new ui::SideScroller(filterRow);
    filterScroll->setObjectName(QStringLiteral("filterScroll"));
    // The scroll bar's height is added to the chips' own, so that the bar does not cover the chips
    // when the row is too long for the card.
    filterScroll->setFixedHeight(filterRow->sizeHint().height() + filterScroll->horizontalScrollBar()->sizeHint().height());
    m_trackerBody->addWidget(filterScroll);
    m_trackerBody->addSpacing(12);
    // The only part of the tracker card that renderTracker empties and refills. The title, the
    // counts and the chips stay and are updated in place, so anything added to this layout
    // elsewhere is lost at the next redraw.
    m_viewHolder = new QWidget;
    m_viewLayout = new QVBoxLayout(m_viewHolder);
    m_viewLayout->setContentsMargins(0, 0, 0, 0);
    m_viewLayout->setSpacing(10);
    m_trackerBody->addWidget(m_viewHolder);
    m_trackerBody->addSpacing(8);
    auto* add = new ui::Button(QStringLiteral("Add habit..."), ui::Button::Variant::Text);
    add->setObjectName(QStringLiteral("addHabitLink"));
    add->setIconName(QStringLiteral("add"), 16);
    connect(add, &QAbstractButton::clicked, this, [this] { showAddHabitModal(); });
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(add);
    addRow->addStretch();
    m_trackerBody->addLayout(addRow);

    // The monthly notes.
    QVBoxLayout* notesBody = nullptr;
    auto* notes = card(QStringLiteral("notesCard"), notesBody, 8);
    auto* noteIcon = new ui::Icon(QStringLiteral("edit_note"), 20);
    noteIcon->setRole(AppColors::Role::Accent);
    notesBody->addLayout(titleRow(QStringLiteral("Notes"), noteIcon));
    m_note = new ui::TextField({.label = QString(),
                                .hint = QStringLiteral("Write your study goals, reminders, reflections for this month..."),
                                .password = false,
                                .prefixIcon = {},
                                .lines = 4});
    m_note->setObjectName(QStringLiteral("habitNote"));
    notesBody->addWidget(m_note);
    m_noteCount = text(QString(), ui::TextStyles::Caption, AppColors::Role::TextMuted);
    m_noteCount->setObjectName(QStringLiteral("noteCount"));
    m_noteCount->setAlignment(Qt::AlignRight);
    notesBody->addWidget(m_noteCount);
    // Connected before the first text is set, so that filling already runs through noteEdited. The
    // counter label must therefore exist by now, and m_settingNote keeps the filling from starting
    // a save.
    if (QPlainTextEdit* edit = m_note->textEdit()) {
        connect(edit, &QPlainTextEdit::textChanged, this, &HabitsScreen::noteEdited);
    }
    // The cached note is used on the same condition as the cached habits. With no habits in the
    // cache the note starts empty, until loadHabits brings one.
    setNoteText(cached.habits.isEmpty() ? QString() : cached.noteContent);

    // The daily motivation.
    QVBoxLayout* motivationBody = nullptr;
    auto* motivation = card(QStringLiteral("motivationCard"), motivationBody, 6);
    motivationBody->addWidget(text(QStringLiteral("✨"), ui::TextStyles::Title));
    auto* heading = text(QStringLiteral("DAILY MOTIVATION"), ui::TextStyles::Caption, AppColors::Role::Accent);
    heading->setTextStyle(ui::TextStyles::Caption, 800, 1);
    motivationBody->addWidget(heading);
    auto* quote = text(QStringLiteral("“Success is the sum of small efforts repeated day in and day out.”"),
                       ui::TextStyles::Body, AppColors::Role::TextSecondary);
    QFont italic = quote->font();
    italic.setItalic(true);
    quote->setFont(italic);
    quote->setWordWrap(true);
    motivationBody->addWidget(quote);

    // The analytics: the figures, the daily consistency, the weekly averages,
    // the month's ring and each habit's success rate.
    m_statsHolder = new QWidget;
    m_statsHolder->setObjectName(QStringLiteral("statsGrid"));
    m_statsGrid = new QVBoxLayout(m_statsHolder);
    m_statsGrid->setContentsMargins(0, 0, 0, 0);
    m_statsGrid->setSpacing(10);

    QVBoxLayout* dailyBody = nullptr;
    auto* daily = card(QStringLiteral("consistencyCard"), dailyBody, 10);
    auto* legend = new QHBoxLayout;
    legend->setSpacing(6);
    legend->addWidget(ui::Badge::dot(QColor::fromRgba(AppColors::accent)));
    legend->addWidget(text(QStringLiteral("Done"), ui::TextStyles::Caption, AppColors::Role::TextMuted));
    legend->addSpacing(6);
    legend->addWidget(ui::Badge::dot(QColor::fromRgba(AppColors::textMuted.dark)));
    legend->addWidget(text(QStringLiteral("Target"), ui::TextStyles::Caption, AppColors::Role::TextMuted));
    // titleRow takes a widget as its mark, but the legend is a layout, so the row is made without
    // a mark and the legend is added after the title.
    auto* dailyTitle = titleRow(QStringLiteral("Daily Consistency"));
    dailyTitle->addLayout(legend);
    dailyBody->addLayout(dailyTitle);
    m_consistency = new ui::FractionAreaChart;
    m_consistency->setObjectName(QStringLiteral("consistencyChart"));
    m_consistency->setFixedHeight(145);
    dailyBody->addWidget(m_consistency);

    QVBoxLayout* weeklyBody = nullptr;
    auto* weekly = card(QStringLiteral("weeklyCard"), weeklyBody, 10);
    m_weeklyBadge = text(QString(), ui::TextStyles::Caption);
    m_weeklyBadge->setColor(QColor::fromRgba(AppColors::violet));
    m_weeklyBadge->setObjectName(QStringLiteral("weeklyBadge"));
    weeklyBody->addLayout(titleRow(QStringLiteral("Weekly Average"), m_weeklyBadge));
    m_weekly = new ui::BarChart;
    m_weekly->setObjectName(QStringLiteral("weeklyChart"));
    m_weekly->setFixedHeight(135);
    // The bars are fractions of one, and renderAnalytics clamps them to 0..1 to fit this scale.
    m_weekly->setScaleMax(1.0);
    m_weekly->setTrackHeight(84);
    m_weekly->setMaxBarWidth(42);
    m_weekly->setValueLine(ui::BarChart::ValueLine::Values);
    m_weekly->setKindColors(ui::BarChart::BarKind::Normal, QColor::fromRgba(AppColors::purple), QColor::fromRgba(AppColors::indigo));
    // renderAnalytics sets the bars again after each tick of a day; with no duration they do not
    // replay a movement every time.
    m_weekly->setAnimationDuration(0);
    weeklyBody->addWidget(m_weekly);

    QVBoxLayout* ringBody = nullptr;
    auto* ringCard = card(QStringLiteral("ringCard"), ringBody, 12);
    m_ringBadge = text(QString(), ui::TextStyles::Caption);
    m_ringBadge->setObjectName(QStringLiteral("ringBadge"));
    m_ringBadge->setColor(QColor::fromRgba(AppColors::success));
    m_ringBadge->setTextStyle(ui::TextStyles::Caption, 800);
    ringBody->addLayout(titleRow(QStringLiteral("Monthly Progress"), m_ringBadge));
    auto* ringRow = new QHBoxLayout;
    ringRow->setSpacing(16);
    m_ring = new ui::ProgressRing;
    m_ring->setObjectName(QStringLiteral("progressRing"));
    m_ring->setDiameter(86);
    m_ring->setStrokeWidth(9);
    m_ring->setColor(QColor::fromRgba(AppColors::success));
    ringRow->addWidget(m_ring);
    m_ringMetrics = new QVBoxLayout;
    m_ringMetrics->setSpacing(6);
    ringRow->addLayout(m_ringMetrics, 1);
    ringBody->addLayout(ringRow);

    QVBoxLayout* ratesBody = nullptr;
    auto* rates = card(QStringLiteral("ratesCard"), ratesBody, 10);
    m_ratesCount = text(QString(), ui::TextStyles::Caption, AppColors::Role::TextMuted);
    ratesBody->addLayout(titleRow(QStringLiteral("Habit Success Rate"), m_ratesCount));
    m_ratesBody = new QVBoxLayout;
    m_ratesBody->setSpacing(10);
    ratesBody->addLayout(m_ratesBody);

    m_analyticsTitle = text(QStringLiteral("Analytics"), ui::TextStyles::Heading);
    // The two lists hold the order of the cards in both arrangements. arrange hands them over as
    // two columns, and also joined into one list with the Analytics title between them.
    m_leftCards = {m_tracker, notes, motivation};
    m_rightCards = {m_statsHolder, daily, weekly, ringCard, rates};

    m_columns = new plannerpage::CardColumns(kHabitsColumnGap, kHabitsCardGap, kHabitsCardGap);
    m_page->addWidget(m_columns);
    m_page->addSpacing(kHabitsEndSpace);
    m_page->addStretch();

    m_isLoading = false;  // the first frame shows the cached (or starter) habits
    auto* skeleton = new ScreenSkeleton(navigation::slot(navigation::kHabits).skeleton);
    m_loader = new SkeletonLoader(m_isLoading, skeleton, m_page, 300, this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_loader);

    // arrange settles m_wide and the margins, then showState can measure the matrix. In the
    // opposite order the first matrix would be sized for the narrow arrangement on a wide page.
    arrange();
    showState();
    startLoad();
    QPointer<HabitsScreen> self(this);
    // scrollToToday needs the scroll bar's maximum, which is known only after the event loop has
    // laid out the new matrix. A direct call here would work with an unsettled range.
    QTimer::singleShot(0, this, [self] {
        if (self) self->scrollToToday();
    });
}

// A note typed less than a pause before the page closes is still saved.
HabitsScreen::~HabitsScreen() {
    // An active timer means there is an edit not yet handed to the service. saveNoteNow can still
    // read the field here, because child widgets are deleted by the QWidget destructor, which runs
    // after this body.
    if (m_noteSaveTimer.isActive()) {
        m_noteSaveTimer.stop();
        saveNoteNow();
    }
}

QString HabitsScreen::monthLabel() const { return kMonthNames.at(month() - 1) + QLatin1Char(' ') + QString::number(year()); }

// The matrix, the card strips and scrollToToday take their days from here, so an index among the
// shown days means the same day in each of them.
QList<int> HabitsScreen::displayedDays() const { return habits::displayedDays(m_selectedFilter, m_activeDay, daysInMonth()); }

QString HabitsScreen::noteText() const { return m_note->text(); }

// A habit's own colour wins. Without one, a starter habit, known by its id's prefix, gets a
// palette colour by its position, and the rest fall back to the accent.
QColor HabitsScreen::habitColor(const HabitView& habit) const {
    if (habit.color) return QColor::fromRgba(*habit.color);
    if (habit.id.startsWith(QLatin1String(HabitsService::kStarterIdPrefix))) {
        return QColor::fromRgba(pal::starterColor(habit.position));
    }
    return QColor::fromRgba(AppColors::accent);
}

// ---- Loading -------------------------------------------------------------------

ui::ViewTask HabitsScreen::startLoad() { co_await loadHabits(); }

// Fetches the month and then its analytics, and applies neither until both have arrived, so the
// page is redrawn once with figures and habits from the same load.
QCoro::Task<void> HabitsScreen::loadHabits() {
    const ui::ViewGuard alive(this);
    // Read once before the first wait, so both requests ask for the same month.
    const int y = year();
    const int m = month();
    HabitsMonth fetched = co_await HabitsService::instance().fetchMonth(y, m);
    // The screen may have been closed during the wait, so the guard is tested after each co_await
    // and before a member is touched.
    if (!alive) co_return;
    HabitsAnalytics figures = co_await HabitsService::instance().fetchAnalytics(y, m);
    if (!alive) co_return;
    // An empty list leaves the cached or starter habits on the page. Otherwise the whole list is
    // replaced, which is why code that waits must not keep an index or a reference into m_habits
    // across the wait.
    if (!fetched.habits.isEmpty()) m_habits = fetched.habits;
    // An empty note from the server never clears what the page shows.
    if (!fetched.noteContent.isEmpty() && fetched.noteContent != noteText() && !m_noteSaveTimer.isActive()) {
        // A running save timer means typing that is not yet saved, and a fetched note must not
        // replace it. Skipping an equal text also spares the field a needless reset.
        setNoteText(fetched.noteContent);
    }
    m_analytics = figures;
    m_isLoading = false;
    m_loader->setLoading(false);
    showState();
    // Sent after showState, so a listener finds the page already drawn with the loaded data.
    Q_EMIT loaded();
}

QCoro::Task<void> HabitsScreen::pullRefresh() { return plannerpage::flashSkeleton(this, m_loader, &m_isLoading); }

// ---- The student's moves ----------------------------------------------------------

void HabitsScreen::setCardsView(bool cards) {
    m_isCardsView = cards;
    renderTracker();
}

void HabitsScreen::selectFilter(const QString& filter) {
    // A name that is not among the labels is ignored; otherwise no chip would be checked and the
    // day list would be asked for a filter that does not exist.
    if (!habits::filterLabels().contains(filter)) return;
    m_selectedFilter = filter;
    renderTracker();
    QPointer<HabitsScreen> self(this);
    // renderTracker has just made a new day scroller that starts at its left end, so today has to
    // be brought into view again, once the layout has given its bar a range.
    QTimer::singleShot(0, this, [self] {
        if (self) self->scrollToToday();
    });
}

void HabitsScreen::onDayTap(int habitIndex, int day) {
    // Both the matrix and the card strips send their taps here with an index into m_habits, which
    // is checked before use.
    if (habitIndex < 0 || habitIndex >= m_habits.size()) return;
    HabitView& habit = m_habits[habitIndex];
    // Read before anything changes: the locked-day message and the new mark both depend on the old
    // one.
    const bool ticked = habit.isTicked(day);
    const habits::TapKind kind = habits::tapKind(day, m_activeDay);
    // Only a tap of kind Toggle changes a mark. For other days the student gets a two-second
    // message chosen by the kind, the day and its present mark, and neither the list nor the
    // service is touched.
    if (kind != habits::TapKind::Toggle) {
        ui::showSnackBar(this, ui::SnackBar::plain(habits::lockedDayText(kind, day, ticked, m_activeDay)).withDuration(2000));
        return;
    }
    // The mark is flipped on the page without waiting for the service. insert replaces an entry
    // that the day already has, so a second tap writes false over true instead of adding a
    // duplicate.
    habit.checks.insert(day, !ticked);
    showState();
    // The reference into m_habits is still valid here, because showState reads the list and does
    // not resize it. The call passes the habit and the date, not the new mark.
    HabitsService::instance().toggleEntry(habit.id, year(), month(), day);
}

void HabitsScreen::scrollToToday() {
    // The cards view has no shared day scroller. renderTracker clears m_dayScroll when it switches
    // views, so a delayed call that arrives after the switch ends here.
    if (m_isCardsView || !m_dayScroll) return;
    QScrollBar* bar = m_dayScroll->horizontalScrollBar();
    // The bar's maximum is passed along as the furthest point it can reach. No value means there
    // is nothing to scroll to, and the bar stays where it is.
    const std::optional<int> offset = habits::todayScrollOffset(displayedDays(), m_activeDay, bar->maximum());
    if (!offset) return;
    // The bar is the motion's parent and the connection's context, so if a redraw removes the
    // scroller halfway, the motion goes with it and does not write to a deleted bar. A motion that
    // runs to its end deletes itself.
    auto* motion = new QVariantAnimation(bar);
    motion->setDuration(300);
    motion->setEasingCurve(QEasingCurve::OutCubic);
    motion->setStartValue(bar->value());
    motion->setEndValue(*offset);
    connect(motion, &QVariantAnimation::valueChanged, bar, [bar](const QVariant& v) { bar->setValue(v.toInt()); });
    motion->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---- The note ---------------------------------------------------------------------

void HabitsScreen::setNoteText(const QString& value) {
    // setText makes the editor send textChanged at once, while the flag is up, so noteEdited can
    // tell the page's own filling from typing. The flag must be lowered right after, or later
    // typing would not be saved.
    m_settingNote = true;
    m_note->setText(value);
    m_settingNote = false;
    // Set here as well, so the counter is right even when the text did not change and no signal
    // came. An empty note reads "0/5000"; size counts UTF-16 units, so an emoji outside the basic
    // plane adds two.
    m_noteCount->setText(QString::number(value.size()) + QLatin1Char('/') + QString::number(kNoteLimitShown));
}

void HabitsScreen::noteEdited() {
    // The counter comes before the flag's test, as it has to follow every change of text, whoever
    // made it.
    m_noteCount->setText(QString::number(noteText().size()) + QLatin1Char('/') + QString::number(kNoteLimitShown));
    if (m_settingNote) return;  // the page's own loading is no edit
    // Starting a running timer sets it back to its full interval, so continuous typing keeps
    // putting the save off.
    m_noteSaveTimer.start();
}

// Reads the field when the save happens, not when the edit did, so edits made within one pause are
// saved together as the final text.
void HabitsScreen::saveNoteNow() { HabitsService::instance().saveNote(noteText(), year(), month()); }

// ---- Layout ---------------------------------------------------------------------

void HabitsScreen::resizeEvent(QResizeEvent* event) {
    // arrange goes first because it may change m_wide, which trackerWidth reads. The comparison
    // with the width last drawn keeps changes of height alone from rebuilding the matrix.
    QWidget::resizeEvent(event);
    arrange();
    // The matrix's widths follow the card's.
    if (!m_isCardsView && trackerWidth() != m_trackerWidth) renderTracker();
}

bool HabitsScreen::eventFilter(QObject* watched, QEvent* event) {
    if (m_page && watched == m_page->viewport() && event->type() == QEvent::Resize && !m_isCardsView &&
        trackerWidth() != m_trackerWidth) {
        // renderTracker stores the width it used, so the next resize event with the same width
        // does not rebuild the matrix again.
        renderTracker();
    }
    // The event is only observed; passing it on lets the viewport handle its own resize.
    return QWidget::eventFilter(watched, event);
}

// The room inside the tracker card at the page's present width (what its
// scroll bar leaves of it).
int HabitsScreen::trackerWidth() const {
    const int side = m_wide ? kHabitsWideSide : kHabitsNarrowSide;
    // Before the first layout the viewport may have no width, and the screen's own width stands
    // in. The smaller of the two is taken because the viewport may lag behind a screen that has
    // just become narrower.
    const int pageWidth = m_page && m_page->viewport()->width() > 0 ? std::min(width(), m_page->viewport()->width()) : width();
    const int content = pageWidth - 2 * side;
    // The tracker stands in the left column, which gets 6 of 11 parts after the gap. A wide page
    // of 1200 leaves 1144 between the margins; (1144 - 20) * 6 / 11 is 613, and taking off the
    // padding gives 581. A narrow page of 400 gives 368, then 336.
    const int column = m_wide ? (content - kHabitsColumnGap) * 6 / 11 : content;
    // The floor keeps the matrix from being laid out in almost nothing, or in a negative width: a
    // narrow page of 240 would leave 176 and gets 200.
    return std::max(200, column - 2 * kHabitsCardPadding);
}

void HabitsScreen::arrange() {
    const bool wide = width() >= kWideFrom;
    // resizeEvent calls this at each change of size, but the cards move only when the width
    // crosses kWideFrom. m_arranged lets the first call through even if m_wide already holds the
    // right value.
    if (m_arranged && wide == m_wide) return;
    m_arranged = true;
    m_wide = wide;
    const int side = wide ? kHabitsWideSide : kHabitsNarrowSide;
    m_page->body()->setContentsMargins(side, kHabitsTopBottom, side, kHabitsTopBottom);
    // In one column the order is tracker, notes, motivation, the Analytics title and then the
    // analytics cards. The title is not in either column list.
    m_columns->place(wide, m_leftCards, m_rightCards, m_leftCards + QList<QWidget*>{m_analyticsTitle} + m_rightCards);
}

// Needed after a change to m_habits or m_analytics. A change of filter or view affects the tracker
// alone and calls renderTracker directly.
void HabitsScreen::showState() {
    renderTracker();
    renderAnalytics();
}

void HabitsScreen::renderTracker() {
    // The overall rate and the counts use the full habit list up to the active day, so choosing a
    // filter changes the shown days but not these figures.
    const double overall = habits::overallRate(m_habits, m_activeDay);
    m_trackerCounts->setText(QString::number(m_habits.size()) + QStringLiteral(" habits • ") +
                             QString::number(m_activeDay) + QStringLiteral(" days elapsed"));
    m_overallPill->setText(QString::number(habits::percent(overall)) + QStringLiteral("% overall"));
    m_viewToggle->setCurrentIndex(m_isCardsView ? 1 : 0);
    for (QWidget* w : m_filterChips) {
        // The cast is unchecked and relies on the constructor putting nothing but chips into this
        // list.
        auto* chip = static_cast<ui::Chip*>(w);
        chip->setChecked(chip->text() == m_selectedFilter);
    }
    // The old view goes first, and the three pointers into it are cleared straight after, so that
    // no later call reaches a removed widget. In the cards view they stay null.
    plannerpage::clearLayout(m_viewLayout);
    m_names = nullptr;
    m_days = nullptr;
    m_dayScroll = nullptr;
    const QList<int> days = displayedDays();
    if (m_isCardsView) {
        for (int i = 0; i < m_habits.size(); ++i) m_viewLayout->addWidget(buildHabitCard(i));
        return;
    }
    HabitGridData data;
    data.habits = m_habits;
    // Appended in the order of m_habits, since the grid expects one colour per habit at the same
    // index.
    for (const HabitView& h : m_habits) data.colors.append(habitColor(h));
    data.days = days;
    data.activeDay = m_activeDay;
    data.year = year();
    data.month = month();
    // The card's inner width: the page's column minus the card's padding.
    const int available = trackerWidth();
    // Kept for resizeEvent and eventFilter, which redraw the matrix only when the available width
    // differs from this one.
    m_trackerWidth = available;
    const habits::MatrixLayout layout = habits::matrixLayout(available, int(days.size()));
    auto* matrix = new QWidget;
    matrix->setObjectName(QStringLiteral("habitMatrix"));
    auto* row = new QHBoxLayout(matrix);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_names = new HabitNamesColumn;
    m_names->setFixedWidth(int(layout.habitColumn));
    m_names->setData(data);
    connect(m_names, &HabitNamesColumn::habitTapped, this, [this](int index) { showEditHabitModal(index); });
    // Both halves are aligned to the top. They share the row positions in habitgrid, and the day
    // half may be taller by its scroll bar, so centring would shift the names against their tick
    // cells.
    row->addWidget(m_names, 0, Qt::AlignTop);
    m_days = new HabitDayColumns;
    m_days->setData(data, layout.dayColumn);
    connect(m_days, &HabitDayColumns::dayTapped, this, &HabitsScreen::onDayTap);
    auto* scroll = new ui::SideScroller(m_days);
    scroll->setObjectName(QStringLiteral("dayScroll"));
    // With resizing off, the day columns keep their own width and scroll instead of being squeezed
    // into the view. The scroll area then does not size them either, hence the explicit resize
    // below, which must come before the height is read.
    scroll->setWidgetResizable(false);
    m_days->resize(m_days->sizeHint());
    // Room for the scroll bar is added only when the layout says the days do not fit, so a matrix
    // that fits has no empty band below it.
    scroll->setFixedHeight(m_days->height() + (layout.scrolls ? scroll->horizontalScrollBar()->sizeHint().height() : 0));
    m_dayScroll = scroll;
    row->addWidget(scroll, 1, Qt::AlignTop);
    m_viewLayout->addWidget(matrix);
}

// The index is stored in the card's connections. That holds because code that adds, removes or
// replaces habits calls showState, which builds the cards anew with fresh indexes.
QWidget* HabitsScreen::buildHabitCard(int index) {
    const HabitView& habit = m_habits[index];
    const QColor color = habitColor(habit);
    auto* c = new ui::Card;
    c->setObjectName(QStringLiteral("habitCard_%1").arg(index));
    // The colours are looked up from the widget each time the decoration is asked for, not fixed
    // when the card is built.
    c->setDecoration([](const QWidget* w) {
        BoxDecoration d;
        d.color = AppColors::getCardSurfaceLight(w);
        d.borderColor = AppColors::getCardBorder(w);
        d.borderWidth = 1;
        d.radius = CornerRadii::all(14);
        return d;
    });
    auto* col = c->column(12, 10);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(ui::Badge::dot(color));
    auto* name = text(habit.name, ui::TextStyles::Label);
    name->setTextStyle(ui::TextStyles::Label, 700);
    name->setElide(Qt::ElideRight);
    top->addWidget(name, 1);
    top->addWidget(ui::Badge::tinted(QString::number(habits::percent(habits::habitProgress(habit, m_activeDay))) +
                                         QLatin1Char('%'),
                                     color));
    auto* menu = new ui::IconButton(QStringLiteral("more_vert"), QStringLiteral("Edit habit"), 20);
    menu->setObjectName(QStringLiteral("habitMenu"));
    connect(menu, &QAbstractButton::clicked, this, [this, index] { showEditHabitModal(index); });
    top->addWidget(menu);
    col->addLayout(top);
    auto* strip = new HabitDayStrip;
    strip->setData(habit, color, displayedDays(), m_activeDay, year(), month());
    connect(strip, &HabitDayStrip::dayTapped, this, [this, index](int day) { onDayTap(index, day); });
    auto* scroll = new ui::SideScroller(strip);
    scroll->setWidgetResizable(false);
    // Unlike the matrix, a strip has no layout result saying whether it scrolls, so the bar's
    // height is always added to the tile height.
    scroll->setFixedHeight(HabitDayStrip::kTileHeight + scroll->horizontalScrollBar()->sizeHint().height());
    col->addWidget(scroll);
    return c;
}

// ---- The analytics ------------------------------------------------------------------

void HabitsScreen::renderAnalytics() {
    // The figures.
    plannerpage::clearLayout(m_statsGrid);
    // The figures, the daily line and the weekly bars come from m_analytics, which loadHabits
    // sets. The success rates below are computed from m_habits, so they are the part that follows
    // a tick at once; the ring is given both.
    const QList<habits::StatFigure> figures = habits::statFigures(m_analytics);
    auto* grid = new QGridLayout;
    grid->setSpacing(10);
    for (int i = 0; i < figures.size(); ++i) {
        const habits::StatFigure& f = figures[i];
        using K = habits::StatFigure::Kind;
        QString icon;
        QRgb color = AppColors::accent;
        switch (f.kind) {
        case K::Progress: icon = QStringLiteral("track_changes"); color = AppColors::accent; break;
        case K::Streak: icon = QStringLiteral("local_fire_department"); color = AppColors::warning; break;
        case K::Completed:
        case K::Strongest: icon = QStringLiteral("trending_up"); color = AppColors::success; break;
        case K::Total: icon = QStringLiteral("calendar_month"); color = AppColors::violet; break;
        case K::Weakest: icon = QStringLiteral("trending_down"); color = AppColors::danger; break;
        }
        auto* tile = new ui::StatTile(f.label, icon, QColor::fromRgba(color));
        tile->setObjectName(QStringLiteral("statTile_%1").arg(i));
        tile->setValue(f.value);
        // Two tiles to a row: figure 3 goes to row 1, column 1. With an odd number of figures the
        // last row has one tile.
        grid->addWidget(tile, i / 2, i % 2);
    }
    m_statsGrid->addLayout(grid);

    // The daily consistency.
    QList<qreal> daily;
    for (double v : m_analytics.dailyCompletions) daily.append(v);
    m_consistency->setValues(daily);

    // The weekly averages.
    const QList<double> bars = habits::weeklyBars(m_analytics);
    QList<ui::BarChart::Bar> shown;
    for (int i = 0; i < bars.size(); ++i) {
        // The label's percentage is taken from the unclamped average, while the bar's height is
        // held to the chart's scale: an average of 1.2 is drawn as a full bar.
        const int pct = habits::percent(bars[i]);
        shown.append(ui::BarChart::Bar(QStringLiteral("Wk %1").arg(i + 1), std::clamp(bars[i], 0.0, 1.0),
                                       QString::number(pct) + QLatin1Char('%')));
    }
    m_weekly->setBars(shown);
    // A best score below 1, such as the 0 of a month without ticks, names no best week and shows
    // the target instead.
    m_weeklyBadge->setText(m_analytics.strongestWeekScore < 1 ? QStringLiteral("Target: 80%+")
                                                              : QStringLiteral("Best: Wk %1").arg(m_analytics.strongestWeek));

    // The month's ring.
    const habits::RingFigures ring = habits::ringFigures(m_analytics, m_habits, m_activeDay);
    // The ring, the text in its centre and the badge take their values from the same result, so
    // they cannot disagree.
    m_ring->setValue(ring.fraction);
    m_ring->setCenterText(QString::number(ring.percent) + QLatin1Char('%'));
    m_ringBadge->setText(QString::number(ring.percent) + QStringLiteral("% Done"));
    plannerpage::clearLayout(m_ringMetrics);
    const struct {
        QRgb color;
        QString label;
        QString value;
    } metrics[] = {
        {AppColors::success, QStringLiteral("Completed"), QString::number(ring.completed) + QStringLiteral(" tasks")},
        {AppColors::accent, QStringLiteral("Target Total"), QString::number(ring.scheduled) + QStringLiteral(" sch.")},
        {AppColors::warning, QStringLiteral("Active Days"),
         QString::number(m_activeDay) + QStringLiteral(" of ") + QString::number(daysInMonth())},
    };
    for (const auto& m : metrics) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        line->addWidget(ui::Badge::dot(QColor::fromRgba(m.color)));
        line->addWidget(text(m.label + QStringLiteral(": "), ui::TextStyles::Caption, AppColors::Role::TextMuted));
        auto* value = text(m.value, ui::TextStyles::Caption);
        value->setTextStyle(ui::TextStyles::Caption, 800);
        value->setElide(Qt::ElideRight);
        line->addWidget(value, 1);
        m_ringMetrics->addLayout(line);
    }

    // Each habit's success rate.
    m_ratesCount->setText(QString::number(m_habits.size()) + QStringLiteral(" Habits"));
    plannerpage::clearLayout(m_ratesBody);
    for (int i = 0; i < m_habits.size(); ++i) {
        // The colour goes by the row, not by the habit, so it can differ from the habit's colour
        // in the tracker, and the rows below a deleted habit change theirs.
        const QColor color = QColor::fromRgba(pal::rateColor(i));
        const double progress = habits::habitProgress(m_habits[i], m_activeDay);
        auto* line = new QHBoxLayout;
        auto* name = text(m_habits[i].name, ui::TextStyles::Caption);
        name->setElide(Qt::ElideRight);
        line->addWidget(name, 1);
        auto* pct = text(QString::number(habits::percent(progress)) + QLatin1Char('%'), ui::TextStyles::Caption);
        QFont mono = pct->font();
        // The system's fixed-width family keeps the digits equally wide, so the percentages line
        // up from row to row.
        mono.setFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
        mono.setWeight(QFont::Bold);
        pct->setFont(mono);
        pct->setColor(color);
        line->addWidget(pct);
        m_ratesBody->addLayout(line);
        auto* bar = new ui::ProgressBar;
        bar->setThickness(8);
        bar->setColor(color);
        bar->setValue(progress);
        m_ratesBody->addWidget(bar);
    }
}

// ---- The dialogs ----------------------------------------------------------------------

ui::ViewTask HabitsScreen::showAddHabitModal() {
    // Runs as a coroutine: it builds the form, waits for the dialog and then for the service, and
    // adds the habit only when the service has given it an id. The guard is tested after both
    // waits.
    const ui::ViewGuard alive(this);
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("addHabitForm"));
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    auto* name = new ui::TextField({.label = QStringLiteral("Habit Name"),
                                    .hint = QStringLiteral("e.g. Read 20 pages, Math Mock, Gym..."),
                                    .password = false,
                                    .prefixIcon = {},
                                    .lines = 1});
    name->setObjectName(QStringLiteral("habitName"));
    col->addWidget(name);
    col->addWidget(text(QStringLiteral("Habit Accent Color"), ui::TextStyles::Label, AppColors::Role::TextSecondary));
    auto* colours = new ui::ColorPickerRow(pal::habitAccents());
    colours->setObjectName(QStringLiteral("habitColors"));
    colours->setCurrentIndex(0);
    col->addWidget(colours);
    QPointer<ui::TextField> nameField(name);
    QPointer<ui::ColorPickerRow> colourRow(colours);
    // Shared between the dialog's guard and this coroutine. The guard copies the entries in while
    // the form still exists, so nothing has to be read from the fields after the dialog has
    // closed.
    auto typed = std::make_shared<QString>();
    auto chosen = std::make_shared<QColor>(QColor::fromRgba(AppColors::accent));
    ui::DialogBuilder dialog(QStringLiteral("Add New Habit"));
    dialog.icon(QStringLiteral("add_task"))
        .content(form)
        .action(QStringLiteral("cancel"), QStringLiteral("Cancel"), ui::DialogAction::Style::Text)
        .action(QStringLiteral("add"), QStringLiteral("Add Habit"), ui::DialogAction::Style::Primary)
        .guard([nameField, colourRow, typed, chosen](const QString& id) {
            // Cancelling needs no name. For adding, the trimmed name must not be empty, so a name
            // of spaces alone is refused.
            if (id != QLatin1String("add")) return true;
            *typed = nameField ? nameField->text().trimmed() : QString();
            if (colourRow) *chosen = colourRow->currentColor();
            return !typed->isEmpty();
        })
        .maxWidth(420)
        .objectName(QStringLiteral("addHabitDialog"));
    const std::optional<QString> choice = co_await dialog.show(this);
    // A dialog dismissed without an action gives no value, which also differs from "add" and ends
    // here.
    if (!alive || choice != QStringLiteral("add")) co_return;
    std::optional<QString> id = co_await HabitsService::instance().createHabit(*typed, chosen->rgba(), year(), month());
    if (!alive) co_return;
    // Without an id nothing has been added to the list yet, so there is nothing to undo and the
    // message is enough.
    if (!id) {
        ui::showSnackBar(this, ui::SnackBar::failure(QStringLiteral("Could not add \"") + *typed +
                                                     QStringLiteral("\". Please try again.")));
        co_return;
    }
    HabitView added;
    added.id = *id;
    added.name = *typed;
    added.color = chosen->rgba();
    // The size is read before the append, so positions count from zero: with five habits in the
    // list the new one gets 5.
    added.position = int(m_habits.size());
    m_habits.append(added);
    showState();
    ui::showSnackBar(this, ui::SnackBar::success(QStringLiteral("Added \"") + *typed + QStringLiteral("\" to habits ✓")));
}

ui::ViewTask HabitsScreen::showEditHabitModal(int habitIndex) {
    const ui::ViewGuard alive(this);
    if (habitIndex < 0 || habitIndex >= m_habits.size()) co_return;
    // A copy, not a reference: loadHabits may replace m_habits while the dialog is open. From here
    // on the habit is found by its id, as the index may by then point at another one.
    const HabitView habit = m_habits[habitIndex];
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("editHabitForm"));
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(0, 0, 0, 0);
    auto* name = new ui::TextField({.label = QStringLiteral("Habit Title"), .hint = QString(), .password = false,
                                    .prefixIcon = {}, .lines = 1});
    name->setObjectName(QStringLiteral("habitTitle"));
    name->setText(habit.name);
    col->addWidget(name);
    auto* bin = new ConfirmDeleteButton(QStringLiteral("Habit \"") + habit.name + QLatin1Char('"'),
                                        QStringLiteral("Are you sure you want to delete this habit?"),
                                        QStringLiteral("Delete habit"));
    bin->setObjectName(QStringLiteral("editHabitDelete"));
    QPointer<ui::TextField> nameField(name);
    auto typed = std::make_shared<QString>();
    ui::DialogBuilder dialog(QStringLiteral("Edit Habit"));
    dialog.icon(QStringLiteral("edit"))
        .titleTrailing(bin)
        .content(form)
        .action(QStringLiteral("cancel"), QStringLiteral("Cancel"), ui::DialogAction::Style::Text)
        .action(QStringLiteral("save"), QStringLiteral("Save Changes"), ui::DialogAction::Style::Primary)
        .guard([nameField, typed](const QString& id) {
            // The empty-name rule applies to saving alone, so cancelling or deleting works even
            // when the title has been cleared.
            if (id != QLatin1String("save")) return true;
            *typed = nameField ? nameField->text().trimmed() : QString();
            return !typed->isEmpty();
        })
        .maxWidth(420)
        .objectName(QStringLiteral("editHabitDialog"));
    const std::optional<QString> choice = co_await dialog.show(this);
    if (!alive || !choice) co_return;
    // Neither action of the dialog has this id; it belongs to the delete button in the title row,
    // which closes the dialog with it.
    if (*choice == QLatin1String("delete")) {
        // Removed from the page before the service is told. The comparison uses the copied id,
        // which stays valid while the list's entries are moved or destroyed.
        m_habits.removeIf([&](const HabitView& h) { return h.id == habit.id; });
        showState();
        HabitsService::instance().deleteHabit(habit.id, year(), month());
        ui::showSnackBar(this, ui::SnackBar::success(QStringLiteral("Deleted \"") + habit.name + QStringLiteral("\" ✓")));
        co_return;
    }
    if (*choice != QLatin1String("save")) co_return;
    // If the habit has left the list while the dialog was open, no entry matches and nothing on
    // the page is renamed.
    for (HabitView& h : m_habits) {
        if (h.id == habit.id) h.name = *typed;
    }
    showState();
    // The new name is already on the page when this is sent, and the success message follows
    // without waiting for an answer.
    HabitsService::instance().updateHabit(habit.id, *typed, year(), month());
    ui::showSnackBar(this, ui::SnackBar::success(QStringLiteral("Habit updated ✓")));
}
