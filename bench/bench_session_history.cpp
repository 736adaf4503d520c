// Loading a history of 5,000 sessions into the session history's figures:
// reading and de-duplicating the cache, building the rows, and working out
// the totals, the focus distribution and the mood share.
//
// "BM_ReadCachedSessionsCold/<n>": the first read of a cache of n sessions
// (500, 5,000, 50,000) with its cost per record ("per_record", in seconds),
// which stays flat when nothing in the read grows with the list.

#include "core/local_storage_service.h"
#include "base/log.h"
#include "timer/domain/focus_timer_service.h"
#include "timer/domain/session_history_figures.h"

#include "core/api_client.h"
#include "timer/views/session_history_screen.h"
#include "ui/animation.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSessions = 5000;

Json sessionList(int count) {
    const QStringList subjects = {"Mathematics",     "Reasoning", "English",    "General Awareness",
                                  "Current Affairs", "Mock Test", "Vocabulary", "Polity"};
    const QStringList types = {"POMODORO", "STOPWATCH", "TIMED"};
    const QStringList moods = {"Great", "GOOD", "Okay", "Bad", "TERRIBLE"};
    const QDateTime start(QDate(2025, 1, 1), QTime(6, 0), Qt::LocalTime);
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        StudySessionModel s;
        s.id = i % 10 == 0 ? QStringLiteral("s_%1").arg(1'700'000'000'000LL + i) : QStringLiteral("srv_%1").arg(i);
        s.subject = subjects[i % subjects.size()];
        s.topic = i % 3 == 0 ? QStringLiteral("Chapter %1").arg(i % 40) : s.subject;
        s.durationSeconds = 300 + (i * 37) % 3300;
        s.durationMinutes = roundedMinutes(s.durationSeconds);
        s.type = types[i % types.size()];
        s.notes = i % 4 == 0 ? QStringLiteral("Revised formulas and solved set %1").arg(i) : QString();
        s.mood = moods[i % moods.size()];
        s.completedAt = start.addSecs(qint64(i) * 5400);
        s.createdAt = s.completedAt;
        s.xpEarned = 2 * s.durationMinutes;
        list.push_back(s.toJson());
    }
    std::reverse(list.begin(), list.end());  // newest first
    return list;
}

void fillCache(int count = kSessions) {
    LocalStorageService::instance().saveEntityList(FocusTimerService::kSessionsKey, sessionList(count));
}

// The first read after start: every record parsed.
void BM_ReadCachedSessionsCold(benchmark::State& state) {
    const int count = int(state.range(0));
    fillCache(count);
    for (auto _ : state) {
        FocusTimerService::resetInstance();
        auto sessions = FocusTimerService::instance().getCachedSessions();
        benchmark::DoNotOptimize(sessions.size());
    }
    state.counters["per_record"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    fillCache();
}
BENCHMARK(BM_ReadCachedSessionsCold)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Later reads while the stored list is unchanged.
void BM_ReadCachedSessionsWarm(benchmark::State& state) {
    FocusTimerService::instance().getCachedSessions();
    for (auto _ : state) {
        auto sessions = FocusTimerService::instance().getCachedSessions();
        benchmark::DoNotOptimize(sessions.size());
    }
}
BENCHMARK(BM_ReadCachedSessionsWarm)->Unit(benchmark::kMicrosecond);

void BM_DeduplicateSessions(benchmark::State& state) {
    const auto sessions = FocusTimerService::instance().getCachedSessions();
    for (auto _ : state) {
        auto kept = FocusTimerService::deduplicateSessions(sessions);
        benchmark::DoNotOptimize(kept.size());
    }
}
BENCHMARK(BM_DeduplicateSessions)->Unit(benchmark::kMillisecond);

void BM_HistoryFiguresFromCache(benchmark::State& state) {
    for (auto _ : state) {
        const auto rows = history::rows(FocusTimerService::instance().getCachedSessions());
        const int total = history::totalMinutes(rows);
        const int average = history::averageMinutes(rows);
        const auto distribution = history::focusDistribution(rows);
        const QString mood = history::moodShareSentence(rows);
        benchmark::DoNotOptimize(total + average + distribution.size() + mood.size());
    }
    state.counters["sessions"] = kSessions;
}
BENCHMARK(BM_HistoryFiguresFromCache)->Unit(benchmark::kMillisecond);

// Opening the history screen on the cached sessions: rows, figures, the
// distribution panel and the list laid out (the refresh from the server runs
// afterwards and is not part of the measure).
void BM_OpenHistoryScreen(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        FocusTimerService::resetInstance();  // a first opening reads the cache afresh
        state.ResumeTiming();
        auto* screen = new SessionHistoryScreen([](int) {});
        screen->resize(1100, 900);
        benchmark::DoNotOptimize(screen->sessionRows().size());
        state.PauseTiming();
        delete screen;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenHistoryScreen)->Unit(benchmark::kMillisecond);

// What applying a refresh costs the UI thread once the rows were built on
// the thread pool: the list takes 5,000 rows it has shown before and lays
// them out.
void BM_ApplyRefreshedRowsToList(benchmark::State& state) {
    const auto rows = history::rows(FocusTimerService::instance().getCachedSessions());
    SessionLogList list;
    list.resize(760, 900);
    for (auto _ : state) {
        list.setRows(rows);
        benchmark::DoNotOptimize(list.totalHeight(760));
    }
    state.counters["frame_budget_ms"] = 16;
}
BENCHMARK(BM_ApplyRefreshedRowsToList)->Unit(benchmark::kMillisecond);

// Laying out 5,000 rows the list has not measured before (a first open at a
// width): every card's notes measured.
void BM_LayOutNewRowsInList(benchmark::State& state) {
    const auto rows = history::rows(FocusTimerService::instance().getCachedSessions());
    for (auto _ : state) {
        SessionLogList list;
        list.resize(760, 900);
        list.setRows(rows);
        benchmark::DoNotOptimize(list.totalHeight(760));
    }
    state.counters["frame_budget_ms"] = 16;
}
BENCHMARK(BM_LayOutNewRowsInList)->Unit(benchmark::kMillisecond);

// Building the rows: what the refresh does off the UI thread (their times are
// formatted only for the rows on screen).
void BM_BuildRowsFromCache(benchmark::State& state) {
    const auto sessions = FocusTimerService::instance().getCachedSessions();
    for (auto _ : state) benchmark::DoNotOptimize(history::rows(sessions).size());
}
BENCHMARK(BM_BuildRowsFromCache)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::Motion::setEnabled(false);
    // Nothing listens there: the screen's refresh from the server fails at once.
    ApiClient::instance().setBaseUrlForTesting(QStringLiteral("http://127.0.0.1:9/api/app/v1"));
    QTemporaryDir dir;
    LocalStorageService::setDirectoryOverride(dir.path());
    LocalStorageService::instance().init();
    vlog::setSink([](const QString&) {});
    fillCache();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
