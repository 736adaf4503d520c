#pragma once
// The one timer of the application: a countdown (Pomodoro and Timed modes,
// focus or break phase) or a stopwatch, kept true to elapsed time rather than
// to the number of ticks.
//
// Two anchors keep it true: an in-process monotonic stopwatch with the
// seconds it started from, and the wall-clock moment the countdown ends (or
// the stopwatch started). The whole state is published as one TimerState in
// `stateNotifier`; listeners run synchronously, in registration order.
//
// Order of publication that callers rely on: stop, pause, resume and the
// completion publish inside the call; the two start operations publish one
// turn of the event loop after the call.

#include "base/singleton.h"
#include "base/value_notifier.h"
#include "timer/domain/timer_state.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>
#include <qcoro/qcorotask.h>

class BackgroundTimerService : public QObject, public Singleton<BackgroundTimerService> {
    Q_OBJECT
    friend class Singleton<BackgroundTimerService>;

public:
    static constexpr int kTickMs = 200;

    // The snapshot of a running timer (written, never read back).
    static constexpr const char* kIsRunningKey = "vlr_timer_is_running";
    static constexpr const char* kIsPausedKey = "vlr_timer_is_paused";
    static constexpr const char* kIsBreakKey = "vlr_timer_is_break";
    static constexpr const char* kSubjectKey = "vlr_timer_subject";
    static constexpr const char* kModeKey = "vlr_timer_mode";
    static constexpr const char* kTotalSecondsKey = "vlr_timer_total_seconds";
    static constexpr const char* kRemainingSecondsKey = "vlr_timer_remaining_seconds";
    static constexpr const char* kStopwatchSecondsKey = "vlr_timer_stopwatch_seconds";
    static constexpr const char* kTargetEndMsKey = "vlr_timer_target_end_ms";
    static constexpr const char* kStopwatchStartMsKey = "vlr_timer_stopwatch_start_ms";
    static constexpr const char* kActivityIdKey = "vlr_timer_activity_id";

    // Left by a pressed notification button or a native launcher.
    static constexpr const char* kPendingActionKey = "vlr_pending_timer_action";
    static constexpr const char* kPendingActionAtKey = "vlr_pending_timer_action_at";
    static constexpr const char* kLaunchUrlKey = "vlr_last_launch_url";
    static constexpr const char* kLaunchUrlAtKey = "vlr_last_launch_url_at";

    // Local notification ids.
    static constexpr int kAlarmNotificationId = 7101;
    static constexpr int kOngoingNotificationId = 7102;
    static constexpr int kAlertNotificationId = 7103;

    ~BackgroundTimerService() override;

    // The published state; every set notifies.
    ValueNotifier<TimerState> stateNotifier{TimerState{}, /*notifyAlways=*/true};
    const TimerState& state() const { return stateNotifier.value(); }

    QCoro::Task<void> initialize();
    bool isInitialized() const { return m_initialized; }

    // Callers do not await these: the new state arrives one turn later.
    QCoro::Task<void> startCountdown(int totalSeconds, bool isBreak, QString mode, QString subject);
    QCoro::Task<void> startStopwatch(int seconds, QString subject);

    // Only while counting. With `occurredAt` the count is frozen at that moment.
    void pauseTimer(std::optional<QDateTime> occurredAt = std::nullopt);
    // Only while paused.
    void resumeTimer();
    // In any state; the reset state is published before the call returns.
    QCoro::Task<void> stopTimer();

    // "timer_pause", "timer_resume", "timer_stop"; anything else does nothing.
    void handleTimerAction(const QString& action, std::optional<QDateTime> occurredAt = std::nullopt);

    // The application is back in the foreground: re-reads the clocks, then
    // replays an action left by a notification button or a launch URL.
    void syncOnResume();
    QCoro::Task<void> applyPendingNotificationAction();

    // A countdown that ran out and has not been taken by a view yet. It stays
    // until a view takes it or a new timer starts, so that a phase finishing
    // while the timer screen is not shown is still handled there later.
    //
    // It belongs to the student who ran the timer: when their session ends,
    // or when it runs out while they are not signed in, a focus phase is
    // saved for them (in their cache and outbox, sent at their next session)
    // and a break is dropped; it is never left for another student. A timer
    // still running when another student's session starts is stopped.
    struct CompletedPhase {
        bool isBreak = false;
        QString mode;
        QString subject;
        int totalSeconds = 0;
        QDateTime completedAt;
        QString ownerKey;  // the session key of the student who ran it
    };
    const std::optional<CompletedPhase>& unhandledCompletion() const { return m_unhandledCompletion; }
    std::optional<CompletedPhase> takeUnhandledCompletion();

    // One tick now; the periodic timer runs it every 200 ms while counting.
    void tick();
    bool isTicking() const { return m_ticker.isActive(); }

private:
    BackgroundTimerService();

    // Monotonic time since the last start, resume or re-anchoring.
    class Anchor {
    public:
        void restart();
        void stop() { m_running = false; }
        bool isRunning() const { return m_running; }
        qint64 elapsedMs() const;

    private:
        qint64 m_startedAt = 0;
        bool m_running = false;
    };

    void publish(TimerState next);
    int countdownReading() const;
    int stopwatchReading() const;
    void startTicker();
    void countdownTick();
    void stopwatchTick();
    // Stops the ticking and gives the state the timer stops in: not running,
    // the same mode, subject and phase, the whole length left, no stopwatch time.
    TimerState stopClock();
    void complete();
    void resyncClock();
    void onSessionStarted();
    void onSessionEnded();
    // Saves a finished focus phase for the student who ran it (or drops it)
    // while that student cannot take it on the timer screen.
    void keepCompletionForItsStudent();
    QCoro::Task<void> replayAfterResume();
    void processLaunchUrl(const QString& url);

    void saveStateToPrefs();
    void clearStateFromPrefs();
    void scheduleAlarm(const QDateTime& at);
    void cancelAlarm();
    void cancelOngoingNotification();
    void showCompletionAlert(bool isBreak, const QString& subject);
    void updateOngoingNotification() {}

    QTimer m_ticker;
    Anchor m_anchor;
    int m_countdownBaseSeconds = 0;
    int m_stopwatchBaseSeconds = 0;
    bool m_initialized = false;
    std::optional<CompletedPhase> m_unhandledCompletion;
    QString m_runner;  // the session key of the student who started the timer
};

// Runs for a pressed action button of the timer's notification, possibly while
// the application is in the background: it only leaves the action in the
// store, for the replay at the next return to the foreground.
void timerNotificationBackgroundHandler(const QString& actionId);
