/*
 * Paints a list of fractions as a smooth filled curve with dots over a percentage grid. The
 * setters only store their value and ask for a repaint; paintEvent() derives the geometry anew
 * each time from plotRect() and points(), so nothing has to be recomputed on a resize. Painting
 * goes from back to front: grid, fill, glow, curve, then dots and day numbers.
 */
#include "ui/fraction_area_chart.h"

#include "ui/app_colors.h"
#include "ui/fonts.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace ui {

namespace {

constexpr qreal kLeft = 32;
constexpr qreal kRight = 8;
constexpr qreal kTop = 10;
constexpr qreal kBottom = 20;
constexpr qreal kGridLabelPx = 8.5;
constexpr qreal kDayLabelPx = 9;

// A dashed line: dashes of 4 every 8 pixels from `from`, the last cut at `to`.
void dashedLine(QPainter& p, QPointF from, QPointF to) {
    const qreal length = QLineF(from, to).length();
    if (length <= 0) return;
    const QPointF unit = (to - from) / length;
    // A line of length 10 gets one dash from 0 to 4 and a shortened one from 8 to 10.
    for (qreal at = 0; at < length; at += 8) {
        p.drawLine(from + unit * at, from + unit * std::min(at + 4, length));
    }
}

}  // namespace

FractionAreaChart::FractionAreaChart(QWidget* parent) : ChartWidget(parent), m_color(QColor::fromRgba(AppColors::accent)) {
    setMinimumHeight(100);
}

void FractionAreaChart::setValues(const QList<qreal>& values) {
    m_values = values;
    update();
}

void FractionAreaChart::setColor(const QColor& color) {
    m_color = color;
    update();
}

QRectF FractionAreaChart::plotRect() const {
    // The lower limits keep the box from turning inside out when the widget is smaller than its
    // margins; it then has zero width or height.
    return QRectF(QPointF(kLeft, kTop), QPointF(std::max(kLeft, width() - kRight), std::max(kTop, height() - kBottom)));
}

QList<QPointF> FractionAreaChart::points() const {
    const QRectF plot = plotRect();
    const qsizetype n = m_values.size();
    QList<QPointF> out;
    for (qsizetype i = 0; i < n; ++i) {
        // A single value is centred, which also avoids dividing by n - 1 = 0. At a width of 320
        // the plot is 280 wide, so five values stand 70 apart, from 32 to 312.
        const qreal x = n == 1 ? plot.left() + plot.width() / 2 : plot.left() + qreal(i) / qreal(n - 1) * plot.width();
        // NaN would pass through the clamp unchanged, so values that are not finite are set to 0
        // first. At a height of 145 the plot runs from 10 to 125, which puts 0.5 at 67.5.
        const qreal v = std::isfinite(m_values[i]) ? std::clamp(m_values[i], 0.0, 1.0) : 0.0;
        out.append(QPointF(x, plot.bottom() - v * plot.height()));
    }
    return out;
}

bool FractionAreaChart::labelsPoint(int index, int count) {
    // Steps count from day 1, not index 0: ten values label days 1, 3, 6, 9 and 10, and thirty
    // label 1, 5, 10 and so on up to 30.
    const int step = count <= 7 ? 1 : (count <= 15 ? 3 : 5);
    return index == 0 || index == count - 1 || (index + 1) % step == 0;
}

QSize FractionAreaChart::sizeHint() const { return {320, 145}; }
QSize FractionAreaChart::minimumSizeHint() const { return {120, 100}; }

void FractionAreaChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();
    const QColor grid = AppColors::getCardBorder(this);
    const QColor muted = QColor::fromRgba(AppColors::textMuted.dark);

    // The grid and its labels.
    p.setFont(ui::font(kGridLabelPx));
    for (const auto& [level, text] : {std::pair{1.0, "100%"}, {0.5, "50%"}, {0.0, "0%"}}) {
        const qreal y = plot.bottom() - level * plot.height();
        p.setPen(QPen(AppColors::withOpacity(grid, 0.35), 0.8));
        dashedLine(p, QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(muted);
        p.drawText(QRectF(0, y - 8, plot.left() - 6, 16), Qt::AlignRight | Qt::AlignVCenter, QString::fromLatin1(text));
    }
    p.setPen(QPen(AppColors::withOpacity(muted, 0.25), 1));
    dashedLine(p, QPointF(plot.left(), plot.top()), QPointF(plot.right(), plot.top()));

    const QList<QPointF> pts = points();
    // The grid is already painted here, so an empty list still shows it.
    if (pts.isEmpty()) return;
    if (pts.size() == 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(pts.first(), 4, 4);
        return;
    }
    QPainterPath curve(pts.first());
    for (qsizetype i = 1; i < pts.size(); ++i) {
        const QPointF a = pts[i - 1];
        const QPointF b = pts[i];
        const qreal mid = (a.x() + b.x()) / 2;
        // Both control points lie halfway across, one at the height of each end. The curve
        // therefore leaves and enters every point horizontally and never rises above or dips below
        // its two neighbours, which keeps it between 0 % and 100 %.
        curve.cubicTo(QPointF(mid, a.y()), QPointF(mid, b.y()), b);
    }
    QPainterPath area = curve;
    // The fill follows the curve and then closes along the 0 % line; `curve` itself stays open for
    // the strokes.
    area.lineTo(pts.last().x(), plot.bottom());
    area.lineTo(pts.first().x(), plot.bottom());
    area.closeSubpath();
    // The gradient spans the plot rather than the curve, so a low curve gets only the fainter part
    // of it.
    QLinearGradient fill(QPointF(0, plot.top()), QPointF(0, plot.bottom()));
    fill.setColorAt(0, AppColors::withOpacity(m_color, 0.32));
    fill.setColorAt(1, AppColors::withOpacity(m_color, 0.01));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(area);
    p.setBrush(Qt::NoBrush);
    // The glow is the same path with a wide, faint pen, and has to come before the solid line.
    p.setPen(QPen(AppColors::withOpacity(m_color, 0.25), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(curve);
    p.setPen(QPen(m_color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(curve);

    const QFont dayFont = ui::font(kDayLabelPx);
    const int n = int(pts.size());
    for (int i = 0; i < n; ++i) {
        const QPointF pt = pts[i];
        p.setPen(Qt::NoPen);
        QColor halo = m_color;
        // 77 of 255 is about 30 % opacity.
        halo.setAlpha(77);
        p.setBrush(halo);
        p.drawEllipse(pt, 4, 4);
        p.setBrush(QColor(Qt::white));
        p.drawEllipse(pt, 2.5, 2.5);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(m_color, 1.2));
        p.drawEllipse(pt, 2.5, 2.5);
        if (!labelsPoint(i, n)) continue;
        p.setFont(dayFont);
        p.setPen(muted);
        // The box is 28 wide and centred on the point, so one and two digits both sit under their
        // dot.
        p.drawText(QRectF(pt.x() - 14, plot.bottom() + 5, 28, 12), Qt::AlignHCenter | Qt::AlignTop, QString::number(i + 1));
    }
}

}  // namespace ui
