#include "ui/shimmer_effect.h"

#include "ui/app_colors.h"
#include "ui/animation.h"
#include "ui/style.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace ui {

ShimmerEffect::ShimmerEffect(QWidget* child, int durationMs, QWidget* parent) : QWidget(parent), m_child(child) {
    setObjectName(QStringLiteral("shimmerEffect"));
    // The child is laid out on a hidden stage and only ever drawn into an image.
    m_stage = new QWidget(this);
    m_stage->setObjectName(QStringLiteral("shimmerStage"));
    m_stage->hide();
    if (m_child) {
        m_child->setParent(m_stage);
        m_child->show();
        m_child->installEventFilter(this);
    }
    m_controller = new AnimationController(durationMs, this);
    connect(m_controller, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    onThemeChange(this, [this] {
        m_dirty = true;
        update();
    });
}

qreal ShimmerEffect::value() const { return m_controller->value(); }
void ShimmerEffect::setValue(qreal v) { m_controller->setValue(v); }

std::array<qreal, 3> ShimmerEffect::stops(qreal v) {
    return {std::clamp<qreal>(v - 0.3, 0, 1), std::clamp<qreal>(v, 0, 1), std::clamp<qreal>(v + 0.3, 0, 1)};
}

QColor ShimmerEffect::baseColor(bool dark) { return dark ? QColor::fromRgba(0xFF131826) : QColor::fromRgba(0xFFE2E8F0); }

QColor ShimmerEffect::highlightColor(bool dark) {
    return dark ? AppColors::withOpacity(0xFF1A2234, 0.85) : AppColors::withOpacity(QColor(Qt::white), 0.95);
}

QSize ShimmerEffect::sizeHint() const { return m_child ? m_child->sizeHint() : QSize(); }
QSize ShimmerEffect::minimumSizeHint() const { return m_child ? m_child->minimumSizeHint() : QSize(); }
bool ShimmerEffect::hasHeightForWidth() const { return m_child && m_child->hasHeightForWidth(); }
int ShimmerEffect::heightForWidth(int width) const { return m_child ? m_child->heightForWidth(width) : -1; }

void ShimmerEffect::renderChild() {
    m_dirty = false;
    const qreal dpr = devicePixelRatioF();
    m_childImage = QImage((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    m_childImage.setDevicePixelRatio(dpr);
    m_childImage.fill(Qt::transparent);
    if (!m_child || size().isEmpty()) return;
    m_stage->resize(size());
    m_child->resize(size());
    m_child->render(&m_childImage, QPoint(), QRegion(), QWidget::DrawChildren);
}

QImage ShimmerEffect::frame(qreal v) {
    if (m_dirty || m_childImage.size() != (QSizeF(size()) * devicePixelRatioF()).toSize()) renderChild();
    QImage out = m_childImage.copy();
    out.setDevicePixelRatio(m_childImage.devicePixelRatio());
    if (out.isNull()) return out;
    const bool dark = AppColors::isDark(this);
    const QRectF box(QPointF(0, 0), QSizeF(size()));
    auto at = [&box](qreal ax, qreal ay) {
        return QPointF(box.center().x() + ax * box.width() / 2, box.center().y() + ay * box.height() / 2);
    };
    QLinearGradient g(at(-1.5, -0.3), at(1.5, 0.3));
    const auto s = stops(v);
    g.setColorAt(s[0], baseColor(dark));
    g.setColorAt(s[1], highlightColor(dark));
    g.setColorAt(s[2], baseColor(dark));
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(box, g);
    return out;
}

void ShimmerEffect::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(QPointF(0, 0), frame(m_controller->value()));
}

void ShimmerEffect::resizeEvent(QResizeEvent*) { m_dirty = true; }

void ShimmerEffect::showEvent(QShowEvent*) { m_controller->repeat(); }
void ShimmerEffect::hideEvent(QHideEvent*) { m_controller->stop(); }

bool ShimmerEffect::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_child && event->type() == QEvent::LayoutRequest) {
        m_dirty = true;
        updateGeometry();
        update();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace ui
