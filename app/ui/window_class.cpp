/*
 * Works out where a floating button goes and keeps it there. Window and widget sizes are read into
 * metrics, from which the layout class picks a bottom distance, and the button's top-left corner
 * is measured back from the frame's lower right. An attached button gets a helper object that
 * repeats this on its parent's resize and show events.
 */
#include "ui/window_class.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace ui {

WindowMetrics WindowMetrics::of(const QWidget* widget) {
    WindowMetrics m;
    // Without a widget every size stays 0, which counts as narrow, compact and not landscape.
    if (!widget) return m;
    const QWidget* window = widget->window();
    m.width = window->width();
    m.height = window->height();
    m.availableWidth = widget->width();
    m.availableHeight = widget->height();
    return m;
}

bool isWideLayout(qreal shortestSide, qreal availableWidth, qreal availableHeight) {
    // Comparisons with NaN are false, so a size that is not a number fails.
    return shortestSide >= Breakpoint::kFrameShortestSide && availableWidth >= Breakpoint::kFrameWidth &&
           availableHeight >= Breakpoint::kFrameHeight;
}

qreal bottomBarReserve(bool compact, bool landscape) {
    if (landscape) return 54;
    return compact ? 68 : 74;
}

// For a 400 by 800 window with no insets and a gap of 14, bottom is 74 + 0 + 14 = 88, so a 40 high
// button in a 700 high frame gets y = 700 - 40 - 88 = 572.
QPointF AboveNavFabLocation::offsetFor(const WindowMetrics& w, QSizeF frame, QSizeF fab, qreal rightInset, qreal gap) {
    const bool wide = isWideLayout(std::min(w.width, w.height), w.width, w.height);
    qreal bottom;
    // Tested first, so an open keyboard overrides both layouts and no bar height is added.
    if (w.keyboardInset > 0) {
        bottom = w.keyboardInset + Space::inset;
    } else if (wide) {
        bottom = w.bottomInset + Space::inset;
    } else {
        // The frame's reserved heights (68 and 74), not the bar's own (66 and 72).
        bottom = bottomBarReserve(isCompact(w.width), isLandscape(w.width, w.height)) + w.bottomInset + gap;
    }
    return {frame.width() - fab.width() - Space::inset - rightInset, frame.height() - fab.height() - bottom};
}

QPointF AboveNavFabLocation::getOffset(QSizeF frame, QSizeF fab, qreal rightInset) const {
    return offsetFor(WindowMetrics::of(m_context), frame, fab, rightInset, m_gap);
}

namespace {

class FabPlacer : public QObject {
public:
    // Being the button's child, the placer is deleted with it, which also ends the event filter.
    FabPlacer(QWidget* fab, qreal gap) : QObject(fab), m_fab(fab), m_gap(gap) {
        if (QWidget* parent = fab->parentWidget()) parent->installEventFilter(this);
        place();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The parent already has its new size when the resize event arrives, so place() can read
        // it here.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) place();
        return QObject::eventFilter(watched, event);
    }

private:
    void place() {
        if (!m_fab || !m_fab->parentWidget()) return;
        QWidget* parent = m_fab->parentWidget();
        const QPointF at = AboveNavFabLocation(parent, m_gap).getOffset(QSizeF(parent->size()), QSizeF(m_fab->sizeHint()));
        m_fab->setGeometry(QRect(at.toPoint(), m_fab->sizeHint()));
        m_fab->raise();
    }
    QPointer<QWidget> m_fab;
    qreal m_gap;
};

}  // namespace

void AboveNavFabLocation::attach(QWidget* fab, qreal gap) {
    if (fab) new FabPlacer(fab, gap);
}

}  // namespace ui
