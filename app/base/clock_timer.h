#pragma once
// A one-shot timer measured on Clock::current(): it fires once the clock's
// monotonic time reaches the deadline. Under the system clock it behaves as
// a QTimer; under a FakeClock a test advances the clock and then calls
// ClockTimer::fireDue(), so waits of seconds run without sleeping.

#include <QObject>
#include <QTimer>

class ClockTimer : public QObject {
    Q_OBJECT
public:
    explicit ClockTimer(QObject* parent = nullptr);
    ~ClockTimer() override;

    // (Re)starts the timer: it fires `delayMs` from now on the current clock.
    void start(qint64 delayMs);
    void stop();
    bool isActive() const { return m_active; }
    // The delay given to the last start().
    qint64 intervalMs() const { return m_intervalMs; }
    // Time left on the current clock; 0 when inactive or due.
    qint64 remainingMs() const;

    // Fires every active timer whose deadline the current clock has reached.
    static void fireDue();

Q_SIGNALS:
    void timeout();

private:
    void check();
    QTimer m_timer;
    qint64 m_dueMs = 0;
    qint64 m_intervalMs = 0;
    bool m_active = false;
};
