/*
 * Draws a series of points as a line, an area or columns and turns pointer and key input into one
 * selected index. The setters store a value and ask for a repaint. Plot, slots, points and bars
 * are worked out afresh on each call, all starting from plotRect(), so what is painted and what
 * the mouse hits agree. Clicks and keys meet in pick(), the one place that emits selectionChanged;
 * setPoints() and setSelectedIndex() change the selection without a signal. Hover, keyboard cursor
 * and selection are separate indices, with -1 for none.
 */
#include "ui/trend_chart.h"

#include "ui/box_painter.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace ui {

namespace {
QString plainNumber(qreal v) {
    if (!std::isfinite(v)) return QStringLiteral("0");
    // The tolerance absorbs rounding noise, so 2.9999999999 is written as "3". The 1e15 bound
    // keeps the value well inside qint64 before llround converts it.
    if (std::abs(v - std::round(v)) < 1e-9 && std::abs(v) < 1e15) return QString::number(qint64(std::llround(v)));
    return QString::number(v, 'g', 4);
}

// Rounds the top corners and leaves the bottom square, so a column stands flat on the base line.
// The radius is capped by half the width and the full height: a bar 6 wide and 2 high with radius
// 4 gets min(4, 3, 2) = 2.
QPainterPath topRoundedRect(const QRectF& r, qreal radius) {
    radius = std::min({radius, r.width() / 2, r.height()});
    QPainterPath path;
    path.moveTo(r.bottomLeft());
    path.lineTo(r.left(), r.top() + radius);
    path.quadTo(r.topLeft(), QPointF(r.left() + radius, r.top()));
    path.lineTo(r.right() - radius, r.top());
    path.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius));
    path.lineTo(r.bottomRight());
    path.closeSubpath();
    return path;
}
}  // namespace

TrendChart::TrendChart(QWidget* parent) : ChartWidget(parent) {
    // Strong focus takes both Tab and clicks, which keyPressEvent() needs to receive keys.
    setFocusPolicy(Qt::StrongFocus);
    // With a fixed vertical policy the height comes from sizeHint(), so a setter that changes a
    // row's height has to call updateGeometry() as well as update().
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// An index that no longer fits the new list falls back to -1, while one that still fits is kept by
// number even if another point now stands there.
void TrendChart::setPoints(const QList<Point>& points) {
    m_points = points;
    if (m_selected >= m_points.size()) m_selected = -1;
    if (m_cursor >= m_points.size()) m_cursor = -1;
    if (m_hover >= m_points.size()) m_hover = -1;
    updateGeometry();
    update();
}

void TrendChart::setMode(Mode mode) {
    m_mode = mode;
    update();
}

void TrendChart::setAccent(const QColor& color) {
    m_accent = color;
    update();
}

// The default colour is looked up on each call and not stored, so m_accent stays empty until
// setAccent() is used.
QColor TrendChart::accent() const { return m_accent ? *m_accent : AppColors::chartSeriesColor(0, this); }

void TrendChart::setAxisTicks(const std::optional<AxisTicks>& ticks) {
    // A fixed axis counts only with at least one value and a finite top above 0, since the top is
    // the scale that heights are measured against. Anything else returns the chart to its
    // automatic axis. The order of the tests matters: ticks is read only once it is known to hold
    // a value.
    m_ticks = ticks && !ticks->values.isEmpty() && std::isfinite(ticks->top) && ticks->top > 0 ? ticks : std::nullopt;
    updateGeometry();
    update();
}

// The fixed axis wins; otherwise the ticks follow the largest value of the current points and so
// may change with setPoints().
AxisTicks TrendChart::axisTicks() const {
    if (m_ticks) return *m_ticks;
    QList<qreal> values;
    values.reserve(m_points.size());
    for (const Point& pt : m_points) values.append(pt.value);
    return niceAxisTicks(chartMaxOf(values), ChartStyle::axisSteps);
}

void TrendChart::setAxisFormat(std::function<QString(qreal)> format) {
    m_format = std::move(format);
    updateGeometry();
    update();
}

// Calling an empty std::function throws, hence the test before m_format is used.
QString TrendChart::axisText(qreal value) const { return m_format ? m_format(value) : plainNumber(value); }

void TrendChart::setPlotHeight(qreal px) {
    m_plotHeight = std::max<qreal>(8, px);
    updateGeometry();
    update();
}

void TrendChart::setColumnFullHeight(qreal px) {
    // Kept as given here; columnBarRect() limits it to the plot's height, so the order in which
    // this and setPlotHeight() are called does not matter.
    m_columnFull = std::max<qreal>(0, px);
    update();
}

void TrendChart::setMinColumnHeight(qreal px) {
    m_minColumn = std::max<qreal>(0, px);
    update();
}

void TrendChart::setLabelFilter(LabelFilter filter) {
    m_labelFilter = std::move(filter);
    update();
}

void TrendChart::setValuePillVisible(bool on) {
    m_pill = on;
    updateGeometry();
    update();
}

// An index out of range clears the selection. A valid one also moves the keyboard cursor, so the
// next arrow key starts from there; clearing leaves the cursor where it was.
void TrendChart::setSelectedIndex(int index) {
    m_selected = index >= 0 && index < m_points.size() ? index : -1;
    if (m_selected >= 0) m_cursor = m_selected;
    update();
}

// Tick texts are centred on their grid lines, so one at the plot's top edge reaches half a text
// height above it. The row keeps at least that much free even with the pill switched off.
qreal TrendChart::pillRowHeight() const {
    const qreal halfTick = std::ceil(QFontMetricsF(ChartStyle::tickFont()).height() / 2);
    return m_pill ? std::max(halfTick, ChartStyle::pillHeight + ChartStyle::pillGap) : halfTick;
}

// As wide as the widest tick text, but at least axisWidth and at most a share of the widget's
// width. The cap itself never drops below axisWidth, so a very narrow widget still keeps that
// column. Texts wider than the result are elided in paintEvent().
qreal TrendChart::axisColumnWidth() const {
    const QFontMetricsF fm(ChartStyle::tickFont());
    qreal widest = 0;
    for (qreal v : axisTicks().values) widest = std::max(widest, std::ceil(fm.horizontalAdvance(axisText(v))));
    return std::min(std::max(ChartStyle::axisWidth, widest), std::max<qreal>(ChartStyle::axisWidth, width() * ChartStyle::axisShare));
}

// Measured with the font of the selected label, so the row keeps its height whichever label is
// selected.
qreal TrendChart::labelRowHeight() const { return std::ceil(QFontMetricsF(ChartStyle::labelFont(true)).height()); }

// The plot takes what the pill row and the axis column leave. Its width stops at 0 when the widget
// is narrower than the axis column, which keeps the rectangle from turning inside out.
QRectF TrendChart::plotRect() const {
    const qreal left = axisColumnWidth() + ChartStyle::axisGap;
    return QRectF(left, pillRowHeight(), std::max<qreal>(0, width() - left), m_plotHeight);
}

QRectF TrendChart::slotRect(int index) const { return ui::columnRect(index, plotRect(), int(m_points.size())); }

QPointF TrendChart::pointPosition(int index) const {
    if (index < 0 || index >= m_points.size()) return {};
    const QRectF plot = plotRect();
    return QPointF(slotRect(index).center().x(), valueToY(m_points[index].value, axisTicks().top, plot));
}

// Gives an empty rectangle for a bad index and for values that are zero, negative or not finite.
// paintEvent() skips such columns and puts their tip at the base line.
QRectF TrendChart::columnBarRect(int index) const {
    if (index < 0 || index >= m_points.size()) return {};
    const QRectF slot = slotRect(index);
    const QRectF plot = plotRect();
    const qreal value = m_points[index].value;
    if (!std::isfinite(value) || value <= 0) return {};
    const qreal full = std::clamp<qreal>(m_columnFull.value_or(plot.height()), 0, plot.height());
    // With a full height of 120 and a minimum of 3, a fraction of 0.5 gives 60, and 0.01 gives 3
    // in place of 1.2. The minimum is itself capped by full because std::clamp needs its lower
    // bound to be no greater than the upper one.
    const qreal h = std::clamp(chartFraction(value, axisTicks().top) * full, std::min(m_minColumn, full), full);
    const qreal inset = std::clamp<qreal>(slot.width() * ChartStyle::columnInsetShare, 1, ChartStyle::maxColumnInset);
    // In a very narrow slot the two insets can use up the whole width; the lower bound of 1 still
    // leaves a visible bar. Wide slots stop at maxBarWidth and the bar is centred.
    const qreal w = std::clamp<qreal>(slot.width() - 2 * inset, 1, ChartStyle::maxBarWidth);
    return QRectF(slot.center().x() - w / 2, plot.bottom() - h, w, h);
}

// Returns one flag per point. A filter is not asked about the selected point, which shows
// regardless. Without a filter, labels are thinned by the widest text in the selected font, so
// moving the selection does not change the measurement.
QList<bool> TrendChart::shownLabels() const {
    const int n = int(m_points.size());
    if (m_labelFilter) {
        QList<bool> shown(n, false);
        for (int i = 0; i < n; ++i) shown[i] = i == m_selected || m_labelFilter(i, n, m_selected);
        return shown;
    }
    const QFontMetricsF fm(ChartStyle::labelFont(true));
    qreal widest = 0;
    for (const Point& pt : m_points) widest = std::max(widest, fm.horizontalAdvance(pt.label));
    // The test for n avoids a division by zero when there are no points.
    const qreal slot = n > 0 ? plotRect().width() / n : 0;
    return labelSlots(n, slot, labelRoom(widest, slot), m_selected);
}

QString TrendChart::valueText(int index) const {
    if (index < 0 || index >= m_points.size()) return {};
    const Point& pt = m_points[index];
    return pt.valueText.isEmpty() ? axisText(pt.value) : pt.valueText;
}

// Paints from back to front: grid and axis texts, hover mark, data, base line and labels, pill,
// focus ring and last the tip, so that the tip covers the rest.
void TrendChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int n = int(m_points.size());
    // Returning here also guarantees n > 0 below, where the plot's width is divided by n.
    if (n == 0) {
        paintChartEmpty(p, this, QRectF(rect()), emptyText());
        return;
    }
    const QRectF plot = plotRect();
    const AxisTicks ticks = axisTicks();
    const QColor color = accent();
    const QColor border = AppColors::getCardBorder(this);
    const QColor muted = AppColors::getTextMuted(this);

    // Axis labels and grid lines.
    p.setFont(ChartStyle::tickFont());
    const QFontMetricsF tickFm(p.font());
    const qreal axisW = axisColumnWidth();
    for (qreal v : ticks.values) {
        // Rounding and adding 0.5 puts the line on the centre of a pixel row: 40.3 becomes 40.5.
        // On a whole number, antialiasing would spread a one-pixel line over two rows.
        const qreal y = std::round(valueToY(v, ticks.top, plot)) + 0.5;
        p.setPen(QPen(AppColors::withOpacity(border, ChartStyle::gridOpacity), ChartStyle::hairWidth));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(muted);
        const QRectF box(0, y - tickFm.height() / 2, axisW, tickFm.height());
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                   tickFm.elidedText(axisText(v), Qt::ElideLeft, axisW));
    }

    // Hovered slot.
    if (m_hover >= 0) {
        const QRectF slot = slotRect(m_hover);
        if (m_mode == Mode::Columns) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppColors::withOpacity(AppColors::getCardSurfaceLight(this), ChartStyle::hoverFillOpacity));
            p.drawRoundedRect(slot.adjusted(1, 0, -1, 0), ChartStyle::slotRadius, ChartStyle::slotRadius);
        } else {
            p.setPen(QPen(AppColors::withOpacity(color, ChartStyle::hoverLineOpacity), ChartStyle::hairWidth, Qt::DashLine));
            p.drawLine(QPointF(slot.center().x(), plot.top()), QPointF(slot.center().x(), plot.bottom()));
        }
    }

    if (m_mode == Mode::Columns) {
        for (int i = 0; i < n; ++i) {
            const QRectF bar = columnBarRect(i);
            if (bar.isEmpty()) continue;
            const bool selected = i == m_selected;
            // The glow goes down before the bar, which then covers its middle.
            if (selected)
                paintShadow(p, bar, CornerRadii::top(std::min(ChartStyle::columnRadius, bar.width() / 2)),
                            BoxShadow{AppColors::withOpacity(color, ChartStyle::glowOpacity), {0, 2}, ChartStyle::glowBlur, 0});
            p.setPen(Qt::NoPen);
            p.setBrush(selected ? AppColors::withOpacity(color, ChartStyle::selectedBarOpacity) : color);
            p.drawPath(topRoundedRect(bar, ChartStyle::columnRadius));
        }
    } else {
        QPainterPath line;
        for (int i = 0; i < n; ++i) {
            const QPointF pt = pointPosition(i);
            if (i == 0) line.moveTo(pt);
            else line.lineTo(pt);
        }
        if (m_mode == Mode::Area && n > 0) {
            // The area reuses the line's path, drops to the base line under the last point, runs
            // back under the first and closes. The line is stroked afterwards, on top of the fill.
            QPainterPath area = line;
            area.lineTo(pointPosition(n - 1).x(), plot.bottom());
            area.lineTo(pointPosition(0).x(), plot.bottom());
            area.closeSubpath();
            // The gradient spans the plot and not the curve, so equal heights have equal tint
            // wherever the line runs.
            QLinearGradient g(plot.topLeft(), plot.bottomLeft());
            g.setColorAt(0, AppColors::withOpacity(color, ChartStyle::areaOpacity));
            g.setColorAt(1, AppColors::withOpacity(color, 0.0));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawPath(area);
        }
        // The brush has to be cleared, as drawPath() would otherwise fill the open line path with
        // the gradient.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(color, ChartStyle::lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(line);
        const QColor surface = AppColors::getCardSurface(this);
        for (int i = 0; i < n; ++i) {
            const QPointF pt = pointPosition(i);
            if (i == m_selected) {
                p.setPen(Qt::NoPen);
                p.setBrush(AppColors::withOpacity(color, ChartStyle::haloOpacity));
                const qreal halo = ChartStyle::selectedPointRadius + ChartStyle::pointHalo;
                p.drawEllipse(pt, halo, halo);
                p.setBrush(color);
                p.drawEllipse(pt, ChartStyle::selectedPointRadius, ChartStyle::selectedPointRadius);
            } else if (n <= ChartStyle::pointsWithDots) {
                p.setPen(QPen(color, ChartStyle::pointRing));
                p.setBrush(surface);
                p.drawEllipse(pt, ChartStyle::pointRadius, ChartStyle::pointRadius);
            }
        }
    }

    // Base line and labels.
    const qreal baseY = std::round(plot.bottom()) + 0.5;
    p.setPen(QPen(border, ChartStyle::hairWidth));
    p.drawLine(QPointF(plot.left(), baseY), QPointF(plot.right(), baseY));
    const QList<bool> shown = shownLabels();
    // One pixel for the base line plus the gap, the same sum that sizeHint() reserves.
    const qreal labelTop = plot.bottom() + 1 + ChartStyle::baseGap;
    const qreal slotW = plot.width() / n;
    int stride = 1;
    {
        const QFontMetricsF fm(ChartStyle::labelFont(true));
        qreal widest = 0;
        for (const Point& pt : m_points) widest = std::max(widest, fm.horizontalAdvance(pt.label));
        // The stride widens a label's box to the room its hidden neighbours leave: slots 20 wide
        // with a stride of 3 give a box of 60 before the text is elided.
        stride = labelStride(widest, slotW, n);
    }
    for (int i = 0; i < n; ++i) {
        if (!shown[i] || m_points[i].label.isEmpty()) continue;
        const bool selected = i == m_selected;
        p.setFont(ChartStyle::labelFont(selected));
        p.setPen(selected ? color : muted);
        const QFontMetricsF fm(p.font());
        const QRectF box = centredLabelBox(slotRect(i).center().x(), slotW * stride, labelTop, labelRowHeight(), width());
        p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, fm.elidedText(m_points[i].label, Qt::ElideRight, box.width()));
    }

    // Value pill of the selected bucket, above its slot.
    if (m_pill && m_selected >= 0) {
        p.setFont(ChartStyle::valueFont());
        const QFontMetricsF fm(p.font());
        const QString full = m_points[m_selected].label.isEmpty()
                                 ? valueText(m_selected)
                                 : m_points[m_selected].label + QStringLiteral(": ") + valueText(m_selected);
        const qreal maxW = std::max<qreal>(0, width() - 2 * ChartStyle::valuePillPadH - 2);
        const QString text = fm.elidedText(full, Qt::ElideRight, maxW);
        const qreal w = std::ceil(fm.horizontalAdvance(text)) + 2 * ChartStyle::valuePillPadH + 4;
        QRectF pill(slotRect(m_selected).center().x() - w / 2, 0, w, ChartStyle::pillHeight);
        // Near an edge the pill is pushed back inside: 80 wide around x = 380 in a widget of 400
        // it would span 340 to 420, and is moved to 320 to 400.
        if (pill.left() < 0) pill.moveLeft(0);
        if (pill.right() > width()) pill.moveRight(width());
        const qreal r = pill.height() / 2;
        p.setPen(QPen(AppColors::withOpacity(color, ChartStyle::pillBorderOpacity), ChartStyle::hairWidth));
        p.setBrush(AppColors::withOpacity(color, ChartStyle::pillFillOpacity));
        // The pen is centred on the outline, so half a pixel of inset keeps the border inside the
        // widget, whose top edge the pill touches.
        p.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), r, r);
        p.setPen(color);
        p.drawText(pill, Qt::AlignCenter | Qt::TextSingleLine, text);
    }

    // The ring marks the cursor, not the selection, since the cursor stays after a point is
    // deselected. It runs from 3 above the plot to 1 below the label row.
    if (hasKeyboardFocus(this) && m_cursor >= 0 && m_cursor < n) {
        const QRectF slot = slotRect(m_cursor);
        const qreal w = std::min(slot.width() - 2, ChartStyle::maxBarWidth + 2 * ChartStyle::barInset);
        const QRectF ring(slot.center().x() - w / 2, plot.top() - 3, w, labelTop + labelRowHeight() + 4 - plot.top());
        p.setPen(QPen(AppColors::primary(this), ChartStyle::focusWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(ring, ChartStyle::slotRadius, ChartStyle::slotRadius);
    }

    // The pointer wins over the keyboard: the cursor's tip shows only while no slot is hovered.
    const int tip = m_hover >= 0 ? m_hover : (hasKeyboardFocus(this) ? m_cursor : -1);
    if (tip >= 0 && tip < n) {
        const QPointF anchor = m_mode == Mode::Columns
                                   ? QPointF(slotRect(tip).center().x(), std::min(plot.bottom(), columnBarRect(tip).isEmpty()
                                                                                                     ? plot.bottom()
                                                                                                     : columnBarRect(tip).top()))
                                   : pointPosition(tip);
        const QString text = m_points[tip].label.isEmpty() ? valueText(tip)
                                                           : m_points[tip].label + QStringLiteral(": ") + valueText(tip);
        paintChartTip(p, this, text, anchor, QRectF(rect()));
    }
}

void TrendChart::mouseMoveEvent(QMouseEvent* event) {
    const int i = columnAt(event->position().x(), plotRect(), int(m_points.size()));
    // Repaints only when the pointer enters another slot, not on each move inside one.
    if (i != m_hover) {
        m_hover = i;
        setCursor(i >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
    ChartWidget::mouseMoveEvent(event);
}

void TrendChart::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_pressed = columnAt(event->position().x(), plotRect(), int(m_points.size()));
    ChartWidget::mousePressEvent(event);
}

void TrendChart::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int i = columnAt(event->position().x(), plotRect(), int(m_points.size()));
        // A click counts when press and release fall in the same slot; sliding to another one
        // before letting go cancels it.
        if (i >= 0 && i == m_pressed) pick(i);
        m_pressed = -1;
    }
    ChartWidget::mouseReleaseEvent(event);
}

void TrendChart::leaveEvent(QEvent* event) {
    m_hover = -1;
    update();
    ChartWidget::leaveEvent(event);
}

// Picking the selected point again clears it and emits -1, or does nothing when deselecting is
// off. The new state is stored before the signal, so a handler that reads selectedIndex() gets the
// new value.
void TrendChart::pick(int index) {
    if (index < 0 || index >= m_points.size()) return;
    m_cursor = index;
    if (index == m_selected) {
        if (m_deselectable) {
            m_selected = -1;
            update();
            Q_EMIT selectionChanged(-1);
        }
        return;
    }
    m_selected = index;
    update();
    Q_EMIT selectionChanged(index);
}

void TrendChart::keyPressEvent(QKeyEvent* event) {
    const int n = int(m_points.size());
    if (n == 0) {
        ChartWidget::keyPressEvent(event);
        return;
    }
    // Keys continue from the cursor, or from the selection when there is no cursor. With neither,
    // Space and Enter pick the first point.
    const int from = m_cursor >= 0 ? m_cursor : m_selected;
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return) {
        pick(from < 0 ? 0 : from);
        event->accept();
        return;
    }
    const int to = bucketForKey(event->key(), from, n);
    if (to < 0) {
        ChartWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    m_cursor = to;
    // pick() would deselect a point that is already selected, so a movement key that lands on it
    // only repaints the cursor.
    if (to != m_selected) pick(to);
    else update();
}

QSize TrendChart::sizeHint() const {
    // The plain 1 is the base line. The sum must match the rows in paintEvent(), or the labels
    // would be cut off or leave a gap below.
    const qreal h = pillRowHeight() + m_plotHeight + 1 + ChartStyle::baseGap + labelRowHeight();
    return QSize(320, int(std::ceil(h)));
}

QSize TrendChart::minimumSizeHint() const {
    const int n = std::max<int>(1, int(m_points.size()));
    // Asks for 6 pixels per point beside the axis, with the total stopped at 300 so that a long
    // series does not force a wide window.
    const qreal w = ChartStyle::axisWidth + ChartStyle::axisGap + n * 6;
    return QSize(int(std::ceil(std::min<qreal>(w, 300))), sizeHint().height());
}

}  // namespace ui
