// The mock dashboard offline over 500 stored tests (4 sections and 100
// attempts each), against only reading the stored list in the same run.

#include "base/log.h"
#include "base/singleton.h"
#include "core/api_client.h"
#include "core/connectivity_service.h"
#include "core/local_storage_service.h"
#include "mocks/domain/mock_service.h"
#include "mocks/domain/mock_store.h"
#include "support/sandbox.h"
#include "ui/animation.h"

#include <QApplication>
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
    for (auto _ : state) {
        const Json list = store.getEntityList(kMocksKey);
        benchmark::DoNotOptimize(list.size());
    }
    state.counters["mocks"] = kMocks;
}
BENCHMARK(BM_ReadStoredMocks)->Unit(benchmark::kMillisecond);

// The dashboard as the screen asks for it with the server out of reach: the
// stored tests read, both requests refused at once, the figures computed.
void BM_DashboardOffline(benchmark::State& state) {
    auto& service = mocks::MockService::instance();
    for (auto _ : state) {
        const mocks::MockDashboardData d = testsupport::run(service.getDashboard());
        benchmark::DoNotOptimize(d.totalMocks);
    }
    state.counters["mocks"] = kMocks;
    state.counters["attempts"] = kMocks * kAttemptsPerMock;
}
BENCHMARK(BM_DashboardOffline)->Unit(benchmark::kMillisecond);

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
