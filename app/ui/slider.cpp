/*
 * Draws a horizontal slider and turns pointer positions into stepped values; range, value and
 * pressed state live in QAbstractSlider. valueAt() maps an x to a value for press and drag,
 * positionOf() maps a value back to an x for painting, and both measure along trackRect(), so the
 * thumb lands where the pointer put it. A left press sets m_dragging, and move and release act on
 * the drag only while it is set.
 */
#include "ui/slider.h"

#include "ui/app_colors.h"
#include "ui/style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace ui {

namespace {
constexpr qreal kThumb = 18;
constexpr qreal kTrack = 4;
constexpr qreal kInset = 18;  // room for the thumb's halo at the ends
}  // namespace

Slider::Slider(QWidget* parent) : QAbstractSlider(parent) {
    setOrientation(Qt::Horizontal);
    // StrongFocus comes by Tab or click but not by wheel; with WheelFocus a scroll over the slider
    // would focus it, and wheelEvent() would then keep the wheel from the page.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setPageStep(10);
    connect(this, &QAbstractSlider::rangeChanged, this, qOverload<>(&QWidget::update));
    onThemeChange(this, [this] { update(); });
}

void Slider::setStep(int step) {
    step = std::max(1, step);
    setSingleStep(step);
    setPageStep(step * 10);
}

void Slider::setColor(const QColor& color) {
    m_color = color;
    update();
}

QColor Slider::color() const { return m_color.value_or(AppColors::primary(this)); }

QSize Slider::sizeHint() const { return {200, 38}; }
QSize Slider::minimumSizeHint() const { return {int(2 * kInset + kThumb), 38}; }

QRectF Slider::trackRect() const {
    return QRectF(kInset, (height() - kTrack) / 2.0, std::max<qreal>(0, width() - 2 * kInset), kTrack);
}

qreal Slider::positionOf(int v) const {
    const QRectF track = trackRect();
    const int span = maximum() - minimum();
    // An empty range puts the thumb at the left end instead of dividing by zero.
    const qreal f = span > 0 ? qreal(v - minimum()) / span : 0;
    return track.left() + f * track.width();
}

int Slider::valueAt(qreal x) const {
    const QRectF track = trackRect();
    const int span = maximum() - minimum();
    if (span <= 0 || track.width() <= 0) return minimum();
    const qreal f = std::clamp<qreal>((x - track.left()) / track.width(), 0, 1);
    const int step = std::max(1, singleStep());
    // At 200 px wide the track runs from 18 to 182. With 0 to 100 in steps of 10, x = 59 gives f =
    // 41 / 164 = 0.25, so 2.5 steps, rounded to 3: the value 30.
    const qreal steps = std::round(f * span / step);
    // Rounding can pass the end: 0 to 10 in steps of 4 gives 2.5 steps at the right end, so 3 and
    // 12, cut back to 10.
    return std::clamp(minimum() + int(steps) * step, minimum(), maximum());
}

void Slider::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QAbstractSlider::mousePressEvent(e);
    m_ring.pointerPressed(this);
    m_dragging = true;
    // Comes before setValue(), so that the jump to the pressed point is also reported as
    // sliderMoved.
    setSliderDown(true);
    setValue(valueAt(e->position().x()));
    e->accept();
    update();
}

void Slider::mouseMoveEvent(QMouseEvent* e) {
    if (!m_dragging) return QAbstractSlider::mouseMoveEvent(e);
    setValue(valueAt(e->position().x()));
    e->accept();
}

void Slider::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_dragging) return QAbstractSlider::mouseReleaseEvent(e);
    m_dragging = false;
    setSliderDown(false);
    e->accept();
    update();
}

void Slider::wheelEvent(QWheelEvent* e) {
    // Without focus the wheel belongs to the page around it.
    if (!hasFocus()) {
        e->ignore();
        return;
    }
    QAbstractSlider::wheelEvent(e);
}

void Slider::focusInEvent(QFocusEvent* e) {
    m_ring.focusIn(e);
    QAbstractSlider::focusInEvent(e);
}

bool Slider::event(QEvent* e) {
    if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave) update();
    return QAbstractSlider::event(e);
}

void Slider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.45);
    const QRectF track = trackRect();
    const qreal x = positionOf(value());
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::getProgressTrack(this));
    p.drawRoundedRect(track, kTrack / 2, kTrack / 2);
    p.setBrush(color());
    p.drawRoundedRect(QRectF(track.left(), track.top(), x - track.left(), track.height()), kTrack / 2, kTrack / 2);
    const QPointF centre(x, height() / 2.0);
    const bool hover = underMouse() && isEnabled();
    if (hover || isSliderDown()) {
        QColor halo = color();
        halo.setAlphaF(isSliderDown() ? 0.22 : 0.12);
        p.setBrush(halo);
        // The radius is 15 hovered and 17 pressed, within kInset (18) at the ends and half the 38
        // px height (19); a larger halo would be cut off at the widget's edge.
        const qreal r = kThumb / 2 + (isSliderDown() ? 8 : 6);
        p.drawEllipse(centre, r, r);
    }
    if (m_ring.visible(this)) {
        p.setPen(QPen(AppColors::primary(this), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, kThumb / 2 + 5, kThumb / 2 + 5);
        p.setPen(Qt::NoPen);
    }
    // The thumb: the colour with a ring of the surface it sits on.
    p.setBrush(AppColors::getCardSurface(this));
    p.drawEllipse(centre, kThumb / 2, kThumb / 2);
    p.setBrush(color());
    p.drawEllipse(centre, kThumb / 2 - 2.5, kThumb / 2 - 2.5);
}

}  // namespace ui
