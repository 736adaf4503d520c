/*
 * Paints two small widgets by hand: a rounded text label that sizes itself to its text, and a
 * round avatar. Setters store a value and ask for a repaint, and those that change the needed size
 * also tell the layout or set the size anew. The avatar requests its picture from the shared cache
 * and draws the initial until the cache reports that address as loaded.
 */
#include "dashboard/views/home_widgets.h"

#include "dashboard/domain/home_rules.h"
#include "ui/app_colors.h"
#include "ui/box_painter.h"
#include "ui/fonts.h"
#include "ui/network_image.h"
#include "ui/style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace dashboard {

// ---------------------------------------------------------------------------
// Pill

Pill::Pill(const QString& text, QWidget* parent) : QWidget(parent), m_text(text) {
    // A layout neither stretches nor squeezes the pill, so its size follows sizeHint(). The
    // setters that change the hint must therefore call updateGeometry().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Pill::setText(const QString& text) {
    m_text = text;
    updateGeometry();
    update();
}

void Pill::setColors(const QColor& fill, const QColor& border, const QColor& text) {
    m_fill = fill;
    m_border = border;
    m_textColor = text;
    update();
}

void Pill::setTextStyle(qreal px, int weight) {
    m_px = px;
    m_weight = weight;
    updateGeometry();
    update();
}

void Pill::setPadding(int horizontal, int vertical) {
    m_padH = horizontal;
    m_padV = vertical;
    updateGeometry();
}

void Pill::setRadius(qreal radius) {
    m_radius = radius;
    update();
}

void Pill::setTappable(bool on) {
    m_tappable = on;
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// A click counts when the left button is released inside the pill, so dragging off before letting
// go cancels it.
void Pill::mouseReleaseEvent(QMouseEvent* event) {
    if (m_tappable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// Measures with the same font that paintEvent() sets and rounds up: a text 40.2 wide with a
// padding of 8 gives 41 + 16 = 57.
QSize Pill::sizeHint() const {
    const QFontMetricsF fm(ui::font(m_px, m_weight));
    return {int(std::ceil(fm.horizontalAdvance(m_text))) + 2 * m_padH, int(std::ceil(fm.height())) + 2 * m_padV};
}

void Pill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset puts the 1 px outline on whole pixels and keeps it inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A large radius ends in half circles: a pill 20 high has r 19 high, so the radius stops at
    // 9.5.
    const qreal radius = std::min(m_radius, r.height() / 2);
    p.setPen(m_border.alpha() > 0 ? QPen(m_border, 1) : Qt::NoPen);
    p.setBrush(m_fill);
    p.drawRoundedRect(r, radius, radius);
    p.setFont(ui::font(m_px, m_weight));
    p.setPen(m_textColor);
    // The one spare pixel keeps rounding from eliding a text that just fits.
    const QString shown = QFontMetrics(p.font()).elidedText(m_text, Qt::ElideRight, width() - 2 * m_padH + 1);
    p.drawText(rect(), Qt::AlignCenter, shown);
}

// ---------------------------------------------------------------------------
// Avatar

Avatar::Avatar(int diameter, QWidget* parent) : QWidget(parent), m_diameter(diameter) {
    setFixedSize(sizeHint());
    // The cache announces addresses of other avatars too, so only a match with the own one
    // repaints.
    connect(&NetworkImages::instance(), &NetworkImages::loaded, this, [this](const QString& url, bool) {
        if (url == m_url) update();
    });
}

void Avatar::setPerson(const QString& name, const std::optional<QString>& url) {
    m_initial = home::initialOf(name);
    m_url = home::isPictureAddress(url) ? url->trimmed() : QString();
    if (!m_url.isEmpty()) NetworkImages::instance().request(m_url);
    update();
}

// The glow changes the size: a diameter of 40 becomes 52, with 6 px around the circle for the
// shadow.
void Avatar::setRing(const QColor& color, qreal width, bool glow) {
    m_ring = color;
    m_ringWidth = width;
    m_glow = glow;
    setFixedSize(sizeHint());
    update();
}

void Avatar::setInitialColor(const QColor& color) {
    m_initialColor = color;
    update();
}

bool Avatar::showsPicture() const { return !m_url.isEmpty() && !NetworkImages::instance().image(m_url).isNull(); }

QSize Avatar::sizeHint() const {
    const int extra = m_glow ? 12 : 0;
    return {m_diameter + extra, m_diameter + extra};
}

void Avatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF circle((width() - m_diameter) / 2.0, (height() - m_diameter) / 2.0, m_diameter, m_diameter);
    if (m_glow && m_ring.alpha() > 0) {
        ui::paintShadow(p, circle, CornerRadii::all(m_diameter / 2.0), BoxShadow{AppColors::withOpacity(m_ring, 0.45), QPointF(0, 0), 10, 0});
    }
    const QRectF inner = circle.adjusted(m_ringWidth, m_ringWidth, -m_ringWidth, -m_ringWidth);
    QPainterPath clip;
    clip.addEllipse(inner);
    const QImage image = m_url.isEmpty() ? QImage() : NetworkImages::instance().image(m_url);
    if (!image.isNull()) {
        p.save();
        p.setClipPath(clip);
        // The picture covers the circle without distortion: 200x100 in a 40x40 circle becomes
        // 80x40, and the clip cuts 20 px off each side.
        const QSizeF scaled = QSizeF(image.size()).scaled(inner.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(inner.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), image);
        p.restore();
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::getCardSurfaceLight(this));
        p.drawEllipse(inner);
        p.setFont(ui::font(m_diameter * 0.4, 800));
        p.setPen(m_initialColor.isValid() ? m_initialColor : AppColors::getTextPrimary(this));
        p.drawText(inner, Qt::AlignCenter, m_initial);
    }
    if (m_ringWidth > 0 && m_ring.alpha() > 0) {
        p.setPen(QPen(m_ring, m_ringWidth));
        p.setBrush(Qt::NoBrush);
        // A pen paints half its width to either side of the path, so the path moves in by half the
        // ring width to keep the ring within the circle.
        p.drawEllipse(circle.adjusted(m_ringWidth / 2, m_ringWidth / 2, -m_ringWidth / 2, -m_ringWidth / 2));
    }
}

}  // namespace dashboard
