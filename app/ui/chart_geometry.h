#pragma once
// Geometry of the charts as pure functions: where bars, ticks, arcs, cells and
// labels go. The chart widgets paint what these return; screens may use them
// to place their own marks. Nothing here divides by zero: a maximum of 0, an
// empty series, NaN or infinite values give empty or zero geometry, and every
// rectangle stays inside the box it was given.

#include <QDate>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace ui {

// ---------------------------------------------------------------------------
// Values

// `value` / `max`, limited to 0..1; 0 when `max` is not above 0 or either is
// not a finite number.
qreal chartFraction(qreal value, qreal max);

// The largest finite value, at least 0 (0 for an empty list).
qreal chartMaxOf(const QList<qreal>& values);

// ---------------------------------------------------------------------------
// Bars

// How tall a bar stands. A bar whose value is above `threshold` has a value:
// its height is its fraction of the scale times `full`, then at least
// `minimum` (so a small value stays visible) and at most `full`. A bar without
// a value is `empty` high. `full` of 0 or less means the height of the box.
struct BarHeightRule {
    qreal full = 0;
    qreal minimum = 0;
    qreal empty = 0;
    qreal threshold = 0;
};

// The height of one bar of `value` on a scale of `max` (the value that fills
// a bar), by `rule`, with `full` already resolved.
qreal barHeight(qreal value, qreal max, const BarHeightRule& rule);

// One bar per value in equal columns across `box`, each `gap` in from both
// sides of its column and standing on the box's bottom edge. Heights follow
// `rule` and never leave the box.
QList<QRectF> barRects(const QList<qreal>& values, qreal max, const QRectF& box, qreal gap,
                       const BarHeightRule& rule = {});

// The column of `count` equal columns across `box` under `x`, or -1.
int columnAt(qreal x, const QRectF& box, int count);
// Column `index` of `count` equal columns across `box` (full height).
QRectF columnRect(int index, const QRectF& box, int count);

// ---------------------------------------------------------------------------
// Axes

// Evenly spaced axis values from 0 to `top` in `count` steps (count + 1
// values, ascending), where the step is a round number (1, 2, 2.5 or 5 times
// a power of ten; a whole number with `wholeSteps`) and `top` is at least
// `max`. A `max` of 0 or less, or not finite, gives the step 1.
struct AxisTicks {
    qreal step = 1;
    qreal top = 1;
    QList<qreal> values;
};
AxisTicks niceAxisTicks(qreal max, int count, bool wholeSteps = false);

// Ticks 0, step, 2 × step … `count` × step for a step the caller chose.
AxisTicks axisTicksWithStep(qreal step, int count);

// The y of `value` in `box` on an axis from 0 (bottom edge) to `top` (top
// edge), kept inside the box.
qreal valueToY(qreal value, qreal top, const QRectF& box);

// ---------------------------------------------------------------------------
// Rings and donuts (angles in degrees, counter-clockwise from three o'clock,
// as QPainter::drawArc takes them times 16; rings run clockwise from twelve)

struct Arc {
    qreal startDeg = 90;
    qreal spanDeg = 0;  // negative: clockwise
    bool operator==(const Arc&) const = default;
};

// The arc of a progress ring at `value` (0..1, limited; NaN counts as 0).
Arc ringArc(qreal value);

// One arc per value (same order and count), sharing the full circle in
// proportion to the positive values, with `gapDeg` of empty circle after
// each shown segment. Values of 0 or less get an empty arc. With a single
// shown segment it closes the circle without a gap. A gap too large for the
// segments shrinks so that no span turns negative.
QList<Arc> donutArcs(const QList<qreal>& values, qreal gapDeg);

// The index of the arc under `point` in a ring between radii `inner` and
// `outer` around `centre`, or -1.
int arcAt(QPointF point, QPointF centre, qreal inner, qreal outer, const QList<Arc>& arcs);

// ---------------------------------------------------------------------------
// Stacked bar

// Horizontal segments across `box` in proportion to the positive values, in
// order, with `gap` between shown segments. Values of 0 or less get an empty
// rectangle (at the position they would take); an all-zero list gives only
// empty rectangles.
QList<QRectF> stackedSegments(const QList<qreal>& values, const QRectF& box, qreal gap);

// ---------------------------------------------------------------------------
// Heatmap: columns of weeks, rows of days from the first day of the week

struct HeatCell {
    int column = 0;
    int row = 0;
    bool operator==(const HeatCell&) const = default;
};

// The square of a cell, `cell` wide with `gap` between cells both ways,
// relative to the grid's top-left corner.
QRectF heatmapCellRect(int column, int row, qreal cell, qreal gap);

// The grid's size for `columns` weeks of 7 days.
QSizeF heatmapGridSize(int columns, qreal cell, qreal gap);

// The first day of the week that holds `day`.
QDate weekStartOf(const QDate& day, Qt::DayOfWeek weekStart = Qt::Monday);

// The first day of the first column when the last of `columns` columns holds
// `lastDay`.
QDate heatmapFirstDay(const QDate& lastDay, int columns, Qt::DayOfWeek weekStart = Qt::Monday);

// The cell of `date` in a grid of `columns` columns starting on `firstDay`;
// nothing when the date is outside the grid or invalid.
std::optional<HeatCell> heatmapCellOf(const QDate& date, const QDate& firstDay, int columns);

// The date of a cell.
QDate heatmapDateOf(int column, int row, const QDate& firstDay);

// The cell under `point` (grid coordinates), a gap counting to the cell
// before it so that a pointer moving across the grid never falls between
// cells; nothing outside the grid.
std::optional<HeatCell> heatmapCellAt(QPointF point, qreal cell, qreal gap, int columns);

// How many columns of `cell` + `gap` fit `width` (the last column needs no
// gap after it), limited to `min`..`max`.
int columnsForWidth(qreal width, qreal cell, qreal gap, int min, int max);

// The first and one-past-last column of `columns` that show, at least in
// part, in a view `viewWidth` wide scrolled `scrollX` to the right.
struct ColumnSpan {
    int first = 0;
    int end = 0;
    bool operator==(const ColumnSpan&) const = default;
};
ColumnSpan visibleColumns(qreal scrollX, qreal viewWidth, qreal cell, qreal gap, int columns);

// Month labels over the columns, from the left: a column gets one when it is
// the first or its first day lies in another month than the previous
// column's first day, and when no label stands fewer than `minApart` columns
// to its left. Each label names the month of its column's first day.
struct MonthLabel {
    int column = 0;
    int month = 1;
    bool operator==(const MonthLabel&) const = default;
};
QList<MonthLabel> heatmapMonthLabels(const QDate& firstDay, int columns, int minApart);

// The level of `value` among ascending `thresholds`: 0 below the first, i + 1
// at or above thresholds[i]. NaN gives 0.
int bandOf(qreal value, const QList<qreal>& thresholds);

// ---------------------------------------------------------------------------
// Labels and tips

// Which of `count` labels, each `slotWidth` wide, can show when the widest
// needs `labelWidth`: every n-th from the first so that shown labels do not
// touch, the last always, and `selected` (when in range) always, hiding the
// labels that would collide with the last or the selected one.
QList<bool> labelSlots(int count, qreal slotWidth, qreal labelWidth, int selected = -1);

// Where a tip of `size` goes for a mark at `anchor`: centred above it with
// `gap` between, below when there is no room above, and moved sideways so
// that it stays inside `bounds` (as far as it fits at all).
QRectF tipRect(QSizeF size, QPointF anchor, const QRectF& bounds, qreal gap);

}  // namespace ui
