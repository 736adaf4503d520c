/*
 * Builds the common skeleton of a form field and paints its box. buildFieldParts stacks an
 * optional label over a frame and hands the pieces back for the field to fill. The frame stores
 * focus, edit hint and focus colour, asks its owner about errors through hasError, and works out
 * the border from these at each paint.
 */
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
    // Value-initialised so that label and prefix are null when their strings are empty.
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

void FieldFrame::setFocusColor(const QColor& color) {
    m_focusColor = color;
    update();
}

QColor FieldFrame::focusColor() const { return m_focusColor.isValid() ? m_focusColor : AppColors::primary(this); }

void FieldFrame::setEditHint(bool on) {
    m_editHint = on;
    update();
}

QColor FieldFrame::borderColor() const {
    // The order is the priority: error, then focus, then edit hint. paintEvent picks the width in
    // the same order (1.5, 1.5, 1.2, otherwise 1), so change both together.
    if (hasError && hasError()) return QColor::fromRgba(AppColors::danger);
    if (m_focused) return focusColor();
    if (m_editHint && isEnabled()) return AppColors::withOpacity(focusColor(), 0.55);
    return AppColors::getCardBorder(this);
}

void FieldFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    BoxDecoration d;
    d.color = AppColors::getCardSurfaceLight(this);
    d.radius = CornerRadii::all(12);
    d.borderColor = borderColor();
    d.borderWidth = (hasError && hasError()) || m_focused ? 1.5 : (m_editHint && isEnabled() ? 1.2 : 1);
    if (!isEnabled()) p.setOpacity(0.6);
    paintBoxBody(p, QRectF(rect()), d);
}

}  // namespace ui
