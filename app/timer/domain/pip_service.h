#pragma once
// The bridge to the picture-in-picture side of the window.
//
// It owns `isInPipMode`, which the main navigation watches to show the compact
// timer instead of the full application, talks to the native side over the
// "velorane/pip" method channel, and turns the native side's requests into
// timer operations. The flag changes before the native side is asked, so the
// application switches views at once whether or not the native side answers.

#include "base/json.h"
#include "base/singleton.h"
#include "base/value_notifier.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

struct TimerState;

class PipService : public QObject, public Singleton<PipService> {
    Q_OBJECT
    friend class Singleton<PipService>;

public:
    static constexpr const char* kChannelName = "velorane/pip";

    ValueNotifier<bool> isInPipMode{false};

    // Once per process: answers the native side's calls and follows the timer.
    void init();
    bool isInitialized() const { return m_initialized; }

    QCoro::Task<bool> isPipSupported();
    // Shows the compact timer and asks the native side for a small window.
    QCoro::Task<bool> enterPip(bool isPaused);
    // Back to the full application.
    QCoro::Task<bool> exitPip();
    // Hook for the native picture-in-picture actions; nothing on the desktop.
    QCoro::Task<void> updatePipActions(bool isPaused);

    // A call from the native side; throws to fail it.
    Json handleNativeCall(const QString& method, const Json& arguments);

private:
    PipService() = default;
    void onTimerStateChanged(const TimerState& state);
    // Hook telling the native side whether a timer runs; nothing on the desktop.
    void updateNativeTimerState(bool isRunning, bool isPaused) {
        Q_UNUSED(isRunning);
        Q_UNUSED(isPaused);
    }

    bool m_initialized = false;
};
