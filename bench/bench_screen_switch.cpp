// Switching the signed-in main navigation to each real screen until the
// window has painted it: a 1280×720 window under the offscreen platform, the
// app's own tree (connectivity strip, root navigator, main navigation in its
// frame), signed in against the REST stand-in (build/velorane-devapi) with a
// few logged sessions. Each screen is switched to from an empty view the way
// a click does it (from inside the running event loop), and timed until the
// end of the first backing-store sync that painted the new screen.
//
// Reported per screen ("switch/<screen>", first the ones named below, then
// every other screen of the catalogue under its view's name): the median and the 90th percentile
// of the switch to painted (median_ms, p90_ms), the median time until the
// screen was built (built_ms), and the figure measured before the kit's speed
// work (before_ms). Target: a median within one 16 ms frame.
//
// "history_5000", "timer_5000" and "home_5000_400": the same with 5,000
// sessions in the cache (and, for the home, 400 stored to-dos):
// opened after the stored list changed ("cache_changed": every record parsed,
// as the first time after start), after an earlier screen read it
// ("cache_read"), and after a session was logged ("after_logging"), then the
// refresh that follows (the server's page merged
// with the cache and written back, the rows rebuilt): the longest the UI
// thread was held at once (refresh_longest_block_ms, against a 16 ms frame)
// and in all (refresh_ui_busy_ms), taken from a 1 ms probe timer's delays,
// and the longest in the UI thread's processor time (refresh_longest_cpu_ms),
// which a loaded machine does not inflate.
//
// "memory_1000_switches": widgets, objects and resident memory before and
// after 1,000 switches round the screens (after one warm-up round); the kinds
// of object whose count changed are listed on stderr. SWITCHES=<n> runs
// another number of switches.
//
// The stand-in is started by the program; the figures need a quiet machine
// (run it a few times and take the medians).

#include "base/log.h"
#include "core/auth_service.h"
#include "core/http.h"
#include "core/local_storage_service.h"
#include "core/screen_catalogue.h"
#include "core/sync_service.h"
#include "dashboard/domain/dashboard_service.h"
#include "shell/connectivity_banner.h"
#include "shell/features.h"
#include "shell/main_navigation_app.h"
#include "shell/navigator_binding.h"
#include "shell/platform_setup.h"
#include "support/devapi_process.h"
#include "support/sandbox.h"
#include "timer/domain/focus_timer_service.h"
#include "timer/views/session_history_screen.h"
#include "ui/animation.h"
#include "ui/root_navigator.h"
#include "ui/screen_slots.h"
#include "ui/style.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kNeutral = navigation::kUnused;  // an empty view
constexpr int kHistory = navigation::kSessionHistory;
constexpr int kProfile = navigation::kProfile;
constexpr int kNotifications = navigation::kNotifications;
constexpr int kWallet = navigation::kWallet;
constexpr int kLeaderboard = navigation::kLeaderboard;
constexpr int kCachedSessions = 5000;
constexpr int kStoredTodos = 400;

// ---------------------------------------------------------------------------
// The window

// The top-level window, as the app's root view lays it out; it tells when a
// sync of its backing store (the paint of everything dirty) has ended.
class RootWindow : public QWidget {
public:
    RootWindow() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        navigator = new ui::RootNavigator;
        shell::attachRootNavigator(navigator);
        app = new MainNavigationApp;
        navigator->setHome(app);
        column->addWidget(new ConnectivityBanner(navigator, this), 1);
    }
    std::function<void()> afterSync;
    ui::RootNavigator* navigator = nullptr;
    MainNavigationApp* app = nullptr;

protected:
    bool event(QEvent* event) override {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::UpdateRequest && afterSync) afterSync();
        return handled;
    }
};

// Notes a paint of `target` or of a widget inside it.
class PaintWatch : public QObject {
public:
    QPointer<QWidget> target;
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted && target && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w == target || target->isAncestorOf(w)) painted = true;
        }
        return false;
    }
};

// How long the UI thread was held: a 1 ms timer notes how late it fires (in
// wall time, which on a loaded machine also counts time the thread waited for
// a core), and the most processor time the thread used between two firings
// (which leaves out such waits, and waits on the disk too).
class UiLagProbe : public QObject {
public:
    void start() {
        m_longestNs = m_busyNs = m_longestCpuNs = 0;
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, &UiLagProbe::tick, Qt::UniqueConnection);
        m_clock.start();
        m_last = 0;
        m_lastCpu = threadCpuNs();
        m_timer.start();
    }
    void stop() {
        tick();
        m_timer.stop();
    }
    double longestMs() const { return m_longestNs / 1e6; }
    double busyMs() const { return m_busyNs / 1e6; }
    double longestCpuMs() const { return m_longestCpuNs / 1e6; }

private:
    static qint64 threadCpuNs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    }
    void tick() {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 cpu = threadCpuNs();
        // What exceeds the interval (and the timer's own slack) was held by work.
        const qint64 late = now - m_last - 1'500'000;
        if (late > 0) {
            m_longestNs = std::max(m_longestNs, late);
            m_busyNs += late;
        }
        m_longestCpuNs = std::max(m_longestCpuNs, cpu - m_lastCpu);
        m_last = now;
        m_lastCpu = cpu;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastCpu = 0;
    qint64 m_longestNs = 0;
    qint64 m_busyNs = 0;
    qint64 m_longestCpuNs = 0;
};

struct Harness {
    std::unique_ptr<testsupport::AppSandbox> sandbox;
    std::unique_ptr<testsupport::DevApiProcess> server;
    std::unique_ptr<RootWindow> window;
    Json seededSessions = Json::array();  // the cache after sign-up and logging
    Json manySessions = Json::array();    // the same with 5,000 more
    Json manyTodos = Json::array();       // 400 to-dos over two months
};
Harness* g = nullptr;

int openRequests() {
    int open = 0;
    for (QNetworkReply* r : Http::manager().findChildren<QNetworkReply*>()) {
        if (!r->isFinished() && r->request().rawHeader("Accept") != "text/event-stream") ++open;
    }
    return open;
}

// Runs the event loop until no request is open, the thread pool is idle and
// nothing has come in for `quietMs`.
void waitUntilQuiet(int quietMs = 60) {
    QElapsedTimer quiet;
    quiet.start();
    QElapsedTimer deadline;
    deadline.start();
    while (deadline.elapsed() < 60'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (openRequests() > 0 || QThreadPool::globalInstance()->activeThreadCount() > 0 ||
            (SyncService::exists() && !SyncService::instance().isIdle())) {
            quiet.restart();
        } else if (quiet.elapsed() >= quietMs) {
            return;
        }
    }
}

struct SwitchTiming {
    double builtMs = 0;
    double paintedMs = 0;
};

// Switches to `index` from inside the event loop, as a click would, and runs
// the loop until a sync of the window has painted the new screen.
SwitchTiming switchAndPaint(int index) {
    RootWindow* window = g->window.get();
    QEventLoop loop;
    QElapsedTimer clock;
    PaintWatch watch;
    SwitchTiming out;
    bool done = false;
    qApp->installEventFilter(&watch);
    window->afterSync = [&] {
        if (done || !watch.painted) return;
        out.paintedMs = clock.nsecsElapsed() / 1e6;
        done = true;
        loop.quit();
    };
    QTimer::singleShot(0, &loop, [&] {
        clock.start();
        window->app->_setScreenIndex(index);
        out.builtMs = clock.nsecsElapsed() / 1e6;
        watch.target = window->app->currentScreen();
    });
    // A guard that goes with this call (a pending single-shot timer would
    // stay behind as an object until it fired).
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(30'000);
    loop.exec();
    qApp->removeEventFilter(&watch);
    window->afterSync = nullptr;
    if (!done) {
        std::fprintf(stderr, "screen %d was not painted\n", index);
        out.paintedMs = -1;
    }
    return out;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

void useCache(const Json& sessions) {
    LocalStorageService::instance().saveEntityList(QString::fromLatin1(FocusTimerService::kSessionsKey), sessions);
}

void useTodos(const Json& todos) {
    LocalStorageService::instance().saveEntityList(QString::fromLatin1(DashboardService::kTodosKey), todos);
}

// The first placeholder slot (a screen nobody has built yet).
int placeholderIndex() {
    for (int i = 0; i < navigation::kScreenCount; ++i) {
        if (navigation::slot(i).placeholder) return i;
    }
    return kNeutral;
}

// ---------------------------------------------------------------------------
// Benchmarks

void BM_Switch(benchmark::State& state, int index, double beforeMs) {
    useCache(g->seededSessions);
    // A first visit warms the caches a later switch finds (fonts, icons).
    switchAndPaint(index);
    waitUntilQuiet();
    std::vector<double> painted, built;
    for (auto _ : state) {
        switchAndPaint(kNeutral);
        waitUntilQuiet();
        const SwitchTiming t = switchAndPaint(index);
        state.SetIterationTime(std::max(0.0, t.paintedMs) / 1e3);
        painted.push_back(t.paintedMs);
        built.push_back(t.builtMs);
        waitUntilQuiet();
    }
    state.counters["median_ms"] = median(painted);
    state.counters["p90_ms"] = percentile(painted, 0.9);
    state.counters["built_ms"] = median(built);
    if (beforeMs > 0) state.counters["before_ms"] = beforeMs;
    state.counters["target_ms"] = 16;
}

// Changes the stored list by one record's notes, so that the next read
// parses it again (as the first read after start does).
void touchManySessions() {
    static bool flip = false;
    flip = !flip;
    Json list = g->manySessions;
    list[0]["notes"] = flip ? "Revised the chapter once more" : "Revised the chapter";
    useCache(list);
}

enum class CacheState {
    Read,          // read by an earlier screen
    Changed,       // changed in the store since (as after start: every record parsed)
    AfterLogging,  // a session was logged since (the service read it ahead)
};

// Logs one more session through the server, as the timer does at the end.
void logOneSession() {
    static int count = 0;
    const QDateTime now = QDateTime::currentDateTime();
    StudySessionModel s;
    s.id = QStringLiteral("s_%1").arg(now.toMSecsSinceEpoch());
    s.subject = QStringLiteral("Reasoning");
    s.durationSeconds = 1500 + ++count;
    s.durationMinutes = roundedMinutes(s.durationSeconds);
    s.completedAt = now;
    s.createdAt = now;
    testsupport::run(FocusTimerService::instance().logSession(s));
}

void BM_OpenWithManySessions(benchmark::State& state, int index, CacheState cache, double beforeMs,
                             double beforeRefreshMs) {
    useCache(g->manySessions);
    useTodos(index == navigation::kHome ? g->manyTodos : Json::array());
    switchAndPaint(index);
    waitUntilQuiet();
    std::vector<double> painted, longest, busy, longestCpu;
    UiLagProbe probe;
    for (auto _ : state) {
        switchAndPaint(kNeutral);
        waitUntilQuiet();
        if (cache == CacheState::Changed) touchManySessions();
        if (cache == CacheState::AfterLogging) {
            logOneSession();
            waitUntilQuiet();
        }
        const SwitchTiming t = switchAndPaint(index);
        state.SetIterationTime(std::max(0.0, t.paintedMs) / 1e3);
        painted.push_back(t.paintedMs);
        probe.start();
        waitUntilQuiet(120);
        probe.stop();
        longest.push_back(probe.longestMs());
        busy.push_back(probe.busyMs());
        longestCpu.push_back(probe.longestCpuMs());
    }
    state.counters["median_ms"] = median(painted);
    state.counters["p90_ms"] = percentile(painted, 0.9);
    state.counters["refresh_longest_block_ms"] = median(longest);
    state.counters["refresh_ui_busy_ms"] = median(busy);
    state.counters["refresh_longest_cpu_ms"] = median(longestCpu);
    if (auto* history = qobject_cast<SessionHistoryScreen*>(g->window->app->currentScreen()))
        state.counters["rows"] = double(history->sessionRows().size());
    if (beforeMs > 0) state.counters["before_ms"] = beforeMs;
    if (beforeRefreshMs > 0) state.counters["before_refresh_ms"] = beforeRefreshMs;
}

long residentKb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * 4 : 0;
}

// Every object reachable from the application, its windows and the network
// manager.
qsizetype objectCount() {
    qsizetype n = qApp->findChildren<QObject*>().size();
    for (QWidget* w : QApplication::topLevelWidgets()) n += 1 + w->findChildren<QObject*>().size();
    n += 1 + Http::manager().findChildren<QObject*>().size();
    return n;
}

// How many objects of each class (and parent class) there are.
QMap<QString, int> histogram() {
    QList<QObject*> all = qApp->findChildren<QObject*>();
    for (QWidget* w : QApplication::topLevelWidgets()) all += w->findChildren<QObject*>();
    all += Http::manager().findChildren<QObject*>();
    QMap<QString, int> h;
    for (QObject* o : all) {
        const QObject* parent = o->parent();
        ++h[QStringLiteral("%1 in %2").arg(QLatin1String(o->metaObject()->className()),
                                           QLatin1String(parent ? parent->metaObject()->className() : "nothing"))];
    }
    return h;
}

void BM_MemoryOverSwitches(benchmark::State& state) {
    useCache(g->seededSessions);
    const int round[] = {navigation::kTimer, kProfile, kHistory,    kWallet,
                         kNotifications,     navigation::kStatistics, placeholderIndex(), kNeutral};
    const int switches = qEnvironmentVariableIsSet("SWITCHES") ? qEnvironmentVariableIntValue("SWITCHES") : 1000;
    for (auto _ : state) {
        for (int index : round) {
            switchAndPaint(index);
            waitUntilQuiet(10);
        }
        waitUntilQuiet();
        const auto histBefore = histogram();
        const auto widgetsBefore = QApplication::allWidgets().size();
        const auto objectsBefore = objectCount();
        const long rssBefore = residentKb();
        for (int i = 0; i < switches; ++i) {
            switchAndPaint(round[i % std::size(round)]);
            waitUntilQuiet(10);
        }
        // The same screen as before the round, so that the counts compare.
        switchAndPaint(kNeutral);
        waitUntilQuiet();
        const auto histAfter = histogram();
        for (auto it = histAfter.begin(); it != histAfter.end(); ++it) {
            if (it.value() != histBefore.value(it.key()))
                std::fprintf(stderr, "%s: %d -> %d\n", qPrintable(it.key()), histBefore.value(it.key()), it.value());
        }
        state.counters["switches"] = switches;
        state.counters["widgets_before"] = double(widgetsBefore);
        state.counters["widgets_after"] = double(QApplication::allWidgets().size());
        state.counters["objects_before"] = double(objectsBefore);
        state.counters["objects_after"] = double(objectCount());
        state.counters["rss_mb_before"] = rssBefore / 1024.0;
        state.counters["rss_mb_after"] = residentKb() / 1024.0;
    }
}

// ---------------------------------------------------------------------------
// Set-up

StudySessionModel session(int i, const QDateTime& completedAt) {
    static const QStringList subjects = {"Mathematics",     "Reasoning", "English",    "General Awareness",
                                         "Current Affairs", "Mock Test", "Vocabulary", "Polity"};
    static const QStringList types = {"POMODORO", "STOPWATCH", "TIMED"};
    static const QStringList moods = {"Great", "GOOD", "Okay", "Bad", "TERRIBLE"};
    StudySessionModel s;
    s.subject = subjects[i % subjects.size()];
    s.topic = i % 3 == 0 ? QStringLiteral("Chapter %1").arg(i % 40) : s.subject;
    s.durationSeconds = 300 + (i * 37) % 3300;
    s.durationMinutes = roundedMinutes(s.durationSeconds);
    s.type = types[i % types.size()];
    s.notes = i % 4 == 0 ? QStringLiteral("Revised formulas and solved set %1").arg(i) : QString();
    s.mood = moods[i % moods.size()];
    s.completedAt = completedAt;
    s.createdAt = completedAt;
    s.xpEarned = 2 * s.durationMinutes;
    return s;
}

bool setUp() {
    g->sandbox = std::make_unique<testsupport::AppSandbox>();
    g->server = std::make_unique<testsupport::DevApiProcess>();
    if (!g->server->isRunning()) {
        std::fprintf(stderr, "the stand-in did not start (%s)\n", qPrintable(testsupport::DevApiProcess::programPath()));
        return false;
    }
    testsupport::useStandIn(*g->server);
    SyncService::instance().init();
    if (!testsupport::run(AuthService::instance().registerUser(
            QStringLiteral("bench@example.org"), QStringLiteral("Bench Student"), QStringLiteral("Secret!234"),
            QStringLiteral("+91 98765 43210"), QString(), QString()))) {
        std::fprintf(stderr, "sign-up failed: %s\n", qPrintable(AuthService::instance().errorMessage.value().value_or(QString())));
        return false;
    }
    // A dozen sessions over the last days, logged through the server.
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < 12; ++i) {
        StudySessionModel s = session(i, now.addSecs(-qint64(i) * 4 * 3600));
        s.id = QStringLiteral("s_%1").arg(s.completedAt.toMSecsSinceEpoch());
        testsupport::run(FocusTimerService::instance().logSession(s));
    }
    waitUntilQuiet();
    g->seededSessions = LocalStorageService::instance().getEntityList(QString::fromLatin1(FocusTimerService::kSessionsKey));

    // 5,000 older sessions, as a long-time student's cache holds them.
    g->manySessions = g->seededSessions;
    // 400 to-dos over the last and the next month, some done.
    for (int i = 0; i < kStoredTodos; ++i) {
        const QDate day = now.date().addDays(i % 60 - 30);
        g->manyTodos.push_back(Json{{"id", QStringLiteral("td_%1").arg(i).toStdString()},
                                    {"title", QStringLiteral("Revise chapter %1").arg(i % 40).toStdString()},
                                    {"priority", i % 3 == 0 ? "HIGH" : "MEDIUM"},
                                    {"completed", i % 4 == 0},
                                    {"date", day.toString(QStringLiteral("yyyy-MM-dd")).toStdString()}});
    }

    const QDateTime first = now.addDays(-400);
    for (int i = 0; i < kCachedSessions; ++i) {
        StudySessionModel s = session(i, first.addSecs(qint64(i) * 5400));
        s.id = QStringLiteral("old_%1").arg(i);
        g->manySessions.push_back(s.toJson());
    }
    std::stable_sort(g->manySessions.begin(), g->manySessions.end(), [](const Json& a, const Json& b) {
        return json::str(a, {"completedAt"}) > json::str(b, {"completedAt"});
    });

    g->window = std::make_unique<RootWindow>();
    g->window->resize(1280, 720);
    g->window->show();
    waitUntilQuiet();
    return true;
}

void tearDown() {
    g->window.reset();
    waitUntilQuiet();
    g->server.reset();
    g->sandbox.reset();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velorane"));
    ui::Motion::setEnabled(false);
    ui::Theme::install();
    shell::installImageLoader();
    shell::registerFeatures();
    vlog::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);

    Harness harness;
    g = &harness;
    if (!setUp()) return 1;

    struct Screen {
        const char* name;
        int index;
        double beforeMs;
    };
    const Screen screens[] = {{"home", navigation::kHome, 25.8},
                              {"leaderboard", kLeaderboard, 0},
                              {"timer", navigation::kTimer, 57},
                              {"profile", kProfile, 68},
                              {"session_history", kHistory, 57},
                              {"wallet", kWallet, 36},
                              {"notifications", kNotifications, 16},
                              {"statistics", navigation::kStatistics, 0},
                              {"placeholder", placeholderIndex(), 4}};
    std::vector<std::pair<std::string, Screen>> switches;
    for (const Screen& s : screens) switches.emplace_back(std::string("switch/") + s.name, s);
    // Then every other screen of the catalogue, under its view's name.
    for (const navigation::ScreenRow& row : navigation::screenRows()) {
        if (row.slot == kNeutral || std::any_of(std::begin(screens), std::end(screens),
                                                [&row](const Screen& s) { return s.index == row.slot; })) {
            continue;
        }
        switches.emplace_back("switch/" + std::string(row.screen.data(), size_t(row.screen.size())),
                              Screen{nullptr, row.slot, 0});
    }
    for (const auto& [name, s] : switches) {
        benchmark::RegisterBenchmark(name.c_str(), BM_Switch, s.index, s.beforeMs)
            ->Iterations(25)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    struct ManySessions {
        const char* name;
        int index;
        CacheState cache;
        double beforeMs;
        double beforeRefreshMs;
    };
    const ManySessions many[] = {
        {"history_5000/cache_changed", kHistory, CacheState::Changed, 306, 360},
        {"history_5000/cache_read", kHistory, CacheState::Read, 0, 0},
        {"history_5000/after_logging", kHistory, CacheState::AfterLogging, 0, 0},
        {"timer_5000/cache_changed", navigation::kTimer, CacheState::Changed, 172, 368},
        {"timer_5000/cache_read", navigation::kTimer, CacheState::Read, 0, 0},
        {"home_5000_400/cache_changed", navigation::kHome, CacheState::Changed, 75, 0},
        {"home_5000_400/cache_read", navigation::kHome, CacheState::Read, 0, 0},
        {"home_5000_400/after_logging", navigation::kHome, CacheState::AfterLogging, 0, 0},
    };
    for (const ManySessions& m : many) {
        benchmark::RegisterBenchmark(m.name, BM_OpenWithManySessions, m.index, m.cache, m.beforeMs, m.beforeRefreshMs)
            ->Iterations(10)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("memory_1000_switches", BM_MemoryOverSwitches)->Iterations(1)->Unit(benchmark::kSecond);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tearDown();
    return 0;
}
