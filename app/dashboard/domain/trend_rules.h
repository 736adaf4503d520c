#pragma once
// The trend card's rules as pure functions of its series: when it shows the
// chart, its axis, its bars' heights, which labels show, and its texts.

#include "dashboard/domain/analytics_data.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace trend {

inline constexpr int kSkeletonBars = 12;
// The largest axis step; larger values stand at the top of the axis.
inline constexpr qint64 kMaxStep = 999999;

// The chart shows when the series has buckets and its total is above 0
// (the bucket values do not decide); otherwise the empty state.
bool showsChart(const TrendData& data);

// Step = the smallest whole number not below the largest value ÷ 4, at
// least 1 and at most 999999 (1 when no value is above 0); the axis runs
// from 0 to 4 × step. Labels top to bottom: 4, 3, 2, 1 and 0 times the step.
struct Axis {
    qint64 step = 1;
    qint64 top = 4;
    QStringList labels;
    bool operator==(const Axis&) const = default;
};
Axis axisOf(const QList<TrendBucket>& buckets);

// Which of `count` label slots show their label: the first, the last, every
// odd one and the selected one (-1 for none).
QList<bool> labelSlots(int count, int selected);

// Bar i of the loading skeleton: 30 + (17 × i mod 80).
double skeletonBarHeight(int index);

// `_formatValue`: with the unit "h" one decimal and "h" ("3.3h"); else the
// whole part, then " ", the unit and "s" unless it is 1 ("2 goals",
// "1 goal"); with no unit the whole part alone.
QString formatValue(double value, const QString& unit);

// The value pill: "<label>: <value>".
QString valuePillText(const TrendBucket& bucket, const QString& unit);

// "No data in the last 12 weeks yet." (or months).
QString emptyText(bool week);

// The footer's parts: "Total: ", the total (bold), and
// " · <active> active weeks of <N>".
struct Footer {
    QString lead;
    QString total;
    QString tail;
    QString text() const { return lead + total + tail; }
    bool operator==(const Footer&) const = default;
};
Footer footerOf(const TrendData& data, const QString& unit, bool week);

}  // namespace trend
