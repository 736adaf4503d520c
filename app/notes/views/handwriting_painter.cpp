/*
 * Draws what shows inside the pad with QPainter: paper, strokes, erase ripples and the eraser
 * cursor. PadPainter::paint keeps the paper and the finished strokes in one cached image and
 * rebuilds it when an input changes; the current stroke, ripples and cursor go on top at each
 * call. Strokes draw against an InkBudget passed from one to the next, which caps the work for a
 * whole drawing. The drawing helpers restore the painter state they change.
 */
#include "notes/views/handwriting_painter.h"

#include "notes/views/notes_palette.h"

#include <QEasingCurve>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace notesui {

namespace {

// Points drawn on a pad lie on it; a stored drawing may hold any number. Points
// are held within the painted surface and a margin of its own size (far enough
// that a real stroke keeps its shape), widths within kWidestPen: huge
// coordinates make the rasteriser crawl.
constexpr double kWidestPen = 400;
// Ink area allowed per budget, in multiples of the surface: 800 by 320 gives 50 * 256,000 =
// 12,800,000 square units.
constexpr double kCoverings = 50;
// Caps the points visited as well, since a huge number of points packed closely together uses
// hardly any area.
constexpr qsizetype kMostPoints = 1'000'000;

// The device rectangle mapped back through the painter's transform, so that it can be compared
// with stroke coordinates.
QRectF paintSurface(const QPainter& p) {
    const QPaintDevice* device = p.device();
    const QRectF surface = device ? QRectF(0, 0, device->width(), device->height()) : QRectF(0, 0, 4000, 4000);
    return p.worldTransform().inverted().mapRect(surface);
}

// For an 800 by 320 surface at the origin the margin is 800 + 400 = 1200, so x may run from -1200
// to 2000 and y from -1200 to 1520.
QRectF paintableArea(const QPainter& p) {
    const QRectF local = paintSurface(p);
    const double margin = std::max(local.width(), local.height()) + kWidestPen;
    return local.adjusted(-margin, -margin, margin, margin);
}

// NaN and infinity are refused before clamping, because std::clamp would hand NaN straight
// through. Callers skip a point that yields nullopt.
std::optional<QPointF> paintable(QPointF p, const QRectF& area) {
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return std::nullopt;
    return QPointF(std::clamp(p.x(), area.left(), area.right()), std::clamp(p.y(), area.top(), area.bottom()));
}

}  // namespace

QColor eraserColor(EraserType type) {
    switch (type) {
    case EraserType::precision: return QColor::fromRgba(AppColors::cyan);
    case EraserType::standard: return QColor::fromRgba(notes::palette::kRose);
    case EraserType::stroke: return QColor::fromRgba(AppColors::warning);
    }
    // Reached only by a value outside the three enumerators.
    return QColor::fromRgba(notes::palette::kRose);
}

// Lines and dots start one step in and stop short of the far edge: ruled paper 320 high gets 11
// lines, at 28 to 308.
void paintPaper(QPainter& p, const QSizeF& size, PaperStyle paper, bool dark) {
    using namespace notes::palette;
    p.save();
    switch (paper) {
    case PaperStyle::ruled: {
        p.setPen(QPen(AppColors::withOpacity(kRuledLine.pick(dark), kRuledOpacity), 1.0));
        for (double y = 28; y < size.height(); y += 28) p.drawLine(QPointF(0, y), QPointF(size.width(), y));
        break;
    }
    case PaperStyle::grid: {
        p.setPen(QPen(AppColors::withOpacity(kRuledLine.pick(dark), kGridOpacity), 0.8));
        for (double x = 24; x < size.width(); x += 24) p.drawLine(QPointF(x, 0), QPointF(x, size.height()));
        for (double y = 24; y < size.height(); y += 24) p.drawLine(QPointF(0, y), QPointF(size.width(), y));
        break;
    }
    case PaperStyle::dots: {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::withOpacity(kDot.pick(dark), kDotOpacity));
        p.setRenderHint(QPainter::Antialiasing);
        for (double x = 24; x < size.width(); x += 24) {
            for (double y = 24; y < size.height(); y += 24) p.drawEllipse(QPointF(x, y), 0.8, 0.8);
        }
        break;
    }
    case PaperStyle::blank:
        break;
    }
    p.restore();
}

// Each side counts as at least 1, so an empty surface still gets a positive area; paintStroke
// draws nothing on a budget of zero.
InkBudget InkBudget::forSurface(const QSizeF& size) {
    return {kCoverings * std::max(size.width(), 1.0) * std::max(size.height(), 1.0), kMostPoints};
}

void paintStroke(QPainter& p, const DrawingStroke& stroke) {
    InkBudget budget = InkBudget::forSurface(paintSurface(p).size());
    paintStroke(p, stroke, budget);
}

// Spends from the caller's budget and leaves it reduced. Once it is used up, later strokes sharing
// it return at once, so strokes painted first win.
void paintStroke(QPainter& p, const DrawingStroke& stroke, InkBudget& budget) {
    if (stroke.points.isEmpty() || budget.points <= 0 || budget.area <= 0) return;
    const double width = std::isfinite(stroke.strokeWidth) ? std::clamp(stroke.strokeWidth, 0.0, kWidestPen) : 0.0;
    // A pen of width 0 still draws a one-pixel line in Qt, so thin strokes are charged as if 1
    // wide.
    const double inkWidth = std::max(width, 1.0);
    const QColor color = QColor::fromRgba(stroke.color);
    const QRectF area = paintableArea(p);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (stroke.points.size() == 1) {
        --budget.points;
        budget.area -= inkWidth * inkWidth;
        if (const auto at = paintable(stroke.points.front(), area)) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawEllipse(*at, width / 2, width / 2);
        }
        p.restore();
        return;
    }
    QPainterPath path;
    std::optional<QPointF> previous;
    for (const QPointF& raw : stroke.points) {
        // Points that are not finite count too, so a long run of them cannot keep the loop going.
        if (--budget.points < 0) break;
        const auto point = paintable(raw, area);
        if (!point) continue;
        if (!previous) {
            path.moveTo(*point);
        } else {
            // A segment costs length times width: 100 long at width 5 takes 500. The segment that
            // overdraws is left out, but the path built so far is still painted.
            budget.area -= QLineF(*previous, *point).length() * inkWidth;
            if (budget.area < 0) break;
            // Each point is the control point of a curve ending halfway to the next, which rounds
            // the corners. For (0,0), (10,0), (10,10) the path runs straight to (5,0), then bends
            // round (10,0) to (10,5).
            path.quadTo(*previous, (*previous + *point) / 2);
        }
        previous = point;
    }
    // The curves stop at the last midpoint, so this closes the gap to the last accepted point.
    if (previous) path.lineTo(*previous);
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

// Fast at first, then slowing to 1. The curve is built once and reused by every ripple.
double rippleEase(double t) {
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1.0, 1.0));
        return c;
    }();
    return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

void paintRipple(QPainter& p, const EraseRipple& ripple, qint64 ageMs) {
    const double t = std::clamp(static_cast<double>(ageMs) / HandwritingPad::kRippleMs, 0.0, 1.0);
    if (t >= 1.0) return;
    const double e = rippleEase(t);
    // Grows from 30% to the full radius along the eased time, while the fading uses plain time. A
    // radius of 20 starts at 6.
    const double radius = ripple.radius * (0.7 * e + 0.3);
    const double fade = std::clamp(1.0 - t, 0.0, 1.0);
    const QColor color = eraserColor(ripple.eraser);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(AppColors::withOpacity(color, 0.6 * fade), 2 * (1 - 0.5 * t)));
    p.drawEllipse(ripple.center, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::withOpacity(color, 0.8 * fade));
    for (int k = 0; k < 4; ++k) {
        // Four dots a quarter turn apart, turned by 0.39 radians (about 22 degrees) off the axes
        // and set just outside the ring.
        const double a = k * std::numbers::pi / 2 + 0.39;
        const QPointF at = ripple.center + QPointF(std::cos(a), std::sin(a)) * 1.15 * radius;
        const double dot = 1.8 * (1 - t);
        p.drawEllipse(at, dot, dot);
    }
    p.restore();
}

void paintEraserCursor(QPainter& p, QPointF at, double r, EraserType type) {
    const QColor c = eraserColor(type);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::withOpacity(c, 0.12));
    p.drawEllipse(at, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(AppColors::withOpacity(c, 0.85), 1.5));
    const QRectF box(at.x() - r, at.y() - r, 2 * r, 2 * r);
    if (type == EraserType::stroke) {
        // Seven dashes round the circle; angles in sixteenths of a degree,
        // positive y downwards (so negated for Qt's counter-clockwise arcs).
        constexpr double kSegment = 360.0 / 14.0;
        for (int k = 0; k < 14; k += 2) {
            // A segment is about 25.7 degrees and a dash fills 0.8 of it, so dashes of about 20.6
            // degrees alternate with gaps of about 30.9.
            p.drawArc(box, static_cast<int>(-k * kSegment * 16), static_cast<int>(-0.8 * kSegment * 16));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(at, 2.5, 2.5);
    } else {
        p.drawEllipse(at, r, r);
        if (type == EraserType::precision) {
            p.setPen(QPen(c, 1.2));
            p.drawLine(QPointF(at.x() - r / 2, at.y()), QPointF(at.x() + r / 2, at.y()));
            p.drawLine(QPointF(at.x(), at.y() - r / 2), QPointF(at.x(), at.y() + r / 2));
        }
    }
    p.restore();
}

// frame.pad must not be null. A change to the strokes shows only if strokesRevision() changes with
// it, as the strokes themselves are not compared.
void PadPainter::paint(QPainter& p, const QSize& size, qreal dpr, const Frame& frame) {
    const HandwritingPad& pad = *frame.pad;
    const QSize pixels = (QSizeF(size) * dpr).toSize();
    if (m_layer.size() != pixels || m_layer.devicePixelRatio() != dpr || m_revision != pad.strokesRevision() ||
        m_paper != pad.paperStyle() || m_dark != frame.dark || m_builds == 0) {
        // At least one pixel each way, because QPainter cannot paint on a null image.
        m_layer = QImage(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        // Must come before the painter is opened, so that paper and strokes are laid out in
        // logical units: 800 by 320 at ratio 2 fills 1600 by 640 pixels.
        m_layer.setDevicePixelRatio(dpr);
        // A new QImage holds uninitialised memory.
        m_layer.fill(Qt::transparent);
        QPainter layer(&m_layer);
        paintPaper(layer, QSizeF(size), pad.paperStyle(), frame.dark);
        // One budget for all finished strokes together, not one per stroke.
        InkBudget budget = InkBudget::forSurface(QSizeF(size));
        for (const auto& stroke : pad.strokes()) paintStroke(layer, stroke, budget);
        layer.end();
        m_revision = pad.strokesRevision();
        m_paper = pad.paperStyle();
        m_dark = frame.dark;
        ++m_builds;
    }
    p.drawImage(QPointF(0, 0), m_layer);
    // Gets a fresh budget, so the stroke being drawn shows even when the finished ones have used
    // up theirs.
    if (frame.live && pad.currentStroke()) paintStroke(p, *pad.currentStroke());
    for (const auto& ripple : pad.ripples()) paintRipple(p, ripple, frame.nowMs - ripple.startMs);
    if (frame.live && pad.eraserPosition()) {
        paintEraserCursor(p, *pad.eraserPosition(), pad.effectiveEraserRadius(), pad.eraserType());
    }
}

}  // namespace notesui
