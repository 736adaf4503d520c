#pragma once
// The sizes of the signed-in frame as pure functions of the window, so the
// layout decisions can be checked without a window:
//
//   - the window classes of the kit (ui/window_class.h): wide (rail, top
//     bar, body at most 1200 wide) or narrow (top bar, bottom bar with the
//     hub button over the lower edge), landscape, compact;
//   - the top bar's, bottom bar's, hub button's and drawer's sizes by class.

#include "ui/window_class.h"

#include <QSizeF>

namespace shell {

// The window classes and the floating button's place live in the kit
// (ui/window_class.h); the frame reads them under the same names.
using ui::isCompact;
using ui::isLandscape;
using ui::isWideLayout;
using ui::WindowMetrics;

inline constexpr qreal kBodyMaxWidth = 1200;
inline constexpr qreal kRailWidth = 84;

struct TopBarMetrics {
    qreal paddingH = 18;
    qreal paddingV = 10;
    qreal menuIcon = 24;
    qreal logo = 28;
    qreal title = 17;
    qreal bell = 22;
    qreal avatar = 30;
    qreal avatarGap = 12;
};
TopBarMetrics topBarMetrics(bool compact, bool landscape);

struct BottomBarMetrics {
    qreal barHeight;        // above the bottom inset
    qreal reservedHeight;   // what the frame keeps free on the AI chat screen
    qreal hubGap;           // width kept for the hub button between the items
    qreal hubRaise;         // the hub button's top above the bar's top edge
    QSizeF halo;            // the glow box behind the hub button
    qreal haloRaise;        // the halo's top above the bar's top edge
    qreal iconSize;
    qreal captionSize;
    QSizeF pillPadding;     // horizontal, vertical
    qreal itemPaddingV;
    qreal hubDiameter;
    qreal hubIconSize;
};
BottomBarMetrics bottomBarMetrics(bool compact, bool landscape);

struct FrameLayout {
    bool wide = false;
    bool landscape = false;
    bool compact = false;
    qreal shortestSide = 0;
    TopBarMetrics topBar;
    // Narrow layout only.
    bool showBottomBar = false;
    qreal barHeight = 0;        // the bar's own height including the bottom inset
    qreal bottomReserve = 0;    // distance between the body's bottom and the frame's
    bool bodyKeepsBottomInset = true;
    // Wide layout only.
    qreal railWidth = 0;
    qreal bodyMaxWidth = 0;
};
FrameLayout frameLayout(const WindowMetrics& window, int currentIndex);

// The index the frame shows for a requested one.
int clampScreenIndex(int index);

// The drawer: compact in landscape or below 560 high; 340 wide then,
// otherwise the standard drawer width (304, never more than the window
// less 56).
bool drawerIsCompact(qreal width, qreal height);
qreal drawerWidth(qreal width, qreal height);

}  // namespace shell
