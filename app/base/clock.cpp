#include "base/clock.h"

#include "base/iso_time.h"

#include <QElapsedTimer>

#if defined(Q_OS_LINUX)
#include <time.h>
#endif

namespace {
Clock* g_clock = nullptr;
}

qint64 SystemClock::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

qint64 SystemClock::monotonicMs() const {
#if defined(Q_OS_LINUX) && defined(CLOCK_BOOTTIME)
    // Counts the time the machine was suspended too, so that a running focus
    // timer stays true to the wall clock across a sleep.
    timespec ts{};
    if (clock_gettime(CLOCK_BOOTTIME, &ts) == 0) {
        return static_cast<qint64>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
    }
#endif
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

QDateTime Clock::now() const { return isodate::fromMsecs(nowMs()); }

Clock& Clock::current() {
    static SystemClock system;
    return g_clock ? *g_clock : system;
}

void Clock::setCurrent(Clock* clock) { g_clock = clock; }
