/*
 * Draws a timetable page for one selected date, as a week matrix or a day timeline, with agenda,
 * exam and workload cards beside it. Raw slots come from the cache first and then from an
 * asynchronous fetch. They are expanded for the selected date into the entries that the cards
 * share. User actions change the date or the view, then redraw all cards from that state, so
 * entries must be expanded again before a redraw whenever the slots or the date change. In the
 * week view a scroll to a suitable hour follows, one event loop pass later.
 */
#include "planner/views/timetable_screen.h"

#include "base/clock.h"
#include "base/log.h"
#include "core/screen_catalogue.h"
#include "exams/domain/exams_service.h"
#include "planner/domain/timetable_service.h"
#include "planner/domain/timetable_texts.h"
#include "planner/views/planner_page.h"
#include "planner/views/planner_palette.h"
#include "ui/badge.h"
#include "ui/buttons.h"
#include "ui/divider.h"
#include "ui/icon.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/progress_bar.h"
#include "ui/pull_to_refresh.h"
#include "ui/screen_slots.h"
#include "ui/skeletons.h"
#include "ui/surface.h"
#include "ui/tap_card.h"

#include <QBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

namespace pal = planner::palette;
using timetable::ClassSlotEntry;

namespace timetableview {

// Page spacing.
constexpr int kTimetableWideSide = 28;
constexpr int kTimetableNarrowSide = 16;
constexpr int kTimetableTopBottom = 14;
constexpr int kTimetableCardGap = 16;
// Passed to the card columns together with the wide gap; the narrow, single column layout spaces
// its cards a little further apart.
constexpr int kTimetableNarrowCardGap = 18;
constexpr int kTimetableColumnGap = 20;
// Blank space added under the last card, so the end of the page can be scrolled clear of the
// window's lower edge.
constexpr int kTimetableEndSpace = 90;
constexpr int kTimetableCardPadding = 14;
// A minimum, not the final width: the week matrix widens its hour column when the font needs more
// room.
constexpr int kHourColumn = 52;

// The matrix cards, day cards, agenda tiles and status pills take their color from here, so one
// entry looks the same wherever it is drawn.
QColor slotColor(const ClassSlotEntry& entry) { return pal::dataColor(entry.color, AppColors::blue); }

// A rounded frame: a fill, an outline and an optional glow.
ui::Card* frame(const QColor& fill, const QColor& border, qreal borderWidth, qreal radius,
                std::optional<QColor> glow = std::nullopt) {
    // The card is made without a parent; the layout it is later added to gives it one. The shadow
    // is set only when a glow is passed, so a caller without one gets a flat frame.
    auto* card = new ui::Card;
    BoxDecoration d;
    d.color = fill;
    d.borderColor = border;
    d.borderWidth = borderWidth;
    d.radius = CornerRadii::all(radius);
    if (glow) d.shadows = {BoxShadow{*glow, QPointF(0, 4), 12, 0}};
    card->setDecoration(d);
    return card;
}

// A card of the standard look, its content `kTimetableCardPadding` inside.
ui::Card* standardCard(const QString& name, QVBoxLayout*& body) {
    // `body` is an output: it receives the card's column layout. The constructor passes its
    // members here, and the render methods later clear and refill those layouts while the card
    // itself stays.
    auto* card = new ui::Card;
    card->setObjectName(name);
    body = card->column(kTimetableCardPadding, 0);
    return card;
}

// Shorthand for the many texts below; without a role the text has the primary color.
ui::Label* label(const QString& text, ui::TextStyles::Name style, AppColors::Role role = AppColors::Role::TextPrimary) {
    return new ui::Label(text, style, role);
}

// A null entry stands for a stretch, so {nullptr, edit, focus} pushes both buttons to the right
// end. For the same reason an optional widget that may be null must not be passed here, since it
// would turn into a stretch and not be left out.
QWidget* rowOf(std::initializer_list<QWidget*> widgets, int spacing = 6) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(spacing);
    for (QWidget* w : widgets) {
        if (w) h->addWidget(w);
        else h->addStretch();
    }
    return row;
}

// The overnight mark; `compact` (a narrow matrix card, whose second line says
// it already) the moon alone.
ui::Badge* overnightPill(const ClassSlotEntry& entry, bool compact = false) {
    // Null means there is nothing to mark, so callers test the result before adding it. The test
    // comes before the continuation one: an entry needs isOvernight set to get a mark at all, even
    // on its second day.
    if (!entry.isOvernight) return nullptr;
    const QString text = compact ? QStringLiteral("🌙")
                                 : (entry.isContinuation ? QStringLiteral("🌙 From Yesterday") : QStringLiteral("🌙 Ends Tomorrow"));
    auto* pill = ui::Badge::tinted(text, QColor::fromRgba(AppColors::violet));
    // The tooltip holds the words in both forms, because the compact badge shows no text that
    // tells a class ending tomorrow from one begun yesterday.
    pill->setToolTip(entry.isContinuation ? QStringLiteral("From Yesterday") : QStringLiteral("Ends Tomorrow"));
    pill->setObjectName(QStringLiteral("overnightPill"));
    return pill;
}

// Reads the status stored in the entry, not the clock. A card drawn as live therefore stays so
// until the entries are expanded again and redrawn.
bool isLive(const ClassSlotEntry& entry) { return entry.status == timetable::kInProgress; }

ui::Badge* statusPill(const ClassSlotEntry& entry, const QString& liveText) {
    // A live entry shows the caller's text in the success color, so the matrix can use a shorter
    // wording than the larger cards. Otherwise the pill shows the status text itself in the slot's
    // own color.
    auto* pill = isLive(entry) ? ui::Badge::tinted(liveText, QColor::fromRgba(AppColors::success))
                               : ui::Badge::tinted(entry.status, slotColor(entry));
    pill->setObjectName(QStringLiteral("statusPill"));
    return pill;
}

}  // namespace timetableview

using namespace timetableview;

// Builds the lasting parts once: header, view tabs, date navigator and four empty cards. Their
// contents are left to showState(). The date starts at the present moment, and the timer callback
// may be empty, which openTimer() checks.
TimetableScreen::TimetableScreen(std::function<void()> onOpenTimer, QWidget* parent)
    : QWidget(parent), m_onOpenTimer(std::move(onOpenTimer)), m_selectedDate(Clock::current().now()) {
    setObjectName(QStringLiteral("timetableScreen"));

    // These are the narrow margins to begin with; arrange() sets the ones that fit the actual
    // width.
    m_page = new ui::PageColumn(QWIDGETSIZE_MAX, QMargins(kTimetableNarrowSide, kTimetableTopBottom, kTimetableNarrowSide, kTimetableTopBottom));
    m_page->setObjectName(QStringLiteral("timetablePage"));
    m_pull = new ui::PullToRefresh(m_page, [this]() -> QCoro::Task<void> { return pullRefresh(); });

    // Header: the icon tile, the title over the count and the date, "Add Slot".
    const plannerpage::PageHeader head = plannerpage::pageHeader(QStringLiteral("calendar_month"), AppColors::accent);
    QWidget* header = head.widget;
    QVBoxLayout* titles = head.titles;
    auto* title = label(QStringLiteral("Class & Study Scheduler"), ui::TextStyles::Title);
    title->setObjectName(QStringLiteral("timetableTitle"));
    title->setShrinkToFit();
    m_subtitle = label(QString(), ui::TextStyles::Caption, AppColors::Role::TextSecondary);
    m_subtitle->setObjectName(QStringLiteral("timetableSubtitle"));
    m_subtitle->setElide(Qt::ElideRight);
    titles->addWidget(title);
    titles->addWidget(m_subtitle);
    auto* add = new ui::Button(QStringLiteral("Add Slot"), ui::Button::Variant::Primary);
    add->setObjectName(QStringLiteral("addSlotButton"));
    add->setIconName(QStringLiteral("add"));
    // The date is read when the button is clicked, not when the connection is made, so the dialog
    // opens for the day selected at that time.
    connect(add, &QAbstractButton::clicked, this, [this] { showAddSlotModal(m_selectedDate); });
    head.row->addWidget(add);

    // View controls: Week or Day, and the date navigator.
    auto* controls = new QWidget;
    auto* controlsRow = new QHBoxLayout(controls);
    controlsRow->setContentsMargins(0, 0, 0, 0);
    controlsRow->setSpacing(8);
    m_viewTabs = new ui::SegmentedTabs(QStringList{QStringLiteral("Week"), QStringLiteral("Day")});
    m_viewTabs->setObjectName(QStringLiteral("timetableView"));
    m_viewTabs->setLook(ui::SegmentedTabs::Look::Tinted);
    m_viewTabs->setSelectedColors(QColor::fromRgba(AppColors::accent), QColor::fromRgba(AppColors::accent));
    m_viewTabs->setFixedHeight(36);
    m_viewTabs->setMinimumWidth(140);
    // Tab 0 is Week and tab 1 is Day. setWeekView() and renderHeader() write the same mapping back
    // to the tabs, so a change in the tab order has to be made in all three places.
    connect(m_viewTabs, &ui::SegmentedTabs::activated, this, [this](int index) { setWeekView(index == 0); });
    m_viewTabs->setFixedWidth(124);
    controlsRow->addWidget(m_viewTabs);
    controlsRow->addStretch(1);
    auto* back = new ui::IconButton(QStringLiteral("chevron_left"), QStringLiteral("Earlier"), 22);
    back->setObjectName(QStringLiteral("datePrevious"));
    // Only the direction is given here; stepDate() decides from the current view whether it means
    // a day or a week.
    connect(back, &QAbstractButton::clicked, this, [this] { stepDate(-1); });
    auto* dateBox = new ui::TapCard;
    dateBox->setObjectName(QStringLiteral("dateNavigator"));
    dateBox->setDecoration(BoxDecoration{});
    auto* dateRow = dateBox->row(6, 6);
    auto* calendar = new ui::Icon(QStringLiteral("calendar_today"), 14);
    calendar->setRole(AppColors::Role::Accent);
    dateRow->addWidget(calendar);
    m_dateLabel = label(QString(), ui::TextStyles::Label, AppColors::Role::Accent);
    m_dateLabel->setObjectName(QStringLiteral("dateLabel"));
    m_dateLabel->setTextStyle(ui::TextStyles::Label, 700);
    m_dateLabel->setShrinkToFit(0.6);
    dateRow->addWidget(m_dateLabel, 1);
    connect(dateBox, &ui::TapCard::tapped, this, [this] { pickDate(); });
    auto* next = new ui::IconButton(QStringLiteral("chevron_right"), QStringLiteral("Later"), 22);
    next->setObjectName(QStringLiteral("dateNext"));
    connect(next, &QAbstractButton::clicked, this, [this] { stepDate(1); });
    controlsRow->addWidget(back);
    controlsRow->addWidget(dateBox);
    controlsRow->addWidget(next);

    // Each call also stores the card's inner layout in the matching body member. The render
    // methods write into those, so the four cards must exist before the first showState().
    m_scheduleCard = standardCard(QStringLiteral("scheduleCard"), m_scheduleBody);
    m_agendaCard = standardCard(QStringLiteral("agendaCard"), m_agendaBody);
    m_examCard = standardCard(QStringLiteral("examCard"), m_examBody);
    m_overviewCard = standardCard(QStringLiteral("overviewCard"), m_overviewBody);

    m_columns = new plannerpage::CardColumns(kTimetableColumnGap, kTimetableCardGap, kTimetableNarrowCardGap);

    m_page->addWidget(header);
    m_page->addSpacing(16);
    m_page->addWidget(controls);
    m_page->addSpacing(16);
    m_page->addWidget(m_columns);
    m_page->addSpacing(kTimetableEndSpace);
    m_page->addStretch();

    auto* skeleton = new ScreenSkeleton(navigation::slot(navigation::kTimetable).skeleton);
    // The cached slots at once (this also restores the active timetable's id).
    m_slots = TimetableService::instance().getCached();
    // With cached slots the loading flag is cleared before the loader is built from it, so the
    // timetable appears at once while the fetch runs. With an empty cache the flag keeps its
    // initial value.
    if (!m_slots.isEmpty()) {
        rebuildClassSlots();
        m_isLoading = false;
    }
    // Takes the loading flag as it is now, which is why the cache is read first. Later changes to
    // the flag have to be passed on with setLoading().
    m_loader = new SkeletonLoader(m_isLoading, skeleton, m_page, 300, this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_loader);

    // arrange() comes first because the renderers read m_wide, for instance to place the schedule
    // title. The load starts after the first drawing, when the loader and the card bodies that it
    // updates already exist.
    arrange();
    showState();
    startLoad();
    afterFrameScroll(false);
}

// ---- State -----------------------------------------------------------------

void TimetableScreen::rebuildClassSlots() {
    // Reads the raw slots, the selected date and the clock, so it must run again after a change to
    // m_slots or m_selectedDate. It replaces the whole list and draws nothing; showState() has to
    // follow to make the result visible.
    m_classSlots = timetable::expandSlots(m_slots, m_selectedDate, Clock::current().now());
}

// The agenda and the day timeline pass true as the last argument, while the matrix and its scroll
// position pass false. Keep each pair alike: the count and tiles of the agenda should match the
// timeline, and the scroll offset must be worked out from the entries the matrix draws.
std::vector<ClassSlotEntry> TimetableScreen::agendaEntries() const {
    return timetable::entriesOn(m_classSlots, m_selectedDate.date(), true);
}

// Lets the constructor start the load, since a constructor cannot co_await. The work itself is in
// loadTimetable(), which can also be awaited.
ui::ViewTask TimetableScreen::startLoad() { co_await loadTimetable(); }

// Fetches exams, then slots, and changes the screen only when both have arrived. Until then the
// results are held in locals, so the cached timetable stays usable and no half updated state is
// drawn.
QCoro::Task<void> TimetableScreen::loadTimetable() {
    const ui::ViewGuard alive(this);
    QList<ExamCountdown> exams = co_await ExamsService::instance().fetch();
    // The screen may be destroyed while the coroutine is suspended. The guard is asked after each
    // await, before any member is touched; a new await added here needs the same check.
    if (!alive) co_return;
    // The slots last, and taken at once: the service's fetch keeps what was
    // added or changed while it ran, but a slot added while a later read was
    // on its way would vanish from the screen.
    QList<TimetableSlot> fetched = co_await TimetableService::instance().fetch();
    if (!alive) co_return;
    m_slots = std::move(fetched);
    // The summaries are made afresh, so loading twice does not duplicate exams. One reading of the
    // clock serves the whole loop, which keeps their day counts consistent even if midnight passes
    // meanwhile.
    m_exams.clear();
    const QDateTime now = Clock::current().now();
    for (const ExamCountdown& exam : exams) m_exams.append(timetable::examSummary(exam, now));
    rebuildClassSlots();
    // The flag and the loader are changed together so that they agree. The signal comes last, when
    // listeners find the new data drawn; the scroll is only queued by then and happens after they
    // have run.
    m_isLoading = false;
    m_loader->setLoading(false);
    showState();
    afterFrameScroll(false);
    Q_EMIT loaded();
}

// A pull shows the skeleton for a moment; the data stays as it is.
QCoro::Task<void> TimetableScreen::pullRefresh() { return plannerpage::flashSkeleton(this, m_loader, &m_isLoading); }

// The entries are not expanded again, as neither slots nor date change here. The scroll is asked
// for in the week view alone, because the day timeline has no hour list.
void TimetableScreen::setWeekView(bool week) {
    m_isWeekView = week;
    m_viewTabs->setCurrentIndex(week ? 0 : 1);
    showState();
    if (week) afterFrameScroll(true);
}

// Only the sign of `direction` counts, and zero goes forward. In the week view -3 gives 7 * -1,
// seven days back, so the weekday stays the same; in the day view it gives one day back.
void TimetableScreen::stepDate(int direction) {
    selectDate(timetable::addCalendarDays(m_selectedDate, (m_isWeekView ? 7 : 1) * (direction < 0 ? -1 : 1)));
}

// The common way to change the date: the arrows, the week strip and the "Now" chip end here. An
// invalid date leaves the screen as it was. The entries are expanded before drawing because the
// expansion depends on the selected date.
void TimetableScreen::selectDate(const QDateTime& date) {
    if (!date.isValid()) return;
    m_selectedDate = date;
    rebuildClassSlots();
    showState();
    afterFrameScroll(true);
}

// Selects the present moment, so scrollToCurrentHour() finds today selected and goes to the
// current hour, not to its default one.
void TimetableScreen::jumpToNow() { selectDate(Clock::current().now()); }

// Takes no entry, so the timer buttons on the different cards all do the same thing; without a
// callback they do nothing.
void TimetableScreen::openTimer() {
    if (m_onOpenTimer) m_onOpenTimer();
}

// ---- Scrolling ---------------------------------------------------------------

void TimetableScreen::afterFrameScroll(bool animate) {
    // Waits for the event loop because a freshly built hour list has not been laid out and its
    // scroll bar has no usable range yet. m_hourList is looked up when the timer fires, so a
    // redraw in between is scrolled in its new list. The pointer check covers a screen destroyed
    // before then.
    QPointer<TimetableScreen> self(this);
    QTimer::singleShot(0, this, [self, animate] {
        if (self) self->scrollToCurrentHour(animate);
    });
}

// The state may have changed since the scroll was queued, so it is checked here and not when asked
// for. In the day view, without an hour list or off screen, nothing happens.
void TimetableScreen::scrollToCurrentHour(bool animate) {
    if (!ui::isMounted(this) || !m_isWeekView || !m_hourList) return;
    QScrollBar* bar = m_hourList->verticalScrollBar();
    const QDateTime now = Clock::current().now();
    // With today selected at 14:25 the target is row 14; for another date it is row 8, so the list
    // does not open on the night hours.
    const int target = timetable::isSameDate(now, m_selectedDate) ? now.time().hour() : 8;
    // Rows with cards differ in height from free ones, so the position depends on the day's
    // entries and not on the hour alone. The helper gets no widgets, only entries, hour and
    // maximum: a change to the row heights or gaps in renderWeekMatrix() has to be matched there.
    const int offset = timetable::hourListOffset(timetable::entriesOn(m_classSlots, m_selectedDate.date(), false),
                                                 target, bar->maximum());
    if (!animate) {
        bar->setValue(offset);
        return;
    }
    // The animation belongs to the scroll bar, so a redraw that destroys the list while it moves
    // takes the animation with it. When it ends normally it deletes itself.
    auto* motion = new QVariantAnimation(bar);
    motion->setDuration(350);
    motion->setEasingCurve(QEasingCurve::OutCubic);
    motion->setStartValue(bar->value());
    motion->setEndValue(offset);
    connect(motion, &QVariantAnimation::valueChanged, bar, [bar](const QVariant& v) { bar->setValue(v.toInt()); });
    motion->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---- Layout ------------------------------------------------------------------

void TimetableScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Kept because arrange() overwrites m_wide. Comparing the two limits the costly redraw to a
    // change between narrow and wide; other resizes leave the cards' contents alone.
    const bool wasWide = m_wide;
    arrange();
    if (m_wide != wasWide) showState();  // the cards' own arrangement follows the page's
}

// Does its work on the first call and then only when the width crosses kWideFrom. m_arranged is
// needed for the first call, when the width may already agree with the initial m_wide although
// nothing has been placed.
void TimetableScreen::arrange() {
    const bool wide = width() >= kWideFrom;
    if (m_arranged && wide == m_wide) return;
    m_arranged = true;
    m_wide = wide;
    const int side = wide ? kTimetableWideSide : kTimetableNarrowSide;
    m_page->body()->setContentsMargins(side, kTimetableTopBottom, side, kTimetableTopBottom);
    QWidget* schedule = m_scheduleCard;
    QWidget* overview = m_overviewCard;
    QWidget* agenda = m_agendaCard;
    QWidget* exams = m_examCard;
    // The first two lists are the columns of the wide page, the third is the order of the narrow
    // one. There the agenda moves to the top, ahead of the much taller schedule. A new card has to
    // be added to both arrangements.
    m_columns->place(wide, {schedule, overview}, {agenda, exams}, {agenda, schedule, overview, exams});
}

// Redraws everything from the members. The card contents are cleared and built anew, so pointers
// to widgets inside the cards must not be kept across this call; m_hourList is renewed or reset by
// the schedule's renderer.
void TimetableScreen::showState() {
    renderHeader();
    renderSchedule();
    renderAgenda();
    renderExams();
    renderOverview();
}

// The header is updated in place, not rebuilt. Its count covers the whole expanded list, as "Total
// Classes" in the overview does, and not just the selected day, although the date stands next to
// it.
void TimetableScreen::renderHeader() {
    m_subtitle->setText(QString::number(m_classSlots.size()) + QStringLiteral(" Total Sessions • ") +
                        timetable::formatDateShort(m_selectedDate.date()));
    m_viewTabs->setCurrentIndex(m_isWeekView ? 0 : 1);
    m_dateLabel->setText(m_isWeekView ? timetable::weekRangeLabel(m_selectedDate)
                                      : timetable::formatDateFull(m_selectedDate.date()));
}

// ---- The schedule card ---------------------------------------------------------

void TimetableScreen::renderSchedule() {
    plannerpage::clearLayout(m_scheduleBody);
    const QList<QDateTime> week = timetable::currentWeekDays(m_selectedDate);

    // Title row.
    const QDate monday = week.first().date();
    // The matrix title follows the week's first day, not the selected one: in a week from 29 June
    // to 5 July it names June even when 3 July is selected. Months count from 1 and the label list
    // from 0, so June is index 5.
    const QString title = m_isWeekView ? QStringLiteral("Schedule Matrix (") + timetable::monthLabels().at(monday.month() - 1) +
                                             QLatin1Char(' ') + QString::number(monday.year()) + QLatin1Char(')')
                                       : timetable::formatDateFull(m_selectedDate.date());
    auto* heading = label(title, ui::TextStyles::Heading);
    heading->setObjectName(QStringLiteral("scheduleTitle"));
    heading->setShrinkToFit();
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    // On a wide card the title shares the row with the chips and takes the spare width. On a
    // narrow one it has its own line, and the stretch added after the chips keeps them at the
    // left.
    if (m_wide) {
        titleRow->addWidget(heading, 1);
    } else {
        // A narrow card: the title on its own line, the chips under it.
        m_scheduleBody->addWidget(heading);
        m_scheduleBody->addSpacing(8);
    }
    if (m_isWeekView) {
        auto* now = new ui::Chip(QStringLiteral("Now"), ui::Chip::Variant::Choice);
        now->setObjectName(QStringLiteral("nowChip"));
        now->setIconName(QStringLiteral("gps_fixed"));
        now->setAccent(QColor::fromRgba(AppColors::danger));
        // The chips here act as plain buttons; not being checkable, they do not stay marked after
        // a click.
        now->setCheckable(false);
        connect(now, &QAbstractButton::clicked, this, [this] { jumpToNow(); });
        titleRow->addWidget(now);
    }
    auto* pick = new ui::Chip(QStringLiteral("Pick Any Date"), ui::Chip::Variant::Choice);
    pick->setObjectName(QStringLiteral("pickDateChip"));
    pick->setIconName(QStringLiteral("calendar_month"));
    pick->setCheckable(false);
    connect(pick, &QAbstractButton::clicked, this, [this] { pickDate(); });
    titleRow->addWidget(pick);
    if (!m_wide) titleRow->addStretch();
    m_scheduleBody->addLayout(titleRow);
    m_scheduleBody->addSpacing(12);

    // The week strip.
    auto* strip = new QHBoxLayout;
    strip->setSpacing(4);
    for (const QDateTime& day : week) {
        // Compares dates only, so the time of day carried by the selected moment does not matter.
        const bool selected = timetable::isSameDate(day, m_selectedDate);
        const QColor accent = QColor::fromRgba(AppColors::accent);
        auto* cell = new ui::TapCard;
        cell->setObjectName(QStringLiteral("dayCell_") + day.date().toString(Qt::ISODate));
        BoxDecoration d;
        d.radius = CornerRadii::all(12);
        if (selected) {
            d.color = AppColors::withOpacity(accent, 0.15);
            d.borderColor = accent;
            d.borderWidth = 1;
        } else {
            d.color = Qt::transparent;
        }
        cell->setDecoration(d);
        auto* col = cell->column(6, 2);
        // Qt counts weekdays from Monday as 1 to Sunday as 7, so one is subtracted: Sunday reads
        // index 6 of the labels.
        auto* name = label(timetable::weekdayLabels().at(day.date().dayOfWeek() - 1), ui::TextStyles::Caption,
                           AppColors::Role::TextMuted);
        auto* number = label(QString::number(day.date().day()), ui::TextStyles::Heading);
        for (ui::Label* l : {name, number}) {
            l->setAlignment(Qt::AlignHCenter);
            if (selected) l->setColor(accent);
        }
        col->addWidget(name);
        col->addWidget(number);
        // The day is captured by value, since the loop variable is gone by the time of a tap. The
        // tap redraws the schedule card, including this strip, so nothing should use the cell
        // after selectDate().
        connect(cell, &ui::TapCard::tapped, this, [this, day] { selectDate(day); });
        strip->addWidget(cell, 1);
    }
    m_scheduleBody->addLayout(strip);
    m_scheduleBody->addSpacing(12);
    m_scheduleBody->addWidget(new ui::Divider);
    m_scheduleBody->addSpacing(10);
    // Exactly one of the two fills the rest of the card, and each settles m_hourList: the matrix
    // points it to its new list, the timeline sets it to null.
    if (m_isWeekView) renderWeekMatrix(m_scheduleBody);
    else renderDayTimeline(m_scheduleBody);
}

// Shows the 24 hours of the selected day, not seven columns; the strip above switches between
// days. An entry appears once, in the row of its starting hour: a class from 9:00 to 11:30 is
// found in row 9 alone.
void TimetableScreen::renderWeekMatrix(QVBoxLayout* into) {
    const std::vector<ClassSlotEntry> entries = timetable::entriesOn(m_classSlots, m_selectedDate.date(), false);
    const QDateTime now = Clock::current().now();
    // The present hour is marked in red only if the selected day is today; without this test every
    // day would show it.
    const bool today = timetable::isSameDate(now, m_selectedDate);

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("hourRows"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 6, 0);
    rows->setSpacing(kRowGap);
    for (int h = 0; h < 24; ++h) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("hourRow_%1").arg(h));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        auto* hour = label(timetable::formatMatrixHour(h), ui::TextStyles::Caption, AppColors::Role::TextMuted);
        if (today && now.time().hour() == h) {
            hour->setTextStyle(ui::TextStyles::Caption, 800);
            hour->setColor(QColor::fromRgba(AppColors::danger));
        }
        // At least the column's width, and never narrower than its widest
        // text in the heavy weight of the present hour, so every row lines up.
        QFont heavy = hour->font();
        heavy.setWeight(QFont::ExtraBold);
        hour->setFixedWidth(
            std::max(kHourColumn, QFontMetrics(heavy).horizontalAdvance(QStringLiteral("12:00 PM")) + 4));
        hour->setContentsMargins(0, 6, 0, 0);
        line->addWidget(hour, 0, Qt::AlignTop);
        auto* cards = new QVBoxLayout;
        cards->setSpacing(6);
        bool any = false;
        for (const ClassSlotEntry& e : entries) {
            // Several entries may start in the same hour; they are stacked in one row, in the
            // order of the list.
            if (e.startHour() != h) continue;
            cards->addWidget(matrixCard(e));
            any = true;
        }
        // A row without a starting entry becomes a button for that hour: a tap on row 14 opens the
        // add dialog for the selected date with 14 as the hour.
        if (!any) {
            auto* free = new ui::TapCard;
            free->setObjectName(QStringLiteral("freeSlot_%1").arg(h));
            free->setFixedHeight(kFreeRowHeight);
            BoxDecoration d;
            d.color = AppColors::withOpacity(AppColors::getCardSurfaceLight(this), 0.6);
            d.radius = CornerRadii::all(8);
            free->setDecoration(d);
            auto* inner = free->row(0, 0);
            inner->setContentsMargins(10, 0, 10, 0);
            auto* text = label(QStringLiteral("Free Slot"), ui::TextStyles::Caption, AppColors::Role::TextMuted);
            inner->addWidget(text);
            inner->addStretch();
            auto* plus = new ui::Icon(QStringLiteral("add"), 14);
            plus->setRole(AppColors::Role::TextMuted);
            inner->addWidget(plus);
            connect(free, &ui::TapCard::tapped, this, [this, h] { showAddSlotModal(m_selectedDate, h); });
            cards->addWidget(free);
        }
        line->addLayout(cards, 1);
        rows->addWidget(row);
    }
    auto* area = new QScrollArea;
    area->setObjectName(QStringLiteral("hourList"));
    area->setWidget(list);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setFixedHeight(kHourListHeight);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The bar is shown permanently, so the cards keep one width whatever the content's height. The
    // small right margin of the rows keeps them off the bar.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget(), which turns background filling on for the widget it receives.
    // With both fills off, the surface of the schedule card shows through.
    list->setAutoFillBackground(false);
    // Replaces the pointer to the list of the previous drawing, so the queued scroll acts on the
    // list now on screen.
    m_hourList = area;
    into->addWidget(area);
}

// One entry in the hour matrix. A live one is told apart by a full strength, thicker outline,
// while others have the same color at 40 percent; a tap opens the edit dialog.
QWidget* TimetableScreen::matrixCard(const ClassSlotEntry& entry) {
    const QColor color = slotColor(entry);
    const bool live = isLive(entry);
    auto* card = new ui::TapCard;
    card->setObjectName(QStringLiteral("matrixCard_") + entry.id);
    BoxDecoration d;
    d.color = AppColors::withOpacity(color, 0.12);
    d.borderColor = live ? color : AppColors::withOpacity(color, 0.4);
    d.borderWidth = live ? 1.5 : 1;
    d.radius = CornerRadii::all(10);
    card->setDecoration(d);
    auto* row = card->row(0, 8);
    row->setContentsMargins(10, 8, 10, 8);
    auto* bar = frame(color, Qt::transparent, 0, 2);
    bar->setFixedSize(4, 28);
    row->addWidget(bar);
    auto* middle = new QVBoxLayout;
    middle->setSpacing(2);
    auto* subject = label(entry.subject, ui::TextStyles::Label);
    subject->setTextStyle(ui::TextStyles::Label, 700);
    subject->setElide(Qt::ElideRight);
    auto* first = new QHBoxLayout;
    first->setSpacing(6);
    first->addWidget(subject, 1);
    // On a narrow card the pill shrinks to the moon, leaving the width to the subject, which is
    // cut off with dots when it does not fit.
    if (auto* pill = overnightPill(entry, !m_wide)) first->addWidget(pill);
    middle->addLayout(first);
    QString second;
    // The continuation is tested first, as such an entry can be overnight too. A class from 11:00
    // PM to 1:00 AM reads "11:00 PM - 1:00 AM (Ends Tomorrow)" on its first day and "Continued
    // from yesterday (until 1:00 AM)" on the next, where its start would mislead.
    if (entry.isContinuation) {
        second = entry.topic + QStringLiteral(" • Continued from yesterday (until ") + entry.endTime + QLatin1Char(')');
    } else if (entry.isOvernight) {
        second = entry.topic + QStringLiteral(" • ") + entry.startTime + QStringLiteral(" - ") + entry.endTime +
                 QStringLiteral(" (Ends Tomorrow)");
    } else {
        second = entry.topic + QStringLiteral(" • ") + entry.startTime + QStringLiteral(" - ") + entry.endTime;
    }
    auto* detail = label(second, ui::TextStyles::Caption, AppColors::Role::TextSecondary);
    detail->setObjectName(QStringLiteral("matrixDetail"));
    detail->setElide(Qt::ElideRight);
    middle->addWidget(detail);
    row->addLayout(middle, 1);
    row->addWidget(statusPill(entry, QStringLiteral("🟢 LIVE")));
    // The entry is copied into the handler. The list it comes from is local to the renderer and no
    // longer exists when the card is tapped.
    connect(card, &ui::TapCard::tapped, this, [this, entry] { openEditSlotModal(entry); });
    return card;
}

void TimetableScreen::renderDayTimeline(QVBoxLayout* into) {
    // The hour list belonged to the contents just cleared from the card. Null tells
    // scrollToCurrentHour() that there is nothing to scroll.
    m_hourList = nullptr;
    const std::vector<ClassSlotEntry> entries = timetable::entriesOn(m_classSlots, m_selectedDate.date(), true);
    // An empty day gets a message and a button for adding a class on that date, in place of the
    // cards.
    if (entries.empty()) {
        auto* empty = new QWidget;
        empty->setObjectName(QStringLiteral("dayEmpty"));
        auto* col = new QVBoxLayout(empty);
        col->setContentsMargins(0, 24, 0, 24);
        col->setSpacing(8);
        auto* leaf = label(QStringLiteral("🌿"), ui::TextStyles::Display);
        auto* text = label(QStringLiteral("No classes scheduled for ") + timetable::formatDateFull(m_selectedDate.date()),
                           ui::TextStyles::Body, AppColors::Role::TextSecondary);
        text->setWordWrap(true);
        for (ui::Label* l : {leaf, text}) l->setAlignment(Qt::AlignHCenter);
        auto* button = new ui::Button(QStringLiteral("Schedule Class for ") + timetable::formatDateShort(m_selectedDate.date()),
                                      ui::Button::Variant::Secondary);
        button->setObjectName(QStringLiteral("scheduleForDay"));
        button->setIconName(QStringLiteral("add"));
        connect(button, &QAbstractButton::clicked, this, [this] { showAddSlotModal(m_selectedDate); });
        col->addWidget(leaf);
        col->addWidget(text);
        col->addWidget(button, 0, Qt::AlignHCenter);
        into->addWidget(empty);
        return;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        // The gap goes between cards only, so the first one sits directly under the card's own
        // spacing.
        if (i > 0) into->addSpacing(12);
        into->addWidget(dayCard(entries[i]));
    }
}

QWidget* TimetableScreen::dayCard(const ClassSlotEntry& entry) {
    const QColor color = slotColor(entry);
    const bool live = isLive(entry);
    // A live class has three marks here: its own color as outline, a thicker line and a faint
    // glow. The others get the neutral border and no glow.
    auto* card = frame(AppColors::getCardSurfaceLight(this), live ? color : AppColors::getCardBorder(this), live ? 1.5 : 1,
                       14, live ? std::optional<QColor>(AppColors::withOpacity(color, 0.15)) : std::nullopt);
    card->setObjectName(QStringLiteral("dayCard_") + entry.id);
    auto* col = card->column(14, 0);
    auto* dot = frame(color, Qt::transparent, 0, 4);
    dot->setFixedSize(8, 8);
    auto* subject = label(entry.subject, ui::TextStyles::Heading);
    subject->setElide(Qt::ElideRight);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(dot);
    top->addWidget(subject, 1);
    top->addWidget(statusPill(entry, QStringLiteral("🟢 LIVE NOW")));
    if (auto* pill = overnightPill(entry)) top->addWidget(pill);
    col->addLayout(top);
    col->addSpacing(6);
    auto* topic = label(entry.topic, ui::TextStyles::Body, AppColors::Role::TextSecondary);
    topic->setWordWrap(true);
    col->addWidget(topic);
    col->addSpacing(10);
    QString time;
    // Same order of tests as in matrixCard(), with the duration added to each wording, since these
    // cards have room for it.
    if (entry.isContinuation) {
        time = QStringLiteral("Continued from yesterday until ") + entry.endTime + QStringLiteral(" (") + entry.duration +
               QLatin1Char(')');
    } else if (entry.isOvernight) {
        time = entry.startTime + QStringLiteral(" - ") + entry.endTime + QStringLiteral(" (Ends Tomorrow) • ") + entry.duration;
    } else {
        time = entry.startTime + QStringLiteral(" - ") + entry.endTime + QStringLiteral(" (") + entry.duration + QLatin1Char(')');
    }
    auto* clock = new ui::Icon(QStringLiteral("schedule"), 14);
    clock->setRole(AppColors::Role::TextMuted);
    auto* timeText = label(time, ui::TextStyles::Caption, AppColors::Role::TextSecondary);
    timeText->setObjectName(QStringLiteral("dayCardTime"));
    timeText->setWordWrap(true);
    auto* place = new ui::Icon(QStringLiteral("place"), 14);
    place->setRole(AppColors::Role::TextMuted);
    auto* room = label(entry.room, ui::TextStyles::Caption, AppColors::Role::TextSecondary);
    room->setElide(Qt::ElideRight);
    auto* timeRow = new QHBoxLayout;
    timeRow->setSpacing(4);
    timeRow->addWidget(clock);
    // The time gets twice the room's share of the spare width and may wrap; the room is cut off
    // with dots, so a long name cannot push the time away.
    timeRow->addWidget(timeText, 2);
    timeRow->addSpacing(12);
    timeRow->addWidget(place);
    timeRow->addWidget(room, 1);
    col->addLayout(timeRow);
    col->addSpacing(10);
    auto* edit = new ui::Button(QStringLiteral("Edit"), ui::Button::Variant::Secondary);
    edit->setObjectName(QStringLiteral("dayCardEdit"));
    edit->setIconName(QStringLiteral("edit"), 16);
    connect(edit, &QAbstractButton::clicked, this, [this, entry] { openEditSlotModal(entry); });
    auto* focus = new ui::Button(QStringLiteral("Start Focus Timer"), ui::Button::Variant::Primary);
    focus->setObjectName(QStringLiteral("dayCardTimer"));
    focus->setIconName(QStringLiteral("play_arrow"), 16);
    connect(focus, &QAbstractButton::clicked, this, [this] { openTimer(); });
    // The leading null is a stretch, which moves both buttons to the right.
    col->addWidget(rowOf({nullptr, edit, focus}, 8));
    return card;
}

// ---- The agenda and exam cards -------------------------------------------------

void TimetableScreen::renderAgenda() {
    plannerpage::clearLayout(m_agendaBody);
    // Taken once for both the count and the tiles, so the badge cannot disagree with what is
    // listed below it.
    const std::vector<ClassSlotEntry> entries = agendaEntries();
    auto* title = label(QStringLiteral("✨ ") + timetable::formatDateShort(m_selectedDate.date()) + QStringLiteral(" Agenda"),
                        ui::TextStyles::Heading);
    title->setObjectName(QStringLiteral("agendaTitle"));
    title->setElide(Qt::ElideRight);
    auto* count = ui::Badge::tinted(QString::number(entries.size()) + QStringLiteral(" Classes"),
                                    QColor::fromRgba(AppColors::accent));
    count->setObjectName(QStringLiteral("agendaCount"));
    auto* header = new QHBoxLayout;
    header->addWidget(title, 1);
    header->addWidget(count);
    m_agendaBody->addLayout(header);
    m_agendaBody->addSpacing(12);
    // The header with its zero count is already in place; the message and the add button follow
    // it, and the method ends here.
    if (entries.empty()) {
        auto* empty = new QWidget;
        empty->setObjectName(QStringLiteral("agendaEmpty"));
        auto* col = new QVBoxLayout(empty);
        col->setContentsMargins(0, 12, 0, 12);
        col->setSpacing(8);
        auto* party = label(QStringLiteral("🎉"), ui::TextStyles::Display);
        auto* text = label(QStringLiteral("No classes scheduled for ") + timetable::formatDateShort(m_selectedDate.date()) +
                               QLatin1Char('!'),
                           ui::TextStyles::Body, AppColors::Role::TextSecondary);
        text->setWordWrap(true);
        for (ui::Label* l : {party, text}) l->setAlignment(Qt::AlignHCenter);
        auto* button = new ui::Button(QStringLiteral("Add Slot for this Date"), ui::Button::Variant::Secondary);
        button->setObjectName(QStringLiteral("agendaAddSlot"));
        connect(button, &QAbstractButton::clicked, this, [this] { showAddSlotModal(m_selectedDate); });
        col->addWidget(party);
        col->addWidget(text);
        col->addWidget(button, 0, Qt::AlignHCenter);
        m_agendaBody->addWidget(empty);
        return;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) m_agendaBody->addSpacing(10);
        m_agendaBody->addWidget(agendaTile(entries[i]));
    }
}

QWidget* TimetableScreen::agendaTile(const ClassSlotEntry& entry) {
    const QColor color = slotColor(entry);
    const bool live = isLive(entry);
    auto* tile = frame(AppColors::getCardSurfaceLight(this), live ? color : AppColors::getCardBorder(this), live ? 1.4 : 1,
                       12);
    tile->setObjectName(QStringLiteral("agendaTile_") + entry.id);
    auto* col = tile->column(12, 6);
    auto* dot = frame(color, Qt::transparent, 0, 4);
    dot->setFixedSize(8, 8);
    auto* subject = label(entry.subject, ui::TextStyles::Label);
    subject->setTextStyle(ui::TextStyles::Label, 700);
    subject->setElide(Qt::ElideRight);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(dot);
    top->addWidget(subject, 1);
    top->addWidget(statusPill(entry, QStringLiteral("🟢 LIVE NOW")));
    // Compact on a narrow page, as in the matrix, because the time line below says in words that
    // the class runs overnight.
    if (auto* pill = overnightPill(entry, !m_wide)) top->addWidget(pill);
    col->addLayout(top);
    auto* topic = label(entry.topic, ui::TextStyles::Caption, AppColors::Role::TextSecondary);
    topic->setWordWrap(true);
    // Limits the wrapped topic to about two lines: with a line spacing of 16 pixels the limit is
    // 34, the last two being slack. This keeps the agenda tiles short, where the day card shows
    // the topic in full.
    topic->setMaximumHeight(topic->fontMetrics().lineSpacing() * 2 + 2);
    col->addWidget(topic);
    QString time;
    if (entry.isContinuation) time = QStringLiteral("Continued from yesterday until ") + entry.endTime;
    else if (entry.isOvernight) time = entry.startTime + QStringLiteral(" - ") + entry.endTime + QStringLiteral(" (Ends Tomorrow)");
    else time = entry.startTime + QStringLiteral(" - ") + entry.endTime;
    auto* clock = new ui::Icon(QStringLiteral("schedule"), 14);
    clock->setRole(AppColors::Role::TextMuted);
    auto* timeText = label(time, ui::TextStyles::Caption, AppColors::Role::TextSecondary);
    timeText->setObjectName(QStringLiteral("agendaTime"));
    timeText->setElide(Qt::ElideRight);
    auto* timeRow = new QHBoxLayout;
    timeRow->setSpacing(4);
    timeRow->addWidget(clock);
    timeRow->addWidget(timeText, 1);
    // An entry without a duration gets no badge, as an empty one would still show as a colored
    // spot.
    if (!entry.duration.isEmpty()) timeRow->addWidget(ui::Badge::tinted(entry.duration, color));
    col->addLayout(timeRow);
    // Being live changes only the wording and the ink of the button; the click does the same in
    // both cases.
    auto* timer = new ui::Button(live ? QStringLiteral("Resume Timer") : QStringLiteral("Start Timer"), ui::Button::Variant::Text);
    timer->setObjectName(QStringLiteral("agendaTimer"));
    timer->setIconName(QStringLiteral("play_arrow"), 16);
    const QColor ink = live ? QColor::fromRgba(AppColors::success) : QColor::fromRgba(AppColors::accent);
    timer->setColors(Qt::transparent, ink);
    timer->setPadding(QMargins(6, 4, 6, 4));
    connect(timer, &QAbstractButton::clicked, this, [this] { openTimer(); });
    col->addWidget(rowOf({nullptr, timer}));
    return tile;
}

// Draws the summaries held in m_exams and does no date arithmetic itself: the days left were
// counted when the summaries were made, so choosing another date leaves them unchanged. Without
// exams the card consists of its header and the add button.
void TimetableScreen::renderExams() {
    plannerpage::clearLayout(m_examBody);
    auto* title = label(QStringLiteral("🎯 Target Exam Countdowns"), ui::TextStyles::Heading);
    title->setElide(Qt::ElideRight);
    auto* add = new ui::Button(QStringLiteral("+ Add Target"), ui::Button::Variant::Text);
    add->setObjectName(QStringLiteral("addTargetLink"));
    add->setPadding(QMargins(4, 2, 4, 2));
    connect(add, &QAbstractButton::clicked, this, [this] { openAddExamModal(); });
    auto* header = new QHBoxLayout;
    header->addWidget(title, 1);
    header->addWidget(add);
    m_examBody->addLayout(header);
    for (const timetable::ExamSummary& exam : m_exams) {
        const QColor color = pal::dataColor(exam.color, AppColors::danger);
        m_examBody->addSpacing(12);
        auto* tile = new QWidget;
        tile->setObjectName(QStringLiteral("examTile_") + exam.id);
        auto* col = new QVBoxLayout(tile);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(6);
        auto* name = label(exam.title, ui::TextStyles::Label);
        name->setTextStyle(ui::TextStyles::Label, 700);
        name->setElide(Qt::ElideRight);
        auto* left = ui::Badge::tinted(QString::number(exam.daysLeft) + QStringLiteral(" Days Left"), color);
        left->setObjectName(QStringLiteral("examDaysLeft"));
        auto* top = new QHBoxLayout;
        top->addWidget(name, 1);
        top->addWidget(left);
        col->addLayout(top);
        auto* bar = new ui::ProgressBar;
        bar->setThickness(5);
        bar->setColor(color);
        // The bar gets a value between 0 and 1 even if the summary lies outside that range.
        bar->setValue(std::clamp(exam.progress, 0.0, 1.0));
        col->addWidget(bar);
        auto* date = label(QStringLiteral("Target Date: ") + exam.date, ui::TextStyles::Caption, AppColors::Role::TextSecondary);
        date->setElide(Qt::ElideRight);
        // Clamped like the bar so that both agree, then cut to a whole number and not rounded:
        // 0.567 shows 56% and 1.3 shows 100%.
        auto* prep = label(QString::number(int(std::clamp(exam.progress, 0.0, 1.0) * 100)) + QStringLiteral("% Prep"),
                           ui::TextStyles::Caption);
        prep->setObjectName(QStringLiteral("examPrep"));
        prep->setColor(color);
        auto* bottom = new QHBoxLayout;
        bottom->addWidget(date, 1);
        bottom->addWidget(prep);
        col->addLayout(bottom);
        m_examBody->addWidget(tile);
    }
}

void TimetableScreen::renderOverview() {
    plannerpage::clearLayout(m_overviewBody);
    auto* title = label(QStringLiteral("Scheduled Workload Overview"), ui::TextStyles::Heading);
    title->setElide(Qt::ElideRight);
    m_overviewBody->addWidget(title);
    m_overviewBody->addSpacing(12);
    // Hours and subjects come from this summary, made for the week of the selected date, so they
    // can change when another week is chosen. "Total Classes" is instead the size of the whole
    // expanded list.
    const timetable::WeekWorkload week = timetable::weekWorkload(m_classSlots, m_selectedDate);
    struct Pill {
        QString value, text, name;
        QColor color;
    };
    // One row of this table per box, drawn in this order. The name becomes part of the box's
    // object name, such as overview_plannedHours, by which the box can be found without relying on
    // its visible text.
    const Pill pills[] = {
        {timetable::hoursText(week.hours), QStringLiteral("Planned Hours"), QStringLiteral("plannedHours"),
         QColor::fromRgba(AppColors::accent)},
        {QString::number(m_classSlots.size()), QStringLiteral("Total Classes"), QStringLiteral("totalClasses"),
         QColor::fromRgba(AppColors::violet)},
        {QString::number(week.subjects), QStringLiteral("Subjects"), QStringLiteral("subjects"),
         QColor::fromRgba(AppColors::success)},
        {QStringLiteral("—"), QStringLiteral("Pace Rate"), QStringLiteral("paceRate"), QColor::fromRgba(AppColors::warning)},
    };
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    for (const Pill& p : pills) {
        auto* box = frame(AppColors::getCardSurfaceLight(this), AppColors::getCardBorder(this), 1, 12);
        box->setObjectName(QStringLiteral("overview_") + p.name);
        auto* col = box->column(8, 2);
        auto* value = label(p.value, ui::TextStyles::Numeric);
        value->setObjectName(QStringLiteral("overviewValue"));
        value->setColor(p.color);
        value->setShrinkToFit();
        auto* text = label(p.text, ui::TextStyles::Caption, AppColors::Role::TextMuted);
        text->setShrinkToFit(0.7);
        col->addWidget(value);
        col->addWidget(text);
        // Equal stretch for each box, so the spare width is shared evenly; the texts inside shrink
        // when their share is too small.
        row->addWidget(box, 1);
    }
    m_overviewBody->addLayout(row);
}
