/*
 * Runs a one-shot timer against Clock's monotonic time. The QTimer only wakes the object; check()
 * compares the clock with m_dueMs and either emits timeout() or waits again. A shared registry
 * lets fireDue() check every live timer at once.
 */
#include "base/clock_timer.h"

#include "base/clock.h"

#include <QList>
#include <QPointer>
#include <algorithm>

namespace {
QList<ClockTimer*>& registry() {
    static QList<ClockTimer*> timers;
    return timers;
}
}  // namespace

ClockTimer::ClockTimer(QObject* parent) : QObject(parent) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ClockTimer::check);
    registry().append(this);
}

ClockTimer::~ClockTimer() { registry().removeAll(this); }

void ClockTimer::start(qint64 delayMs) {
    m_intervalMs = std::max<qint64>(0, delayMs);
    m_dueMs = Clock::current().monotonicMs() + m_intervalMs;
    m_active = true;
    // QTimer takes an int, so a 30-day delay (2,592,000,000 ms) first waits 2,147,483,647 ms;
    // check() then re-arms for the remaining 444,516,353.
    m_timer.start(static_cast<int>(std::min<qint64>(m_intervalMs, std::numeric_limits<int>::max())));
}

void ClockTimer::stop() {
    m_active = false;
    m_timer.stop();
}

qint64 ClockTimer::remainingMs() const {
    if (!m_active) return 0;
    return std::max<qint64>(0, m_dueMs - Clock::current().monotonicMs());
}

void ClockTimer::check() {
    if (!m_active) return;
    const qint64 left = m_dueMs - Clock::current().monotonicMs();
    if (left > 0) {
        // Woken early (or the clock in use stands still): wait for the rest.
        m_timer.start(static_cast<int>(std::min<qint64>(left, std::numeric_limits<int>::max())));
        return;
    }
    // Cleared before the signal, so a slot may call start() again.
    m_active = false;
    m_timer.stop();
    Q_EMIT timeout();
}

void ClockTimer::fireDue() {
    // Slots may delete or create timers, so the loop uses a copy whose pointers turn null on
    // deletion.
    QList<QPointer<ClockTimer>> timers;
    for (ClockTimer* t : registry()) timers.append(t);
    for (const auto& t : timers) {
        if (t) t->check();
    }
}
