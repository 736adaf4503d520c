#include "ui/focus_ring.h"

#include "ui/app_colors.h"

#include <QFocusEvent>
#include <QPainter>
#include <QWidget>

namespace ui {

void FocusRingState::focusIn(const QFocusEvent* event) {
    switch (event->reason()) {
    case Qt::MouseFocusReason: m_fromKeyboard = false; break;
    // The window coming back or a popup closing returns focus as it was.
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason: break;
    default: m_fromKeyboard = true; break;
    }
}

void FocusRingState::pointerPressed(QWidget* widget) {
    if (!m_fromKeyboard) return;
    m_fromKeyboard = false;
    if (widget) widget->update();
}

void FocusRingState::keyboardUsed(QWidget* widget) {
    if (m_fromKeyboard) return;
    m_fromKeyboard = true;
    if (widget) widget->update();
}

bool FocusRingState::visible(const QWidget* widget) const { return m_fromKeyboard && widget && widget->hasFocus(); }

void paintFocusRing(QPainter& p, const QRectF& rect, qreal radius, const QWidget* widget) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppColors::primary(widget), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius, radius);
    p.restore();
}

}  // namespace ui
