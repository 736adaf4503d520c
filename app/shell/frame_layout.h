#pragma once
// The sizes of the signed-in frame as pure functions of the window, so the
// layout decisions can be checked without a window:
//
//   - wide layout (rail, top bar, body at most 1200 wide) when the window's
//     shortest side is at least 600, the available width at least 720 and the
//     available height at least 500; otherwise the narrow layout (top bar,
//     bottom bar with the hub button over the lower edge);
//   - landscape when the window is wider than high, compact when it is less
//     than 380 wide;
//   - the top bar's, bottom bar's, hub button's and drawer's sizes by class;
//   - where a screen's floating button sits above the bottom bar.

#include <QPointF>
#include <QSizeF>

class QWidget;

namespace shell {

// The window's logical size, what the frame's parent allows it, and the
// system insets (0 on the desktop: no notch, no on-screen keyboard).
struct WindowMetrics {
    qreal width = 0;
    qreal height = 0;
    qreal availableWidth = 0;
    qreal availableHeight = 0;
    qreal leftInset = 0;
    qreal bottomInset = 0;
    qreal keyboardInset = 0;

    // The metrics of the window that holds `widget`; the available size is
    // the widget's own.
    static WindowMetrics of(const QWidget* widget);
};

inline constexpr qreal kBodyMaxWidth = 1200;
inline constexpr qreal kRailWidth = 84;

// Wide when all three hold; a size that is not a number fails its test.
bool isWideLayout(qreal shortestSide, qreal availableWidth, qreal availableHeight);
inline bool isLandscape(qreal width, qreal height) { return width > height; }
inline bool isCompact(qreal width) { return width < 380; }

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

// Places a screen's floating button clear of the bottom bar, the keyboard
// and the safe areas (the goals, notes, mock dashboard and doubts screens).
class AboveNavFabLocation {
public:
    explicit AboveNavFabLocation(const QWidget* context, qreal gap = 14) : m_context(context), m_gap(gap) {}

    // Top-left corner of a `fab`-sized button in a `frame`-sized screen
    // whose minimum right inset is `rightInset`.
    QPointF getOffset(QSizeF frame, QSizeF fab, qreal rightInset = 0) const;
    static QPointF offsetFor(const WindowMetrics& window, QSizeF frame, QSizeF fab, qreal rightInset, qreal gap);

    // Keeps `fab` at its place in its parent whenever the parent resizes.
    static void attach(QWidget* fab, qreal gap = 14);

private:
    const QWidget* m_context;
    qreal m_gap;
};

}  // namespace shell
