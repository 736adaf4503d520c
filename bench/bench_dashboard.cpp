// The home dashboard's cached record over 5,000 cached sessions and 400
// stored to-dos, against only reading those lists; the home screen built and
// painted from those caches, wide and narrow; and a daily to-do repeated for
// a year: its time and the size of the outbox it leaves.

#include "bench_main.h"
#include "base/singleton.h"
#include "core/sync_service.h"
#include "dashboard/domain/dashboard_service.h"
#include "dashboard/views/home_dashboard_screen.h"
#include "timer/domain/focus_timer_service.h"
#include "ui/animation.h"

#include <QImage>
#include <QPainter>

namespace {

constexpr int kSessions = 5000;
constexpr int kTodos = 400;

const QString kSessionsKey = QString::fromLatin1(FocusTimerService::kSessionsKey);
const QString kTodosKey = QString::fromLatin1(DashboardService::kTodosKey);

void fillStores() {
    auto& store = LocalStorageService::instance();
    const QDateTime now = QDateTime::currentDateTime();
    const QStringList subjects = {"Mathematics", "Reasoning", "English", "General Awareness", "Polity"};
    Json sessions = Json::array();
    for (int i = 0; i < kSessions; ++i) {
        const QDateTime at = now.addSecs(-qint64(i) * 3 * 3600);
        const int seconds = 300 + (i * 37) % 3300;
        const QString stamp = at.toString(Qt::ISODateWithMs);
        sessions.push_back({{"id", QStringLiteral("srv_%1").arg(i).toStdString()},
                            {"subject", subjects[i % subjects.size()].toStdString()},
                            {"duration", seconds},
                            {"durationMinutes", seconds / 60},
                            {"durationSeconds", seconds},
                            {"type", "POMODORO"},
                            {"completedAt", stamp.toStdString()},
                            {"createdAt", stamp.toStdString()}});
    }
    store.saveEntityList(kSessionsKey, sessions);

    Json todos = Json::array();
    for (int i = 0; i < kTodos; ++i) {
        const QDate day = now.date().addDays(i % 40 - 20);
        todos.push_back({{"id", QStringLiteral("s%1").arg(i).toStdString()},
                         {"title", QStringLiteral("Task %1").arg(i).toStdString()},
                         {"priority", "HIGH"},
                         {"customPriority", nullptr},
                         {"completed", i % 3 == 0},
                         {"dueDate", day.startOfDay().toString(Qt::ISODateWithMs).toStdString()},
                         {"createdAt", now.toString(Qt::ISODateWithMs).toStdString()},
                         {"date", day.toString(QStringLiteral("yyyy-MM-dd")).toStdString()}});
    }
    store.saveEntityList(kTodosKey, todos);
}

// The floor: reading the two lists the record is built from.
void BM_ReadSessionAndTodoLists(benchmark::State& state) {
    auto& store = LocalStorageService::instance();
    for (auto _ : state) {
        const Json sessions = store.getEntityList(kSessionsKey);
        const Json todos = store.getEntityList(kTodosKey);
        benchmark::DoNotOptimize(sessions.size() + todos.size());
    }
}
BENCHMARK(BM_ReadSessionAndTodoLists)->Unit(benchmark::kMillisecond);

void BM_CachedDashboardData(benchmark::State& state) {
    auto& service = DashboardService::instance();
    for (auto _ : state) {
        const DashboardData d = service.getCachedDashboardData();
        benchmark::DoNotOptimize(d.todayMinutes + d.todos.size());
    }
    state.counters["sessions"] = kSessions;
    state.counters["todos"] = kTodos;
}
BENCHMARK(BM_CachedDashboardData)->Unit(benchmark::kMillisecond);

// The home screen as a visit builds it: from the caches above, laid out and
// painted once at the given size (its refresh fails at once, nothing listens).
void BM_HomeScreenCachedBuildAndPaint(benchmark::State& state) {
    const QSize size(int(state.range(0)), int(state.range(1)));
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        auto* screen = new HomeDashboardScreen({[] {}, [](int) {}, [](const QString&) {}});
        screen->resize(size);
        screen->ensurePolished();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QPainter p(&canvas);
        screen->render(&p);
        p.end();
        state.PauseTiming();
        delete screen;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HomeScreenCachedBuildAndPaint)->Args({1280, 720})->Args({370, 800})->Unit(benchmark::kMillisecond);

// A to-do repeated on every day of a year, offline, on an empty store and
// outbox: 366 stored to-dos and 366 queued creates.
void BM_RepeatTillAYearLater(benchmark::State& state) {
    auto& store = LocalStorageService::instance();
    const Json kept = store.getEntityList(kTodosKey);
    std::size_t outboxBytes = 0;
    std::size_t actions = 0;
    for (auto _ : state) {
        state.PauseTiming();
        store.saveEntityList(kTodosKey, Json::array());
        store.writeOutbox({});
        const QDate today = QDate::currentDate();
        state.ResumeTiming();
        const auto added = DashboardService::instance().addRepeatedTodo("Daily current affairs quiz",
                                                                         TodoPriority::high, std::nullopt, today,
                                                                         today.addDays(365));
        benchmark::DoNotOptimize(added.size());
        state.PauseTiming();
        actions = store.getOutbox().size();
        outboxBytes = 0;
        for (const QString& entry : store.outboxEntries()) outboxBytes += static_cast<std::size_t>(entry.toUtf8().size());
        state.ResumeTiming();
    }
    state.counters["outbox_actions"] = static_cast<double>(actions);
    state.counters["outbox_kib"] = static_cast<double>(outboxBytes) / 1024.0;
    store.saveEntityList(kTodosKey, kept);
    store.writeOutbox({});
}
BENCHMARK(BM_RepeatTillAYearLater)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

VELORANE_OFFLINE_BENCHMARK_MAIN(fillStores)
