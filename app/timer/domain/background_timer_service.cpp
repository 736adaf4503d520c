/*
 * Runs one countdown or stopwatch at a time, publishing its state through stateNotifier and
 * copying it to the preferences store. While the clock runs, readings come from a base in seconds
 * and the time on a monotonic anchor; the wall-clock times in the state serve the alarm,
 * back-dated pauses and a clock whose anchor is not running. The ticker only samples those
 * readings, so a late tick loses no time. A countdown that reaches 0 leaves a completed phase,
 * which is taken once, either by a caller or to be saved for its student.
 */
#include "timer/domain/background_timer_service.h"

#include "base/clock.h"
#include "core/auth_service.h"
#include "core/data_owner.h"
#include "core/local_storage_service.h"
#include "base/log.h"
#include "core/navigation_service.h"
#include "core/local_notifications.h"
#include "timer/domain/focus_timer_service.h"
#include "base/iso_time.h"

#include <QPointer>
#include <coroutine>
#include <stdexcept>

namespace {

// Resumes the coroutine on the next turn of the event loop, while `context` lives.
struct NextTurn {
    QObject* context;
    // Answering false makes every co_await give way to the event loop, so a start takes effect
    // only after its caller's current turn.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const {
        QTimer::singleShot(0, context, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};

// Whole seconds left of `msLeft` milliseconds: 0 when none are left, else rounded up.
int secondsLeft(qint64 msLeft) {
    // 1 ms left still reads 1, 1000 ms read 1 and 1001 ms read 2, so a countdown shows 0 only when
    // its time is fully spent.
    if (msLeft <= 0) return 0;
    return static_cast<int>((msLeft + 999) / 1000);
}

// Counts completed seconds, so 1999 ms give 1. An end before the start, as after the wall clock
// was set back, gives 0 instead of a negative reading.
int wholeSecondsSince(const QDateTime& from, const QDateTime& to) {
    const qint64 seconds = (to.toMSecsSinceEpoch() - from.toMSecsSinceEpoch()) / 1000;  // toward zero
    return seconds < 0 ? 0 : static_cast<int>(seconds);
}

PreferencesStore& store() {
    return LocalStorageService::instance().prefs();
}

// The session key of the signed-in student; empty while signed out.
QString signedInKey() {
    return AuthService::exists() ? AuthService::instance().sessionOwnerKey() : QString();
}

}  // namespace

// Counts from zero again, so callers first put the seconds already on the clock into the matching
// base.
void BackgroundTimerService::Anchor::restart() {
    m_startedAt = Clock::current().monotonicMs();
    m_running = true;
}

// A stopped anchor reads 0, so a reading that is to be kept must be taken before the anchor stops.
qint64 BackgroundTimerService::Anchor::elapsedMs() const {
    return m_running ? Clock::current().monotonicMs() - m_startedAt : 0;
}

BackgroundTimerService::BackgroundTimerService() {
    m_ticker.setInterval(kTickMs);
    // Qt's default coarse timer may be off by 5 percent of its interval; the precise type keeps
    // the displayed seconds even.
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, &BackgroundTimerService::tick);
    auto& auth = AuthService::instance();
    connect(&auth, &AuthService::sessionStarted, this, &BackgroundTimerService::onSessionStarted);
    connect(&auth, &AuthService::sessionEnded, this, &BackgroundTimerService::onSessionEnded);
}

BackgroundTimerService::~BackgroundTimerService() = default;

// Contains no suspension, so the starts that await it go straight on to their own NextTurn.
QCoro::Task<void> BackgroundTimerService::initialize() {
    m_initialized = true;
    co_return;
}

void BackgroundTimerService::publish(TimerState next) {
    stateNotifier.setValue(std::move(next));
}

// With a base of 1500 and 400 ms on the anchor, 1499600 ms are left and the reading is still 1500;
// at 1000 ms it is 1499. Without a running anchor the wall-clock end is used, and without that the
// seconds frozen in the state.
int BackgroundTimerService::countdownReading() const {
    const TimerState& s = state();
    if (m_anchor.isRunning()) return secondsLeft(qint64(m_countdownBaseSeconds) * 1000 - m_anchor.elapsedMs());
    if (s.targetEndTime) return secondsLeft(s.targetEndTime->toMSecsSinceEpoch() - Clock::current().nowMs());
    return s.remainingSeconds;
}

// Same order of sources as countdownReading(), but rounded down: a base of 90 and 2500 ms on the
// anchor read 92.
int BackgroundTimerService::stopwatchReading() const {
    const TimerState& s = state();
    if (m_anchor.isRunning()) {
        return static_cast<int>((qint64(m_stopwatchBaseSeconds) * 1000 + m_anchor.elapsedMs()) / 1000);
    }
    if (s.stopwatchStartTime) return wholeSecondsSince(*s.stopwatchStartTime, Clock::current().now());
    return s.stopwatchSeconds;
}

void BackgroundTimerService::startTicker() {
    m_ticker.start();
    // The first tick is made by hand, so the reading is current at once and not one interval
    // later.
    tick();
}

void BackgroundTimerService::tick() {
    const TimerState& s = state();
    if (!s.isRunning || s.isPaused) return;
    if (s.isStopwatch()) {
        stopwatchTick();
    } else {
        countdownTick();
    }
}

void BackgroundTimerService::countdownTick() {
    const int reading = countdownReading();
    // A reading of 0 passes even if the state already holds 0; a countdown started with 0 seconds
    // would otherwise never complete.
    if (reading == state().remainingSeconds && reading >= 1) return;
    publish(state().copyWith({.remainingSeconds = reading}));
    // The notification is refreshed at multiples of 5 and, from 10 down, at each new reading: 20,
    // 15, 10, 9, 8.
    if (reading % 5 == 0 || reading <= 10) updateOngoingNotification();
    if (reading == 0) {
        m_ticker.stop();
        complete();
    }
}

void BackgroundTimerService::stopwatchTick() {
    const int reading = stopwatchReading();
    // Ticks that fall within the same second publish nothing.
    if (reading == state().stopwatchSeconds) return;
    publish(state().copyWith({.stopwatchSeconds = reading}));
    if (reading % 5 == 0) updateOngoingNotification();
}

// Mode and subject are taken by value because the body goes on after a suspension, when the
// caller's arguments may be gone. Until that next turn state() still describes the earlier timer.
QCoro::Task<void> BackgroundTimerService::startCountdown(int totalSeconds, bool isBreak, QString mode,
                                                         QString subject) {
    co_await initialize();
    co_await NextTurn{this};

    m_ticker.stop();
    // A finished phase nobody has taken by now is given up; the new run starts without one.
    m_unhandledCompletion.reset();
    // Remembered at the start, because the student may have signed out by the time the countdown
    // ends. Empty for a timer started while signed out.
    m_runner = signedInKey();
    m_countdownBaseSeconds = totalSeconds;
    m_anchor.restart();

    TimerState next;
    next.isRunning = true;
    next.isPaused = false;
    next.isBreak = isBreak;
    next.subject = subject;
    next.mode = mode;
    next.totalSeconds = totalSeconds;
    next.remainingSeconds = totalSeconds;
    next.stopwatchSeconds = 0;
    next.targetEndTime = Clock::current().now().addMSecs(qint64(totalSeconds) * 1000);
    publish(std::move(next));

    saveStateToPrefs();
    // Must follow publish(), since scheduleAlarm() takes its texts from state().
    if (state().targetEndTime) scheduleAlarm(*state().targetEndTime);
    updateOngoingNotification();

    // Comes last because its immediate tick can already complete a countdown of 0 seconds, while
    // the steps above describe a running one.
    startTicker();
}

QCoro::Task<void> BackgroundTimerService::startStopwatch(int seconds, QString subject) {
    co_await initialize();
    co_await NextTurn{this};

    m_ticker.stop();
    // A countdown replaced by the stopwatch may still have its alarm pending. startCountdown()
    // needs no such call, as scheduleAlarm() cancels the old one itself.
    cancelAlarm();
    m_unhandledCompletion.reset();
    m_runner = signedInKey();
    m_stopwatchBaseSeconds = seconds;
    m_anchor.restart();

    TimerState next;
    next.isRunning = true;
    next.isPaused = false;
    next.isBreak = false;
    next.subject = subject;
    next.mode = QStringLiteral("Stopwatch");
    next.totalSeconds = 1500;
    next.remainingSeconds = 1500;
    next.stopwatchSeconds = seconds;
    // Back-dated by the seconds already counted: 90 at 10:00:00 gives 09:58:30, so the wall clock
    // and the base agree.
    next.stopwatchStartTime = Clock::current().now().addMSecs(-qint64(seconds) * 1000);
    publish(std::move(next));

    saveStateToPrefs();
    updateOngoingNotification();

    startTicker();
}

// Freezes the reading but keeps the timer marked as running. occurredAt is the moment of a tap
// that is replayed later, so the time since the tap is not counted; without it the present reading
// is frozen.
void BackgroundTimerService::pauseTimer(std::optional<QDateTime> occurredAt) {
    const TimerState s = state();
    if (!s.isRunning || s.isPaused) return;

    m_ticker.stop();
    // A pending alarm would announce the end of a countdown that is standing still; resumeTimer()
    // schedules a new one.
    cancelAlarm();

    int frozen = 0;
    if (!occurredAt) {
        frozen = s.isStopwatch() ? stopwatchReading() : countdownReading();
    } else if (s.isStopwatch() && s.stopwatchStartTime) {
        frozen = wholeSecondsSince(*s.stopwatchStartTime, *occurredAt);
    } else if (s.targetEndTime) {
        // With the end at 10:25:00 and a tap at 10:10:00.5, 899.5 seconds were left and 900 are
        // frozen.
        frozen = secondsLeft(s.targetEndTime->toMSecsSinceEpoch() - occurredAt->toMSecsSinceEpoch());
    } else {
        // There is no wall-clock time to measure the tap against, so the last published reading
        // stands.
        frozen = s.isStopwatch() ? s.stopwatchSeconds : s.remainingSeconds;
    }

    // Not earlier: the readings above need the anchor while it runs.
    m_anchor.stop();

    // The wall-clock time is cleared in both cases, so that a paused reading falls back to the
    // frozen seconds and the pause itself is not counted.
    if (s.isStopwatch()) {
        publish(s.copyWith({.isPaused = true, .stopwatchSeconds = frozen, .clearStopwatchStartTime = true}));
    } else {
        publish(
            s.copyWith({.isPaused = true, .remainingSeconds = frozen < 1 ? 0 : frozen, .clearTargetEndTime = true}));
    }

    saveStateToPrefs();
    updateOngoingNotification();
}

void BackgroundTimerService::resumeTimer() {
    const TimerState s = state();
    if (!s.isRunning || !s.isPaused) return;

    const QDateTime now = Clock::current().now();
    m_ticker.stop();
    if (s.isStopwatch()) {
        // The count goes on from the frozen seconds and the start time moves to match: 300 seconds
        // resumed at 10:30:00 put the start at 10:25:00.
        m_stopwatchBaseSeconds = s.stopwatchSeconds;
        m_anchor.restart();
        publish(
            s.copyWith({.isPaused = false, .stopwatchStartTime = now.addMSecs(-qint64(s.stopwatchSeconds) * 1000)}));
    } else {
        int seconds = s.remainingSeconds;
        // With nothing left, the countdown starts over at its full length, or at 1500 when that is
        // missing too, so it resumes with at least 1 second.
        if (seconds < 1) seconds = s.totalSeconds;
        if (seconds < 1) seconds = 1500;
        m_countdownBaseSeconds = seconds;
        m_anchor.restart();
        const QDateTime end = now.addMSecs(qint64(seconds) * 1000);
        publish(s.copyWith({.isPaused = false, .remainingSeconds = seconds, .targetEndTime = end}));
        scheduleAlarm(end);
    }
    startTicker();

    saveStateToPrefs();
    updateOngoingNotification();
}

// Halts the clock and returns the idle state without publishing it, so that complete() can still
// change it. Subject, mode and the break flag carry over for the completion record; the wall-clock
// times stay unset.
TimerState BackgroundTimerService::stopClock() {
    m_ticker.stop();
    m_anchor.stop();
    m_countdownBaseSeconds = 0;
    m_stopwatchBaseSeconds = 0;

    const TimerState& s = state();
    TimerState next;
    next.isRunning = false;
    next.isPaused = false;
    next.isBreak = s.isBreak;
    next.subject = s.subject;
    next.mode = s.mode;
    next.totalSeconds = s.totalSeconds > 0 ? s.totalSeconds : 1500;
    next.remainingSeconds = next.totalSeconds;
    next.stopwatchSeconds = 0;
    return next;
}

// Has no suspension point, and a QCoro task starts running when called, so callers that ignore the
// task still get the whole stop before the call returns.
QCoro::Task<void> BackgroundTimerService::stopTimer() {
    publish(stopClock());

    cancelAlarm();
    cancelOngoingNotification();
    clearStateFromPrefs();
    co_return;
}

void BackgroundTimerService::complete() {
    TimerState next = stopClock();
    // stopClock() refilled the remaining time for a next run; a finished countdown shows 0
    // instead.
    next.remainingSeconds = 0;

    // Set before publish(), so that whoever reacts to the finished state can already take it.
    m_unhandledCompletion =
        CompletedPhase{next.isBreak, next.mode, next.subject, next.totalSeconds, Clock::current().now(), m_runner};
    // Copied out because next is moved from below.
    const bool isBreak = next.isBreak;
    const QString subject = next.subject;
    publish(std::move(next));

    clearStateFromPrefs();
    cancelOngoingNotification();
    showCompletionAlert(isBreak, subject);
    // Ran out while its student is not signed in: nobody else may take it.
    if (!m_runner.isEmpty() && signedInKey() != m_runner) keepCompletionForItsStudent();
}

// Settles what another student left behind. A timer started while signed out has no owner and runs
// on, as does one whose own student has come back.
void BackgroundTimerService::onSessionStarted() {
    const QString student = signedInKey();
    if (m_unhandledCompletion && m_unhandledCompletion->ownerKey != student) keepCompletionForItsStudent();
    const TimerState& s = state();
    if ((s.isRunning || s.isPaused) && !m_runner.isEmpty() && m_runner != student) {
        vlog::line(QStringLiteral("[Timer] Another student signed in; the previous student's timer was stopped."));
        stopTimer();
    }
}

void BackgroundTimerService::onSessionEnded() {
    // Only a finished phase is settled here. A timer still running goes on, and complete()
    // compares the student when it runs out.
    if (m_unhandledCompletion) keepCompletionForItsStudent();
}

void BackgroundTimerService::keepCompletionForItsStudent() {
    // Taking the phase empties the slot first, so it is handled once even if the saving below
    // fails.
    const std::optional<CompletedPhase> done = takeUnhandledCompletion();
    if (!done || done->isBreak) return;  // a finished break has nothing to save
    QString owner;
    try {
        // If this throws, owner stays empty and the check below drops the session.
        owner = DataOwner::current();
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Timer Completion Save Error"), e);
    }
    // Saved into its student's own data only: the device must still hold it.
    if (done->ownerKey.isEmpty() || done->ownerKey != owner) {
        vlog::line(QStringLiteral("[Timer] A finished focus session of a student no longer on this device was dropped."));
        return;
    }
    const int seconds = std::max(1, done->totalSeconds);
    StudySessionModel record;
    // The id comes from the moment of completion, so it does not depend on how late the session is
    // saved.
    record.id = QStringLiteral("s_") + QString::number(done->completedAt.toMSecsSinceEpoch());
    // An empty subject leaves the default of the record in place.
    record.subject = done->subject.isEmpty() ? record.subject : done->subject;
    record.topic = record.subject;
    record.durationSeconds = seconds;
    // A session of a few seconds still counts as 1 minute.
    record.durationMinutes = std::max(1, roundedMinutes(seconds));
    record.type = done->mode.toUpper();
    record.completedAt = done->completedAt;
    record.createdAt = done->completedAt;
    // Two points a minute: 25 minutes earn 50.
    record.xpEarned = 2 * record.durationMinutes;
    try {
        FocusTimerService::instance().keepSessionForLater(record);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Timer Completion Save Error"), e);
    }
}

std::optional<BackgroundTimerService::CompletedPhase> BackgroundTimerService::takeUnhandledCompletion() {
    auto taken = std::move(m_unhandledCompletion);
    // Moving from an optional leaves it holding a moved-from value; the reset is what makes the
    // next call return nothing.
    m_unhandledCompletion.reset();
    return taken;
}

// Brings the reading up to date without waiting for a tick, and completes a countdown whose time
// has run out.
void BackgroundTimerService::resyncClock() {
    const TimerState s = state();
    if (!s.isRunning || s.isPaused) return;

    if (m_anchor.isRunning()) {
        if (s.isStopwatch()) {
            publish(s.copyWith({.stopwatchSeconds = stopwatchReading()}));
            updateOngoingNotification();
            return;
        }
        const int reading = countdownReading();
        publish(s.copyWith({.remainingSeconds = reading}));
        if (reading > 0) {
            updateOngoingNotification();
        } else {
            m_ticker.stop();
            complete();
        }
        return;
    }

    // From here on the state says running but the anchor is not, so the wall-clock times are the
    // only measure and a new anchor is started from them.
    if (s.isStopwatch()) {
        if (!s.stopwatchStartTime) return;
        const int seconds = wholeSecondsSince(*s.stopwatchStartTime, Clock::current().now());
        m_stopwatchBaseSeconds = seconds;
        m_anchor.restart();
        publish(s.copyWith({.stopwatchSeconds = seconds}));
        updateOngoingNotification();
        return;
    }

    if (!s.targetEndTime) return;
    const int left = secondsLeft(s.targetEndTime->toMSecsSinceEpoch() - Clock::current().nowMs());
    if (left == 0) {
        m_ticker.stop();
        complete();
        return;
    }
    // The base is what is left, not the full length, because the new anchor counts from zero.
    m_countdownBaseSeconds = left;
    m_anchor.restart();
    publish(s.copyWith({.remainingSeconds = left}));
    updateOngoingNotification();
}

// Only a pause is back-dated; resume and stop take effect now, and an unknown action does nothing.
void BackgroundTimerService::handleTimerAction(const QString& action, std::optional<QDateTime> occurredAt) {
    if (action == QLatin1String("timer_pause")) {
        pauseTimer(occurredAt);
    } else if (action == QLatin1String("timer_resume")) {
        resumeTimer();
    } else if (action == QLatin1String("timer_stop")) {
        stopTimer();
    }
}

void BackgroundTimerService::syncOnResume() {
    resyncClock();
    replayAfterResume();
}

QCoro::Task<void> BackgroundTimerService::replayAfterResume() {
    // The service may be destroyed during the wait, so it is checked before it is used again.
    QPointer<BackgroundTimerService> self(this);
    co_await applyPendingNotificationAction();
    if (self) resyncClock();
}

QCoro::Task<void> BackgroundTimerService::applyPendingNotificationAction() {
    try {
        PreferencesStore& prefs = store();
        try {
            prefs.reload();
        } catch (const std::exception&) {
            // A store that cannot be re-read still holds what it had.
        }

        const QString url = prefs.getString(kLaunchUrlKey).value_or(QString());
        if (!url.isEmpty()) {
            // Held in seconds, unlike the millisecond stamp of the action below. Without a stamp
            // it stays 0, the age becomes huge and the URL is not followed.
            double at = 0;
            if (prefs.containsKey(kLaunchUrlAtKey)) {
                if (auto d = prefs.getDouble(kLaunchUrlAtKey)) {
                    at = *d;
                } else if (auto i = prefs.getInt(kLaunchUrlAtKey)) {
                    at = static_cast<double>(*i);
                } else {
                    throw std::runtime_error("vlr_last_launch_url_at does not hold a number");
                }
            }
            // Removed before acting and whatever the age, so a stored URL is followed at most
            // once.
            prefs.remove(kLaunchUrlKey);
            prefs.remove(kLaunchUrlAtKey);
            const double age = Clock::current().nowMs() / 1000.0 - at;
            if (age < 60) processLaunchUrl(url);
        }

        const QString action = prefs.getString(kPendingActionKey).value_or(QString());
        if (!action.isEmpty()) {
            // The stamp is optional: with it a pause freezes the reading at the tap, without it
            // the present one.
            const std::optional<qint64> atMs = prefs.getInt(kPendingActionAtKey);
            prefs.remove(kPendingActionKey);
            prefs.remove(kPendingActionAtKey);
            std::optional<QDateTime> occurredAt;
            if (atMs) occurredAt = isodate::fromMsecs(*atMs);
            handleTimerAction(action, occurredAt);
        }
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Pending timer action replay failed"), e);
    }
    co_return;
}

// Opens the timer whatever the URL says, then acts on the first word that matches anywhere in it;
// one holding both "pause" and "resume" pauses.
void BackgroundTimerService::processLaunchUrl(const QString& url) {
    vlog::debug(QStringLiteral("VLR Deep Link Received"), url);
    NavigationService::instance().openTimer();
    const QString lower = url.toLower();
    if (lower.contains(QLatin1String("pause"))) {
        pauseTimer();
    } else if (lower.contains(QLatin1String("resume"))) {
        resumeTimer();
    } else if (lower.contains(QLatin1String("stop"))) {
        stopTimer();
    } else if (lower.contains(QLatin1String("toggle"))) {
        if (state().isPaused) {
            resumeTimer();
        } else {
            pauseTimer();
        }
    }
}

void BackgroundTimerService::saveStateToPrefs() {
    const TimerState s = state();
    // A timer that is not running has no stored state, so saving it means clearing the keys.
    if (!s.isRunning) {
        clearStateFromPrefs();
        return;
    }
    try {
        PreferencesStore& prefs = store();
        prefs.setBool(kIsRunningKey, s.isRunning);
        prefs.setBool(kIsPausedKey, s.isPaused);
        prefs.setBool(kIsBreakKey, s.isBreak);
        prefs.setString(kSubjectKey, s.subject);
        prefs.setString(kModeKey, s.mode);
        prefs.setInt(kTotalSecondsKey, s.totalSeconds);
        prefs.setInt(kRemainingSecondsKey, s.remainingSeconds);
        prefs.setInt(kStopwatchSecondsKey, s.stopwatchSeconds);
        if (s.targetEndTime) {
            prefs.setInt(kTargetEndMsKey, s.targetEndTime->toMSecsSinceEpoch());
        } else {
            // A paused countdown has no end time; the one stored before the pause must not stay
            // behind.
            prefs.remove(kTargetEndMsKey);
        }
        if (s.stopwatchStartTime) {
            prefs.setInt(kStopwatchStartMsKey, s.stopwatchStartTime->toMSecsSinceEpoch());
        } else {
            prefs.remove(kStopwatchStartMsKey);
        }
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Timer Prefs Save Error"), e);
    }
}

void BackgroundTimerService::clearStateFromPrefs() {
    try {
        PreferencesStore& prefs = store();
        // Includes kActivityIdKey, which saveStateToPrefs() does not write. The pending action and
        // launch URL are not in the list; applyPendingNotificationAction() removes those.
        for (const char* key :
             {kIsRunningKey, kIsPausedKey, kIsBreakKey, kSubjectKey, kModeKey, kTotalSecondsKey, kRemainingSecondsKey,
              kStopwatchSecondsKey, kTargetEndMsKey, kStopwatchStartMsKey, kActivityIdKey}) {
            prefs.remove(QString::fromLatin1(key));
        }
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Timer Prefs Clear Error"), e);
    }
}

void BackgroundTimerService::scheduleAlarm(const QDateTime& at) {
    try {
        LocalNotifications& notifications = LocalNotifications::current();
        // All alarms share one id, and cancelling first leaves just the newest end time scheduled.
        notifications.cancel(kAlarmNotificationId);
        const TimerState& s = state();
        notifications.schedule(kAlarmNotificationId, isodate::toLocal(at),
                               s.isBreak ? QStringLiteral("Break finished") : QStringLiteral("Focus session complete"),
                               s.subject);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Schedule Alarm Error"), e);
    }
}

// A failure is swallowed, so that a pause or stop goes through without notifications.
void BackgroundTimerService::cancelAlarm() {
    try {
        LocalNotifications::current().cancel(kAlarmNotificationId);
    } catch (const std::exception&) {
    }
}

void BackgroundTimerService::cancelOngoingNotification() {
    try {
        LocalNotifications::current().cancel(kOngoingNotificationId);
    } catch (const std::exception&) {
    }
}

// The flag names the phase that has just ended, so a finished focus session is the one that
// suggests a break.
void BackgroundTimerService::showCompletionAlert(bool isBreak, const QString& subject) {
    try {
        if (isBreak) {
            LocalNotifications::current().show(
                kAlertNotificationId, QStringLiteral("Break finished"),
                QStringLiteral("Break is over. Ready for the next focus sprint on ") + subject + QStringLiteral("?"));
        } else {
            LocalNotifications::current().show(kAlertNotificationId, QStringLiteral("Focus session complete"),
                                               QStringLiteral("Great job! You crushed your session for ") + subject +
                                                   QStringLiteral(". Time for a well-deserved break."));
        }
    } catch (const std::exception&) {
    }
}

// Only notes the action and its moment; the timer itself changes when
// applyPendingNotificationAction() replays it. There is one slot, so a second tap before that
// replaces the first.
void timerNotificationBackgroundHandler(const QString& actionId) {
    if (actionId.isEmpty()) return;
    try {
        PreferencesStore& prefs = store();
        prefs.setString(BackgroundTimerService::kPendingActionKey, actionId);
        prefs.setInt(BackgroundTimerService::kPendingActionAtKey, Clock::current().nowMs());
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Timer Notification Action Error"), e);
        // With nothing stored there is nothing to replay, so the notification is left where it is.
        return;
    }
    // Pause and stop withdraw the notification at once instead of waiting for the replay; resume
    // leaves it standing.
    if (actionId == QLatin1String("timer_pause") || actionId == QLatin1String("timer_stop")) {
        const int withdrawals = actionId == QLatin1String("timer_stop") ? 2 : 1;
        for (int i = 0; i < withdrawals; ++i) {
            try {
                LocalNotifications::current().cancel(BackgroundTimerService::kOngoingNotificationId);
            } catch (const std::exception&) {
            }
        }
    }
}
