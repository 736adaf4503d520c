/*
 * Works out the sizes, dates and contents of the statistics charts without drawing anything. The
 * generic arithmetic lives in the ui chart helpers, and these functions supply the constants and
 * the study-hours rules. Cells and month labels both count from the first day given by the same
 * today, column count and Monday start, so callers must pass matching values to keep them aligned.
 */
#include "dashboard/views/statistics_geometry.h"

#include "dashboard/domain/hours_text.h"
#include "ui/chart_geometry.h"

namespace stats {

double barHeight(double hours, double scale) {
    return ui::barHeight(hours, scale,
                         ui::BarHeightRule{kBarTrackHeight, kBarMinHeight, kBarEmptyHeight, kBarValueThreshold});
}

int heatmapColumns(double innerWidth) {
    return ui::columnsForWidth(innerWidth, kHeatCell, kHeatGap, kHeatMinColumns, kHeatMaxColumns);
}

double heatmapGridWidth(int columns) { return ui::heatmapGridSize(columns, kHeatCell, kHeatGap).width(); }

// A grid exactly as wide as the space does not scroll.
bool heatmapScrolls(double innerWidth) { return heatmapGridWidth(heatmapColumns(innerWidth)) > innerWidth; }

QDate heatmapCellDate(int column, int row, int count, QDate today) {
    return ui::heatmapDateOf(column, row, ui::heatmapFirstDay(today, count, Qt::Monday));
}

HeatCellInfo heatmapCell(const AnalyticsData& data, int column, int row, int count, QDate today) {
    HeatCellInfo cell;
    cell.date = heatmapCellDate(column, row, count, today);
    cell.future = cell.date > today;
    // A future day keeps the defaults for hours, band, hairline and tip.
    if (cell.future) return cell;
    // A day with no entry counts as 0 hours. Band, hairline and tip all use the value from
    // shownHours, not the raw one, so they agree with each other.
    cell.hours = shownHours(data.heatmap.value(dateKey(cell.date), 0.0));
    cell.band = heatmapBand(cell.hours);
    cell.hairline = cell.hours == 0;
    cell.tip = dateKey(cell.date) + QStringLiteral(" \u2022 ") + hourstext::formatHours(cell.hours);
    return cell;
}

QList<HeatmapMonthLabel> heatmapMonthLabels(int count, QDate today) {
    QList<HeatmapMonthLabel> labels;
    const QDate first = ui::heatmapFirstDay(today, count, Qt::Monday);
    for (const ui::MonthLabel& l : ui::heatmapMonthLabels(first, count, 3)) {
        labels.append({monthShortName(l.month), l.column, l.column * (kHeatCell + kHeatGap)});
    }
    return labels;
}

}  // namespace stats
