#include "shell/drawer_model.h"

#include "core/screen_catalogue.h"

namespace shell {

namespace {

using namespace navigation;

// One tile: a screen's drawer label, icon and flag, in the drawer's accent.
struct Tile {
    int screen;
    QRgb accent;
};

// The study tools, in the drawer's order.
constexpr Tile kStudyTools[] = {
    {kTimer, 0xFFEF4444},          {kSessionHistory, 0xFF8B5CF6}, {kTimetable, 0xFFF59E0B},
    {kExamCountdowns, 0xFF6366F1}, {kGoals, 0xFFF97316},          {kStudyJournal, 0xFFEC4899},
    {kStatistics, 0xFF10B981},     {kSyllabus, 0xFF14B8A6},       {kRevision, 0xFF0EA5E9},
    {kHabits, 0xFF22C55E},         {kNotes, 0xFFEAB308},          {kLeaderboard, 0xFFFACC15},
};

// Mock mode: its first tile, then its tools.
constexpr Tile kMockFirst{kMockDashboard, 0xFFF59E0B};
constexpr Tile kMockTools[] = {{kErrorAnalysis, 0xFFEF4444}, {kWeakTopics, 0xFFF59E0B}};

constexpr Tile kStudyFirst{kHome, 0xFF38BDF8};
constexpr Tile kVault[] = {
    {kFlashcards, 0xFF06B6D4}, {kFormulaSheets, 0xFF6366F1}, {kCurrentAffairs, 0xFF0EA5E9},
    {kDoubts, 0xFF10B981},     {kExamNotices, 0xFFF97316},
};
constexpr Tile kGrowth[] = {{kWallet, 0xFF22C55E}};
constexpr Tile kProfileTile{kProfile, 0xFF94A3B8};

DrawerTileSpec spec(const Tile& tile) {
    const ScreenRow& row = screenRow(tile.screen);
    return {row.drawerLabel, row.flag, tile.screen, row.icon, tile.accent};
}

// The first tile and the profile tile are always listed and never badged.
DrawerTileSpec fixedSpec(const Tile& tile) {
    DrawerTileSpec out = spec(tile);
    out.flag.clear();
    return out;
}

template <size_t N>
QList<DrawerTileSpec> specs(const Tile (&tiles)[N]) {
    QList<DrawerTileSpec> out;
    for (const Tile& t : tiles) out.append(spec(t));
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

DrawerTileSpec profileTile() { return fixedSpec(kProfileTile); }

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
    if (!m.studyToolsEnabled && m.mockAnalysisEnabled && !isMockMode) m.correctedMockMode = true;
    if (m.studyToolsEnabled && !m.mockAnalysisEnabled && isMockMode) m.correctedMockMode = false;

    m.firstTile = fixedSpec(isMockMode ? kMockFirst : kStudyFirst);
    if (!isMockMode && m.studyToolsEnabled) m.modeTiles = enabled(specs(kStudyTools), isEnabled);
    if (isMockMode && m.mockAnalysisEnabled) m.modeTiles = enabled(specs(kMockTools), isEnabled);

    if (isEnabled(QStringLiteral("learning_media"))) {
        // "Study Playlists" has no screen of its own: it opens the study coach.
        const DrawerTileSpec playlists{"Study Playlists", "playlists", kAiCoach, "headphones", 0xFF8B5CF6};
        const auto tiles = enabled({spec({kTutorials, 0xFFEF4444}), playlists}, isEnabled);
        if (!tiles.isEmpty())
            m.sections.append({"learning", "LEARNING & MEDIA", "play_circle_outline", 0xFFEF4444, tiles});
    }
    if (isEnabled(QStringLiteral("academic_vault"))) {
        const auto tiles = enabled(specs(kVault), isEnabled);
        if (!tiles.isEmpty()) m.sections.append({"vault", "ACADEMIC VAULT", "folder_special", 0xFFF59E0B, tiles});
    }
    {
        const auto tiles = enabled(specs(kGrowth), isEnabled);
        if (!tiles.isEmpty()) m.sections.append({"growth", "GROWTH & REWARDS", QString(), 0xFF22C55E, tiles});
    }
    return m;
}

}  // namespace shell
