// The frame's layout decisions as tables of window sizes.
#include "shell/frame_layout.h"

#include "core/screen_catalogue.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

using shell::frameLayout;
using shell::WindowMetrics;

// Feeds window sizes to the layout functions and compares the results with tables of expected
// numbers; no widget is built. The window() helper makes the available size equal to the full
// size, so a test about a strip taken from the screen changes the available fields afterwards. The
// first tests go through frameLayout, which gathers the wide or narrow choice, the bars, the top
// bar and the rail in one result. The later ones call the functions for the bottom bar, the
// floating button and the drawer directly. Several tables share numbers, so a changed bar height
// has to be changed in more than one of them.
WindowMetrics window(qreal w, qreal h, qreal bottomInset = 0, qreal keyboard = 0) {
    WindowMetrics m;
    m.width = w;
    m.height = h;
    m.availableWidth = w;
    m.availableHeight = h;
    m.bottomInset = bottomInset;
    m.keyboardInset = keyboard;
    return m;
}

// Wide needs a width of at least 720 and a shortest side of at least 600, so 720x600 is wide while
// 719x1000 and 1000x599 are not. Landscape means wider than high, which leaves the square 379x379
// out. Compact begins below a width of 380.
TEST(FrameLayout, ChoosesWideOrNarrowByWindowSize) {
    struct Case {
        qreal w, h;
        bool wide, landscape, compact;
    };
    const Case cases[] = {
        {1280, 720, true, true, false},    // shortest side 720
        {1280, 590, false, true, false},   // shortest side under 600
        {700, 900, false, false, false},   // available width under 720
        {370, 800, false, false, true},
        {900, 500, false, true, false},    // shortest side 500
        {720, 600, true, true, false},     // exactly on every threshold
        {719, 1000, false, false, false},
        {1000, 599, false, true, false},
        {379, 379, false, false, true},
        {380, 800, false, false, false},
    };
    for (const Case& c : cases) {
        const auto f = frameLayout(window(c.w, c.h), navigation::kTimer);
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(f.wide, c.wide);
        EXPECT_EQ(f.landscape, c.landscape);
        EXPECT_EQ(f.compact, c.compact);
        EXPECT_EQ(f.showBottomBar, !c.wide);
    }
}

TEST(FrameLayout, AvailableSizeAndNotANumberCount) {
    WindowMetrics m = window(1280, 720);
    // The full height stays 720, so the shortest side still passes its own test and the change
    // between 499 and 500 comes from the available height alone.
    m.availableHeight = 499;  // a status strip took the rest
    EXPECT_FALSE(frameLayout(m, 0).wide);
    m.availableHeight = 500;
    EXPECT_TRUE(frameLayout(m, 0).wide);
    m.availableWidth = 719;
    EXPECT_FALSE(frameLayout(m, 0).wide);
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    // A comparison with a NaN is false, so each argument is made one in turn to show that an
    // unknown size gives the narrow layout.
    EXPECT_FALSE(shell::isWideLayout(nan, 1280, 720));
    EXPECT_FALSE(shell::isWideLayout(720, nan, 720));
    EXPECT_FALSE(shell::isWideLayout(720, 1280, nan));
    EXPECT_FALSE(frameLayout(window(nan, 720), navigation::kHome).wide);
}

// The bar is its base height plus the bottom inset, and only the chat screen reserves room for it:
// 2 more than the bar in portrait, the same as the bar in landscape. For 370x800 with an inset of
// 10 that is 66 + 10 = 76 and a reserve of 78; for 900x500 with 8 both are 62.
TEST(FrameLayout, BarHeightsAndTheChatReserve) {
    struct Case {
        qreal w, h, inset, keyboard;
        int index;
        qreal bar, reserve;
        bool showBar;
    };
    const Case cases[] = {
        {700, 900, 0, 0, navigation::kAiCoach, 72, 74, true},
        {700, 900, 20, 0, navigation::kAiCoach, 92, 94, true},
        {700, 900, 0, 0, navigation::kTimer, 72, 0, true},
        {370, 800, 0, 0, navigation::kAiCoach, 66, 68, true},
        {370, 800, 10, 0, navigation::kAiCoach, 76, 78, true},
        {900, 500, 0, 0, navigation::kAiCoach, 54, 54, true},
        {900, 500, 8, 0, navigation::kAiCoach, 62, 62, true},
        {370, 800, 0, 300, navigation::kAiCoach, 66, 0, false},  // keyboard: no bar, no reserve
        {370, 800, 0, 300, navigation::kRevision, 66, 0, false},
        {370, 800, 0, 0, 99, 66, 0, true},    // clamped to the last slot
        {370, 800, 0, 0, -4, 66, 0, true},    // clamped to the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " index " << c.index << " inset " << c.inset);
        const auto f = frameLayout(window(c.w, c.h, c.inset, c.keyboard), c.index);
        // The height is still reported while the keyboard hides the bar, so a caller has to look
        // at showBottomBar before making room for it.
        EXPECT_EQ(f.barHeight, c.bar);
        EXPECT_EQ(f.bottomReserve, c.reserve);
        EXPECT_EQ(f.showBottomBar, c.showBar);
        EXPECT_EQ(f.bodyKeepsBottomInset, shell::clampScreenIndex(c.index) != navigation::kAiCoach);
    }
}

// Landscape decides the padding and compact the icon and text sizes, so 370x300 takes 16 and 5
// from the first and a logo of 25 from the second. A wide window skips both: 1280x720 is
// landscape, yet it has the padding of 700x900.
TEST(FrameLayout, TopBarSizesByWindowClass) {
    struct Case {
        qreal w, h;
        qreal padH, padV, menu, logo, title, bell, avatar, gap;
    };
    const Case cases[] = {
        {1280, 720, 18, 10, 24, 28, 17, 22, 30, 12},  // wide: always the larger bar
        {700, 900, 18, 10, 24, 28, 17, 22, 30, 12},
        {370, 800, 12, 8, 22, 25, 15.5, 20, 28, 10},
        {900, 500, 16, 5, 22, 28, 17, 22, 30, 12},
        {370, 300, 16, 5, 22, 25, 15.5, 20, 28, 10},  // landscape and compact
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const auto t = frameLayout(window(c.w, c.h), navigation::kHome).topBar;
        EXPECT_EQ(t.paddingH, c.padH);
        EXPECT_EQ(t.paddingV, c.padV);
        EXPECT_EQ(t.menuIcon, c.menu);
        EXPECT_EQ(t.logo, c.logo);
        EXPECT_EQ(t.title, c.title);
        EXPECT_EQ(t.bell, c.bell);
        EXPECT_EQ(t.avatar, c.avatar);
        EXPECT_EQ(t.avatarGap, c.gap);
    }
}

TEST(FrameLayout, WideLayoutRailAndBody) {
    WindowMetrics m = window(1280, 720);
    m.leftInset = 6;
    const auto f = frameLayout(m, 0);
    EXPECT_EQ(f.railWidth, 90);
    EXPECT_EQ(f.bodyMaxWidth, 1200);
    EXPECT_EQ(f.bottomReserve, 0);
}

// The bar heights 72, 66 and 54 are the bases that the table of bar heights above adds its insets
// to.
TEST(BottomBarMetrics, SizesByWindowClass) {
    struct Case {
        bool compact, landscape;
        qreal bar, gap, raise, haloW, haloH, haloRaise, icon, caption, hub, hubIcon;
    };
    const Case cases[] = {
        {false, false, 72, 48, 17, 90, 36, 12, 20, 10, 54, 25},
        {true, false, 66, 40, 14, 90, 36, 12, 18, 8.5, 48, 22},
        {false, true, 54, 38, 11, 70, 28, 8, 17, 8.5, 44, 20},
        {true, true, 54, 38, 11, 70, 28, 8, 17, 8.5, 44, 20},  // landscape wins over compact
    };
    for (const Case& c : cases) {
        const auto m = shell::bottomBarMetrics(c.compact, c.landscape);
        EXPECT_EQ(m.barHeight, c.bar);
        EXPECT_EQ(m.hubGap, c.gap);
        EXPECT_EQ(m.hubRaise, c.raise);
        EXPECT_EQ(m.halo, QSizeF(c.haloW, c.haloH));
        EXPECT_EQ(m.haloRaise, c.haloRaise);
        EXPECT_EQ(m.iconSize, c.icon);
        EXPECT_EQ(m.captionSize, c.caption);
        EXPECT_EQ(m.hubDiameter, c.hub);
        EXPECT_EQ(m.hubIconSize, c.hubIcon);
    }
}

// Above a bar the gap is the height the bar takes (68 compact, 74 regular, 54 landscape), plus the
// bottom inset, plus the margin of 14 passed in. An open keyboard replaces that sum with its own
// height plus 16, so 300 gives 316 and the inset of 34 is not added. A wide window has 16 plus the
// inset.
TEST(AboveNavFab, BottomEdgeClearsTheBarKeyboardAndSafeArea) {
    struct Case {
        WindowMetrics window;
        qreal bottomGap;  // distance of the button's bottom edge from the frame's
    };
    // The frame keeps one size while the windows vary: the window's metrics choose the gap, and
    // the frame only turns it into a position. For the first row the top edge is 700 - 82 - 56 =
    // 562.
    const QSizeF frame(375, 700), fab(56, 56);
    const Case cases[] = {
        {window(375, 812), 68 + 14},
        {window(380, 812), 74 + 14},
        {window(812, 375), 54 + 14},
        {window(700, 800), 74 + 14},       // not wide: width under 720
        {window(375, 812, 34), 68 + 34 + 14},
        {window(375, 812, 34, 300), 316},  // rides 16 above the keyboard
        {window(1280, 720, 0, 300), 316},
        {window(1280, 720), 16},           // wide: no bar
        {window(1280, 720, 10), 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width << "x" << c.window.height);
        const QPointF at = ui::AboveNavFabLocation::offsetFor(c.window, frame, fab, 0, 14);
        EXPECT_DOUBLE_EQ(frame.height() - (at.y() + fab.height()), c.bottomGap);
        EXPECT_DOUBLE_EQ(at.x(), 375 - 56 - 16);
    }
    // The fourth argument moves the button further in from the right edge, here from 303 to 295.
    EXPECT_DOUBLE_EQ(ui::AboveNavFabLocation::offsetFor(window(375, 812), frame, fab, 8, 14).x(), 375 - 56 - 16 - 8);
}

// The compact drawer is the broader one, 340 against 304. Both are held to the window's width less
// 56, which matters only in the last row: 300 - 56 = 244.
TEST(DrawerSize, CompactInLandscapeOrWhenShort) {
    struct Case {
        qreal w, h;
        bool compact;
        qreal width;
    };
    const Case cases[] = {
        {800, 500, true, 340},
        {400, 550, true, 340},
        {400, 800, false, 304},
        {1280, 720, true, 340},
        {700, 900, false, 304},
        {300, 800, false, 244},  // never wider than the window less 56
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell::drawerIsCompact(c.w, c.h), c.compact) << c.w << "x" << c.h;
        EXPECT_EQ(shell::drawerWidth(c.w, c.h), c.width) << c.w << "x" << c.h;
    }
}

}  // namespace
