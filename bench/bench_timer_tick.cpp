// Cost of the timer engine's 200 ms tick: the common tick that finds the
// displayed second unchanged, and the tick that publishes a new second to a
// listener.

#include "base/clock.h"
#include "core/local_storage_service.h"
#include "base/log.h"
#include "timer/domain/background_timer_service.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

namespace {

// Ties one run of the shared engine to a fake clock and a listener. The engine is a reference to
// the singleton, so the destructor has to leave it stopped for the next benchmark.
struct Engine {
    FakeClock clock;
    QObject listenerContext;
    int heard = 0;
    BackgroundTimerService& engine = BackgroundTimerService::instance();

    explicit Engine(bool stopwatch) {
        Clock::setCurrent(&clock);
        // Adding the lowest bit gives the listener a little real work: 9 seconds left adds 1, 8
        // adds 0.
        engine.stateNotifier.listen(&listenerContext, [this](const TimerState& s) { heard += s.remainingSeconds & 1; });
        if (stopwatch) {
            QCoro::waitFor(engine.startStopwatch(0, QStringLiteral("Mathematics")));
        } else {
            // Long enough never to complete inside a run.
            QCoro::waitFor(
                engine.startCountdown(1'000'000'000, false, QStringLiteral("Pomodoro"), QStringLiteral("Mathematics")));
        }
    }
    // The timer is stopped while the fake clock is still installed. The clock is then uninstalled
    // before the member itself is destroyed, so no pointer to it is left behind.
    ~Engine() {
        QCoro::waitFor(engine.stopTimer());
        Clock::setCurrent(nullptr);
    }
};

// The fake clock is never advanced here, so each tick sees the same instant.
void BM_CountdownTickWithinASecond(benchmark::State& state) {
    Engine e(false);
    for (auto _ : state) {
        e.engine.tick();
        benchmark::DoNotOptimize(e.engine.state().remainingSeconds);
    }
}
BENCHMARK(BM_CountdownTickWithinASecond);

void BM_CountdownTickPublishingASecond(benchmark::State& state) {
    Engine e(false);
    for (auto _ : state) {
        // Moves time on by 1,000 ms without waiting, so each tick lands on a new second. The
        // advance is inside the timed loop and counts towards the figure.
        e.clock.advance(1000);
        e.engine.tick();
    }
    benchmark::DoNotOptimize(e.heard);
}
BENCHMARK(BM_CountdownTickPublishingASecond);

void BM_StopwatchTickPublishingASecond(benchmark::State& state) {
    Engine e(true);
    for (auto _ : state) {
        e.clock.advance(1000);
        e.engine.tick();
    }
    benchmark::DoNotOptimize(e.heard);
}
BENCHMARK(BM_StopwatchTickPublishingASecond);

}  // namespace

// No widgets are built, so a core application is enough; QCoro::waitFor needs it for its event
// loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    LocalStorageService::setDirectoryOverride(dir.path());
    LocalStorageService::instance().init();
    vlog::setSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
