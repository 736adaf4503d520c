#pragma once
// Focus rings show where the keyboard is. A control keeps a FocusRingState,
// feeds it its focus-in and mouse-press events, and paints the ring only
// while it has focus that did not come from the pointer: reached by Tab,
// by a shortcut, or moved there by a helper (a form focusing its first
// faulty field). A click never leaves a ring behind.
//
//   void focusInEvent(QFocusEvent* e) override { m_ring.focusIn(e); QWidget::focusInEvent(e); }
//   void mousePressEvent(QMouseEvent* e) override { m_ring.pointerPressed(this); ... }
//   // in paintEvent
//   if (m_ring.visible(this)) ui::paintFocusRing(p, rect, radius, this);

#include <QRectF>

class QFocusEvent;
class QPainter;
class QWidget;

namespace ui {

class FocusRingState {
public:
    FocusRingState();
    void focusIn(const QFocusEvent* event);
    // A press of the pointer on the control hides the ring until the
    // keyboard brings focus back.
    void pointerPressed(QWidget* widget);
    // A key that moves inside the control (an arrow in a grid) shows the
    // ring also when focus first came from a click.
    void keyboardUsed(QWidget* widget);
    bool visible(const QWidget* widget) const;

private:
    bool m_fromKeyboard = false;
};

// A 2-pixel ring in the primary colour just inside `rect`.
void paintFocusRing(QPainter& p, const QRectF& rect, qreal radius, const QWidget* widget);

}  // namespace ui
