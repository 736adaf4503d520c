/*
 * Draws a line as a plain widget: the orientation fixed at construction decides which dimension
 * setThickness pins, and each paint looks the colour up again, so a theme change needs only a
 * repaint.
 */
#include "ui/divider.h"

#include "ui/app_colors.h"
#include "ui/style.h"

#include <QPainter>

namespace ui {

Divider::Divider(QWidget* parent) : Divider(Qt::Horizontal, parent) {}

Divider::Divider(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), m_orientation(orientation) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setThickness(1);
    onThemeChange(this, [this] { update(); });
}

void Divider::setOpacity(qreal opacity) {
    m_opacity = std::clamp<qreal>(opacity, 0, 1);
    update();
}

void Divider::setThickness(int px) {
    // A zero or negative request still gives one pixel, so the widget keeps an extent to fill.
    px = std::max(1, px);
    if (m_orientation == Qt::Horizontal) {
        setFixedHeight(px);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(px);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

QColor Divider::lineColor() const { return AppColors::withOpacity(AppColors::getCardBorder(this), m_opacity); }

void Divider::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), lineColor()); }

}  // namespace ui
