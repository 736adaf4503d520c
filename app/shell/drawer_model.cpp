#include "shell/drawer_model.h"

namespace shell {

namespace {

const QList<DrawerTileSpec>& studyTools() {
    static const QList<DrawerTileSpec> tiles = {
        {"Focus Timer", "focus_timer", 1, "timer", ColorRole::Red},
        {"Session History", "session_history", 8, "history", ColorRole::Violet},
        {"Timetable", "timetable", 2, "calendar_month", ColorRole::Amber},
        {"Exam Countdowns", "exam_countdown", 9, "school", ColorRole::Indigo},
        {"Goals & Streaks", "goals", 15, "local_fire_department", ColorRole::Orange},
        {"Study Journal", "journal", 10, "edit_note", ColorRole::Pink},
        {"Study Analytics", "analytics", 6, "trending_up", ColorRole::Emerald},
        {"Syllabus Tracker", "syllabus_tracker", 4, "checklist", ColorRole::Teal},
        {"Revision Tracker", "revision_tracker", 5, "replay_circle_filled", ColorRole::Sky},
        {"Habit Tracker", "habit_tracker", 11, "check_circle", ColorRole::Green},
        {"Notes", "notes", 16, "sticky_note_2", ColorRole::Yellow},
        {"Hall of Fame", "hall_of_fame", 13, "emoji_events", ColorRole::Gold},
    };
    return tiles;
}

const QList<DrawerTileSpec>& mockTools() {
    static const QList<DrawerTileSpec> tiles = {
        {"Error Analysis Matrix", "error_matrix", 18, "grid_view", ColorRole::Red},
        {"Weak Topics Drill", "weak_topics", 19, "warning_amber", ColorRole::Amber},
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

DrawerTileSpec profileTile() { return {"Profile & Settings", QString(), 7, "manage_accounts", ColorRole::Slate}; }

bool drawerStartsInMockMode(int currentIndex) { return currentIndex == 17 || currentIndex == 18 || currentIndex == 19; }

DrawerModel drawerModel(const FlagLookup& isEnabled, bool isMockMode) {
    DrawerModel m;
    m.studyToolsEnabled = isEnabled(QStringLiteral("study_tools"));
    m.mockAnalysisEnabled = isEnabled(QStringLiteral("mock_analysis"));
    m.showModeSwitcher = m.studyToolsEnabled || m.mockAnalysisEnabled;
    if (!m.studyToolsEnabled && m.mockAnalysisEnabled && !isMockMode) m.correctedMockMode = true;
    if (m.studyToolsEnabled && !m.mockAnalysisEnabled && isMockMode) m.correctedMockMode = false;

    m.firstTile = isMockMode ? DrawerTileSpec{"Mock Dashboard", QString(), 17, "grid_view", ColorRole::Amber}
                             : DrawerTileSpec{"Dashboard", QString(), 0, "grid_view", ColorRole::Accent};
    if (!isMockMode && m.studyToolsEnabled) m.modeTiles = enabled(studyTools(), isEnabled);
    if (isMockMode && m.mockAnalysisEnabled) m.modeTiles = enabled(mockTools(), isEnabled);

    if (isEnabled(QStringLiteral("learning_media"))) {
        // "Study Playlists" has no screen of its own: it opens the study coach.
        const auto tiles = enabled({{"Tutorials & Guides", "tutorials", 12, "play_circle", ColorRole::Red},
                                    {"Study Playlists", "playlists", 3, "headphones", ColorRole::Violet}},
                                   isEnabled);
        if (!tiles.isEmpty())
            m.sections.append({"learning", "LEARNING & MEDIA", "play_circle_outline", ColorRole::Red, tiles});
    }
    if (isEnabled(QStringLiteral("academic_vault"))) {
        const auto tiles = enabled({{"Smart Flashcards", "flashcards", 20, "flip", ColorRole::Cyan},
                                    {"Quick Formula Sheets", "formula_sheets", 21, "functions", ColorRole::Indigo},
                                    {"Current Affairs & Quiz", "current_affairs", 22, "newspaper", ColorRole::Sky},
                                    {"Doubt Solver Community", "doubts", 23, "forum", ColorRole::Emerald},
                                    {"Official Exam Alerts", "exam_alerts", 24, "campaign", ColorRole::Orange}},
                                   isEnabled);
        if (!tiles.isEmpty()) m.sections.append({"vault", "ACADEMIC VAULT", "folder_special", ColorRole::Amber, tiles});
    }
    {
        const auto tiles = enabled({{"Wallet & Referrals", "wallet", 26, "account_balance_wallet", ColorRole::Green}}, isEnabled);
        if (!tiles.isEmpty()) m.sections.append({"growth", "GROWTH & REWARDS", QString(), ColorRole::Green, tiles});
    }
    return m;
}

}  // namespace shell
