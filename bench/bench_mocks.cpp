// The mock dashboard offline over 500 stored tests (4 sections and 100
// attempts each), against only reading the stored list in the same run; and
// building and first painting one test's analysis with a grid of 200
// questions (one frame is 16 ms).

#include "base/log.h"
#include "base/singleton.h"
#include "core/api_client.h"
#include "core/connectivity_service.h"
#include "core/local_storage_service.h"
#include "mocks/domain/mock_service.h"
#include "mocks/domain/mock_store.h"
#include "mocks/views/mock_analysis_screen.h"
#include "support/sandbox.h"
#include "ui/animation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kMocks = 500;
constexpr int kSectionsPerMock = 4;
constexpr int kAttemptsPerMock = 100;

const QString kMocksKey = QString::fromLatin1(MockStore::kMocks);

Json benchMock(int i, const QDateTime& now) {
    mocks::MockTest m;
    m.id = QStringLiteral("srv_%1").arg(i);
    m.title = QStringLiteral("SSC CGL Tier 1 Full Mock #%1").arg(i);
    m.examType = QStringLiteral("SSC CGL Tier 1");
    m.scheduledAt = now.addSecs(-qint64(i) * 86'400);
    m.score = 100 + i % 80;
    m.accuracy = 50 + i % 40;
    m.percentile = 60 + i % 35;
    const char* names[] = {"Reasoning", "Awareness", "Quant", "English"};
    for (int s = 0; s < kSectionsPerMock; ++s) {
        mocks::MockSection section;
        section.id = QStringLiteral("sec_%1").arg(s);
        section.name = QString::fromLatin1(names[s]);
        section.score = 30 + s;
        section.correctCount = 18;
        section.wrongCount = 5;
        section.unattemptedCount = 2;
        section.accuracy = 78;
        m.sections.append(section);
    }
    for (int q = 0; q < kAttemptsPerMock; ++q) {
        mocks::MockAttempt a;
        a.id = QStringLiteral("att_%1_%2").arg(i).arg(q);
        a.questionNumber = q + 1;
        a.sectionName = QString::fromLatin1(names[q / 25]);
        a.status = q % 4 == 0 ? mocks::AttemptStatus::INCORRECT
                              : q % 6 == 0 ? mocks::AttemptStatus::UNATTEMPTED : mocks::AttemptStatus::CORRECT;
        if (q % 4 == 0) a.mistakeTag = QStringLiteral("silly_mistake");
        a.timeTakenSec = 30 + q % 60;
        a.topic = QStringLiteral("Topic %1").arg(q % 12);
        a.chapter = QStringLiteral("Chapter %1").arg(q % 5);
        m.attempts.append(a);
    }
    return m.toJson();
}

// The floor: reading the stored list the dashboard is computed from.
void BM_ReadStoredMocks(benchmark::State& state) {
    auto& store = LocalStorageService::instance();
    // The first read parses the stored text (most of a second for 50,000
    // attempts); later reads copy the parsed list. Timed: the later ones,
    // as the dashboard's own repeated reads are.
    benchmark::DoNotOptimize(store.getEntityList(kMocksKey).size());
    for (auto _ : state) {
        const Json list = store.getEntityList(kMocksKey);
        benchmark::DoNotOptimize(list.size());
    }
    state.counters["mocks"] = kMocks;
}
BENCHMARK(BM_ReadStoredMocks)->Unit(benchmark::kMillisecond);

// The dashboard as the screen asks for it with the server out of reach: the
// stored tests read, both requests refused at once, the figures computed.
// Each round also reads the stored list alone (not counted in the time), so
// that `x_bare_read` says how many bare reads one dashboard costs, on the same
// machine under the same load.
void BM_DashboardOffline(benchmark::State& state) {
    auto& service = mocks::MockService::instance();
    auto& store = LocalStorageService::instance();
    benchmark::DoNotOptimize(store.getEntityList(kMocksKey).size());  // a warm cache for both
    double dashboardNs = 0;
    double readNs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const mocks::MockDashboardData d = testsupport::run(service.getDashboard());
        dashboardNs += double(clock.nsecsElapsed());
        benchmark::DoNotOptimize(d.totalMocks);
        state.PauseTiming();
        clock.restart();
        const Json list = store.getEntityList(kMocksKey);
        readNs += double(clock.nsecsElapsed());
        benchmark::DoNotOptimize(list.size());
        state.ResumeTiming();
    }
    state.counters["mocks"] = kMocks;
    state.counters["attempts"] = kMocks * kAttemptsPerMock;
    state.counters["bareReadMs"] = benchmark::Counter(readNs / 1e6, benchmark::Counter::kAvgIterations);
    state.counters["x_bare_read"] = readNs > 0 ? dashboardNs / readNs : 0;
}
BENCHMARK(BM_DashboardOffline)->Unit(benchmark::kMillisecond);

// The analysis page of a test with 200 questions, built, laid out at the
// narrow width and painted once, as when the dashboard opens it.
void BM_AnalysisGridFirstPaint(benchmark::State& state) {
    mocks::MockTest mock = mocks::MockTest::fromJson(benchMock(0, QDateTime::currentDateTime()));
    mock.id = QStringLiteral("not_stored");
    const QList<mocks::MockAttempt> hundred = mock.attempts;
    for (mocks::MockAttempt a : hundred) {
        a.questionNumber += 100;
        mock.attempts.append(a);
    }
    double buildNs = 0;
    double frameNs = 0;
    double gridNs = 0;
    for (auto _ : state) {
        QElapsedTimer step;
        step.start();
        auto* screen = new mocks::MockAnalysisScreen(mock.id, mock);
        screen->resize(370, 800);
        buildNs += double(step.nsecsElapsed());
        step.restart();
        const QPixmap frame = screen->grab();
        frameNs += double(step.nsecsElapsed());
        // The grid lies below the first screenful: paint its card too.
        step.restart();
        const QPixmap cells = screen->findChild<QWidget*>(QStringLiteral("mockGridCells"))->grab();
        gridNs += double(step.nsecsElapsed());
        benchmark::DoNotOptimize(frame.cacheKey() + cells.cacheKey());
        state.PauseTiming();
        delete screen;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["questions"] = double(mock.attempts.size());
    // Where a page's time goes, in milliseconds: building it, laying out and
    // painting the first screenful, and painting the whole grid.
    state.counters["buildMs"] = benchmark::Counter(buildNs / 1e6, benchmark::Counter::kAvgIterations);
    state.counters["frameMs"] = benchmark::Counter(frameNs / 1e6, benchmark::Counter::kAvgIterations);
    state.counters["gridMs"] = benchmark::Counter(gridNs / 1e6, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AnalysisGridFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELORANE_TEST_RUN", "1");
    QApplication app(argc, argv);
    ui::Motion::setEnabled(false);
    // Nothing listens there: every request is refused at once.
    ApiClient::instance().setBaseUrlForTesting(QStringLiteral("http://127.0.0.1:9/api/app/v1"));
    QTemporaryDir dir;
    LocalStorageService::setDirectoryOverride(dir.path());
    LocalStorageService::instance().init();
    ConnectivityService::instance().reportUnreachable();
    vlog::setSink([](const QString&) {});
    const QDateTime now = QDateTime::currentDateTime();
    Json list = Json::array();
    for (int i = 0; i < kMocks; ++i) list.push_back(benchMock(i, now));
    MockStore::saveMocks(list);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Singletons::resetAll();
    return 0;
}
