/*
 * Paints a circle holding either a loaded picture or an initial, choosing between them on each
 * paint by asking the shared picture cache, so no loading state is stored here. The setters store
 * values and schedule a repaint; the cache's loaded signal and theme changes schedule one too. The
 * diameter is fixed at construction, while the widget's own size also depends on whether a glow
 * was asked for.
 */
#include "ui/avatar.h"

#include "ui/app_colors.h"
#include "ui/box_painter.h"
#include "ui/network_image.h"
#include "ui/style.h"
#include "ui/text_styles.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {
// The glow's room around the circle, its blur and strength; the initial's
// size as a share of the diameter.
constexpr int kGlowRoom = 12;
constexpr qreal kGlowBlur = 10;
constexpr qreal kGlowOpacity = 0.45;
constexpr qreal kInitialShare = 0.4;
}  // namespace

Avatar::Avatar(int diameter, QWidget* parent) : QWidget(parent), m_diameter(diameter) {
    setFixedSize(sizeHint());
    connect(&NetworkImages::instance(), &NetworkImages::loaded, this, [this](const QString& url, bool) {
        // The cache is shared, so addresses asked for by others arrive here too; only a match
        // repaints.
        if (url == m_url) update();
    });
    ui::onThemeChange(this, [this] { update(); });
}

void Avatar::setPerson(const QString& initial, const QString& pictureUrl) {
    m_initial = initial;
    m_url = pictureUrl.trimmed();
    // The address is stored first, so a loaded signal raised during this call would already match.
    if (!m_url.isEmpty()) NetworkImages::instance().request(m_url);
    update();
}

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
    const int extra = m_glow ? kGlowRoom : 0;
    // A diameter of 44 with a glow gives 56, which leaves 6 px on each side of the circle.
    return {m_diameter + extra, m_diameter + extra};
}

void Avatar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF circle((width() - m_diameter) / 2.0, (height() - m_diameter) / 2.0, m_diameter, m_diameter);
    // A default QColor is invalid, so without setRing neither ring nor glow is drawn.
    const bool ringed = m_ring.isValid() && m_ring.alpha() > 0;
    if (m_glow && ringed) {
        paintShadow(p, circle, CornerRadii::all(m_diameter / 2.0),
                    BoxShadow{AppColors::withOpacity(m_ring, kGlowOpacity), QPointF(0, 0), kGlowBlur, 0});
    }
    const QRectF inner = circle.adjusted(m_ringWidth, m_ringWidth, -m_ringWidth, -m_ringWidth);
    QPainterPath clip;
    clip.addEllipse(inner);
    const QImage image = m_url.isEmpty() ? QImage() : NetworkImages::instance().image(m_url);
    if (!image.isNull()) {
        p.save();
        p.setClipPath(clip);
        // Fills the circle and crops the rest: a 200x100 picture in a 40x40 circle becomes 80x40,
        // losing 20 at each side.
        const QSizeF scaled = QSizeF(image.size()).scaled(inner.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(inner.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), image);
        p.restore();
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::getCardSurfaceLight(this));
        p.drawEllipse(inner);
        p.setFont(fitFont(m_diameter * kInitialShare, 800));
        p.setPen(m_initialColor.isValid() ? m_initialColor : AppColors::getTextPrimary(this));
        p.drawText(inner, Qt::AlignCenter, m_initial);
    }
    if (m_ringWidth > 0 && ringed) {
        p.setPen(QPen(m_ring, m_ringWidth));
        p.setBrush(Qt::NoBrush);
        // A pen straddles its path, so half the width inwards puts the ring's outer edge on the
        // circle.
        p.drawEllipse(circle.adjusted(m_ringWidth / 2, m_ringWidth / 2, -m_ringWidth / 2, -m_ringWidth / 2));
    }
}

}  // namespace ui
