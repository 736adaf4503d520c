// The trend card's rules: the axis step, the empty state by the
// series' total, label slots, the skeleton, the footer and _formatValue.

#include "analytics_support.h"
#include "dashboard/domain/trend_rules.h"

#include <gtest/gtest.h>

using namespace trend;

namespace {

// Labels count from B0 in the order given. The total is not worked out here: tests pass it
// separately, so it can disagree with the values.
QList<TrendBucket> bucketsOf(const QList<double>& values) {
    QList<TrendBucket> buckets;
    for (int i = 0; i < values.size(); ++i) buckets.append(TrendBucket{QStringLiteral("B%1").arg(i), values[i]});
    return buckets;
}

TEST(TrendRules, AxisStep) {
    struct Case {
        const char* what;
        QList<double> values;
        qint64 step;
        QStringList labels;
    };
    // The step is a quarter of the largest value, rounded up and held between 1 and 999,999. For 7
    // it is 1.75, so 2 and a top of 8. For ten million it would be 2,500,000, so the upper limit
    // applies and the top is 3,999,996, below the value itself.
    const std::vector<Case> cases = {
        {"0, 7 and 3", {0, 7, 3}, 2, {"8", "6", "4", "2", "0"}},
        {"a largest value of 0.5", {0.5}, 1, {"4", "3", "2", "1", "0"}},
        {"0.01 against an axis top of 400", {400, 0.01}, 100, {"400", "300", "200", "100", "0"}},
        {"ten million", {1e7, 5e6}, 999999, {"3999996", "2999997", "1999998", "999999", "0"}},
        {"nothing above 0", {0, -3, 0}, 1, {"4", "3", "2", "1", "0"}},
        {"no buckets", {}, 1, {"4", "3", "2", "1", "0"}},
        {"exactly four times", {8}, 2, {"8", "6", "4", "2", "0"}},
    };
    for (const Case& c : cases) {
        const Axis axis = axisOf(bucketsOf(c.values));
        EXPECT_EQ(axis.step, c.step) << c.what;
        EXPECT_EQ(axis.top, 4 * c.step) << c.what;
        EXPECT_EQ(axis.labels, c.labels) << c.what;
    }
}

TEST(TrendRules, TheEmptyStateFollowsTheTotalNotTheBuckets) {
    // Both conditions are needed: a total above 0 and at least one bucket. Values of 7 and 3 with
    // a total of 0 still give the empty state, as does a total of 5 without buckets.
    EXPECT_TRUE(showsChart(TrendData{"goals", "week", bucketsOf({0, 7, 3}), 10}));
    EXPECT_FALSE(showsChart(TrendData{"goals", "week", bucketsOf({0, 7, 3}), 0}));
    EXPECT_FALSE(showsChart(TrendData{"goals", "week", {}, 5}));
    EXPECT_FALSE(showsChart(TrendData{"goals", "week", bucketsOf({1}), -2}));
    EXPECT_EQ(emptyText(true), "No data in the last 12 weeks yet.");
    EXPECT_EQ(emptyText(false), "No data in the last 12 months yet.");
}

TEST(TrendRules, LabelSlotsShowTheEndsTheOddOnesAndTheSelected) {
    auto shownOf = [](const QList<bool>& flags) {
        QList<int> shown;
        for (int i = 0; i < flags.size(); ++i)
            if (flags[i]) shown.append(i);
        return shown;
    };
    // Index 0, the odd indexes and the last one are shown. A selected even index is added to them,
    // and a selection outside the range, such as -1 or 40, adds nothing.
    EXPECT_EQ(shownOf(labelSlots(12, -1)), (QList<int>{0, 1, 3, 5, 7, 9, 11}));
    EXPECT_EQ(shownOf(labelSlots(12, 4)), (QList<int>{0, 1, 3, 4, 5, 7, 9, 11}));
    EXPECT_EQ(shownOf(labelSlots(12, 40)), (QList<int>{0, 1, 3, 5, 7, 9, 11}));
    // The last slot is shown even when its index is even, as 2 is here.
    EXPECT_EQ(shownOf(labelSlots(3, -1)), (QList<int>{0, 1, 2}));
    EXPECT_EQ(shownOf(labelSlots(1, -1)), (QList<int>{0}));
    EXPECT_TRUE(labelSlots(0, 0).isEmpty());
}

TEST(TrendRules, SkeletonBars) {
    QList<double> heights;
    for (int i = 0; i < kSkeletonBars; ++i) heights.append(skeletonBarHeight(i));
    // The heights follow 30 plus 17 times the index modulo 80. Index 5 gives 85, which wraps to 5
    // and so to 35, and index 9 gives 153, which wraps to 73 and so to 103.
    EXPECT_EQ(heights, (QList<double>{30, 47, 64, 81, 98, 35, 52, 69, 86, 103, 40, 57}));
}

TEST(TrendRules, FormatValueAndTheFooter) {
    struct Case {
        double value;
        const char* unit;
        const char* text;
    };
    const std::vector<Case> cases = {
        {2.7, "goal", "2 goals"}, {1.0, "goal", "1 goal"}, {0, "goal", "0 goals"}, {1.9, "todo", "1 todo"},
        {3.26, "h", "3.3h"},      {0, "h", "0.0h"},       {5.9, "", "5"},        {12, "", "12"},
        {1e7, "todo", "10000000 todos"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatValue(c.value, c.unit), c.text) << c.value << " " << c.unit;

    const TrendData goals{"goals", "week", bucketsOf({0, 7, 3}), 10};
    // A week is active when its value is above 0: 7 and 3 count and 0 does not, so 2 of 3.
    EXPECT_EQ(footerOf(goals, "goal", true).text(), "Total: 10 goals \u00B7 2 active weeks of 3");
    EXPECT_EQ(footerOf(goals, "goal", true).total, "10 goals");
    const TrendData todos{"todos", "month", bucketsOf({1, 0, 0, 0}), 1};
    // Only the unit takes a singular. The period stays plural, even for one active month.
    EXPECT_EQ(footerOf(todos, "todo", false).text(), "Total: 1 todo \u00B7 1 active months of 4");
    EXPECT_EQ(valuePillText(TrendBucket{"3 Mar", 2}, "goal"), "3 Mar: 2 goals");
}

}  // namespace
