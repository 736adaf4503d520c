/*
 * Turns a trend series into what a chart card needs: an axis, the visible label slots and finished
 * texts. The functions are independent of each other except that both the value pill and the
 * footer write their numbers through formatValue.
 */
#include "dashboard/domain/trend_rules.h"

#include <algorithm>
#include <cmath>

namespace trend {

// A total that is not a number fails the comparison too and gives the empty state.
bool showsChart(const TrendData& data) { return !data.buckets.isEmpty() && data.totalValue > 0; }

Axis axisOf(const QList<TrendBucket>& buckets) {
    double largest = 0;
    for (const TrendBucket& b : buckets) {
        if (std::isfinite(b.value)) largest = std::max(largest, b.value);
    }
    qint64 step = 1;
    // A largest value of 10 gives ceil(2.5) = 3, so the axis reads 12, 9, 6, 3, 0.
    if (largest > 0) step = qint64(std::clamp(std::ceil(largest / 4.0), 1.0, double(kMaxStep)));
    Axis axis;
    axis.step = step;
    axis.top = 4 * step;
    for (int i = 4; i >= 0; --i) axis.labels << QString::number(i * step);
    return axis;
}

QList<bool> labelSlots(int count, int selected) {
    QList<bool> shown(std::max(0, count), false);
    // For 12 slots with none selected this shows 0, 1, 3, 5, 7, 9 and 11.
    for (int i = 0; i < count; ++i) shown[i] = i == 0 || i == count - 1 || i % 2 == 1 || i == selected;
    return shown;
}

// Heights stay within 30 to 109; bar 5 gets 30 + 85 % 80 = 35.
double skeletonBarHeight(int index) { return 30 + (17 * index) % 80; }

QString formatValue(double value, const QString& unit) {
    if (!std::isfinite(value)) value = 0;
    if (unit == QLatin1String("h")) return QString::number(value, 'f', 1) + QLatin1Char('h');
    // Clamped before the cast, since a double beyond the range of qint64 has no defined result.
    // The fraction is cut, not rounded: 1.9 with "goal" reads "1 goal".
    const qint64 n = qint64(std::clamp(std::trunc(value), -1e15, 1e15));
    if (unit.isEmpty()) return QString::number(n);
    return QString::number(n) + QLatin1Char(' ') + unit + (n == 1 ? QString() : QStringLiteral("s"));
}

QString valuePillText(const TrendBucket& bucket, const QString& unit) {
    return bucket.label + QStringLiteral(": ") + formatValue(bucket.value, unit);
}

QString emptyText(bool week) {
    return QStringLiteral("No data in the last ") + (week ? QStringLiteral("12 weeks") : QStringLiteral("12 months")) +
           QStringLiteral(" yet.");
}

Footer footerOf(const TrendData& data, const QString& unit, bool week) {
    return {QStringLiteral("Total: "), formatValue(data.totalValue, unit),
            QStringLiteral(" \u00B7 ") + QString::number(data.activeBuckets()) + QStringLiteral(" active ") +
                (week ? QStringLiteral("weeks") : QStringLiteral("months")) + QStringLiteral(" of ") +
                QString::number(data.buckets.size())};
}

}  // namespace trend
