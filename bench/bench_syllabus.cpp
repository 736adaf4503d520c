// The syllabus tracker at size: 40 subjects of 150 topics each.
//  - SyllabusService::fetch over loopback, merging the reply with a full cache
//    (every topic with a yield label and notes), against parsing the same
//    reply alone;
//  - the page rebuilt after one keystroke in its search field, laid out and
//    painted, wide and narrow, against a 16 ms frame.

#include "base/log.h"
#include "base/singleton.h"
#include "core/api_client.h"
#include "core/connectivity_service.h"
#include "core/local_storage_service.h"
#include "exams/domain/syllabus_service.h"
#include "exams/views/exams_feature.h"
#include "exams/views/subject_journal_screen.h"
#include "support/api_fixture.h"
#include "support/sandbox.h"
#include "ui/animation.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSubjects = 40;
constexpr int kTopics = 150;

Json subjects(bool withDeviceDetails) {
    Json list = Json::array();
    for (int s = 0; s < kSubjects; ++s) {
        Json topics = Json::array();
        for (int t = 0; t < kTopics; ++t) {
            Json topic = {{"name", QStringLiteral("Chapter %1.%2 algebra").arg(s).arg(t).toStdString()},
                          {"isCompleted", (s + t) % 3 == 0}};
            if (withDeviceDetails) {
                topic["yieldLabel"] = t % 4 == 0 ? "🔥 High Yield" : "⭐ Standard";
                topic["notes"] = QStringLiteral("Formula rules for %1").arg(t).toStdString();
            }
            topics.push_back(std::move(topic));
        }
        list.push_back({{"id", QStringLiteral("srv-%1").arg(s).toStdString()},
                        {"exam", s % 2 ? "SSC CGL" : "GATE"},
                        {"subject", QStringLiteral("Subject %1").arg(s).toStdString()},
                        {"parentSubject", ""},
                        {"progress", 33},
                        {"topics", std::move(topics)}});
    }
    return list;
}

testsupport::ApiFixture* g_api = nullptr;
QByteArray g_reply;

void fillCache(bool stale = false) {
    Json list = subjects(true);
    if (stale) {
        for (Json& s : list) {
            for (Json& t : s["topics"]) t["isCompleted"] = !t["isCompleted"].get<bool>();
        }
    }
    LocalStorageService::instance().saveEntityList(QString::fromLatin1(SyllabusService::kStoreKey), list);
}

// The floor: the reply's text read as JSON.
void BM_ParseSyllabusReply(benchmark::State& state) {
    for (auto _ : state) {
        const auto parsed = json::parse(g_reply);
        benchmark::DoNotOptimize(parsed->size());
    }
    state.counters["topics"] = kSubjects * kTopics;
}
BENCHMARK(BM_ParseSyllabusReply)->Unit(benchmark::kMillisecond);

// The fetch: request, reply read, merged with the full cache, stored. With
// range 0 the cache already holds what the server sends (a repeat visit);
// with range 1 every topic's tick differs (the list is stored again).
void BM_SyllabusFetchMerge(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        fillCache(state.range(0) == 1);
        state.ResumeTiming();
        const QList<SyllabusSubject> merged = testsupport::run(SyllabusService::instance().fetch());
        benchmark::DoNotOptimize(merged.size());
    }
    state.counters["topics"] = kSubjects * kTopics;
}
BENCHMARK(BM_SyllabusFetchMerge)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One keystroke: the query grows by a letter, the page is rebuilt, laid out
// and painted at the given size.
void BM_SyllabusSearchKeystroke(benchmark::State& state) {
    const QSize size(int(state.range(0)), int(state.range(1)));
    fillCache();
    auto* screen = new SubjectJournalScreen;
    screen->resize(size);
    screen->show();
    testsupport::waitForReplies();
    testsupport::settle();
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    const QStringList queries = {QStringLiteral("a"), QStringLiteral("al")};
    int i = 0;
    for (auto _ : state) {
        screen->setSearchText(queries[i++ % 2]);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QPainter p(&canvas);
        screen->render(&p);
        p.end();
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    delete screen;
    QCoreApplication::processEvents();
}
BENCHMARK(BM_SyllabusSearchKeystroke)->Args({1280, 720})->Args({370, 800})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VELORANE_TEST_RUN", "1");
    QApplication app(argc, argv);
    ui::Motion::setEnabled(false);
    QTemporaryDir dir;
    LocalStorageService::setDirectoryOverride(dir.path());
    LocalStorageService::instance().init();
    vlog::setSink([](const QString&) {});
    exams::registerFeature();
    testsupport::ApiFixture api;
    g_api = &api;
    g_reply = QByteArray::fromStdString(subjects(false).dump());
    api.on("GET", "/syllabus-tracker", testsupport::Reply::text(g_reply, 200, "application/json"));
    ApiClient::instance().setBaseUrlForTesting(api.baseUrl());
    ConnectivityService::instance().reportReachable();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Singletons::resetAll();
    return 0;
}
