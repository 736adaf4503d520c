/*
 * Draws two ring charts, one for a single animated share and one for a set of segments, with the
 * same geometry: a centred square, a stroke of at most a quarter of it, and texts in the hole.
 * ProgressRing keeps a start share and a target, and its animation moves the arc between them.
 * DonutChart derives its arcs afresh from the segments for painting and for hit testing alike, so
 * the index in m_hover fits both as long as the arcs follow the order of the segments.
 */
#include "ui/ring_chart.h"

#include "ui/animation.h"
#include "ui/fonts.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace ui {

namespace {
// The middle texts of a ring: the main line centred, the second line under
// it, both cut to the inner width.
void paintCenter(QPainter& p, const QWidget* context, const QRectF& inner, const QString& text, const QFont& font,
                 const QColor& color, const QString& sub) {
    const QFontMetricsF fm(font);
    const QFont subFont = ChartStyle::centerSubFont();
    const QFontMetricsF subFm(subFont);
    // An empty line takes no height, so a single line sits exactly in the middle. Lines of 30 and
    // 14 make a block of 44 that starts 22 above the centre.
    const qreal total = (text.isEmpty() ? 0 : fm.height()) + (sub.isEmpty() ? 0 : subFm.height());
    qreal y = inner.center().y() - total / 2;
    if (!text.isEmpty()) {
        p.setFont(font);
        p.setPen(color);
        p.drawText(QRectF(inner.left(), y, inner.width(), fm.height()), Qt::AlignCenter | Qt::TextSingleLine,
                   fm.elidedText(text, Qt::ElideRight, inner.width()));
        y += fm.height();
    }
    if (!sub.isEmpty()) {
        p.setFont(subFont);
        p.setPen(AppColors::getTextMuted(context));
        p.drawText(QRectF(inner.left(), y, inner.width(), subFm.height()), Qt::AlignCenter | Qt::TextSingleLine,
                   subFm.elidedText(sub, Qt::ElideRight, inner.width()));
    }
}

// The square of `diameter` centred in `bounds`, shrunk to fit.
QRectF centredSquare(const QRectF& bounds, qreal diameter) {
    // Bounds can turn negative once margins are taken off a tiny widget; the size then becomes 0,
    // and the callers stop at a width of 0.
    const qreal d = std::max<qreal>(0, std::min({diameter, bounds.width(), bounds.height()}));
    return QRectF(bounds.center().x() - d / 2, bounds.center().y() - d / 2, d, d);
}

// The inner square of a ring of `stroke` drawn on `box`'s edge, for its texts.
QRectF innerText(const QRectF& box, qreal stroke) {
    // A box of 100 with a stroke of 10 leaves a hole of 80; the texts get that full height but
    // only the ringTextShare part of its width.
    const qreal inner = std::max<qreal>(0, box.width() - 2 * stroke);
    // The widest line that fits inside the circle at its middle band.
    const qreal w = inner * ChartStyle::ringTextShare;
    return QRectF(box.center().x() - w / 2, box.center().y() - inner / 2, w, inner);
}
}  // namespace

// ---------------------------------------------------------------------------
// ProgressRing

ProgressRing::ProgressRing(QWidget* parent) : ChartWidget(parent), m_anim(new AnimationController(ChartStyle::ringAnimationMs, this)) {
    setEmptyText(QStringLiteral("—"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Starts in the finished state, so nothing moves until setValue restarts the animation.
    m_anim->setValue(1);
    connect(m_anim, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
}

Arc ProgressRing::arc() const {
    if (!m_value) return ringArc(0);
    return ringArc(lerp(m_from, *m_value, transform(Curve::EaseOutCubic, m_anim->value())));
}

// Values outside 0 to 1 are clamped, and those that are not finite count as 0.
void ProgressRing::setValue(qreal value) {
    const qreal v = std::isfinite(value) ? std::clamp<qreal>(value, 0, 1) : 0;
    // Takes the share on screen now as the new start, so a change in mid-animation goes on without
    // a jump: a span of -90 degrees gives 0.25. It must be read before m_value and the animation
    // are reset, because arc() uses both.
    m_from = -arc().spanDeg / 360.0;
    m_value = v;
    m_anim->setValue(0);
    m_anim->forward();
    update();
}

// No value differs from a value of 0: without one the ring shows the empty text, with 0 it shows
// the centre texts over a bare track.
void ProgressRing::clear() {
    m_value.reset();
    m_from = 0;
    m_anim->setValue(1);
    update();
}

void ProgressRing::setDiameter(int px) {
    m_diameter = std::max(8, px);
    updateGeometry();
    update();
}

void ProgressRing::setStrokeWidth(qreal px) {
    m_stroke = std::max<qreal>(1, px);
    update();
}

void ProgressRing::setColor(const QColor& color) {
    m_color = color;
    update();
}

void ProgressRing::setTrackColor(const QColor& color) {
    m_track = color;
    update();
}

void ProgressRing::setCenterText(const QString& text) {
    m_center = text;
    update();
}

void ProgressRing::setCenterSubText(const QString& text) {
    m_sub = text;
    update();
}

// Applies to the empty text as well as to the main centre line.
void ProgressRing::setCenterTextStyle(qreal px, int weight) {
    m_centerPx = px;
    m_centerWeight = weight;
    update();
}

void ProgressRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = centredSquare(QRectF(rect()), m_diameter);
    if (box.width() <= 0) return;
    // Keeps the hole at least half as wide as the box: a stroke of 14 in a box of 40 is cut to 10.
    const qreal stroke = std::min(m_stroke, box.width() / 4);
    // A pen paints half its width on either side of the path, so the path is moved in by half the
    // stroke to keep the ring inside the box.
    const QRectF ring = box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(m_track ? *m_track : AppColors::getProgressTrack(this), stroke));
    p.drawEllipse(ring);
    const QRectF inner = innerText(box, stroke);
    if (!m_value) {
        paintCenter(p, this, inner, emptyText(), ui::font(m_centerPx, m_centerWeight), AppColors::getTextMuted(this), {});
        return;
    }
    const Arc a = arc();
    // With round caps an arc of no length could still leave a dot, so a share of 0 draws none.
    if (a.spanDeg != 0) {
        p.setPen(QPen(m_color ? *m_color : AppColors::primary(this), stroke, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree: -90 becomes -1440, and negative spans
        // run clockwise.
        p.drawArc(ring, int(std::lround(a.startDeg * 16)), int(std::lround(a.spanDeg * 16)));
    }
    paintCenter(p, this, inner, m_center, ui::font(m_centerPx, m_centerWeight), AppColors::getTextPrimary(this), m_sub);
}

QSize ProgressRing::sizeHint() const { return QSize(m_diameter, m_diameter); }
QSize ProgressRing::minimumSizeHint() const { return sizeHint(); }

// ---------------------------------------------------------------------------
// DonutChart

DonutChart::DonutChart(QWidget* parent) : ChartWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void DonutChart::setSegments(const QList<Segment>& segments) {
    m_segments = segments;
    // The hovered index survives new data while it is still in range, even if another segment now
    // has that place; otherwise the hover ends.
    if (m_hover >= m_segments.size()) m_hover = -1;
    update();
}

void DonutChart::setGapDegrees(qreal deg) {
    m_gap = deg;
    update();
}

void DonutChart::setDiameter(int px) {
    m_diameter = std::max(16, px);
    updateGeometry();
    update();
}

void DonutChart::setStrokeWidth(qreal px) {
    m_stroke = std::max<qreal>(1, px);
    update();
}

void DonutChart::setCenterText(const QString& text) {
    m_center = text;
    update();
}

void DonutChart::setCenterSubText(const QString& text) {
    m_sub = text;
    update();
}

QList<Arc> DonutChart::arcs() const {
    QList<qreal> values;
    values.reserve(m_segments.size());
    for (const Segment& s : m_segments) values.append(s.value);
    return donutArcs(values, m_gap);
}

// Zero, negative and non-finite values do not count, so a list holding only such values is drawn
// as an empty ring.
bool DonutChart::isEmpty() const {
    for (const Segment& s : m_segments)
        if (std::isfinite(s.value) && s.value > 0) return false;
    return true;
}

QRectF DonutChart::ringRect() const {
    // Room around the ring for a hovered segment to grow into.
    const QRectF bounds = QRectF(rect()).adjusted(ChartStyle::donutHoverGrow, ChartStyle::donutHoverGrow,
                                                  -ChartStyle::donutHoverGrow, -ChartStyle::donutHoverGrow);
    // Painting and hit testing both take their box from here, which keeps the pointer and the
    // picture in step.
    return centredSquare(bounds, m_diameter);
}

QColor DonutChart::segmentColor(int index) const {
    if (index < 0 || index >= m_segments.size()) return {};
    // A segment without its own colour gets one by its position, so reordering the segments
    // changes such colours.
    return m_segments[index].color ? *m_segments[index].color : AppColors::chartSeriesColor(index, this);
}

int DonutChart::segmentAt(QPointF point) const {
    const QRectF box = ringRect();
    if (box.width() <= 0 || isEmpty()) return -1;
    const qreal stroke = std::min(m_stroke, box.width() / 4);
    const qreal r = box.width() / 2 - stroke / 2;
    // The band reaches donutHoverGrow beyond the resting ring on both sides, matching a hovered
    // segment. For a box of 100 and a stroke of 20, r is 40 and the band runs from 30 to 50 before
    // that margin.
    return arcAt(point, box.center(), r - stroke / 2 - ChartStyle::donutHoverGrow, r + stroke / 2 + ChartStyle::donutHoverGrow,
                 arcs());
}

void DonutChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = ringRect();
    if (box.width() <= 0) return;
    const qreal stroke = std::min(m_stroke, box.width() / 4);
    const QRectF ring = box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    const QRectF inner = innerText(box, stroke);
    p.setBrush(Qt::NoBrush);
    if (isEmpty()) {
        p.setPen(QPen(AppColors::getProgressTrack(this), stroke));
        p.drawEllipse(ring);
        paintCenter(p, this, inner, emptyText(), ChartStyle::emptyFont(), AppColors::getTextMuted(this), {});
        return;
    }
    const QList<Arc> all = arcs();
    for (int i = 0; i < all.size(); ++i) {
        if (all[i].spanDeg == 0) continue;
        const bool hovered = i == m_hover;
        // The pen grows by donutHoverGrow on both its inner and outer side. Flat caps end exactly
        // at the arc's angles, so the gaps between segments stay open.
        p.setPen(QPen(segmentColor(i), hovered ? stroke + 2 * ChartStyle::donutHoverGrow : stroke, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(ring, int(std::lround(all[i].startDeg * 16)), int(std::lround(all[i].spanDeg * 16)));
    }
    paintCenter(p, this, inner, m_center, ChartStyle::centerFont(), AppColors::getTextPrimary(this), m_sub);

    // Painted last so that the tip lies over the ring and the centre texts.
    if (m_hover >= 0 && m_hover < all.size()) {
        const Segment& s = m_segments[m_hover];
        const Arc& a = all[m_hover];
        const qreal mid = (a.startDeg + a.spanDeg / 2) * M_PI / 180.0;
        const qreal r = ring.width() / 2 + stroke / 2;
        // The anchor is on the ring's outer edge at the middle of the arc. Screen y grows
        // downward, so the sine is subtracted: a middle angle of 90 degrees gives the topmost
        // point.
        const QPointF anchor(box.center().x() + r * std::cos(mid), box.center().y() - r * std::sin(mid));
        const QString value = s.valueText.isEmpty() ? QString::number(s.value, 'g', 6) : s.valueText;
        paintChartTip(p, this, s.label.isEmpty() ? value : s.label + QStringLiteral(": ") + value, anchor, QRectF(rect()));
    }
}

void DonutChart::mouseMoveEvent(QMouseEvent* event) {
    const int i = segmentAt(event->position());
    // Repaints only when the pointer enters another segment or leaves them, not on each move.
    if (i != m_hover) {
        m_hover = i;
        update();
    }
    ChartWidget::mouseMoveEvent(event);
}

void DonutChart::leaveEvent(QEvent* event) {
    m_hover = -1;
    update();
    ChartWidget::leaveEvent(event);
}

QSize DonutChart::sizeHint() const {
    // Adds the hover margin that ringRect takes off, so at this size the ring gets its full
    // diameter.
    const int side = m_diameter + int(std::ceil(2 * ChartStyle::donutHoverGrow));
    return QSize(side, side);
}

QSize DonutChart::minimumSizeHint() const { return sizeHint(); }

}  // namespace ui
