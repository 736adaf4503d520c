/*
 * Hands out the installed clock, or one shared system clock when none is set; setCurrent() takes
 * no ownership, so an installed clock must outlive its use.
 */
#include "core/clock.h"

#include <QElapsedTimer>

namespace {
Clock* g_clock = nullptr;
}

qint64 SystemClock::nowMs() const { return QDateTime::currentMSecsSinceEpoch(); }

qint64 SystemClock::monotonicMs() const {
    // Starts at the first call, so only differences between readings matter.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

Clock& Clock::current() {
    static SystemClock system;
    return g_clock ? *g_clock : system;
}

void Clock::setCurrent(Clock* clock) { g_clock = clock; }
