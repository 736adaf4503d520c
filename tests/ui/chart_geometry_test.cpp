// The charts' geometry as tables: bar heights and rectangles, axis ticks,
// ring and donut angles, stacked segments, heatmap cells and dates, month
// labels, label thinning and tip placement. Empty, all-zero, negative, huge
// and not-a-number input must give geometry inside the box, never NaN.
#include "ui/chart_geometry.h"
#include "ui/chart_style.h"

#include <QtTest/QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Bad input for the tables below. NaN compares unequal to everything, itself included, so it
// appears only as an input and each expected result is an ordinary number.
constexpr qreal kNaN = std::numeric_limits<qreal>::quiet_NaN();
constexpr qreal kInf = std::numeric_limits<qreal>::infinity();

// Tests that a rectangle is finite, not inverted and within the box. Width and height are checked
// on their own because a negative width can still leave both edges between the box's sides.
bool inside(const QRectF& r, const QRectF& box) {
    // Absorbs rounding: a thousand columns across 300 are 0.3 wide each, and their summed edges
    // can miss the box edge by a few last digits.
    constexpr qreal eps = 1e-9;
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height()) &&
           r.width() >= 0 && r.height() >= 0 && r.left() >= box.left() - eps && r.right() <= box.right() + eps &&
           r.top() >= box.top() - eps && r.bottom() <= box.bottom() + eps;
}

// Pins the two helpers the other geometry builds on: the share of a maximum, held to 0..1, and the
// largest usable value of a list.
TEST(ChartValues, FractionAndMaximumNeverDivideByZero) {
    struct Case {
        qreal value, max, fraction;
    };
    // Too large a value gives 1, while a negative value, a useless maximum or anything not finite
    // gives 0. The last row divides two finite numbers whose quotient overflows to infinity; it
    // must still count as a full share, unlike an infinite value, which counts as none.
    const Case cases[] = {{5, 10, 0.5},   {15, 10, 1},   {-3, 10, 0},    {5, 0, 0},   {0, 0, 0},
                          {5, -1, 0},     {kNaN, 10, 0}, {5, kNaN, 0},   {kInf, 10, 0}, {5, kInf, 0},
                          {1e308, 1e-308, 1}};
    for (const Case& c : cases) EXPECT_EQ(ui::chartFraction(c.value, c.max), c.fraction) << c.value << " / " << c.max;

    EXPECT_EQ(ui::chartMaxOf({}), 0);
    EXPECT_EQ(ui::chartMaxOf({0, 0, 0}), 0);
    // The maximum starts from 0, so a list of only negative values yields 0 and not -1. Callers
    // can therefore get 0 as a scale and have to cope with it.
    EXPECT_EQ(ui::chartMaxOf({-5, -1}), 0);
    // Infinities are skipped like NaN. Were one let through, every other bar on that scale would
    // shrink to nothing.
    EXPECT_EQ(ui::chartMaxOf({1, kNaN, 3, kInf, -kInf}), 3);
}

TEST(ChartBars, HeightsFollowTheRule) {
    // The statistics bars (110 track, at least 16 with a value, 4 without,
    // a value above 0.01), the home week (60 for the largest, at least 8) and
    // the trend columns (120, at least 4, nothing at 0).
    const ui::BarHeightRule stats{110, 16, 4, 0.01};
    // The fields are the full height, the least height with a value, the height without one, and
    // the threshold a value must exceed. Here the second and third are equal, so an empty day and
    // a tiny one stand equally high.
    const ui::BarHeightRule week{60, 8, 8, 0};
    // With a threshold of 0 and an empty height of 0, a zero disappears, yet any positive value
    // gets at least 4: 0.01 of 400 would be 0.003 high and is lifted to 4.
    const ui::BarHeightRule trend{120, 4, 0, 0};
    struct Case {
        const char* what;
        ui::BarHeightRule rule;
        qreal value, max, height;
    };
    // Height is the clamped fraction times the full height: 7 of 8 gives 0.875 * 120 = 105. The
    // threshold itself still counts as no value. A real value on a scale of 0 has fraction 0 but
    // is lifted to the minimum, 16, and does not drop to the empty height. Both small heights are
    // cut to the full height last.
    const Case cases[] = {
        {"no value at the threshold", stats, 0.01, 1, 4},
        {"just above it, lifted to the minimum", stats, 0.02, 1, 16},
        {"half the scale", stats, 0.5, 1, 55},
        {"over the scale stays at the top", stats, 2, 1, 110},
        {"negative is no value", stats, -1, 1, 4},
        {"NaN is no value", stats, kNaN, 1, 4},
        {"infinite is no value", stats, kInf, 1, 4},
        {"scale of 0 keeps the minimum", stats, 1, 0, 16},
        {"week: an empty day", week, 0, 3, 8},
        {"week: half the largest", week, 1.5, 3, 30},
        {"week: the largest", week, 3, 3, 60},
        {"trend: 0 draws nothing", trend, 0, 8, 0},
        {"trend: 7 of 8", trend, 7, 8, 105},
        {"trend: 3 of 8", trend, 3, 8, 45},
        {"trend: tiny value still shows", trend, 0.01, 400, 4},
        {"trend: ten million on its axis", trend, 1e7, 4 * 999999.0, 120},
        {"minimum above full is cut to full", {10, 50, 0, 0}, 1, 10, 10},
        {"empty above full is cut to full", {10, 0, 50, 0}, 0, 10, 10},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ui::barHeight(c.value, c.max, c.rule), c.height) << c.what;
}

// Checks exact rectangles for one simple case, then only the bounds and the common base line for
// awkward input.
TEST(ChartBars, RectanglesStandOnTheBoxAndStayInsideIt) {
    const QRectF box(10, 20, 300, 100);
    // Three columns of 100 each, and the gap is taken off both sides of a column: the first bar
    // runs from 10 + 4 and is 100 - 8 = 92 wide. Value 1 of 4 is 25 high, so it starts at 120 - 25
    // = 95.
    const auto rects = ui::barRects({1, 2, 4}, 4, box, 4);
    ASSERT_EQ(rects.size(), 3);
    EXPECT_EQ(rects[0], QRectF(14, 95, 92, 25));
    EXPECT_EQ(rects[1], QRectF(114, 70, 92, 50));
    EXPECT_EQ(rects[2], QRectF(214, 20, 92, 100));

    EXPECT_TRUE(ui::barRects({}, 4, box, 4).isEmpty());
    EXPECT_TRUE(ui::barRects({1, 2}, 4, QRectF(), 4).isEmpty());

    struct Case {
        const char* what;
        QList<qreal> values;
        qreal max;
        qreal gap;
        ui::BarHeightRule rule;
    };
    // The gap rows try to push the width below 0 or beyond the column, and the thousand bars do
    // the same with an ordinary gap, since a column is then just 0.3 wide. The minimums row asks
    // for heights of 300 and more in a box 100 high.
    const Case cases[] = {
        {"all zero, auto scale of 0", {0, 0, 0, 0, 0, 0, 0}, 0, 4, {}},
        {"negative, huge, infinite, NaN", {-5, 1e300, kInf, kNaN, -kInf}, 10, 4, {}},
        {"max is NaN", {1, 2}, kNaN, 4, {}},
        {"gap wider than a column", {1, 2, 3}, 3, 500, {}},
        {"negative gap", {1, 2, 3}, 3, -20, {}},
        {"minimums taller than the box", {0, 1}, 1, 4, {500, 400, 300, 0}},
        {"a thousand bars", QList<qreal>(1000, 7.0), 7, 4, {0, 4, 4, 0}},
    };
    for (const Case& c : cases) {
        const auto got = ui::barRects(c.values, c.max, box, c.gap, c.rule);
        // One rectangle comes back per value, bad values included, so an index into the result is
        // also an index into the data.
        ASSERT_EQ(got.size(), c.values.size()) << c.what;
        for (const QRectF& r : got) {
            EXPECT_TRUE(inside(r, box)) << c.what << ": " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
            // Bars without height must sit on the base line too. A zero-height rectangle placed at
            // the top of the box would pass the bounds check above.
            EXPECT_DOUBLE_EQ(r.bottom(), box.bottom()) << c.what;
        }
    }
    // All-zero data on an auto scale draws no bar at all.
    for (const QRectF& r : ui::barRects({0, 0, 0}, ui::chartMaxOf({0, 0, 0}), box, 4)) EXPECT_EQ(r.height(), 0);
}

TEST(ChartBars, ColumnUnderAPoint) {
    const QRectF box(0, 0, 100, 10);
    struct Case {
        qreal x;
        int count;
        int column;
    };
    // Columns are half open: with four across 100, 24.9 belongs to column 0 and 25 to column 1,
    // while the right edge, 100, belongs to none. A count of 0 or less gives -1 before any column
    // width is worked out from it.
    const Case cases[] = {{-1, 4, -1}, {0, 4, 0},  {24.9, 4, 0}, {25, 4, 1},   {99.9, 4, 3},
                          {100, 4, -1}, {50, 0, -1}, {50, -3, -1}, {kNaN, 4, -1}, {50, 1, 0}};
    for (const Case& c : cases) EXPECT_EQ(ui::columnAt(c.x, box, c.count), c.column) << c.x << " of " << c.count;
    EXPECT_EQ(ui::columnRect(1, box, 4), QRectF(25, 0, 25, 10));
    // An index equal to the count is already out of range and gives a null rectangle, so callers
    // can pass an unchecked index.
    EXPECT_TRUE(ui::columnRect(4, box, 4).isNull());
}

TEST(ChartAxis, RoundStepsCoverTheMaximum) {
    struct Case {
        qreal max;
        int count;
        bool whole;
        qreal step;
    };
    // The step is the maximum divided by the count, rounded up to 1, 2, 2.5 or 5 times a power of
    // ten: 7 / 4 = 1.75 becomes 2, and 101 / 4 = 25.25 becomes 50. Asking for whole steps turns
    // 2.5 into 5 and 0.125 into 1. A maximum that is 0, negative or not finite gives step 1.
    const Case cases[] = {
        {7, 4, false, 2},       {10, 4, false, 2.5},    {0, 4, false, 1},     {-3, 4, false, 1},
        {kNaN, 4, false, 1},    {kInf, 4, false, 1},    {0.5, 4, false, 0.2}, {100, 4, false, 25},
        {1e7, 4, false, 2.5e6}, {0.8, 4, false, 0.2},   {7, 4, true, 2},      {10, 4, true, 5},
        {0.5, 4, true, 1},      {3, 0, false, 5},       {101, 4, false, 50},  {4, 4, false, 1},
    };
    for (const Case& c : cases) {
        const ui::AxisTicks t = ui::niceAxisTicks(c.max, c.count, c.whole);
        EXPECT_DOUBLE_EQ(t.step, c.step) << c.max << " in " << c.count;
        // Mirrors how a count of 0 is handled: it is treated as one step, which is why a maximum
        // of 3 gives a step of 5 in the table.
        const int steps = std::max(1, c.count);
        // Tick 0 is included, so there is one more value than steps. The assertion stops the test
        // before first() and last() could touch an empty list.
        ASSERT_EQ(t.values.size(), steps + 1);
        EXPECT_EQ(t.values.first(), 0);
        EXPECT_DOUBLE_EQ(t.values.last(), t.top);
        EXPECT_DOUBLE_EQ(t.top, t.step * steps);
    }
    const ui::AxisTicks seven = ui::niceAxisTicks(7, 4);
    EXPECT_EQ(seven.values, (QList<qreal>{0, 2, 4, 6, 8}));

    // Over a sweep of maxima the top always covers the maximum, without
    // more than one round step of slack.
    for (qreal max = 0.013; max < 5e9; max *= 1.37) {
        const ui::AxisTicks t = ui::niceAxisTicks(max, 4);
        // The tiny relative slack allows for rounding where the maximum falls exactly on the top
        // tick.
        EXPECT_GE(t.top, max * (1 - 1e-12)) << max;
        // Between neighbouring round steps the largest jump is a doubling, as from 2.5 to 5, so
        // the top stays within about twice the maximum and 2.6 leaves some room.
        EXPECT_LT(t.top, max * 2.6) << max;
    }
    // Huge maxima stay finite.
    const ui::AxisTicks huge = ui::niceAxisTicks(std::numeric_limits<qreal>::max(), 4);
    // The largest double is about 1.8e308. A quarter of it rounds up to 5e307, and four such steps
    // would make 2e308, which overflows; the axis has to hold back here.
    EXPECT_TRUE(std::isfinite(huge.top));

    // This variant takes the step as given, without rounding, and gives the 3999996 used as the
    // trend's scale in the bar height table. A step of 0 or NaN is replaced by 1.
    const ui::AxisTicks fixed = ui::axisTicksWithStep(999999, 4);
    EXPECT_EQ(fixed.top, 4 * 999999.0);
    EXPECT_EQ(ui::axisTicksWithStep(0, 4).step, 1);
    EXPECT_EQ(ui::axisTicksWithStep(kNaN, 4).step, 1);
}

TEST(ChartAxis, ValuesMapIntoTheBox) {
    const QRectF box(0, 10, 100, 100);
    struct Case {
        qreal value, top, y;
    };
    // The y axis points down, so 0 sits at the bottom, 110, and the top value at 10; 4 of 8 lands
    // halfway at 60. Values outside the scale stop at the nearer edge, but an infinite one falls
    // to the base line, as no value does.
    const Case cases[] = {{0, 8, 110},  {8, 8, 10},    {4, 8, 60},  {16, 8, 10},
                          {-1, 8, 110}, {5, 0, 110},   {kNaN, 8, 110}, {kInf, 8, 110}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(ui::valueToY(c.value, c.top, box), c.y) << c.value << " on " << c.top;
}

TEST(ChartRings, ProgressArcRunsClockwiseFromTwelve) {
    struct Case {
        qreal value, span;
    };
    // Angles follow Qt's convention of 0 at three o'clock and counter-clockwise positive, so
    // twelve o'clock is 90 and a clockwise arc has a negative span: 0.25 gives -90. Overfull rings
    // stop at one full turn.
    const Case cases[] = {{0, 0},    {0.25, -90}, {0.5, -180}, {1, -360},
                          {1.5, -360}, {-0.2, 0},  {kNaN, 0},  {kInf, 0}};
    for (const Case& c : cases) {
        const ui::Arc a = ui::ringArc(c.value);
        EXPECT_EQ(a.startDeg, 90) << c.value;
        EXPECT_DOUBLE_EQ(a.spanDeg, c.span) << c.value;
    }
}

TEST(ChartRings, DonutSegmentsShareTheCircleWithGaps) {
    const auto halves = ui::donutArcs({1, 1}, 0);
    EXPECT_EQ(halves, (QList<ui::Arc>{{90, -180}, {-90, -180}}));

    // Three gaps of 3 degrees leave 351 to share. The parts 1, 1 and 2 get 87.75, 87.75 and 175.5,
    // and each arc starts one gap after the end of the one before.
    const auto three = ui::donutArcs({1, 1, 2}, 3);
    ASSERT_EQ(three.size(), 3);
    EXPECT_DOUBLE_EQ(three[0].spanDeg, -87.75);
    EXPECT_DOUBLE_EQ(three[1].startDeg, 90 - 87.75 - 3);
    EXPECT_DOUBLE_EQ(three[2].spanDeg, -175.5);
    qreal covered = 0;
    // Each arc is followed by a gap, the last one too, which separates it from the first. Arcs and
    // gaps together must make exactly one turn.
    for (const ui::Arc& a : three) covered += -a.spanDeg + 3;
    EXPECT_DOUBLE_EQ(covered, 360);

    // One shown part closes the circle; parts of 0 or less get no arc.
    const auto one = ui::donutArcs({-1, 2, kNaN, 0}, 3);
    ASSERT_EQ(one.size(), 4);
    // The hidden parts keep their places in the list but cost no gap. With a single visible part
    // the gap is dropped as well, otherwise a lone segment would show a slit.
    EXPECT_DOUBLE_EQ(one[1].spanDeg, -360);
    EXPECT_EQ(one[0].spanDeg, 0);
    EXPECT_EQ(one[2].spanDeg, 0);
    EXPECT_EQ(one[3].spanDeg, 0);

    EXPECT_TRUE(ui::donutArcs({}, 3).isEmpty());
    for (const ui::Arc& a : ui::donutArcs({0, 0, 0}, 3)) EXPECT_EQ(a.spanDeg, 0);
    // Huge values do not overflow their sum.
    const auto huge = ui::donutArcs({1e308, 1e308}, 0);
    // Added directly, the two values give infinity and both shares would become 0. Each must still
    // get half the circle.
    EXPECT_DOUBLE_EQ(huge[0].spanDeg, -180);
    // A gap too large for the parts shrinks; no span turns positive.
    for (const ui::Arc& a : ui::donutArcs({1, 1, 1}, 500)) {
        // Three gaps of 500 exceed the circle many times over. Taking them off unchecked would
        // make the spans positive, and the arcs would run backwards.
        EXPECT_LE(a.spanDeg, 0);
        EXPECT_TRUE(std::isfinite(a.startDeg));
    }
}

TEST(ChartRings, SegmentUnderAPoint) {
    const auto halves = ui::donutArcs({1, 1}, 0);
    const QPointF c(50, 50);
    struct Case {
        QPointF p;
        int index;
    };
    // The ring lies between radius 20 and 40 around (50, 50), and y grows downwards, so (60, 20)
    // is above the centre at a distance of about 31.6. The centre fails the inner radius and (50,
    // 0), at distance 50, the outer one.
    const Case cases[] = {
        {{60, 20}, 0},   // upper right: the first half runs clockwise from twelve
        {{80, 50}, 0},   // three o'clock
        {{20, 50}, 1},   // nine o'clock
        {{45, 80}, 1},   // lower left
        {{50, 50}, -1},  // the hole
        {{50, 0}, -1},   // outside
    };
    for (const Case& k : cases) EXPECT_EQ(ui::arcAt(k.p, c, 20, 40, halves), k.index) << k.p.x() << "," << k.p.y();
    // The point lies in the ring, but parts without a value have no span and cannot be hit.
    EXPECT_EQ(ui::arcAt({80, 50}, c, 20, 40, ui::donutArcs({0, 0}, 0)), -1);
}

TEST(ChartStacked, SegmentsShareTheWidth) {
    const QRectF box(0, 0, 100, 10);
    const auto plain = ui::stackedSegments({1, 3}, box, 0);
    EXPECT_EQ(plain, (QList<QRectF>{QRectF(0, 0, 25, 10), QRectF(25, 0, 75, 10)}));
    // One gap of 2 leaves 98 to share: a quarter is 24.5, the second segment starts at 26.5 and
    // ends on the box's right edge. Unlike the donut, there is no gap after the last.
    const auto gapped = ui::stackedSegments({1, 3}, box, 2);
    EXPECT_DOUBLE_EQ(gapped[0].width(), 24.5);
    EXPECT_DOUBLE_EQ(gapped[1].left(), 26.5);
    EXPECT_DOUBLE_EQ(gapped[1].right(), 100);

    struct Case {
        const char* what;
        QList<qreal> values;
        qreal gap;
    };
    const Case cases[] = {{"zeros around one", {0, 1, 0}, 2},
                          {"all zero", {0, 0}, 2},
                          {"negative and infinite", {-1, kInf, kNaN}, 2},
                          {"huge", {1e308, 1e308, 1}, 2},
                          {"gap wider than the box", {1, 1, 1}, 400},
                          {"many", QList<qreal>(500, 1.0), 1}};
    for (const Case& c : cases) {
        const auto rects = ui::stackedSegments(c.values, box, c.gap);
        ASSERT_EQ(rects.size(), c.values.size()) << c.what;
        for (const QRectF& r : rects) EXPECT_TRUE(inside(r, box)) << c.what << ": " << r.left() << "+" << r.width();
    }
    const auto single = ui::stackedSegments({0, 1, 0}, box, 2);
    // Zero values on either side take no gap, so the one real segment fills the box exactly.
    EXPECT_EQ(single[1], box);
    for (const QRectF& r : ui::stackedSegments({0, 0}, box, 2)) EXPECT_EQ(r.width(), 0);
}

TEST(ChartHeatmap, CellsAndSizes) {
    EXPECT_EQ(ui::heatmapCellRect(0, 0, 10.5, 3.5), QRectF(0, 0, 10.5, 10.5));
    // Column and row each advance by cell plus gap, 14 here: column 2 starts at 28, row 3 at 42.
    // The grid drops the last gap, so 52 columns need 52 * 14 - 3.5 = 724.5, and no columns give 0
    // and not -3.5.
    EXPECT_EQ(ui::heatmapCellRect(2, 3, 10.5, 3.5), QRectF(28, 42, 10.5, 10.5));
    EXPECT_EQ(ui::heatmapGridSize(52, 10.5, 3.5), QSizeF(724.5, 94.5));
    EXPECT_EQ(ui::heatmapGridSize(0, 10.5, 3.5).width(), 0);

    struct Width {
        qreal width;
        int columns;
    };
    // The width plus one gap is divided by 14 and rounded down, because the last column needs no
    // gap: 318.5 + 3.5 = 322 fits 23. The result is then held to 22..52, which is why 304.4 still
    // gives 22 although only 21 fit.
    const Width widths[] = {{304.5, 22}, {304.4, 22}, {318.5, 23}, {724.5, 52}, {724.4, 51},
                            {1000, 52},  {400, 28},   {0, 22},     {-5, 22},    {kNaN, 22}};
    for (const Width& w : widths) EXPECT_EQ(ui::columnsForWidth(w.width, 10.5, 3.5, 22, 52), w.columns) << w.width;
    // Cell and gap of 0 would mean dividing by 0, so the minimum is returned.
    EXPECT_EQ(ui::columnsForWidth(100, 0, 0, 3, 9), 3);
    EXPECT_EQ(ui::columnsForWidth(100, 10, 0, 9, 3), 9);  // a maximum below the minimum gives the minimum
}

TEST(ChartHeatmap, CellOfADateAndDateOfACell) {
    EXPECT_EQ(ui::weekStartOf(QDate(2025, 3, 7)), QDate(2025, 3, 3));   // Friday
    EXPECT_EQ(ui::weekStartOf(QDate(2025, 3, 9)), QDate(2025, 3, 3));   // Sunday
    EXPECT_EQ(ui::weekStartOf(QDate(2025, 3, 3)), QDate(2025, 3, 3));   // Monday
    EXPECT_EQ(ui::weekStartOf(QDate(2025, 3, 7), Qt::Sunday), QDate(2025, 3, 2));
    EXPECT_FALSE(ui::weekStartOf(QDate()).isValid());

    // The last column holds the week of the given day, so the first is 51 weeks before Monday 3
    // March 2025. A column count of 0 is treated as 1.
    const QDate first = ui::heatmapFirstDay(QDate(2025, 3, 7), 52);
    EXPECT_EQ(first, QDate(2024, 3, 11));
    EXPECT_EQ(ui::heatmapFirstDay(QDate(2025, 3, 7), 1), QDate(2025, 3, 3));
    EXPECT_EQ(ui::heatmapFirstDay(QDate(2025, 3, 7), 0), QDate(2025, 3, 3));

    struct Case {
        QDate date;
        std::optional<ui::HeatCell> cell;
    };
    // Days since the first Monday, divided by 7, give the column and the remainder the row: 31
    // December is day 295 = 42 * 7 + 1. The day before the first is -1, which integer division
    // would round to column 0, so it has to be refused separately. Sunday 9 March still has a
    // cell; 10 March would open column 52.
    const Case cases[] = {
        {QDate(2024, 3, 11), ui::HeatCell{0, 0}},
        {QDate(2024, 3, 17), ui::HeatCell{0, 6}},
        {QDate(2024, 3, 18), ui::HeatCell{1, 0}},
        {QDate(2024, 12, 31), ui::HeatCell{42, 1}},
        {QDate(2025, 3, 7), ui::HeatCell{51, 4}},
        {QDate(2025, 3, 9), ui::HeatCell{51, 6}},
        {QDate(2025, 3, 10), std::nullopt},
        {QDate(2024, 3, 10), std::nullopt},
        {QDate(9999, 12, 31), std::nullopt},
        {QDate(-4000, 1, 1), std::nullopt},
        {QDate(), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::heatmapCellOf(c.date, first, 52), c.cell) << c.date.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(ui::heatmapCellOf(QDate(2024, 3, 11), first, 0), std::nullopt);
    EXPECT_EQ(ui::heatmapCellOf(QDate(2024, 3, 11), QDate(), 52), std::nullopt);

    // The two conversions must undo each other in all 364 cells. ASSERT stops at the first
    // mismatch.
    for (int c = 0; c < 52; ++c)
        for (int r = 0; r < 7; ++r) ASSERT_EQ(ui::heatmapCellOf(ui::heatmapDateOf(c, r, first), first, 52), (ui::HeatCell{c, r}));
    EXPECT_EQ(ui::heatmapDateOf(51, 6, first), QDate(2025, 3, 9));
}

TEST(ChartHeatmap, CellUnderAPointAndColumnsOnScreen) {
    struct Case {
        QPointF p;
        std::optional<ui::HeatCell> cell;
    };
    // The grid's own right and bottom edges, 724.5 and 94.5, are outside, and no gap follows the
    // last cell there. NaN has to be refused before it is turned into an index.
    const Case cases[] = {
        {{0, 0}, ui::HeatCell{0, 0}},      {{10.6, 0}, ui::HeatCell{0, 0}},  // a gap counts to the cell before it
        {{14, 0}, ui::HeatCell{1, 0}},     {{5, 94}, ui::HeatCell{0, 6}},
        {{724, 90}, ui::HeatCell{51, 6}},  {{724.5, 0}, std::nullopt},
        {{-1, 0}, std::nullopt},           {{5, 95}, std::nullopt},
        {{kNaN, 0}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::heatmapCellAt(c.p, 10.5, 3.5, 52), c.cell) << c.p.x() << "," << c.p.y();

    struct Span {
        qreal scroll, view;
        ui::ColumnSpan span;
    };
    // Spans are half open. At scroll 10.5 with a view of 14, column 0 ends exactly at the left
    // edge and is left out, and column 1 ends at 24.5, giving {1, 2}. Past the end the span is
    // empty at 52, and a negative scroll just leaves blank space on the left.
    const Span spans[] = {
        {0, 100, {0, 8}},       // column 7 starts at 98
        {20, 100, {1, 9}},      // column 0 ends at 10.5
        {10.5, 14, {1, 2}},
        {624.5, 100, {44, 52}}, // the right end
        {5000, 100, {52, 52}},
        {0, 0, {0, 0}},
        {-50, 100, {0, 4}},
    };
    for (const Span& s : spans) EXPECT_EQ(ui::visibleColumns(s.scroll, s.view, 10.5, 3.5, 52), s.span) << s.scroll;
}

TEST(ChartHeatmap, MonthLabelsKeepTheirDistance) {
    // Monday 27 January first: February's first column stands one column
    // after "Jan", so only "Jan" is written; March (five columns on) gets
    // its label.
    const QDate first(2025, 1, 27);
    EXPECT_EQ(ui::heatmapMonthLabels(first, 6, 3), (QList<ui::MonthLabel>{{0, 1}, {5, 3}}));
    // With a distance of 1 February is written too. It stands over column 1, the week starting 3
    // February, although 1 February already lies in column 0: a column's month is that of its
    // first day.
    EXPECT_EQ(ui::heatmapMonthLabels(first, 6, 1), (QList<ui::MonthLabel>{{0, 1}, {1, 2}, {5, 3}}));
    EXPECT_TRUE(ui::heatmapMonthLabels(first, 0, 3).isEmpty());
    EXPECT_TRUE(ui::heatmapMonthLabels(QDate(), 10, 3).isEmpty());
    // A year: twelve or thirteen labels, ascending, at least three apart.
    const auto year = ui::heatmapMonthLabels(QDate(2024, 3, 11), 52, 3);
    ASSERT_GE(year.size(), 12);
    for (int i = 1; i < year.size(); ++i) EXPECT_GE(year[i].column - year[i - 1].column, 3);
    // December to January is a change of month too.
    const auto turn = ui::heatmapMonthLabels(QDate(2024, 12, 2), 8, 3);
    // January's number is lower than December's, so a new month has to be found by inequality and
    // not by a rise.
    EXPECT_EQ(turn.last().month, 1);
}

TEST(ChartHeatmap, BandsByThreshold) {
    const QList<qreal> thresholds{1.5, 3.5};
    struct Case {
        qreal value;
        int level;
    };
    // The level is the number of thresholds reached, and a value equal to one has reached it.
    // Positive infinity gets the top band here, whereas the bar and ring helpers treat it as no
    // value; NaN stays at 0.
    const Case cases[] = {{0, 0}, {1.49, 0}, {1.5, 1}, {3.49, 1}, {3.5, 2}, {100, 2}, {kNaN, 0}, {-kInf, 0}, {kInf, 2}};
    for (const Case& c : cases) EXPECT_EQ(ui::bandOf(c.value, thresholds), c.level) << c.value;
    EXPECT_EQ(ui::bandOf(5, {}), 0);
}

TEST(ChartLabels, ThinnedSoThatNoneTouch) {
    auto shownOf = [](const QList<bool>& flags) {
        QList<int> out;
        for (int i = 0; i < flags.size(); ++i)
            if (flags[i]) out << i;
        return out;
    };
    struct Case {
        const char* what;
        int count;
        qreal slot, label;
        int selected;
        QList<int> shown;
    };
    // Labels of 25 on slots of 10 need every third slot: 0, 3, 6, 9. The last, 11, is always
    // wanted, and 9 is only 20 away, so 9 goes. A selected label has priority over its neighbours:
    // 7 removes 6 and 9, and 10 even removes the last one. If nothing sensible fits, the last
    // label alone remains.
    const Case cases[] = {
        {"all fit", 5, 30, 20, -1, {0, 1, 2, 3, 4}},
        {"every third, the last kept", 12, 10, 25, -1, {0, 3, 6, 11}},
        {"the selected one pushes its neighbours out", 12, 10, 25, 7, {0, 3, 7, 11}},
        {"selected next to the last hides it", 12, 10, 25, 10, {0, 3, 6, 10}},
        {"one label", 1, 10, 50, -1, {0}},
        {"no room at all: the last", 4, 0, 10, -1, {3}},
        {"nothing", 0, 10, 10, -1, {}},
        {"selected out of range is ignored", 3, 30, 20, 9, {0, 1, 2}},
        {"a label wider than anything", 5, 10, 1e300, -1, {4}},
        {"a label of NaN width", 5, 10, kNaN, -1, {4}},
    };
    for (const Case& c : cases) EXPECT_EQ(shownOf(ui::labelSlots(c.count, c.slot, c.label, c.selected)), c.shown) << c.what;
}

TEST(ChartLabels, LongLabelsAreCutBeforeTheyHideOthers) {
    struct Case {
        const char* what;
        qreal widest, slot;
        int count, stride;
    };
    // A label wider than its slot is first cut, so length alone doesn't thin the row: 100 wide on
    // slots of 10 gives a stride of 4, not 10 or more. Labels of 20 need three slots and not two,
    // since some space between them is counted. The stride is held to 1..count, which also catches
    // the division by 0.
    const Case cases[] = {
        {"a long day name in a roomy column is cut, not thinned", 110, 45, 7, 1},
        {"short labels in narrow slots: every third", 20, 10, 12, 3},
        {"long labels in narrow slots thin as short ones would", 100, 10, 12, 4},
        {"at most every label", 5, 100, 3, 1},
        {"no slot width: one label", 20, 0, 5, 5},
        {"an endless label in a tiny slot", kInf, 1e-300, 6, 6},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::labelStride(c.widest, c.slot, c.count), c.stride) << c.what;

    // Label boxes stay centred over their marks, narrowed at the edges.
    EXPECT_EQ(ui::centredLabelBox(50, 40, 0, 10, 200), QRectF(30, 0, 40, 10));
    // A box of 40 around 10 would start at -10. Moving it would put the text beside its mark, so
    // both sides are narrowed equally to 20. At 195 just 5 remain on the right, hence a width of
    // 10; a centre outside leaves none.
    EXPECT_EQ(ui::centredLabelBox(10, 40, 0, 10, 200), QRectF(0, 0, 20, 10));
    EXPECT_EQ(ui::centredLabelBox(195, 40, 0, 10, 200), QRectF(190, 0, 10, 10));
    EXPECT_EQ(ui::centredLabelBox(-5, 40, 0, 10, 200).width(), 0);
}

TEST(ChartKeys, ArrowsHomeAndEndMoveAlongTheRow) {
    struct Case {
        int key, from, count, to;
    };
    // From no selection, Right enters at the first bucket and Left at the last. Movement stops at
    // the ends without wrapping. -1 means the key is not handled here or there is nothing to move
    // to.
    const Case cases[] = {
        {Qt::Key_Right, -1, 7, 0}, {Qt::Key_Left, -1, 7, 6}, {Qt::Key_Right, 3, 7, 4}, {Qt::Key_Left, 3, 7, 2},
        {Qt::Key_Right, 6, 7, 6},  {Qt::Key_Left, 0, 7, 0},  {Qt::Key_Home, 4, 7, 0},  {Qt::Key_End, 1, 7, 6},
        {Qt::Key_Up, 3, 7, -1},    {Qt::Key_A, 3, 7, -1},    {Qt::Key_Right, -1, 0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::bucketForKey(c.key, c.from, c.count), c.to) << c.key << " from " << c.from;
}

TEST(ChartTips, PlacedAboveAndKeptInside) {
    const QRectF bounds(0, 0, 200, 200);
    struct Case {
        const char* what;
        QSizeF size;
        QPointF anchor;
        QRectF rect;
    };
    // A tip goes 6 above its anchor: 50 - 6 - 20 = 24. With the anchor at 10 that would be -16, so
    // it goes below at 16. At a height of 190 neither side fits, and 106 is pulled back to 200 -
    // 190 = 10. A tip wider than the bounds keeps its left edge visible and overhangs on the
    // right.
    const Case cases[] = {
        {"above, centred", {40, 20}, {50, 50}, {30, 24, 40, 20}},
        {"pushed right off the left edge", {40, 20}, {5, 50}, {0, 24, 40, 20}},
        {"pushed left off the right edge", {40, 20}, {199, 50}, {160, 24, 40, 20}},
        {"below when no room above", {40, 20}, {50, 10}, {30, 16, 40, 20}},
        {"wider than the bounds", {300, 20}, {50, 50}, {0, 24, 300, 20}},
        {"too tall for either side: kept inside", {40, 190}, {50, 100}, {30, 10, 40, 190}},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::tipRect(c.size, c.anchor, bounds, 6), c.rect) << c.what;
}

}  // namespace
