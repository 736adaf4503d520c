/*
 * Turns the feature flags and the current mode into the plain data the drawer lists. Constant
 * tables pair a screen index with a tint; tileFor completes each pair from the screen catalogue,
 * and enabled drops the tiles whose flag the lookup denies. drawerModel runs the tables through
 * these steps, first for the mode's tiles, then for the sections. It keeps no state between calls,
 * so a change of flags or mode needs a new call.
 */
#include "shell/drawer_model.h"

#include "core/screen_catalogue.h"

namespace shell {

namespace {

using namespace navigation;

// One tile: a screen's drawer label, icon and flag, in the drawer's tint.
struct Tile {
    int screen;
    ColorRole tint;
};

// The study tools, in the drawer's order.
constexpr Tile kStudyTools[] = {
    {kTimer, ColorRole::Red},          {kSessionHistory, ColorRole::Violet}, {kTimetable, ColorRole::Amber},
    {kExamCountdowns, ColorRole::Indigo}, {kGoals, ColorRole::Orange},          {kStudyJournal, ColorRole::Pink},
    {kStatistics, ColorRole::Emerald},     {kSyllabus, ColorRole::Teal},       {kRevision, ColorRole::Sky},
    {kHabits, ColorRole::Green},         {kNotes, ColorRole::Yellow},          {kLeaderboard, ColorRole::Gold},
};

// Mock mode: its first tile, then its tools.
constexpr Tile kMockFirst{kMockDashboard, ColorRole::Amber};
constexpr Tile kMockTools[] = {{kErrorAnalysis, ColorRole::Red}, {kWeakTopics, ColorRole::Amber}};

constexpr Tile kStudyFirst{kHome, ColorRole::Accent};
constexpr Tile kVault[] = {
    {kFlashcards, ColorRole::Cyan}, {kFormulaSheets, ColorRole::Indigo}, {kCurrentAffairs, ColorRole::Sky},
    {kDoubts, ColorRole::Emerald},     {kExamNotices, ColorRole::Orange},
};
constexpr Tile kGrowth[] = {{kWallet, ColorRole::Green}};
constexpr Tile kProfileTile{kProfile, ColorRole::Slate};

DrawerTileSpec tileFor(const Tile& tile) {
    const ScreenRow& row = screenRow(tile.screen);
    return {row.drawerLabel, row.flag, tile.screen, row.icon, tile.tint};
}

// The first tile and the profile tile are always listed and never badged.
DrawerTileSpec fixedTile(const Tile& tile) {
    DrawerTileSpec out = tileFor(tile);
    // With the flag empty the tile carries nothing to test or badge, whatever flag its catalogue
    // row names.
    out.flag.clear();
    return out;
}

template <size_t N>
QList<DrawerTileSpec> tilesFor(const Tile (&tiles)[N]) {
    QList<DrawerTileSpec> out;
    for (const Tile& t : tiles) out.append(tileFor(t));
    return out;
}

QList<DrawerTileSpec> enabled(const QList<DrawerTileSpec>& tiles, const FlagLookup& isEnabled) {
    QList<DrawerTileSpec> out;
    for (const DrawerTileSpec& t : tiles) {
        if (isEnabled(t.flag)) out.append(t);
    }
    return out;
}

}  // namespace

DrawerTileSpec profileTile() { return fixedTile(kProfileTile); }

// Reads the same tables the drawer lists, so a tool added to kMockTools counts here without
// another change.
bool drawerStartsInMockMode(int currentIndex) {
    if (currentIndex == kMockFirst.screen) return true;
    for (const Tile& t : kMockTools) {
        if (t.screen == currentIndex) return true;
    }
    return false;
}

DrawerModel drawerModel(const FlagLookup& isEnabled, bool isMockMode) {
    DrawerModel m;
    m.studyToolsEnabled = isEnabled(QStringLiteral("study_tools"));
    m.mockAnalysisEnabled = isEnabled(QStringLiteral("mock_analysis"));
    m.showModeSwitcher = m.studyToolsEnabled || m.mockAnalysisEnabled;
    // A correction is set only when exactly one mode is allowed and the caller is in the other
    // one. With study tools off, mock analysis on and isMockMode false it becomes true, yet this
    // model is still built for study mode: the home tile first and no mode tiles. With both flags
    // on or both off it stays empty.
    if (!m.studyToolsEnabled && m.mockAnalysisEnabled && !isMockMode) m.correctedMockMode = true;
    if (m.studyToolsEnabled && !m.mockAnalysisEnabled && isMockMode) m.correctedMockMode = false;

    m.firstTile = fixedTile(isMockMode ? kMockFirst : kStudyFirst);
    if (!isMockMode && m.studyToolsEnabled) m.modeTiles = enabled(tilesFor(kStudyTools), isEnabled);
    if (isMockMode && m.mockAnalysisEnabled) m.modeTiles = enabled(tilesFor(kMockTools), isEnabled);

    if (isEnabled(QStringLiteral("learning_media"))) {
        // "Study Playlists" has no screen of its own: it opens the study coach.
        const DrawerTileSpec playlists{"Study Playlists", "playlists", kAiCoach, "headphones", ColorRole::Violet};
        const auto tiles = enabled({tileFor({kTutorials, ColorRole::Red}), playlists}, isEnabled);
        // A section whose tiles are all switched off is left out, so a listed section has at least
        // one tile.
        if (!tiles.isEmpty())
            m.sections.append({"learning", "LEARNING & MEDIA", "play_circle_outline", ColorRole::Red, tiles});
    }
    if (isEnabled(QStringLiteral("academic_vault"))) {
        const auto tiles = enabled(tilesFor(kVault), isEnabled);
        if (!tiles.isEmpty()) m.sections.append({"vault", "ACADEMIC VAULT", "folder_special", ColorRole::Amber, tiles});
    }
    {
        // No flag covers this section as a whole: the wallet tile's own flag decides whether it
        // appears.
        const auto tiles = enabled(tilesFor(kGrowth), isEnabled);
        if (!tiles.isEmpty()) m.sections.append({"growth", "GROWTH & REWARDS", QString(), ColorRole::Green, tiles});
    }
    return m;
}

}  // namespace shell
