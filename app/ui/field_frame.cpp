#include "ui/field_frame.h"

#include "core/app_colors.h"
#include "ui/box_painter.h"

#include <QEvent>
#include <QPainter>

namespace ui {

void FieldFrame::followFocus(const QEvent* event) {
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) return;
    m_focused = event->type() == QEvent::FocusIn;
    update();
}

void FieldFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    BoxDecoration d;
    d.color = AppColors::getCardSurfaceLight(this);
    d.radius = CornerRadii::all(12);
    if (hasError && hasError()) {
        d.borderColor = QColor::fromRgba(AppColors::failure);
        d.borderWidth = 1.5;
    } else if (m_focused) {
        d.borderColor = AppColors::primary(this);
        d.borderWidth = 1.5;
    } else {
        d.borderColor = AppColors::getCardBorder(this);
        d.borderWidth = 1;
    }
    if (!isEnabled()) p.setOpacity(0.6);
    paintBoxBody(p, QRectF(rect()), d);
}

}  // namespace ui
