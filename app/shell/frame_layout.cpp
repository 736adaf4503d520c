/*
 * Maps window measurements to sizes, with no state and no widgets. frameLayout classifies the
 * window first, then fills either the wide fields and returns early, or the narrow ones, so the
 * fields of the layout not in use keep their defaults.
 */
#include "shell/frame_layout.h"

#include "core/screen_catalogue.h"

#include <algorithm>
#include <cmath>

namespace shell {

// Landscape decides the padding before compact does, but the logo, title and avatar follow compact
// alone: a window that is both gets padding 16 by 5 and a logo of 25.
TopBarMetrics topBarMetrics(bool compact, bool landscape) {
    TopBarMetrics t;
    if (landscape) {
        t.paddingH = 16;
        t.paddingV = 5;
    } else if (compact) {
        t.paddingH = 12;
        t.paddingV = 8;
    }
    t.menuIcon = (landscape || compact) ? 22 : 24;
    t.logo = compact ? 25 : 28;
    t.title = compact ? 15.5 : 17;
    t.bell = compact ? 20 : 22;
    t.avatar = compact ? 28 : 30;
    t.avatarGap = compact ? 10 : 12;
    return t;
}

BottomBarMetrics bottomBarMetrics(bool compact, bool landscape) {
    const qreal reserve = ui::bottomBarReserve(compact, landscape);
    if (landscape) return {54, reserve, 38, 11, {70, 28}, 8, 17, 8.5, {5, 2}, 1, 44, 20};
    if (compact) return {66, reserve, 40, 14, {90, 36}, 12, 18, 8.5, {7, 3}, 2, 48, 22};
    return {72, reserve, 48, 17, {90, 36}, 12, 20, 10, {9, 4}, 2, 54, 25};
}

FrameLayout frameLayout(const WindowMetrics& w, int currentIndex) {
    FrameLayout f;
    f.shortestSide = std::min(w.width, w.height);
    // std::min returns its first argument when a comparison with NaN fails, so a NaN height would
    // go unnoticed; this makes the result NaN for either side.
    if (std::isnan(w.width) || std::isnan(w.height)) f.shortestSide = std::nan("");
    f.wide = isWideLayout(f.shortestSide, w.availableWidth, w.availableHeight);
    f.landscape = isLandscape(w.width, w.height);
    f.compact = isCompact(w.width);
    if (f.wide) {
        // The wide layout always uses the larger top bar.
        f.topBar = topBarMetrics(false, false);
        f.railWidth = kRailWidth + w.leftInset;
        f.bodyMaxWidth = kBodyMaxWidth;
        return f;
    }
    f.topBar = topBarMetrics(f.compact, f.landscape);
    const BottomBarMetrics bar = bottomBarMetrics(f.compact, f.landscape);
    const bool keyboard = w.keyboardInset > 0;
    f.showBottomBar = !keyboard;
    f.barHeight = bar.barHeight + w.bottomInset;
    // The study coach keeps clear of the bottom bar.
    const bool chat = clampScreenIndex(currentIndex) == navigation::kAiCoach;
    // An open keyboard hides the bar, so the reserve is then 0 even on the study coach.
    f.bottomReserve = (chat && !keyboard) ? bar.reservedHeight + w.bottomInset : 0;
    f.bodyKeepsBottomInset = !chat;
    return f;
}

int clampScreenIndex(int index) { return std::clamp(index, 0, navigation::kScreenCount - 1); }

bool drawerIsCompact(qreal width, qreal height) { return isLandscape(width, height) || height < ui::Breakpoint::kShortWindow; }

// A wanted width of 304 in a window 340 wide becomes 284; under 56 the difference is negative and
// the result is 0.
qreal drawerWidth(qreal width, qreal height) {
    const qreal wanted = drawerIsCompact(width, height) ? 340 : 304;
    return std::max<qreal>(0, std::min(wanted, width - 56));
}

}  // namespace shell
