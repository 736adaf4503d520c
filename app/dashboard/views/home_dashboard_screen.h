#pragma once
// The home dashboard (a slot of the main navigation): the greeting, one-tap
// timer launch, today's progress, the week's bars, the day's to-dos, the
// study tools, this week's top three and today's journal line.
//
// It draws at once from the caches (the dashboard record, this week's
// ranking, today's journal entry) and refreshes the three in the background,
// one after the other; a pull (or F5) refreshes again. After a refresh that
// ends while the page is shown it asks the pop-up service for a pending
// announcement. It leaves the page only through its three callbacks and
// never starts the timer itself.

#include "dashboard/domain/dashboard_data.h"
#include "dashboard/domain/leaderboard_models.h"
#include "journal/domain/study_journal_entry_model.h"
#include "ui/mounted.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class HomeTodoCard;
class QBoxLayout;
namespace ui {
class PageColumn;
class PullToRefresh;
}  // namespace ui
namespace home {
class DailyJournalCard;
class HeroGreetingCard;
class StartStudyingCard;
class StudyToolsSection;
class ThisWeekCard;
class TodaySummaryCard;
class WeeklyLeaderboardCard;
}  // namespace home

class HomeDashboardScreen : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onViewStats;                 // the statistics
        std::function<void(int)> onNavigate;               // any slot
        std::function<void(const QString&)> onStartTimer;  // the timer in "Pomodoro", "Stopwatch" or "Timed"
    };
    explicit HomeDashboardScreen(Callbacks callbacks, QWidget* parent = nullptr);

    bool isWide() const { return m_wide; }

    const DashboardData& dashboardData() const { return m_dashboardData; }
    const std::optional<LeaderboardResult>& weeklyLeaderboard() const { return m_weeklyLeaderboard; }
    const std::optional<StudyJournalEntryModel>& todayJournal() const { return m_todayJournal; }
    int selectedWeekDayIndex() const { return m_selectedWeekDayIndex; }
    // How many refreshes have ended and been applied.
    int refreshCount() const { return m_refreshCount; }

    // The refresh: the dashboard record, this week's top three and today's
    // journal entry, one after the other. Never fails.
    QCoro::Task<void> loadDashboardData();
    // A tap on a day of the week card.
    void selectWeekDay(int index);

    // "Good Morning, Asha! 👋" at the application clock's hour.
    QString greetingLine() const;

    home::HeroGreetingCard* heroCard() const { return m_hero; }
    home::StartStudyingCard* startStudyingCard() const { return m_start; }
    home::TodaySummaryCard* summaryCard() const { return m_summary; }
    HomeTodoCard* todoCard() const { return m_todo; }
    home::ThisWeekCard* weekCard() const { return m_week; }
    home::StudyToolsSection* toolsSection() const { return m_tools; }
    home::WeeklyLeaderboardCard* leaderboardCard() const { return m_leaderboard; }
    home::DailyJournalCard* journalCard() const { return m_journal; }
    ui::PageColumn* page() const { return m_page; }
    ui::PullToRefresh* pullToRefresh() const { return m_pull; }

Q_SIGNALS:
    // A refresh has ended and its results are shown.
    void refreshed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The refresh, after the record from the caches when the screen opened
    // before they were read (`cachesFirst`).
    ui::ViewTask startLoad(bool cachesFirst);
    QCoro::Task<void> showCachedData();
    void askForAnnouncement();
    void showData();
    void showWeek();
    void arrange();

    Callbacks m_callbacks;
    DashboardData m_dashboardData;
    std::optional<LeaderboardResult> m_weeklyLeaderboard;
    std::optional<StudyJournalEntryModel> m_todayJournal;
    int m_selectedWeekDayIndex = 0;
    int m_refreshCount = 0;
    bool m_wide = false;
    bool m_arranged = false;

    ui::PageColumn* m_page = nullptr;
    ui::PullToRefresh* m_pull = nullptr;
    QWidget* m_pair = nullptr;
    QBoxLayout* m_pairRow = nullptr;
    QWidget* m_bottomGap = nullptr;
    home::HeroGreetingCard* m_hero = nullptr;
    home::StartStudyingCard* m_start = nullptr;
    home::TodaySummaryCard* m_summary = nullptr;
    HomeTodoCard* m_todo = nullptr;
    home::ThisWeekCard* m_week = nullptr;
    home::StudyToolsSection* m_tools = nullptr;
    home::WeeklyLeaderboardCard* m_leaderboard = nullptr;
    home::DailyJournalCard* m_journal = nullptr;
};
