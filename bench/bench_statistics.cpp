// Building and painting the statistics screen at 1280×720 from a cached full
// year (365 heatmap days, 20 subjects), against the same screen built from
// the empty record. The ratio of the two is the cost of the data.

#include "base/log.h"
#include "core/api_client.h"
#include "core/local_storage_service.h"
#include "dashboard/domain/analytics_service.h"
#include "dashboard/views/dashboard_feature.h"
#include "dashboard/views/statistics_screen.h"
#include "ui/animation.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Weekday totals climb by half an hour a day, from 1,800 s on Monday to 12,600 s on Sunday, and
// add up to 50,400 s. The best-day fields are not derived from them, so a change to this formula
// must be matched there: 12,600 s is the 3.5 hours given to Sunday.
AnalyticsData fullYear() {
    AnalyticsData a;
    const QDate today = QDate::currentDate();
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Wednesday steps back 1 - 3 = -2
    // days.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    for (int i = 0; i < 7; ++i) {
        WeeklyDay d;
        d.date = QDateTime(monday.addDays(i), QTime(12, 0));
        d.totalStudySeconds = 1800 * (i + 1);
        a.weekly.append(d);
        a.weeklyTotalSeconds += d.totalStudySeconds;
    }
    a.weeklyActiveDays = 7;
    a.bestDayName = QStringLiteral("Sunday");
    a.bestDayHours = 3.5;
    for (int i = 0; i < 20; ++i) {
        a.subjects.append(SubjectSlice{QStringLiteral("Subject %1").arg(i + 1), 3600 * (20 - i), 20.0 - i, 5, i + 1});
    }
    a.weeklySubjects = a.subjects;
    a.monthlySubjects = a.subjects;
    a.currentStreak = 30;
    a.totalActiveDays = 300;
    const QDate first(today.year(), 1, 1);
    for (int i = 0; i < 365; ++i) {
        const QDate day = first.addDays(i);
        // Values cycle through 0.0 to 4.9 in steps of 0.1: day 0 gives 0.0, day 1 gives 3.7 and
        // day 2 gives 74 % 50 = 24, so 2.4. As 37 and 50 share no factor, a value repeats only
        // after 50 days.
        a.heatmap.insert(day.toString(Qt::ISODate), (i * 37 % 50) / 10.0);
    }
    a.yearTotalHours = 900;
    a.yearActiveDays = 330;
    return a;
}

void useRecord(const AnalyticsData& record) {
    LocalStorageService::instance().saveEntityList(AnalyticsService::kCacheKey, Json::array({record.toJson()}));
}

// The canvas is allocated once, outside the loop, so its cost stays out of the figure.
void buildAndPaint(benchmark::State& state) {
    QImage canvas(1280, 720, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        auto* screen = new StatisticsScreen;
        screen->resize(1280, 720);
        screen->ensurePolished();
        // No event loop runs between construction and painting, so waiting layout requests are
        // delivered by hand, for all receivers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QPainter p(&canvas);
        screen->render(&p);
        p.end();
        // Teardown is kept off the clock, and queued events are drained here so that they don't
        // spill into the next timed pass.
        state.PauseTiming();
        delete screen;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_StatisticsScreenFullYear(benchmark::State& state) {
    useRecord(fullYear());
    buildAndPaint(state);
}
BENCHMARK(BM_StatisticsScreenFullYear)->Unit(benchmark::kMillisecond);

void BM_StatisticsScreenEmptyRecord(benchmark::State& state) {
    useRecord(AnalyticsData{});
    buildAndPaint(state);
}
BENCHMARK(BM_StatisticsScreenEmptyRecord)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::Motion::setEnabled(false);
    // Nothing listens there: the screen's refresh from the server fails at once.
    ApiClient::instance().setBaseUrlForTesting(QStringLiteral("http://127.0.0.1:9/api/app/v1"));
    QTemporaryDir dir;
    LocalStorageService::setDirectoryOverride(dir.path());
    LocalStorageService::instance().init();
    vlog::setSink([](const QString&) {});
    dashboard::registerFeature();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
