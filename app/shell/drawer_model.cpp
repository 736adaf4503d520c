#include "shell/drawer_model.h"

namespace shell {

namespace {

const QList<DrawerTileSpec>& studyTools() {
    static const QList<DrawerTileSpec> tiles = {
        {"Focus Timer", "focus_timer", 1, "timer", 0xFFEF4444},
        {"Session History", "session_history", 8, "history", 0xFF8B5CF6},
        {"Timetable", "timetable", 2, "calendar_month", 0xFFF59E0B},
        {"Exam Countdowns", "exam_countdown", 9, "school", 0xFF6366F1},
        {"Goals & Streaks", "goals", 15, "local_fire_department", 0xFFF97316},
        {"Study Journal", "journal", 10, "edit_note", 0xFFEC4899},
        {"Study Analytics", "analytics", 6, "trending_up", 0xFF10B981},
        {"Syllabus Tracker", "syllabus_tracker", 4, "checklist", 0xFF14B8A6},
        {"Revision Tracker", "revision_tracker", 5, "replay_circle_filled", 0xFF0EA5E9},
        {"Habit Tracker", "habit_tracker", 11, "check_circle", 0xFF22C55E},
        {"Notes", "notes", 16, "sticky_note_2", 0xFFEAB308},
        {"Hall of Fame", "hall_of_fame", 13, "emoji_events", 0xFFFACC15},
    };
    return tiles;
}

const QList<DrawerTileSpec>& mockTools() {
    static const QList<DrawerTileSpec> tiles = {
        {"Error Analysis Matrix", "error_matrix", 18, "grid_view", 0xFFEF4444},
        {"Weak Topics Drill", "weak_topics", 19, "warning_amber", 0xFFF59E0B},
    };
    return tiles;
}

QList<DrawerTileSpec> enabled(const QList<DrawerTileSpec>& tiles, const FlagLookup& isEnabled) {
    QList<DrawerTileSpec> out;
    for (const DrawerTileSpec& t : tiles) {
        if (isEnabled(t.flag)) out.append(t);
    }
    return out;
}

}  // namespace

DrawerTileSpec profileTile() { return {"Profile & Settings", QString(), 7, "manage_accounts", 0xFF94A3B8}; }

bool drawerStartsInMockMode(int currentIndex) { return currentIndex == 17 || currentIndex == 18 || currentIndex == 19; }

DrawerModel drawerModel(const FlagLookup& isEnabled, bool isMockMode) {
    DrawerModel m;
    m.studyToolsEnabled = isEnabled(QStringLiteral("study_tools"));
    m.mockAnalysisEnabled = isEnabled(QStringLiteral("mock_analysis"));
    m.showModeSwitcher = m.studyToolsEnabled || m.mockAnalysisEnabled;
    if (!m.studyToolsEnabled && m.mockAnalysisEnabled && !isMockMode) m.correctedMockMode = true;
    if (m.studyToolsEnabled && !m.mockAnalysisEnabled && isMockMode) m.correctedMockMode = false;

    m.firstTile = isMockMode ? DrawerTileSpec{"Mock Dashboard", QString(), 17, "grid_view", 0xFFF59E0B}
                             : DrawerTileSpec{"Dashboard", QString(), 0, "grid_view", 0xFF38BDF8};
    if (!isMockMode && m.studyToolsEnabled) m.modeTiles = enabled(studyTools(), isEnabled);
    if (isMockMode && m.mockAnalysisEnabled) m.modeTiles = enabled(mockTools(), isEnabled);

    if (isEnabled(QStringLiteral("learning_media"))) {
        // "Study Playlists" has no screen of its own: it opens the study coach.
        const auto tiles = enabled({{"Tutorials & Guides", "tutorials", 12, "play_circle", 0xFFEF4444},
                                    {"Study Playlists", "playlists", 3, "headphones", 0xFF8B5CF6}},
                                   isEnabled);
        if (!tiles.isEmpty())
            m.sections.append({"learning", "LEARNING & MEDIA", "play_circle_outline", 0xFFEF4444, tiles});
    }
    if (isEnabled(QStringLiteral("academic_vault"))) {
        const auto tiles = enabled({{"Smart Flashcards", "flashcards", 20, "flip", 0xFF06B6D4},
                                    {"Quick Formula Sheets", "formula_sheets", 21, "functions", 0xFF6366F1},
                                    {"Current Affairs & Quiz", "current_affairs", 22, "newspaper", 0xFF0EA5E9},
                                    {"Doubt Solver Community", "doubts", 23, "forum", 0xFF10B981},
                                    {"Official Exam Alerts", "exam_alerts", 24, "campaign", 0xFFF97316}},
                                   isEnabled);
        if (!tiles.isEmpty()) m.sections.append({"vault", "ACADEMIC VAULT", "folder_special", 0xFFF59E0B, tiles});
    }
    {
        const auto tiles = enabled({{"Wallet & Referrals", "wallet", 26, "account_balance_wallet", 0xFF22C55E}}, isEnabled);
        if (!tiles.isEmpty()) m.sections.append({"growth", "GROWTH & REWARDS", QString(), 0xFF22C55E, tiles});
    }
    return m;
}

}  // namespace shell
