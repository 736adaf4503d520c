#pragma once
// The window classes of the signed-in frame as pure functions of the window,
// and where a screen's floating button sits, so that a feature's screen can
// place its button without knowing the frame:
//
//   - wide layout (rail, top bar) when the window's shortest side is at
//     least 600, the available width at least 720 and the available height
//     at least 500; otherwise the narrow layout (top bar, bottom bar with the
//     hub button over the lower edge);
//   - landscape when the window is wider than high, compact when it is less
//     than 380 wide (ui/tokens.h, Breakpoint).
//
//   auto* fab = new ui::Button(tr("New Goal"), ui::Button::Variant::Primary, page);
//   ui::AboveNavFabLocation::attach(fab);   // kept clear of the bottom bar

#include "ui/tokens.h"

#include <QPointF>
#include <QSizeF>

class QWidget;

namespace ui {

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

// Wide when all three hold; a size that is not a number fails its test.
bool isWideLayout(qreal shortestSide, qreal availableWidth, qreal availableHeight);
inline bool isLandscape(qreal width, qreal height) { return width > height; }
inline bool isCompact(qreal width) { return width < Breakpoint::kCompact; }

// The height the narrow frame keeps free above the window's lower edge for
// its bottom bar and the hub button over it: 54 in landscape, 68 compact,
// 74 otherwise.
qreal bottomBarReserve(bool compact, bool landscape);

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

}  // namespace ui
