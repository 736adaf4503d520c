#pragma once
// Time as the system reads it: a wall clock and a monotonic clock. Tests put
// a FakeClock in place so that time-based behaviour runs without sleeping.

#include <QDateTime>
#include <QtGlobal>

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the epoch (wall clock; may jump).
    virtual qint64 nowMs() const = 0;
    // Milliseconds on a clock that never goes back and keeps counting while the
    // machine sleeps (unlike the wall clock, it ignores manual changes).
    virtual qint64 monotonicMs() const = 0;

    // nowMs() in local time (base/iso_time).
    QDateTime now() const;
    // The local calendar day of now().
    QDate today() const { return now().date(); }

    // The clock in use; the system clock unless a test set another.
    static Clock& current();
    // Installs `clock` (not owned); nullptr restores the system clock.
    static void setCurrent(Clock* clock);
};

class SystemClock final : public Clock {
public:
    qint64 nowMs() const override;
    qint64 monotonicMs() const override;
};

class FakeClock final : public Clock {
public:
    explicit FakeClock(qint64 startMs = 1'767'225'600'000 /* 2026-01-01T00:00:00Z */)
        : m_now(startMs) {}
    qint64 nowMs() const override { return m_now; }
    qint64 monotonicMs() const override { return m_mono; }

    // Both clocks move forward.
    void advance(qint64 ms) {
        m_now += ms;
        m_mono += ms;
    }
    // Only the wall clock moves (a suspended machine, or a manual change).
    void jumpWall(qint64 ms) { m_now += ms; }
    void setNow(qint64 ms) { m_now = ms; }

private:
    qint64 m_now;
    qint64 m_mono = 0;
};
