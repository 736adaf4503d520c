#include "ui/field_frame.h"

#include "ui/app_colors.h"
#include "ui/box_painter.h"
#include "ui/icon.h"
#include "ui/label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace ui {

FieldParts buildFieldParts(QWidget* field, const QString& label, const QString& prefixIcon) {
    FieldParts parts{};
    parts.column = new QVBoxLayout(field);
    parts.column->setContentsMargins(0, 0, 0, 0);
    parts.column->setSpacing(6);
    if (!label.isEmpty()) {
        parts.label = new Label(label, TextStyles::Label, field);
        parts.label->setRole(AppColors::Role::TextSecondary);
        parts.column->addWidget(parts.label);
    }
    parts.frame = new FieldFrame(field);
    parts.row = new QHBoxLayout(parts.frame);
    parts.row->setSpacing(10);
    if (!prefixIcon.isEmpty()) {
        parts.prefix = new Icon(prefixIcon, 20, parts.frame);
        parts.prefix->setRole(AppColors::Role::TextMuted);
        parts.row->addWidget(parts.prefix);
    }
    parts.column->addWidget(parts.frame);
    return parts;
}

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
        d.borderColor = QColor::fromRgba(AppColors::danger);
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
