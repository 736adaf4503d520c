#include "ui/focus_ring.h"

#include "ui/app_colors.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QPainter>
#include <QWidget>

namespace ui {

namespace {

// The widget that had the focus before the change now being made: Qt says
// who gets the focus (the focus-in event) before it says who lost it. The
// watch starts with the first control that carries a ring, from the focus
// as it stands then.
QPointer<QWidget>& lastFocus() {
    static QPointer<QWidget> widget;
    static bool watching = false;
    if (!watching) {
        if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
            watching = true;
            widget = QApplication::focusWidget();
            QObject::connect(app, &QApplication::focusChanged, app, [](QWidget*, QWidget* now) { widget = now; });
        }
    }
    return widget;
}

}  // namespace

FocusRingState::FocusRingState() { lastFocus(); }

void FocusRingState::focusIn(const QFocusEvent* event) {
    const QWidget* before = lastFocus();
    switch (event->reason()) {
    case Qt::MouseFocusReason: m_fromKeyboard = false; break;
    // The window coming back or a popup closing returns focus as it was.
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason: break;
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
        // Qt moves the focus on "as by Tab" when the widget that had it is
        // hidden or taken out (a list rebuilt, a layout rearranged on a
        // resize): that move came from no key, and shows no ring.
        m_fromKeyboard = !(before && !before->isVisible());
        break;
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
