#pragma once
// The screens of the main navigation: a fixed index of 27 slots, named here
// once, with one row each of what the rest of the application knows about a
// screen: its view, the key it is built under, its title, its drawer tile
// (label, icon, feature flag) and where its back callback leads. Data only:
// the slot registry of the ui (filled by the shell and the features), the
// drawer, the home's tool tiles, the link tables and the tests read it. A
// feature adds no slot here; it registers its screen builder and skeleton
// against its row.

#include <QLatin1String>
#include <QString>
#include <optional>
#include <span>

namespace navigation {

// The slots of the index, by screen.
inline constexpr int kHome = 0;
inline constexpr int kTimer = 1;
inline constexpr int kTimetable = 2;
inline constexpr int kAiCoach = 3;
inline constexpr int kSyllabus = 4;
inline constexpr int kRevision = 5;
inline constexpr int kStatistics = 6;
inline constexpr int kProfile = 7;
inline constexpr int kSessionHistory = 8;
inline constexpr int kExamCountdowns = 9;
inline constexpr int kStudyJournal = 10;
inline constexpr int kHabits = 11;
inline constexpr int kTutorials = 12;
inline constexpr int kLeaderboard = 13;
inline constexpr int kNotifications = 14;
inline constexpr int kGoals = 15;
inline constexpr int kNotes = 16;
inline constexpr int kMockDashboard = 17;
inline constexpr int kErrorAnalysis = 18;
inline constexpr int kWeakTopics = 19;
inline constexpr int kFlashcards = 20;
inline constexpr int kFormulaSheets = 21;
inline constexpr int kCurrentAffairs = 22;
inline constexpr int kDoubts = 23;
inline constexpr int kExamNotices = 24;
inline constexpr int kUnused = 25;  // an empty view that nothing selects
inline constexpr int kWallet = 26;
inline constexpr int kScreenCount = 27;

struct ScreenRow {
    int slot = 0;
    QLatin1String screen;     // the view's name; empty for the unused slot
    QLatin1String keyPrefix;  // the key is the prefix followed by the epoch
    bool modeInKey = false;   // the key is prefix + (mode or "default") + "_" + epoch
    QLatin1String title;      // the screen's name, as a placeholder shows it
    QLatin1String drawerLabel;  // its drawer tile; empty: no tile of its own
    QLatin1String icon;         // a Material icon name (the drawer tile's)
    QLatin1String flag;         // the feature flag that shows its tiles; empty: none
    std::optional<int> back;    // what its back callback selects; none: built without one
};

// Whether `slot` addresses a screen of the index.
constexpr bool isSlot(int slot) { return slot >= 0 && slot < kScreenCount; }

// The row of `slot`, clamped into the index (as the frame clamps it).
const ScreenRow& screenRow(int slot);
// Every row, in slot order.
std::span<const ScreenRow> screenRows();

// The key of the screen built in `slot` at `epoch`; `mode` counts only for a
// row whose key carries it.
QString keyFor(int slot, int epoch, const std::optional<QString>& mode = std::nullopt);

}  // namespace navigation
