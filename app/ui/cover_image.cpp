/*
 * Paints a picture scaled to cover the widget, cutting the overflow evenly from both sides and
 * clipping to rounded corners.
 */
#include "ui/cover_image.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

CoverImage::CoverImage(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed); }

bool CoverImage::setImageData(const QByteArray& bytes) {
    QImage image;
    const bool ok = image.loadFromData(bytes);
    // Bytes that cannot be decoded also clear the earlier picture.
    setImage(ok ? image : QImage());
    return ok;
}

void CoverImage::setImage(const QImage& image) {
    m_image = image;
    update();
}

void CoverImage::setRadius(qreal radius) {
    m_radius = radius;
    update();
}

QRectF CoverImage::sourceRect(QSizeF picture, QSizeF box) {
    if (picture.isEmpty() || box.isEmpty()) return {};
    // The larger scale leaves no bare strip. A 400x200 picture in a 100x100 box: max(0.25, 0.5) =
    // 0.5, so 200x200 of it shows, starting at x = 100. The empty check above prevents division by
    // zero.
    const qreal scale = std::max(box.width() / picture.width(), box.height() / picture.height());
    const QSizeF shown(box.width() / scale, box.height() / scale);
    return QRectF(QPointF((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2), shown);
}

void CoverImage::paintEvent(QPaintEvent*) {
    if (m_image.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.setClipPath(clip);
    p.drawImage(QRectF(rect()), m_image, sourceRect(m_image.size(), size()));
}

}  // namespace ui
