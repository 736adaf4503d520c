/*
 * Holds the navigation's screen table as compile-time data and answers lookups in it by slot
 * number. A row's position in the table is its slot, so screenRow() is a plain array access, and a
 * static_assert stops the build when position and slot disagree. keyFor() goes through screenRow()
 * and so shares its clamping. To add a screen, give it a slot constant, raise kScreenCount and put
 * its row at that same position. The texts are views of string literals, so rows own no memory and
 * stay valid for the whole run.
 */
#include "core/screen_catalogue.h"

#include <algorithm>
#include <array>

namespace navigation {

namespace {

using namespace Qt::Literals::StringLiterals;

// An empty optional: the screen is built without a back callback. Slots 0 to 12 and the unused
// slot 25 have it.
constexpr std::optional<int> kNoBack;
// Holds the value 0, since kHome is 0, so a reader must test whether the optional is set, not
// whether its number is non-zero. Slots 13 to 24 and the wallet at 26 use it.
constexpr std::optional<int> kBackHome = kHome;

// One row per slot, in slot order; the title of a screen still to come is
// the label of the drawer tile that opens it.
constexpr std::array<ScreenRow, kScreenCount> kRows{{
    // slot, screen, key prefix, mode in key, title, drawer label, icon, flag, back
    {kHome, "HomeDashboardScreen"_L1, "dash_"_L1, false, "Home"_L1, "Dashboard"_L1, "grid_view"_L1, ""_L1, kNoBack},
    {kTimer, "TimerScreen"_L1, "timer_"_L1, true, "Focus Timer"_L1, "Focus Timer"_L1, "timer"_L1, "focus_timer"_L1,
     kNoBack},
    {kTimetable, "TimetableScreen"_L1, "timetable_"_L1, false, "Timetable"_L1, "Timetable"_L1, "calendar_month"_L1,
     "timetable"_L1, kNoBack},
    // The drawer reaches the coach through its "Study Playlists" tile.
    {kAiCoach, "AIChatScreen"_L1, "aichat_"_L1, false, "AI Study Coach"_L1, ""_L1, "auto_awesome"_L1, ""_L1, kNoBack},
    {kSyllabus, "SubjectJournalScreen"_L1, "subject_"_L1, false, "Syllabus Tracker"_L1, "Syllabus Tracker"_L1,
     "checklist"_L1, "syllabus_tracker"_L1, kNoBack},
    {kRevision, "RevisionScreen"_L1, "revision_"_L1, false, "Revision Tracker"_L1, "Revision Tracker"_L1,
     "replay_circle_filled"_L1, "revision_tracker"_L1, kNoBack},
    {kStatistics, "StatisticsScreen"_L1, "stats_"_L1, false, "Statistics"_L1, "Study Analytics"_L1, "trending_up"_L1,
     "analytics"_L1, kNoBack},
    {kProfile, "ProfileScreen"_L1, "profile_"_L1, false, "Profile"_L1, "Profile & Settings"_L1, "manage_accounts"_L1,
     ""_L1, kNoBack},
    {kSessionHistory, "SessionHistoryScreen"_L1, "sessions_"_L1, false, "Session History"_L1, "Session History"_L1,
     "history"_L1, "session_history"_L1, kNoBack},
    {kExamCountdowns, "ExamCountdownScreen"_L1, "exams_"_L1, false, "Exam Countdowns"_L1, "Exam Countdowns"_L1,
     "school"_L1, "exam_countdown"_L1, kNoBack},
    {kStudyJournal, "StudyJournalScreen"_L1, "journal_"_L1, false, "Study Journal"_L1, "Study Journal"_L1,
     "edit_note"_L1, "journal"_L1, kNoBack},
    {kHabits, "HabitsScreen"_L1, "habits_"_L1, false, "Habit Tracker"_L1, "Habit Tracker"_L1, "check_circle"_L1,
     "habit_tracker"_L1, kNoBack},
    {kTutorials, "TutorialsScreen"_L1, "tutorials_"_L1, false, "Tutorials & Guides"_L1, "Tutorials & Guides"_L1,
     "play_circle"_L1, "tutorials"_L1, kNoBack},
    {kLeaderboard, "LeaderboardScreen"_L1, "leaderboard_"_L1, false, "Leaderboard"_L1, "Hall of Fame"_L1,
     "emoji_events"_L1, "hall_of_fame"_L1, kBackHome},
    {kNotifications, "NotificationsScreen"_L1, "notifications_"_L1, false, "Notifications"_L1, ""_L1,
     "notifications"_L1, ""_L1, kBackHome},
    {kGoals, "GoalsScreen"_L1, "goals_"_L1, false, "Goals & Streaks"_L1, "Goals & Streaks"_L1,
     "local_fire_department"_L1, "goals"_L1, kBackHome},
    {kNotes, "NotesScreen"_L1, "notes_"_L1, false, "Notes"_L1, "Notes"_L1, "sticky_note_2"_L1, "notes"_L1, kBackHome},
    {kMockDashboard, "MockDashboardScreen"_L1, "mocks_"_L1, false, "Mock Dashboard"_L1, "Mock Dashboard"_L1,
     "grid_view"_L1, ""_L1, kBackHome},
    {kErrorAnalysis, "ErrorAnalysisScreen"_L1, "errors_"_L1, false, "Error Analysis Matrix"_L1,
     "Error Analysis Matrix"_L1, "grid_view"_L1, "error_matrix"_L1, kBackHome},
    {kWeakTopics, "WeakTopicsScreen"_L1, "weak_"_L1, false, "Weak Topics Drill"_L1, "Weak Topics Drill"_L1,
     "warning_amber"_L1, "weak_topics"_L1, kBackHome},
    {kFlashcards, "FlashcardsScreen"_L1, "flashcards_"_L1, false, "Smart Flashcards"_L1, "Smart Flashcards"_L1,
     "flip"_L1, "flashcards"_L1, kBackHome},
    {kFormulaSheets, "FormulaSheetsScreen"_L1, "formulas_"_L1, false, "Quick Formula Sheets"_L1,
     "Quick Formula Sheets"_L1, "functions"_L1, "formula_sheets"_L1, kBackHome},
    {kCurrentAffairs, "CurrentAffairsScreen"_L1, "currentaffairs_"_L1, false, "Current Affairs & Quiz"_L1,
     "Current Affairs & Quiz"_L1, "newspaper"_L1, "current_affairs"_L1, kBackHome},
    {kDoubts, "DoubtsScreen"_L1, "doubts_"_L1, false, "Doubt Solver Community"_L1, "Doubt Solver Community"_L1,
     "forum"_L1, "doubts"_L1, kBackHome},
    {kExamNotices, "ExamNotificationsScreen"_L1, "examalerts_"_L1, false, "Official Exam Alerts"_L1,
     "Official Exam Alerts"_L1, "campaign"_L1, "exam_alerts"_L1, kBackHome},
    {kUnused, ""_L1, "unused_"_L1, false, ""_L1, ""_L1, ""_L1, ""_L1, kNoBack},
    {kWallet, "WalletScreen"_L1, "wallet_"_L1, false, "Wallet & Referrals"_L1, "Wallet & Referrals"_L1,
     "account_balance_wallet"_L1, "wallet"_L1, kBackHome},
}};

// Swapping the timer and timetable rows makes kRows[1].slot 2, and the loop fails at i = 1. A
// missing last row is caught as well: the array fills the gap with a default row whose slot is 0,
// which is not 26.
constexpr bool rowsInSlotOrder() {
    for (int i = 0; i < kScreenCount; ++i) {
        if (kRows[static_cast<size_t>(i)].slot != i) return false;
    }
    return true;
}
// Evaluated while compiling, so it costs nothing at run time. Without it a misplaced row would
// silently give one screen the title, key and flag of another.
static_assert(rowsInSlotOrder(), "every row sits at its own slot");

}  // namespace

// A slot outside the table gives the nearest end instead of reading past the array: -3 returns the
// home row and 40 the wallet row. Callers that must tell a bad slot apart use isSlot() first. The
// reference points to static data and never dangles.
const ScreenRow& screenRow(int slot) { return kRows[static_cast<size_t>(std::clamp(slot, 0, kScreenCount - 1))]; }

std::span<const ScreenRow> screenRows() { return kRows; }

// A different epoch gives a different key for the same slot: kHome is "dash_3" at epoch 3 and
// "dash_4" at epoch 4. An out-of-range slot takes the prefix of the clamped row.
QString keyFor(int slot, int epoch, const std::optional<QString>& mode) {
    const ScreenRow& row = screenRow(slot);
    QString key = row.keyPrefix;
    // Only the timer row sets this. At epoch 3 it gives "timer_default_3" without a mode and
    // "timer_pomodoro_3" for mode "pomodoro". An empty but present mode is not replaced by the
    // default and gives "timer__3".
    if (row.modeInKey) key += mode.value_or(QStringLiteral("default")) + QLatin1Char('_');
    return key + QString::number(epoch);
}

}  // namespace navigation
