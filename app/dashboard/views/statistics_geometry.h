#pragma once
// Where the statistics screen's marks go, on the kit's chart geometry: the
// bars' heights, the heatmap's columns, cells and month labels. Pure
// functions, so tables test them.

#include "dashboard/domain/analytics_data.h"
#include "dashboard/domain/statistics_rules.h"
#include "dashboard/domain/trend_rules.h"

#include <QDate>
#include <QList>
#include <QString>

namespace stats {

// ---- The bar chart --------------------------------------------------------

inline constexpr double kBarTrackHeight = 110;
inline constexpr double kBarMinHeight = 16;
inline constexpr double kBarEmptyHeight = 4;

// 4 without a value; else the hours' share of the scale of 110, at least 16.
double barHeight(double hours, double scale);

// ---- Activity heatmap -----------------------------------------------------

inline constexpr double kHeatCell = 10.5;
inline constexpr double kHeatGap = 3.5;
inline constexpr int kHeatMinColumns = 22;
inline constexpr int kHeatMaxColumns = 52;

// (inner width + 3.5) ÷ 14, rounded down, limited to 22…52.
int heatmapColumns(double innerWidth);
// columns × 14 − 3.5.
double heatmapGridWidth(int columns);
// Whether the grid for this inner width is wider than it (it then scrolls).
bool heatmapScrolls(double innerWidth);

// This week's Monday less (count − column − 1) weeks, plus `row` days.
QDate heatmapCellDate(int column, int row, int count, QDate today);

struct HeatCellInfo {
    QDate date;
    // After today: drawn empty, without a tip.
    bool future = false;
    double hours = 0;
    HeatBand band = HeatBand::Faint;
    // Only a day of exactly no study gets the hairline border.
    bool hairline = false;
    // "2025-03-04 • 2h 15m"; empty for a future cell.
    QString tip;
    bool operator==(const HeatCellInfo&) const = default;
};
// One cell; looks up that one day only.
HeatCellInfo heatmapCell(const AnalyticsData& data, int column, int row, int count, QDate today);

struct HeatmapMonthLabel {
    QString name;  // "Jan"
    int col = 0;
    double left = 0;  // col × 14
    bool operator==(const HeatmapMonthLabel&) const = default;
};
// A label where a column's Monday starts another month than the previous
// column's (and on the first column), only 3 or more columns after the last
// label.
QList<HeatmapMonthLabel> heatmapMonthLabels(int count, QDate today);

}  // namespace stats
