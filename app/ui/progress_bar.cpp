/*
 * Paints a share between 0 and 1 as a rounded fill over a rounded track. setValue makes the number
 * fit to draw, and paintEvent turns it into a width through fillWidth.
 */
#include "ui/progress_bar.h"

#include "ui/app_colors.h"
#include "ui/style.h"

#include <QPainter>
#include <cmath>

namespace ui {

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(m_thickness);
    setAccessibleName(tr("Progress"));
    onThemeChange(this, [this] { update(); });
}

void ProgressBar::setValue(qreal fraction) {
    // NaN would pass through std::clamp unchanged, so values that are not finite become 0 first.
    m_value = std::isfinite(fraction) ? std::clamp<qreal>(fraction, 0, 1) : 0;
    setAccessibleDescription(QStringLiteral("%1%").arg(qRound(m_value * 100)));
    update();
}

qreal ProgressBar::fraction(qreal done, qreal total) {
    // Written as a negation so that a NaN total is caught along with zero and negative ones.
    if (!(total > 0) || !std::isfinite(done) || !std::isfinite(total)) return 0;
    return std::clamp<qreal>(done / total, 0, 1);
}

void ProgressBar::setColor(const QColor& color) {
    m_color = color;
    update();
}

QColor ProgressBar::color() const { return m_color.value_or(AppColors::primary(this)); }

void ProgressBar::setThickness(int px) {
    m_thickness = std::max(1, px);
    setFixedHeight(m_thickness);
}

QSize ProgressBar::sizeHint() const { return {120, m_thickness}; }

void ProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF track(rect());
    const qreal r = track.height() / 2;
    p.setBrush(AppColors::getProgressTrack(this));
    p.drawRoundedRect(track, r, r);
    const qreal w = fillWidth(track.width());
    if (w <= 0) return;
    p.setBrush(color());
    // The fill is at least as wide as it is high, to keep its round ends: 1% of a bar 120 wide and
    // 6 high is 1.2, drawn as 6.
    p.drawRoundedRect(QRectF(track.left(), track.top(), std::max(w, track.height()), track.height()), r, r);
}

}  // namespace ui
