/*
 * Maps a screen index to its fixed table row, its key and a newly built widget. The table serves
 * both the keys and the placeholder titles, while the switch in the factory decides which indexes
 * get a real screen. Callbacks come in with the request and are passed on to the screens that take
 * them.
 */
#include "core/navigation_screens.h"

#include "shell/notifications_screen.h"
#include "shell/profile_screen.h"
#include "shell/screen_placeholder.h"
#include "shell/wallet_screen.h"
#include "timer/pip_timer_overlay.h"
#include "timer/session_history_screen.h"
#include "timer/timer_screen.h"

#include <algorithm>
#include <array>

namespace navigation {

namespace {

// Rows are found by position, not by their index field, so the two must agree: a row put in the
// middle would shift the key and title of every later screen. The number of rows is fixed by
// kScreenCount.
constexpr std::array<Slot, kScreenCount> kSlots{{
    {0, "HomeDashboardScreen", "dash_", "Home", false},
    {1, "TimerScreen", "timer_", "Focus Timer", false},
    {2, "TimetableScreen", "timetable_", "Timetable", false},
    {3, "AIChatScreen", "aichat_", "AI Study Coach", false},
    {4, "SubjectJournalScreen", "subject_", "Syllabus Tracker", false},
    {5, "RevisionScreen", "revision_", "Revision Tracker", false},
    {6, "StatisticsScreen", "stats_", "Statistics", false},
    {7, "ProfileScreen", "profile_", "Profile", false},
    {8, "SessionHistoryScreen", "sessions_", "Session History", false},
    {9, "ExamCountdownScreen", "exams_", "Exam Countdowns", false},
    {10, "StudyJournalScreen", "journal_", "Study Journal", false},
    {11, "HabitsScreen", "habits_", "Habits", false},
    {12, "TutorialsScreen", "tutorials_", "Tutorials", false},
    {13, "LeaderboardScreen", "leaderboard_", "Leaderboard", true},
    {14, "NotificationsScreen", "notifications_", "Notifications", true},
    {15, "GoalsScreen", "goals_", "Study Goals", true},
    {16, "NotesScreen", "notes_", "Notes", true},
    {17, "MockDashboardScreen", "mocks_", "Mock Dashboard", true},
    {18, "ErrorAnalysisScreen", "errors_", "Error Analysis", true},
    {19, "WeakTopicsScreen", "weak_", "Weak Topics", true},
    {20, "FlashcardsScreen", "flashcards_", "Flashcards", true},
    {21, "FormulaSheetsScreen", "formulas_", "Formula Sheets", true},
    {22, "CurrentAffairsScreen", "currentaffairs_", "Current Affairs", true},
    {23, "DoubtsScreen", "doubts_", "Doubts", true},
    {24, "ExamNotificationsScreen", "examalerts_", "Exam Notices", true},
    {25, "", "unused_", "", false},
    {26, "WalletScreen", "wallet_", "Wallet & Referrals", true},
}};

}  // namespace

// An index outside the table takes the nearest end: -3 gives row 0 and 40 gives row 26.
const Slot& slot(int index) { return kSlots[std::clamp(index, 0, kScreenCount - 1)]; }

QString keyFor(int index, int epoch, const std::optional<QString>& timerMode) {
    const QString prefix = QString::fromLatin1(slot(index).keyPrefix);
    // With epoch 3, index 7 gives "profile_3", while the timer gives "timer_default_3" without a
    // mode. A new mode therefore means a new key even within one epoch.
    if (index == kTimer) {
        return prefix + timerMode.value_or(QStringLiteral("default")) + QLatin1Char('_') + QString::number(epoch);
    }
    return prefix + QString::number(epoch);
}

QWidget* buildNavigationScreen(const ScreenRequest& request) {
    // Clamped as in slot(), so the switch and the table row speak of the same screen.
    const int index = std::clamp(request.index, 0, kScreenCount - 1);
    const Callbacks& cb = request.callbacks;
    const Slot& s = slot(index);
    switch (index) {
    // Screens register here as they are built, each with the arguments of its
    // slot: 0 onViewStats, onNavigate, onStartTimer; 1 onNavigate and
    // request.timerMode; 8 and 9 onNavigate; 13 to 24 and 26 onBack.
    case kTimer:
        // Without a requested mode the timer gets a null string, not the word "default" that its
        // key uses.
        return new TimerScreen(cb.onNavigate, request.timerMode.value_or(QString()));
    case 7:
        return new ProfileScreen;
    case 8:
        return new SessionHistoryScreen(cb.onNavigate);
    case 14:
        return new NotificationsScreen(cb.onBack);
    case 26:
        return new WalletScreen(cb.onBack);
    case kUnused:
        return new QWidget;
    default:
        // Index 13 has hasBack set and gets onBack; index 2 does not and gets an empty function.
        // The widget has no parent yet, so the caller must take it over.
        return new ScreenPlaceholder(QString::fromUtf8(s.title), s.hasBack ? cb.onBack : std::function<void()>());
    }
}

QWidget* buildPipOverlay() { return new PipTimerOverlay; }

}  // namespace navigation
