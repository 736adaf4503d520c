/*
 * Sweeps a light band over a child widget without showing the child itself. The child sits on a
 * hidden stage and is rendered into an image when the dirty flag is set or the pixel size changes.
 * Each tick of the controller asks for a repaint, and paintEvent() recolours the requested areas
 * in a second buffer before copying them to the screen. The last painted sweep position links the
 * two steps, since the next tick must also clean up where the band was.
 */
#include "ui/shimmer_effect.h"

#include "ui/app_colors.h"
#include "ui/animation.h"
#include "ui/style.h"

#include <QEvent>
#include <QPaintEvent>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace ui {

ShimmerEffect::ShimmerEffect(QWidget* child, int durationMs, QWidget* parent) : QWidget(parent), m_child(child) {
    setObjectName(QStringLiteral("shimmerEffect"));
    // The child is laid out on a hidden stage and only ever drawn into an image.
    m_stage = new QWidget(this);
    m_stage->setObjectName(QStringLiteral("shimmerStage"));
    m_stage->hide();
    if (m_child) {
        // Reparenting hands ownership of the child to the stage and also hides it. The show() that
        // follows clears that state, while the hidden stage still keeps the child off the screen.
        m_child->setParent(m_stage);
        m_child->show();
        m_child->installEventFilter(this);
    }
    m_controller = new AnimationController(durationMs, this);
    connect(m_controller, &AnimationController::valueChanged, this, [this] {
        // Only where the band was and now is changes.
        const qreal v = m_controller->value();
        // A full repaint is needed when the image is out of date or nothing has been painted at
        // this size. Otherwise the old band is taken from the last painted position, not the last
        // tick, so ticks merged into one paint leave no trace behind.
        if (m_dirty || m_paintedValue < 0) {
            update();
        } else {
            update(bandRect(m_paintedValue).united(bandRect(v)));
        }
    });
    onThemeChange(this, [this] {
        // The child's own colours may differ in the new theme, so its image has to be rendered
        // again.
        m_dirty = true;
        update();
    });
}

qreal ShimmerEffect::value() const { return m_controller->value(); }
void ShimmerEffect::setValue(qreal v) { m_controller->setValue(v); }

std::array<qreal, 3> ShimmerEffect::stops(qreal v) {
    // Near the ends the band is cut off by clamping: v = 0.1 gives 0, 0.1 and 0.4.
    return {std::clamp<qreal>(v - 0.3, 0, 1), std::clamp<qreal>(v, 0, 1), std::clamp<qreal>(v + 0.3, 0, 1)};
}

QColor ShimmerEffect::baseColor(bool dark) { return dark ? QColor::fromRgba(0xFF131826) : QColor::fromRgba(0xFFE2E8F0); }

QColor ShimmerEffect::highlightColor(bool dark) {
    return dark ? AppColors::withOpacity(0xFF1A2234, 0.85) : AppColors::withOpacity(QColor(Qt::white), 0.95);
}

QSize ShimmerEffect::sizeHint() const { return m_child ? m_child->sizeHint() : QSize(); }
QSize ShimmerEffect::minimumSizeHint() const { return m_child ? m_child->minimumSizeHint() : QSize(); }
bool ShimmerEffect::hasHeightForWidth() const { return m_child && m_child->hasHeightForWidth(); }
// Qt uses -1 for a widget whose height does not depend on its width.
int ShimmerEffect::heightForWidth(int width) const { return m_child ? m_child->heightForWidth(width) : -1; }

// Lays the child out at this widget's size and renders it in device pixels: 200 x 100 at a ratio
// of 1.5 becomes 300 x 150. Without a child the image stays transparent.
void ShimmerEffect::renderChild() {
    m_dirty = false;
    const qreal dpr = devicePixelRatioF();
    m_childImage = QImage((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    m_childImage.setDevicePixelRatio(dpr);
    m_childImage.fill(Qt::transparent);
    if (!m_child || size().isEmpty()) return;
    m_stage->resize(size());
    m_child->resize(size());
    // DrawChildren without DrawWindowBackground leaves the gaps between shapes transparent, which
    // paintArea() relies on to keep the band out of them.
    m_child->render(&m_childImage, QPoint(), QRegion(), QWidget::DrawChildren);
}

QLinearGradient ShimmerEffect::gradient(qreal v) const {
    const bool dark = AppColors::isDark(this);
    const QRectF box(QPointF(0, 0), QSizeF(size()));
    // Maps -1 to 1 onto the box's edges with 0 at its centre. The ends at -1.5 and 1.5 therefore
    // lie a quarter of the width outside it.
    auto at = [&box](qreal ax, qreal ay) {
        return QPointF(box.center().x() + ax * box.width() / 2, box.center().y() + ay * box.height() / 2);
    };
    QLinearGradient g(at(-1.5, -0.3), at(1.5, 0.3));
    const auto s = stops(v);
    g.setColorAt(s[0], baseColor(dark));
    // Stops clamped to the same position replace one another, the later call winning, so the order
    // of these three calls matters at the ends of the sweep.
    g.setColorAt(s[1], highlightColor(dark));
    g.setColorAt(s[2], baseColor(dark));
    return g;
}

QRect ShimmerEffect::bandRect(qreal v) const {
    // The gradient runs along D from P0; the band is where its parameter t
    // lies between the outer stops. Outside it the colour is the base one.
    const qreal w = width(), h = height();
    if (w <= 0 || h <= 0) return {};
    // Start point and direction repeat the line built in gradient() and must change together with
    // it, or the repainted area would miss part of the band.
    const QPointF p0(w / 2 - 0.75 * w, h / 2 - 0.15 * h);
    const QPointF d(1.5 * w, 0.3 * h);
    const qreal len2 = d.x() * d.x() + d.y() * d.y();
    const auto s = stops(v);
    // x of parameter t on the row y.
    auto xAt = [&](qreal t, qreal y) { return p0.x() + (t * len2 - (y - p0.y()) * d.y()) / d.x(); };
    const qreal left = std::min(xAt(s[0], 0), xAt(s[0], h));
    const qreal right = std::max(xAt(s[2], 0), xAt(s[2], h));
    // The band is slanted, so its extremes on the top and bottom rows are used, with 2 px to
    // spare. For 200 x 100 at v = 0.5 the edges are about 4.1 and 195.9, giving x from 2 to 198
    // over the full height.
    return QRect(QPoint(int(std::floor(left)) - 2, 0), QPoint(int(std::ceil(right)) + 2, height() - 1))
        .intersected(rect());
}

void ShimmerEffect::ensureChildImage() {
    const qreal dpr = devicePixelRatioF();
    // Comparing device pixels catches a resize as well as a move to a screen with another pixel
    // ratio.
    if (m_dirty || m_childImage.size() != (QSizeF(size()) * dpr).toSize()) renderChild();
    if (m_frame.size() != m_childImage.size()) {
        m_frame = QImage(m_childImage.size(), QImage::Format_ARGB32_Premultiplied);
        m_frame.setDevicePixelRatio(dpr);
    }
}

// Needs ensureChildImage() to have run, so that both buffers have the same size. Areas are in
// widget coordinates, while the source rectangle is in device pixels.
void ShimmerEffect::paintArea(QPainter& target, const QRect& area, qreal v) {
    if (area.isEmpty() || m_childImage.isNull()) return;
    const qreal dpr = m_childImage.devicePixelRatio();
    const QRectF pixels(QPointF(area.topLeft()) * dpr, QSizeF(area.size()) * dpr);
    {
        // The child's shapes in the area, recoloured in place: the buffer is
        // kept between frames, nothing is allocated per paint.
        QPainter p(&m_frame);
        // Source mode overwrites the last frame, transparent pixels included; normal blending
        // would pile frames up. SourceAtop then lays the gradient on while keeping the child's
        // alpha.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QRectF(area), m_childImage, pixels);
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        p.fillRect(area, gradient(v));
    }
    target.drawImage(QRectF(area), m_frame, pixels);
}

QImage ShimmerEffect::frame(qreal v) {
    ensureChildImage();
    QImage out(m_childImage.size(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(m_childImage.devicePixelRatio());
    // A widget without area gives a null image, which cannot be painted on.
    if (out.isNull()) return out;
    out.fill(Qt::transparent);
    QPainter p(&out);
    paintArea(p, rect(), v);
    return out;
}

void ShimmerEffect::paintEvent(QPaintEvent* event) {
    ensureChildImage();
    const qreal v = m_controller->value();
    QPainter p(this);
    for (const QRect& area : event->region()) paintArea(p, area, v);
    m_paintedValue = v;
}

void ShimmerEffect::resizeEvent(QResizeEvent*) {
    m_dirty = true;
    // Makes the next tick repaint the whole widget, as the old band position belongs to another
    // size.
    m_paintedValue = -1;
}

// The sweep runs between show and hide, so a hidden placeholder costs no ticks.
void ShimmerEffect::showEvent(QShowEvent*) { m_controller->repeat(); }
void ShimmerEffect::hideEvent(QHideEvent*) { m_controller->stop(); }

bool ShimmerEffect::eventFilter(QObject* watched, QEvent* event) {
    // The child is off screen, so a change in its layout has to be passed on by hand: render
    // again, report new size hints and repaint.
    if (watched == m_child && event->type() == QEvent::LayoutRequest) {
        m_dirty = true;
        updateGeometry();
        update();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace ui
