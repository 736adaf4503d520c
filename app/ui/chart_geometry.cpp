/*
 * Turns chart values, dates and pointer positions into rectangles, arcs, cells and indices,
 * without state shared between calls. Most value-driven functions first drop NaN, infinite and
 * non-positive input, then scale what is left to the given box or circle. Several functions come
 * in pairs that must agree: one places an item, the other finds it under a point or for a date,
 * both using the same column width, pitch or angle convention. When you change one side of such a
 * pair, change the other with it.
 */
#include "ui/chart_geometry.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
bool finite(qreal v) { return std::isfinite(v); }

// Axis ranges stop here: four steps above it would overflow a double.
constexpr qreal kLargestAxisValue = 1e300;

// Brings an angle into one turn. std::fmod keeps the sign of its input, so -450 becomes -90 first
// and 270 after the correction.
qreal normalizedDegrees(qreal deg) {
    deg = std::fmod(deg, 360.0);
    return deg < 0 ? deg + 360.0 : deg;
}
}  // namespace

// ---------------------------------------------------------------------------
// Values

qreal chartFraction(qreal value, qreal max) {
    // The max check comes before the division. A quotient that overflows to infinity is still
    // limited to 1 by the clamp.
    if (!finite(value) || !finite(max) || max <= 0) return 0;
    return std::clamp<qreal>(value / max, 0, 1);
}

qreal chartMaxOf(const QList<qreal>& values) {
    // Starting at 0 means a list of only negative values yields 0, a scale on which chartFraction
    // answers 0 for everything.
    qreal m = 0;
    for (qreal v : values)
        if (finite(v)) m = std::max(m, v);
    return m;
}

// ---------------------------------------------------------------------------
// Bars

qreal barHeight(qreal value, qreal max, const BarHeightRule& rule) {
    const qreal full = std::max<qreal>(0, rule.full);
    // Written as a negated comparison so that a NaN threshold also takes this branch. A value
    // equal to the threshold counts as having none.
    if (!finite(value) || !(value > rule.threshold)) return std::clamp<qreal>(rule.empty, 0, full);
    const qreal h = chartFraction(value, max) * full;
    // With value 1, max 200, full 100 and minimum 4, the fraction gives 0.5 and the bar stands 4
    // high. The final clamp lets full win over a larger minimum.
    return std::clamp<qreal>(std::max(h, rule.minimum), 0, full);
}

QList<QRectF> barRects(const QList<qreal>& values, qreal max, const QRectF& box, qreal gap, const BarHeightRule& rule) {
    QList<QRectF> rects;
    const int n = int(values.size());
    // The result has either no rectangles or exactly one per value, so callers must not index it
    // by value without checking. A box of height 0 still gives rectangles.
    if (n == 0 || box.width() <= 0 || box.height() < 0) return rects;
    const qreal column = box.width() / n;
    // At most half a column, so the bar width below cannot turn negative. A box 100 wide with 4
    // values and gap 5 has columns of 25 and bars of 15.
    const qreal inset = std::clamp<qreal>(finite(gap) ? gap : 0, 0, column / 2);
    BarHeightRule resolved = rule;
    // barHeight takes full literally, so the rule's "0 means the box" is resolved here, and a full
    // taller than the box is cut to it.
    resolved.full = rule.full > 0 ? std::min(rule.full, box.height()) : box.height();
    rects.reserve(n);
    for (int i = 0; i < n; ++i) {
        const qreal h = barHeight(values[i], max, resolved);
        rects.append(QRectF(box.left() + i * column + inset, box.bottom() - h, column - 2 * inset, h));
    }
    return rects;
}

int columnAt(qreal x, const QRectF& box, int count) {
    // The right edge is exclusive, so x exactly on it belongs to no column.
    if (count <= 0 || box.width() <= 0 || !finite(x) || x < box.left() || x >= box.right()) return -1;
    const int i = int((x - box.left()) / (box.width() / count));
    // Rounding in the division could yield count for an x just short of the right edge.
    return std::clamp(i, 0, count - 1);
}

QRectF columnRect(int index, const QRectF& box, int count) {
    if (count <= 0 || index < 0 || index >= count) return {};
    const qreal w = box.width() / count;
    return QRectF(box.left() + index * w, box.top(), w, box.height());
}

// ---------------------------------------------------------------------------
// Axes

AxisTicks axisTicksWithStep(qreal step, int count) {
    count = std::max(1, count);
    if (!finite(step) || step <= 0) step = 1;
    // Keeps step times count finite, since top and the last tick are computed from it.
    step = std::min(step, kLargestAxisValue / count);
    AxisTicks t;
    t.step = step;
    t.top = step * count;
    t.values.reserve(count + 1);
    // Multiplying instead of adding up avoids accumulated rounding, and makes the last tick equal
    // to top.
    for (int i = 0; i <= count; ++i) t.values.append(step * i);
    return t;
}

// Rounds the raw step up to a round one. For max 87 and count 4 the raw step is 21.75, base is 10
// and f is 2.175, so nice is 2.5, the step 25 and top 100.
AxisTicks niceAxisTicks(qreal max, int count, bool wholeSteps) {
    count = std::max(1, count);
    if (!finite(max) || max <= 0) return axisTicksWithStep(1, count);
    max = std::min(max, kLargestAxisValue);
    const qreal raw = max / count;
    const qreal base = std::pow(10.0, std::floor(std::log10(raw)));
    const qreal f = raw / base;
    // Without this tolerance a factor a rounding error above 2 would jump to 2.5 and stretch the
    // axis for nothing.
    constexpr qreal eps = 1e-9;
    qreal nice = f <= 1 + eps ? 1 : f <= 2 + eps ? 2 : f <= 2.5 + eps ? 2.5 : f <= 5 + eps ? 5 : 10;
    qreal step = nice * base;
    // From 1 upwards the only step that is not whole is 2.5. Its ceiling 3 is not a round step, so
    // 5 is taken: max 9 with count 4 gives ticks up to 20 instead of 10.
    if (wholeSteps) {
        if (step < 1) step = 1;
        else if (std::abs(step - std::round(step)) > eps * step) step = std::ceil(step) == 3 ? 5 : std::ceil(step);
    }
    return axisTicksWithStep(step, count);
}

// Values above top land on the top edge; negative or non-finite ones land on the bottom edge.
qreal valueToY(qreal value, qreal top, const QRectF& box) {
    return box.bottom() - chartFraction(value, top) * box.height();
}

// ---------------------------------------------------------------------------
// Rings and donuts

Arc ringArc(qreal value) {
    const qreal v = finite(value) ? std::clamp<qreal>(value, 0, 1) : 0;
    return {90, -360 * v};
}

// Values 3, 0, 1 with a gap of 10 leave 340 degrees to share. The first arc starts at 90 and spans
// -255, the zero gets an empty arc at -175, and the last spans -85 from there. Its gap then closes
// the circle.
QList<Arc> donutArcs(const QList<qreal>& values, qreal gapDeg) {
    QList<Arc> arcs(values.size(), Arc{90, 0});
    // Scaled by the largest value first, so that huge values cannot overflow
    // their sum.
    qreal largest = 0;
    int shown = 0;
    for (qreal v : values) {
        if (finite(v) && v > 0) {
            largest = std::max(largest, v);
            ++shown;
        }
    }
    if (shown == 0) return arcs;
    qreal total = 0;
    for (qreal v : values)
        if (finite(v) && v > 0) total += v / largest;
    // Capped so that all gaps together take at most half the circle.
    const qreal gap = shown > 1 ? std::clamp<qreal>(finite(gapDeg) ? gapDeg : 0, 0, 180.0 / shown) : 0;
    const qreal available = 360 - gap * shown;
    // Runs clockwise from twelve and is not wrapped, so start angles may be negative. arcAt
    // normalizes the differences it compares.
    qreal cursor = 90;
    for (int i = 0; i < values.size(); ++i) {
        const qreal v = values[i];
        if (!finite(v) || v <= 0) {
            arcs[i] = {cursor, 0};
            continue;
        }
        const qreal span = (v / largest) / total * available;
        arcs[i] = {cursor, -span};
        cursor -= span + gap;
    }
    return arcs;
}

int arcAt(QPointF point, QPointF centre, qreal inner, qreal outer, const QList<Arc>& arcs) {
    const qreal dx = point.x() - centre.x();
    const qreal dy = point.y() - centre.y();
    const qreal d = std::hypot(dx, dy);
    // Both radii are inclusive.
    if (!finite(d) || d < inner || d > outer) return -1;
    // Screen y grows downwards; the arcs' angles grow counter-clockwise.
    const qreal angle = normalizedDegrees(std::atan2(-dy, dx) * 180.0 / M_PI);
    for (int i = 0; i < arcs.size(); ++i) {
        const Arc& a = arcs[i];
        // Without this skip an empty arc would catch a point lying exactly on its start angle.
        if (a.spanDeg == 0) continue;
        if (std::abs(a.spanDeg) >= 360) return i;
        // Measures how far the point lies from the arc's start in the direction of its span. For
        // start 90 and span -90, a point at three o'clock has angle 0 and lies 90 along, which
        // still hits. Where two arcs touch, the earlier one wins.
        const qreal along = a.spanDeg < 0 ? normalizedDegrees(a.startDeg - angle) : normalizedDegrees(angle - a.startDeg);
        if (along <= std::abs(a.spanDeg)) return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Stacked bar

QList<QRectF> stackedSegments(const QList<qreal>& values, const QRectF& box, qreal gap) {
    QList<QRectF> rects;
    rects.reserve(values.size());
    qreal largest = 0;
    int shown = 0;
    for (qreal v : values) {
        if (finite(v) && v > 0) {
            largest = std::max(largest, v);
            ++shown;
        }
    }
    const qreal width = std::max<qreal>(0, box.width());
    // With no positive value largest stays 0, but the same filter guards each division by it.
    qreal total = 0;
    for (qreal v : values)
        if (finite(v) && v > 0) total += v / largest;
    // Gaps lie only between shown segments, one fewer than their count, and together take at most
    // half the width.
    const qreal g = shown > 1 ? std::clamp<qreal>(finite(gap) ? gap : 0, 0, width / (2 * (shown - 1))) : 0;
    const qreal available = width - g * std::max(0, shown - 1);
    qreal x = box.left();
    int placed = 0;
    for (qreal v : values) {
        if (!finite(v) || v <= 0) {
            rects.append(QRectF(x, box.top(), 0, box.height()));
            continue;
        }
        ++placed;
        // The last shown segment ends exactly at the box's right edge.
        const qreal w = placed == shown ? box.left() + width - x : (v / largest) / total * available;
        rects.append(QRectF(x, box.top(), std::max<qreal>(0, w), box.height()));
        x += w + g;
    }
    return rects;
}

// ---------------------------------------------------------------------------
// Heatmap

QRectF heatmapCellRect(int column, int row, qreal cell, qreal gap) {
    const qreal pitch = cell + gap;
    return QRectF(column * pitch, row * pitch, cell, cell);
}

// Leaves out the gap after the last column and row. Three columns of cell 10 and gap 2 measure 34
// by 82.
QSizeF heatmapGridSize(int columns, qreal cell, qreal gap) {
    const qreal w = columns > 0 ? columns * (cell + gap) - gap : 0;
    return QSizeF(std::max<qreal>(0, w), 7 * cell + 6 * gap);
}

QDate weekStartOf(const QDate& day, Qt::DayOfWeek weekStart) {
    if (!day.isValid()) return {};
    // Qt numbers Monday 1 to Sunday 7. Adding 7 keeps the remainder from going negative: a
    // Wednesday with weeks starting on Sunday gives (3 - 7 + 7) % 7 = 3 days back.
    const int offset = (day.dayOfWeek() - int(weekStart) + 7) % 7;
    return day.addDays(-offset);
}

QDate heatmapFirstDay(const QDate& lastDay, int columns, Qt::DayOfWeek weekStart) {
    if (!lastDay.isValid()) return {};
    // The result is itself a week start, which is what makes rows stand for fixed weekdays in
    // heatmapCellOf and heatmapDateOf.
    return weekStartOf(lastDay, weekStart).addDays(-7 * qint64(std::max(1, columns) - 1));
}

std::optional<HeatCell> heatmapCellOf(const QDate& date, const QDate& firstDay, int columns) {
    if (!date.isValid() || !firstDay.isValid() || columns <= 0) return std::nullopt;
    const qint64 d = firstDay.daysTo(date);
    // Dates before the grid must be rejected before dividing, because -1 / 7 truncates to 0 and
    // would land in the first column. Day 10 gives column 1, row 3.
    if (d < 0 || d >= 7 * qint64(columns)) return std::nullopt;
    return HeatCell{int(d / 7), int(d % 7)};
}

// The inverse of heatmapCellOf, but without a range check: cells outside the grid give dates
// outside it.
QDate heatmapDateOf(int column, int row, const QDate& firstDay) {
    if (!firstDay.isValid()) return {};
    return firstDay.addDays(qint64(column) * 7 + row);
}

std::optional<HeatCell> heatmapCellAt(QPointF point, qreal cell, qreal gap, int columns) {
    const qreal pitch = cell + gap;
    if (columns <= 0 || pitch <= 0 || !finite(point.x()) || !finite(point.y())) return std::nullopt;
    const QSizeF size = heatmapGridSize(columns, cell, gap);
    if (point.x() < 0 || point.y() < 0 || point.x() >= size.width() || point.y() >= size.height()) return std::nullopt;
    // With cell 10 and gap 2, x = 11 divides to 0 and so belongs to the first column.
    const int col = std::min(columns - 1, int(point.x() / pitch));
    const int row = std::min(6, int(point.y() / pitch));
    return HeatCell{col, row};
}

int columnsForWidth(qreal width, qreal cell, qreal gap, int min, int max) {
    const int lo = std::max(0, min);
    const int hi = std::max(lo, max);
    const qreal pitch = cell + gap;
    if (pitch <= 0 || !finite(width) || width <= 0) return lo;
    // A hair of tolerance: a width that fits exactly must not lose a column
    // to rounding.
    const qreal fits = std::floor((width + gap) / pitch + 1e-9);
    // Compared as a floating-point number first, since converting a huge quotient to int would be
    // undefined.
    if (fits >= hi) return hi;
    return std::clamp(int(fits), lo, hi);
}

ColumnSpan visibleColumns(qreal scrollX, qreal viewWidth, qreal cell, qreal gap, int columns) {
    const qreal pitch = cell + gap;
    if (columns <= 0 || pitch <= 0 || !finite(scrollX) || !finite(viewWidth) || viewWidth <= 0) return {};
    // A column shows when its right edge lies beyond scrollX and its left edge before the view's
    // end. With cell 10, gap 2, scrollX 11 and a view 20 wide, the span is 1 to 3: column 0 ends
    // at 10, column 2 starts at 24.
    const qreal firstF = std::floor((scrollX - cell) / pitch) + 1;
    const qreal endF = std::ceil((scrollX + viewWidth) / pitch);
    // Clamped before the conversion to int, and end is never below first, so an out-of-range
    // scroll gives an empty span.
    const int first = int(std::clamp<qreal>(firstF, 0, columns));
    const int end = int(std::clamp<qreal>(endF, first, columns));
    return {first, end};
}

QList<MonthLabel> heatmapMonthLabels(const QDate& firstDay, int columns, int minApart) {
    QList<MonthLabel> labels;
    if (!firstDay.isValid()) return labels;
    int last = -1;
    QDate previous;
    for (int c = 0; c < columns; ++c) {
        const QDate day = firstDay.addDays(qint64(c) * 7);
        const bool change = c == 0 || day.month() != previous.month() || day.year() != previous.year();
        // A month change too close to the last label is dropped, not postponed, as previous moves
        // on regardless. With minApart 3, a February starting in column 1 stays unlabelled.
        if (change && (last < 0 || c - last >= minApart)) {
            labels.append({c, day.month()});
            last = c;
        }
        previous = day;
    }
    return labels;
}

// Stops at the first threshold above the value, so the list must be ascending. Value 5 among 1, 5,
// 10 gives 2.
int bandOf(qreal value, const QList<qreal>& thresholds) {
    if (std::isnan(value)) return 0;
    int level = 0;
    for (qreal t : thresholds) {
        if (value >= t) ++level;
        else break;
    }
    return level;
}

// ---------------------------------------------------------------------------
// Labels and tips

QList<bool> labelSlots(int count, qreal slotWidth, qreal labelWidth, int selected) {
    QList<bool> shown(std::max(0, count), false);
    if (count <= 0) return shown;
    // The fallback for unusable widths. One stride then covers the whole row, and forcing a label
    // hides all others.
    int stride = count;
    if (finite(slotWidth) && slotWidth > 0 && finite(labelWidth))
        stride = int(std::clamp<qreal>(std::ceil(std::max<qreal>(labelWidth, 0) / slotWidth - 1e-9), 1, count));
    for (int i = 0; i < count; i += stride) shown[i] = true;
    // Shows one label and clears every other closer than a stride on either side. With count 8 and
    // stride 3, labels 0, 3, 6 become 0, 3, 7; selecting 4 then gives 0, 4, 7.
    auto force = [&](int at) {
        for (int i = std::max(0, at - stride + 1); i < std::min(count, at + stride); ++i) shown[i] = false;
        shown[at] = true;
    };
    force(count - 1);
    // Comes after the last label, so a selected label near the end hides the last one.
    if (selected >= 0 && selected < count) force(selected);
    return shown;
}

QRectF tipRect(QSizeF size, QPointF anchor, const QRectF& bounds, qreal gap) {
    qreal x = anchor.x() - size.width() / 2;
    qreal y = anchor.y() - gap - size.height();
    if (y < bounds.top()) y = anchor.y() + gap;
    // With no room below either, the tip is pushed up against the bottom edge and may cover its
    // mark. A tip taller than the bounds starts at their top.
    if (y + size.height() > bounds.bottom()) y = std::max(bounds.top(), bounds.bottom() - size.height());
    // Handled apart because std::clamp requires a lower limit no greater than the upper one.
    if (size.width() >= bounds.width()) x = bounds.left();
    else x = std::clamp(x, bounds.left(), bounds.right() - size.width());
    return QRectF(QPointF(x, y), size);
}

}  // namespace ui
