// Painting the charts at 1280 wide and twice the pixel density: a year of
// days in the heatmap (its first paint, which looks every day up, and later
// repaints), a 12-bucket trend chart as a line, an area and columns, and a
// week of bars. Each reports "of_16ms_frame": the share of a 16 ms frame one paint
// takes (1.0 would be the whole frame).

#include "bench_main.h"
#include "ui/animation.h"
#include "ui/bar_chart.h"
#include "ui/heatmap_grid.h"
#include "ui/trend_chart.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <functional>
#include <memory>

namespace {

constexpr double kFrameSeconds = 0.016;
// A fixed day rather than the current one, so the grid has the same layout on every run.
const QDate kToday(2025, 11, 19);

// Draws the widget offscreen once per iteration. The image has twice the widget's size and a pixel
// ratio of 2, so a 1280 wide chart fills 2560 pixels. The benchmark's own time covers the whole
// loop body, beforeEach and the fill included, while the counter's clock covers render() alone.
void paintFrames(benchmark::State& state, QWidget* w, const std::function<void()>& beforeEach = {}) {
    QImage img(w->size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    QElapsedTimer clock;
    qint64 ns = 0;
    for (auto _ : state) {
        if (beforeEach) beforeEach();
        // render() paints over what the image holds, so without this translucent parts would build
        // up from frame to frame.
        img.fill(Qt::transparent);
        clock.start();
        w->render(&img);
        ns += clock.nsecsElapsed();
        benchmark::DoNotOptimize(img.constBits());
    }
    // kAvgIterations divides the total by the iteration count: 1,000 paints taking 4 s in all give
    // 4 / 0.016 = 250 frames, reported as 0.25.
    state.counters["of_16ms_frame"] = benchmark::Counter(double(ns) / 1e9 / kFrameSeconds, benchmark::Counter::kAvgIterations);
}

QHash<QDate, qreal> yearOfHours() {
    QHash<QDate, qreal> hours;
    // The factor runs through all 13 remainders before repeating, so the hours range from 0 to 4.8
    // (day 0 gives 0, day 1 gives 11 * 0.4 = 4.4) and every band of the heatmap occurs.
    for (int i = 0; i < 365; ++i) hours.insert(kToday.addDays(-i), (i * 37 % 13) * 0.4);
    return hours;
}

// The grid has no parent, so the caller must delete it; both callers hold it in a unique_ptr.
ui::HeatmapGrid* yearHeatmap(const QHash<QDate, qreal>& hours) {
    auto* grid = new ui::HeatmapGrid;
    grid->setColumnsForWidth(22, 52);
    grid->setLastDay(kToday);
    // Captured by value because a caller may pass a temporary, as the repaint benchmark does. Days
    // outside the year read as 0.
    grid->setValueLookup([hours](const QDate& d) { return hours.value(d); });
    // Four entries for the bands 0 to 3 that the function returns: 0 h falls in band 0, 0.4 h in
    // 1, 1.6 h in 2 and 3.6 h in 3.
    grid->setLevels({{0x801A2234, 0x80F8FAFC}, {0xFF065F46, 0xFF065F46}, {0xFF059669, 0xFF059669}, {0xFF10B981, 0xFF10B981}},
                    [](qreal v) { return ui::HeatmapGrid::Band{v <= 0.01 ? 0 : v < 1.5 ? 1 : v < 3.5 ? 2 : 3, v == 0}; });
    grid->setLegend(QStringLiteral("Less"), QStringLiteral("More"), QStringLiteral("Goal: ≥ 3.5h/d"));
    grid->resize(1280, grid->sizeHint().height());
    return grid;
}

void BM_HeatmapYearFirstPaint(benchmark::State& state) {
    // Declared before the grid so that it outlives it: the lookup set before each paint holds only
    // a reference to this hash.
    const auto hours = yearOfHours();
    std::unique_ptr<ui::HeatmapGrid> grid(yearHeatmap(hours));
    // A new lookup each time: every day on screen is looked up again.
    paintFrames(state, grid.get(), [&] { grid->setValueLookup([&hours](const QDate& d) { return hours.value(d); }); });
}
BENCHMARK(BM_HeatmapYearFirstPaint)->Unit(benchmark::kMicrosecond);

void BM_HeatmapYearRepaint(benchmark::State& state) {
    // The lookup is set once here, so the cost of looking days up is spread over all iterations
    // instead of recurring in each.
    std::unique_ptr<ui::HeatmapGrid> grid(yearHeatmap(yearOfHours()));
    paintFrames(state, grid.get());
}
BENCHMARK(BM_HeatmapYearRepaint)->Unit(benchmark::kMicrosecond);

void trend(benchmark::State& state, ui::TrendChart::Mode mode) {
    std::unique_ptr<ui::TrendChart> chart(new ui::TrendChart);
    QList<ui::TrendChart::Point> points;
    // The values run 0, 7, 3, 10, 6 and so on up to W12, which is 0 again, so the line keeps
    // rising and falling.
    for (int i = 0; i < 12; ++i)
        points << ui::TrendChart::Point{QStringLiteral("W%1").arg(i + 1), qreal(i * 7 % 11), QStringLiteral("%1 goals").arg(i * 7 % 11)};
    chart->setPoints(points);
    chart->setMode(mode);
    chart->setSelectedIndex(5);
    chart->resize(1280, chart->sizeHint().height());
    paintFrames(state, chart.get());
}

void BM_TrendChart12Line(benchmark::State& state) { trend(state, ui::TrendChart::Mode::Line); }
BENCHMARK(BM_TrendChart12Line)->Unit(benchmark::kMicrosecond);

void BM_TrendChart12Area(benchmark::State& state) { trend(state, ui::TrendChart::Mode::Area); }
BENCHMARK(BM_TrendChart12Area)->Unit(benchmark::kMicrosecond);

void BM_TrendChart12Columns(benchmark::State& state) { trend(state, ui::TrendChart::Mode::Columns); }
BENCHMARK(BM_TrendChart12Columns)->Unit(benchmark::kMicrosecond);

void BM_BarChartWeek(benchmark::State& state) {
    // The switch is static and stays off afterwards. This benchmark is registered last, so by
    // default the ones above have already run.
    ui::Motion::setEnabled(false);  // bars at their heights at once
    std::unique_ptr<ui::BarChart> chart(new ui::BarChart);
    const QStringList days{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    QList<ui::BarChart::Bar> bars;
    // Heights rise by 0.6 from 0 on Monday to 3.6 on Sunday, which is why Sunday is the peak and a
    // scale of 4 holds every bar.
    for (int i = 0; i < 7; ++i) bars << ui::BarChart::Bar(days[i], i * 0.6, QStringLiteral("%1h").arg(i * 0.6));
    bars[3].kind = ui::BarChart::BarKind::Current;
    bars[6].kind = ui::BarChart::BarKind::Peak;
    chart->setBars(bars);
    chart->setScaleMax(4);
    chart->setGuides({{4, QStringLiteral("4h")}, {2, QStringLiteral("2h")}});
    chart->setSelectedIndex(6);
    chart->resize(1280, chart->sizeHint().height());
    paintFrames(state, chart.get());
}
BENCHMARK(BM_BarChartWeek)->Unit(benchmark::kMicrosecond);

}  // namespace

VELORANE_BENCHMARK_MAIN()
