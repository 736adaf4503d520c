#include "dashboard/views/home_dashboard_screen.h"

#include "base/clock.h"
#include "base/log.h"
#include "core/app_update_service.h"
#include "core/auth_service.h"
#include "core/feature_flag_service.h"
#include "core/popup_service.h"
#include "core/screen_catalogue.h"
#include "dashboard/domain/dashboard_rules.h"
#include "dashboard/domain/dashboard_service.h"
#include "dashboard/domain/home_rules.h"
#include "dashboard/domain/leaderboard_service.h"
#include "dashboard/views/dashboard_sizes.h"
#include "dashboard/views/home_cards.h"
#include "dashboard/views/home_todo_card.h"
#include "journal/domain/journal_service.h"
#include "ui/buttons.h"
#include "ui/layouts.h"
#include "ui/pull_to_refresh.h"
#include "ui/root_navigator.h"
#include "ui/tokens.h"
#include "ui/window_class.h"

#include <QBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace sizes = dashboard::sizes;

namespace {

// The week card's day on opening: today's weekday, Monday first.
int todaysIndex() { return std::clamp(Clock::current().today().dayOfWeek() - 1, 0, 6); }

}  // namespace

// The selected bar starts on today: Qt numbers a Wednesday 3, so todaysIndex() gives 2, and a
// Sunday gives 6.
HomeDashboardScreen::HomeDashboardScreen(Callbacks callbacks, QWidget* parent)
    : QWidget(parent), m_callbacks(std::move(callbacks)), m_selectedWeekDayIndex(todaysIndex()) {
    setObjectName(QStringLiteral("homeDashboardScreen"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_page = new ui::PageColumn(QWIDGETSIZE_MAX, QMargins(ui::Space::pageNarrow, ui::Space::pageTop, ui::Space::pageNarrow,
                                                          ui::Space::pageTop));
    m_page->setObjectName(QStringLiteral("homePage"));
    root->addWidget(m_page);
    // A pull runs the same refresh as the opening of the screen, and gets its task back so that it
    // can follow the refresh to its end.
    m_pull = new ui::PullToRefresh(m_page, [this]() -> QCoro::Task<void> { return loadDashboardData(); });
    if (auto* spinner = m_pull->indicator()->findChild<ui::Spinner*>()) spinner->setColor(QColor::fromRgba(AppColors::accent));

    m_hero = new home::HeroGreetingCard;
    m_start = new home::StartStudyingCard;
    connect(m_start, &home::StartStudyingCard::modeChosen, this, [this](const QString& mode) {
        if (m_callbacks.onStartTimer) m_callbacks.onStartTimer(mode);
    });
    m_summary = new home::TodaySummaryCard;
    connect(m_summary, &home::TodaySummaryCard::logSessionClicked, this, [this] {
        if (m_callbacks.onNavigate) m_callbacks.onNavigate(navigation::kTimer);
    });
    m_todo = new HomeTodoCard;
    // The card keeps the record's to-dos as it changes them.
    connect(m_todo, &HomeTodoCard::todosChanged, this, [this] {
        // The card signals for whichever day it shows, while the record holds today's to-dos.
        // Without the date check, paging to tomorrow would write tomorrow's list into today's
        // record.
        if (m_todo->selectedDate() == Clock::current().today()) m_dashboardData = m_dashboardData.copyWith(m_todo->todos());
    });
    m_week = new home::ThisWeekCard;
    connect(m_week, &home::ThisWeekCard::daySelected, this, &HomeDashboardScreen::selectWeekDay);
    connect(m_week, &home::ThisWeekCard::detailsClicked, this, [this] {
        if (m_callbacks.onViewStats) m_callbacks.onViewStats();
    });
    m_tools = new home::StudyToolsSection;
    connect(m_tools, &home::StudyToolsSection::toolChosen, this, [this](int page) {
        if (m_callbacks.onNavigate) m_callbacks.onNavigate(page);
    });
    m_leaderboard = new home::WeeklyLeaderboardCard;
    connect(m_leaderboard, &home::WeeklyLeaderboardCard::openLeaderboard, this, [this] {
        if (m_callbacks.onNavigate) m_callbacks.onNavigate(navigation::kLeaderboard);
    });
    m_journal = new home::DailyJournalCard;
    connect(m_journal, &home::DailyJournalCard::openJournal, this, [this] {
        if (m_callbacks.onNavigate) m_callbacks.onNavigate(navigation::kStudyJournal);
    });

    m_pair = new QWidget;
    m_pair->setObjectName(QStringLiteral("homeSummaryAndTodos"));
    m_pairRow = new QBoxLayout(QBoxLayout::TopToBottom, m_pair);
    m_pairRow->setContentsMargins(0, 0, 0, 0);
    // Equal stretch gives the two cards the same share of the row; arrange() switches the row
    // between side by side and stacked.
    m_pairRow->addWidget(m_summary, 1);
    m_pairRow->addWidget(m_todo, 1);

    m_page->addWidget(m_hero);
    m_page->addSpacing(ui::Space::section);
    m_page->addWidget(m_start);
    m_page->addSpacing(ui::Space::section);
    m_page->addWidget(m_pair);
    m_page->addSpacing(ui::Space::section);
    m_page->addWidget(m_week);
    m_page->addSpacing(ui::Space::section);
    m_page->addWidget(m_tools);
    m_page->addSpacing(ui::Space::section);
    m_page->addWidget(m_leaderboard);
    m_page->addSpacing(ui::Space::section);
    m_page->addWidget(m_journal);
    m_bottomGap = new QWidget;
    m_bottomGap->setObjectName(QStringLiteral("homeBottomGap"));
    m_page->addWidget(m_bottomGap);
    m_page->addStretch();

    // From the caches at once when their lists are read; else the thread pool
    // reads them and the record follows in a moment. Then the refresh.
    const std::optional<DashboardData> ready = DashboardService::instance().cachedDashboardDataIfReady();
    if (ready) {
        m_dashboardData = *ready;
    } else {
        // Until the record arrives the week card still needs days to draw; the other figures keep
        // the defaults of DashboardData.
        m_dashboardData.weekActivity = DashboardService::defaultCurrentWeekActivity();
    }
    if (auto cached = LeaderboardService::instance().getCachedLeaderboard(QStringLiteral("THIS_WEEK"))) {
        m_weeklyLeaderboard = std::move(cached);
    }
    if (auto entry = JournalService::instance().getCachedTodayJournal()) m_todayJournal = std::move(entry);
    m_todo->setTodos(m_dashboardData.todos);
    arrange();
    showData();
    startLoad(!ready);

    // The study tools follow the feature flags while the page is shown.
    connect(&FeatureFlagService::instance(), &FeatureFlagService::flagsChanged, this, [this] {
        if (ui::isMounted(this)) m_tools->refresh();
    });
}

// Without a signed-in user, or with an empty first name, the greeting falls back to "Aspirant".
QString HomeDashboardScreen::greetingLine() const {
    const auto& user = AuthService::instance().currentUser.value();
    const QString name = user && !user->firstName().isEmpty() ? user->firstName() : QStringLiteral("Aspirant");
    return dashboard::greetingForHour(Clock::current().now().time().hour()) + QStringLiteral(", ") + name +
           QStringLiteral("! 👋");
}

// The cached read is awaited before the refresh begins. Run side by side, the older cached record
// could land last and replace the fresh one.
ui::ViewTask HomeDashboardScreen::startLoad(bool cachesFirst) {
    if (cachesFirst) co_await showCachedData();
    co_await loadDashboardData();
}

// Brings in the record alone: the constructor has already taken the ranking and the journal entry
// from their own caches.
QCoro::Task<void> HomeDashboardScreen::showCachedData() {
    const ui::ViewGuard alive(this);
    DashboardData data = co_await DashboardService::instance().readCachedDashboardData();
    if (!alive) co_return;
    m_dashboardData = std::move(data);
    m_todo->setTodos(m_dashboardData.todos);
    showData();
}

// The three results wait in locals until the last has arrived and are then applied together. If
// one of the fetches throws, none of them is applied, refreshCount() stays as it was, refreshed()
// is not emitted, and the cards are redrawn from the data already held.
QCoro::Task<void> HomeDashboardScreen::loadDashboardData() {
    const ui::ViewGuard alive(this);
    // The ranking the leaderboard screen may have stored meanwhile.
    if (auto cached = LeaderboardService::instance().getCachedLeaderboard(QStringLiteral("THIS_WEEK"))) {
        m_weeklyLeaderboard = std::move(cached);
        m_leaderboard->setResult(m_weeklyLeaderboard);
    }
    QString failure;
    try {
        DashboardData data = co_await DashboardService::instance().loadDashboardData();
        LeaderboardResult ranking =
            co_await LeaderboardService::instance().fetchLeaderboard(QStringLiteral("THIS_WEEK"), 3);
        std::optional<StudyJournalEntryModel> entry = co_await JournalService::instance().fetchTodayJournal();
        // One check after three waits is enough, because between them the code touches the
        // services and its own locals, not the screen.
        if (!alive) co_return;
        m_dashboardData = std::move(data);
        m_weeklyLeaderboard = std::move(ranking);
        m_todayJournal = std::move(entry);
        ++m_refreshCount;
        // Offered instead of set: the student may have turned the card to another day, and the
        // card then ignores today's list.
        m_todo->offerTodaysTodos(m_dashboardData.todos);
        showData();
        Q_EMIT refreshed();
        askForAnnouncement();
        co_return;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    vlog::line(QStringLiteral("[HomeDashboard background sync error]: ") + failure);
    if (alive) showData();
}

void HomeDashboardScreen::askForAnnouncement() {
    // Once the refreshed page has been drawn, and only while it is shown with
    // nothing over it: an open dialog, sheet or page (the update dialog among
    // them) keeps the announcement for the root flow, which asks once the
    // update dialog has closed.
    QPointer<HomeDashboardScreen> self(this);
    // The zero timer puts the checks off to a later turn of the event loop, so they see a page or
    // dialog opened in the meantime. The screen may be gone by then, hence the guarded pointer.
    QTimer::singleShot(0, this, [self] {
        if (!self || !ui::isMounted(self)) return;
        if (const ui::RootNavigator* navigator = ui::RootNavigator::of(self); navigator && navigator->topRoute()) return;
        if (AppUpdateService::instance().isPromptShowing()) return;
        PopupService::instance().checkAndPrompt();
    });
}

// The index is kept as it was tapped; showWeek() passes it through home::selectedDay() with the
// week's size before the card sees it.
void HomeDashboardScreen::selectWeekDay(int index) {
    m_selectedWeekDayIndex = index;
    showWeek();
}

// Leaves the to-dos out on purpose. It also runs after a failed refresh, and setTodos() does not
// look at the date, so today's list would then appear under whichever day the card shows.
void HomeDashboardScreen::showData() {
    m_hero->setGreeting(greetingLine());
    m_hero->setStreak(m_dashboardData.currentStreak);
    m_summary->setFigures(
        home::summaryFigures(m_dashboardData.todayMinutes, m_dashboardData.dailyTargetMinutes, m_dashboardData.todaySessions));
    showWeek();
    m_leaderboard->setResult(m_weeklyLeaderboard);
    m_journal->setEntry(m_todayJournal);
}

void HomeDashboardScreen::showWeek() {
    const QList<WeeklyActivityDay> week = home::shownWeek(m_dashboardData, Clock::current().today());
    const int selected = home::selectedDay(m_selectedWeekDayIndex, week.size());
    m_week->setWeek(week, selected, m_dashboardData.weekTotalHours, m_dashboardData.weekAverageHours);
}

void HomeDashboardScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

// Wide is judged by the screen's own width, landscape and compact by the whole window. A window of
// 800 by 600 counts as landscape; 600 by 800, or a square one, as portrait.
void HomeDashboardScreen::arrange() {
    const int available = width();
    const bool wide = available >= ui::Breakpoint::kWide;
    const QWidget* top = window();
    const bool landscape = top && top->width() > top->height();
    // The gap and the compact margin are set before the early return, since the window can change
    // shape without the page crossing the wide limit.
    m_bottomGap->setFixedHeight(landscape ? ui::Space::bottomClearLandscape : ui::Space::bottomClearPortrait);
    m_leaderboard->setCompact(top && ui::isCompact(top->width()));
    // m_wide starts as false, so without m_arranged a first narrow layout would look unchanged and
    // its margins and spacing would never be set.
    if (m_arranged && wide == m_wide) return;
    m_arranged = true;
    m_wide = wide;
    const int side = wide ? ui::Space::pageWide : ui::Space::pageNarrow;
    m_page->body()->setContentsMargins(side, ui::Space::pageTop, side, ui::Space::pageTop);
    m_hero->setWide(wide);
    m_pairRow->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_pairRow->setSpacing(wide ? 16 : ui::Space::section);
    if (wide) {
        // Side by side, both cards get the same fixed height so that their edges line up; stacked,
        // both go back to their natural heights.
        m_summary->setSpread(sizes::kWideRowHeight);
        m_todo->setFixedCardHeight(sizes::kWideRowHeight);
    } else {
        m_summary->setSpread(std::nullopt);
        m_todo->setFixedCardHeight(std::nullopt);
    }
}
