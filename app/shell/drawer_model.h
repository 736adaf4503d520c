#pragma once
// What the side drawer lists, worked out from the feature flags: the first
// tile, the tiles of the current mode and the collapsible sections, each tile
// present only while its own flag is on.

#include "base/color_role.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace shell {

struct DrawerTileSpec {
    QString label;
    QString flag;  // empty: no flag, always listed, never badged
    int index;     // navigation index
    QString icon;
    ColorRole tint;
};

struct DrawerSectionSpec {
    QString key;    // "learning", "vault", "growth"
    QString title;
    QString icon;   // empty for none
    ColorRole iconTint;
    QList<DrawerTileSpec> tiles;  // the enabled ones, in table order
};

struct DrawerModel {
    bool studyToolsEnabled = true;
    bool mockAnalysisEnabled = true;
    // Neither mode allowed: no switcher and the mode stays as it is.
    bool showModeSwitcher = true;
    // The mode the switcher corrects to one frame after the build, when a
    // flag forbids the current one.
    std::optional<bool> correctedMockMode;
    DrawerTileSpec firstTile;
    QList<DrawerTileSpec> modeTiles;
    QList<DrawerSectionSpec> sections;  // only sections that are shown
};

using FlagLookup = std::function<bool(const QString& name)>;

DrawerModel drawerModel(const FlagLookup& isEnabled, bool isMockMode);

// A drawer opened on the mock dashboard, error analysis or weak topics
// screen starts in mock mode.
bool drawerStartsInMockMode(int currentIndex);

// The fixed entry below the sections.
DrawerTileSpec profileTile();

}  // namespace shell
