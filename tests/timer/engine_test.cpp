// The timer engine over an injected clock: every time-based case moves the
// fake clock and runs a tick by hand; nothing sleeps.

#include "core/local_storage_service.h"
#include "core/navigation_service.h"
#include "core/local_notifications.h"
#include "support/sandbox.h"
#include "timer/domain/background_timer_service.h"
#include "timer_support.h"

#include <gtest/gtest.h>

using testsupport::run;
using timertest::LogCapture;
using timertest::Publications;

namespace {

// Gives each test an engine over a sandboxed store and a fake clock. Members are built in the
// order written, so the sandbox and the clock are in place before the engine and the store are
// first asked for here.
class EngineTest : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    testsupport::FakeClockScope time;
    BackgroundTimerService& engine = BackgroundTimerService::instance();
    PreferencesStore& prefs = LocalStorageService::instance().prefs();

    // A start takes effect a turn after the call, so run() drives it to its end; on return the
    // state is published and the snapshot is written.
    void countdown(int total, bool isBreak = false, const QString& mode = QStringLiteral("Pomodoro")) {
        run(engine.startCountdown(total, isBreak, mode, QStringLiteral("Mathematics")));
    }
    void stopwatch(int from, const QString& subject = QStringLiteral("English")) {
        run(engine.startStopwatch(from, subject));
    }
    // Moves both clocks and runs one tick.
    void elapse(qint64 ms) {
        // The clock moves before the tick, because the tick reads the time. Tests that call
        // advance() alone stand for a machine asleep or an app in the background, where no tick
        // runs.
        time.clock.advance(ms);
        engine.tick();
    }
};

TEST_F(EngineTest, StartsIdleWhateverSnapshotTheStoreHolds) {
    prefs.setBool(BackgroundTimerService::kIsRunningKey, true);
    prefs.setInt(BackgroundTimerService::kRemainingSecondsKey, 42);
    prefs.setString(BackgroundTimerService::kModeKey, QStringLiteral("Stopwatch"));
    // The reset makes the next instance() build a new engine over the store filled above. The test
    // asks for both services again, since the fixture's `engine` and `prefs` were bound before the
    // reset.
    Singletons::resetAll();
    LocalStorageService::instance().init();
    const TimerState& s = BackgroundTimerService::instance().state();
    EXPECT_FALSE(s.isRunning);
    EXPECT_EQ(s.mode, "Pomodoro");
    EXPECT_EQ(s.subject, "Mathematics");
    // The idle default of 25 minutes, not the 42 s in the store.
    EXPECT_EQ(s.remainingSeconds, 1500);
    EXPECT_EQ(s.totalSeconds, 1500);
}

TEST_F(EngineTest, CountdownReadsWholeSecondsRoundedUp) {
    struct Step {
        qint64 elapsedMs;  // since the start
        int remaining;
        bool published;
    };
    // The count is the time left rounded up, and a tick publishes only when that number changes.
    // At 999 ms, 1499.001 s are left and still read 1500; at 1000 ms the count turns to 1499 and
    // is published; at 1200 ms it is the same 1499, so nothing goes out. At 1'499'600 ms the last
    // 0.4 s reads 1, so 0 never shows early.
    const Step steps[] = {
        {1, 1500, false},    {999, 1500, false}, {1000, 1499, true},   {1001, 1499, false},
        {1200, 1499, false}, {2000, 1498, true}, {1'499'000, 1, true}, {1'499'600, 1, false},
    };
    countdown(1500);
    Publications pubs(engine);
    EXPECT_EQ(engine.state().remainingSeconds, 1500);
    qint64 at = 0;
    for (const Step& step : steps) {
        pubs.clear();
        // The table counts from the start while elapse() takes a step, so the time already passed
        // is taken off: from 1200 to 2000 is a step of 800 ms.
        elapse(step.elapsedMs - at);
        at = step.elapsedMs;
        EXPECT_EQ(engine.state().remainingSeconds, step.remaining) << "at " << step.elapsedMs << " ms";
        EXPECT_EQ(pubs.size(), step.published ? 1u : 0u) << "at " << step.elapsedMs << " ms";
    }
}

TEST_F(EngineTest, StartPublishesOneTurnLaterAndStopPublishesInsideTheCall) {
    Publications pubs(engine);
    // Called without run(), so that the moment between the call and its first publication can be
    // checked.
    engine.startCountdown(300, false, QStringLiteral("Timed"), QStringLiteral("Reasoning"));
    EXPECT_EQ(pubs.size(), 0u) << "a start must not publish inside the call";
    ASSERT_TRUE(testsupport::waitUntil([&] { return engine.state().isRunning; }));
    EXPECT_EQ(pubs.states.front().remainingSeconds, 300);
    EXPECT_EQ(engine.state().mode, "Timed");
    EXPECT_EQ(engine.state().subject, "Reasoning");
    ASSERT_TRUE(engine.state().targetEndTime.has_value());
    // The fake clock stands still during the wait above, so the end is exactly 300 s from now.
    EXPECT_EQ(engine.state().targetEndTime->toMSecsSinceEpoch(), time.clock.nowMs() + 300'000);
    EXPECT_TRUE(engine.isTicking());

    elapse(180'000);
    pubs.clear();
    // Not awaited either: the check below runs before the event loop turns, so the publication
    // must have come from inside the call.
    engine.stopTimer();
    ASSERT_EQ(pubs.size(), 1u) << "a stop publishes before it returns";
    const TimerState& s = engine.state();
    EXPECT_FALSE(s.isRunning);
    EXPECT_FALSE(s.isPaused);
    // 120 s were left after the 180 s above, but a stop goes back to the length the timer was
    // started with.
    EXPECT_EQ(s.remainingSeconds, 300) << "a stop shows the full length, never 0";
    EXPECT_EQ(s.totalSeconds, 300);
    EXPECT_EQ(s.mode, "Timed");
    EXPECT_FALSE(s.targetEndTime.has_value());
    EXPECT_FALSE(engine.isTicking());
    EXPECT_FALSE(engine.unhandledCompletion().has_value());
}

TEST_F(EngineTest, CountdownRunningOutPublishesZeroThenTheCompletedState) {
    countdown(60, /*isBreak=*/true);
    Publications pubs(engine);
    // Leaves 0.4 s, which still reads 1. The next 400 ms reach the end exactly, and that one tick
    // must publish twice.
    elapse(59'600);
    EXPECT_EQ(engine.state().remainingSeconds, 1);
    pubs.clear();
    elapse(400);
    ASSERT_EQ(pubs.size(), 2u);
    // Listeners first see a 0 on a timer that still runs, then the stopped state; both carry 0
    // seconds, so isRunning tells them apart.
    EXPECT_TRUE(pubs.states[0].isRunning);
    EXPECT_EQ(pubs.states[0].remainingSeconds, 0);
    const TimerState& done = pubs.states[1];
    EXPECT_FALSE(done.isRunning);
    EXPECT_FALSE(done.isPaused);
    EXPECT_TRUE(done.isBreak);
    EXPECT_EQ(done.remainingSeconds, 0);
    EXPECT_EQ(done.totalSeconds, 60);
    EXPECT_FALSE(done.targetEndTime.has_value());
    EXPECT_FALSE(engine.isTicking());

    ASSERT_TRUE(engine.unhandledCompletion().has_value());
    EXPECT_TRUE(engine.unhandledCompletion()->isBreak);
    EXPECT_EQ(engine.unhandledCompletion()->totalSeconds, 60);
    // Running out clears the stored snapshot just as a stop does.
    EXPECT_FALSE(prefs.containsKey(BackgroundTimerService::kIsRunningKey));

    // Later ticks and a stop do not complete it again; the mark stays until taken.
    pubs.clear();
    elapse(5'000);
    EXPECT_EQ(pubs.size(), 0u);
    engine.stopTimer();
    // The stop moves the count from 0 back to the full 60 s but leaves the completion to be taken.
    EXPECT_EQ(engine.state().remainingSeconds, 60);
    // Taking returns the mark and clears it, while unhandledCompletion() only looks at it.
    EXPECT_TRUE(engine.takeUnhandledCompletion().has_value());
    EXPECT_FALSE(engine.unhandledCompletion().has_value());
}

TEST_F(EngineTest, ANewStartDropsAnUntakenCompletion) {
    countdown(5);
    elapse(5'000);
    ASSERT_TRUE(engine.unhandledCompletion().has_value());
    // Without dropping the mark here, the 5 s session could later be taken for the end of the 300
    // s one.
    countdown(300);
    EXPECT_FALSE(engine.unhandledCompletion().has_value());
}

TEST_F(EngineTest, PauseFreezesTheCountAndResumeAnchorsAgainFromTheWallClock) {
    countdown(1500);
    elapse(1'499'600);  // 0.4 s left
    // The pause keeps the whole second shown, 1, and not the 0.4 s behind it. It also drops the
    // end time, since a paused countdown has no fixed end.
    engine.pauseTimer();
    TimerState s = engine.state();
    EXPECT_TRUE(s.isRunning);
    EXPECT_TRUE(s.isPaused);
    EXPECT_EQ(s.remainingSeconds, 1);
    EXPECT_FALSE(s.targetEndTime.has_value());
    EXPECT_FALSE(engine.isTicking());
    EXPECT_EQ(prefs.getBool(BackgroundTimerService::kIsPausedKey), true);
    EXPECT_EQ(prefs.getInt(BackgroundTimerService::kRemainingSecondsKey), 1);
    EXPECT_FALSE(prefs.containsKey(BackgroundTimerService::kTargetEndMsKey));

    // Paused time does not count, whichever clock moves.
    time.clock.advance(3'600'000);
    engine.tick();
    EXPECT_EQ(engine.state().remainingSeconds, 1);

    // A second pause does nothing.
    Publications pubs(engine);
    engine.pauseTimer();
    EXPECT_EQ(pubs.size(), 0u);

    engine.resumeTimer();
    s = engine.state();
    EXPECT_FALSE(s.isPaused);
    EXPECT_EQ(s.remainingSeconds, 1);
    ASSERT_TRUE(s.targetEndTime.has_value());
    // The new end is a full 1000 ms from now, not 400 ms, because the resume counts from the
    // rounded second. An hour has passed since the pause and none of it is taken off.
    EXPECT_EQ(s.targetEndTime->toMSecsSinceEpoch(), time.clock.nowMs() + 1000);
    EXPECT_EQ(prefs.getInt(BackgroundTimerService::kTargetEndMsKey), time.clock.nowMs() + 1000);
    elapse(1000);
    EXPECT_FALSE(engine.state().isRunning);
    EXPECT_EQ(engine.state().remainingSeconds, 0);
}

TEST_F(EngineTest, ResumingACountdownPausedAtZeroRestartsItsFullLength) {
    countdown(120);
    elapse(30'000);
    // A press recorded after the end freezes the countdown at 0.
    engine.pauseTimer(time.clock.now().addSecs(200));
    // 90 s were left and the press lies 200 s ahead, so the count stops at 0 instead of going to
    // -110. This leaves a paused countdown at 0 without completing it.
    EXPECT_EQ(engine.state().remainingSeconds, 0);
    EXPECT_TRUE(engine.state().isPaused);
    engine.resumeTimer();
    EXPECT_EQ(engine.state().remainingSeconds, 120);
}

TEST_F(EngineTest, StopwatchCountsUpRoundedDownAndResumesFromItsCount) {
    stopwatch(0);
    Publications pubs(engine);
    TimerState s = engine.state();
    EXPECT_EQ(s.mode, "Stopwatch");
    EXPECT_FALSE(s.isBreak);
    // A stopwatch carries the 1500 s countdown default in these two fields; its own count is in
    // stopwatchSeconds.
    EXPECT_EQ(s.totalSeconds, 1500);
    EXPECT_EQ(s.remainingSeconds, 1500);
    EXPECT_EQ(s.stopwatchSeconds, 0);
    EXPECT_EQ(s.subject, "English");
    ASSERT_TRUE(s.stopwatchStartTime.has_value());
    EXPECT_EQ(s.stopwatchStartTime->toMSecsSinceEpoch(), time.clock.nowMs());
    EXPECT_FALSE(s.targetEndTime.has_value());

    elapse(999);
    EXPECT_EQ(pubs.size(), 0u);
    elapse(1);
    EXPECT_EQ(engine.state().stopwatchSeconds, 1);
    elapse(89'500);
    // 90.5 s have passed, and a stopwatch rounds down where a countdown rounds up.
    EXPECT_EQ(engine.state().stopwatchSeconds, 90);

    engine.pauseTimer();
    EXPECT_EQ(engine.state().stopwatchSeconds, 90);
    EXPECT_FALSE(engine.state().stopwatchStartTime.has_value());
    time.clock.advance(600'000);

    pubs.clear();
    engine.resumeTimer();
    ASSERT_EQ(pubs.size(), 1u) << "the resume itself, then no new count until 91 s";
    // The start is set back by the 90 whole seconds counted. The half second at the pause is
    // dropped, so 91 comes a full 1000 ms after the resume.
    EXPECT_EQ(engine.state().stopwatchStartTime->toMSecsSinceEpoch(), time.clock.nowMs() - 90'000);
    elapse(999);
    EXPECT_EQ(pubs.size(), 1u);
    elapse(1);
    EXPECT_EQ(engine.state().stopwatchSeconds, 91);

    // The stopwatch never completes.
    elapse(100 * 3'600'000LL);
    EXPECT_TRUE(engine.state().isRunning);
    // 100 hours are 360'000 s, added to the 91 already counted.
    EXPECT_EQ(engine.state().stopwatchSeconds, 91 + 360'000);
}

TEST_F(EngineTest, StartingReplacesWhateverRuns) {
    stopwatch(30);
    elapse(5'000);
    // The start below has to clear the pause as well as the stopwatch's count and start time; a
    // leftover of these would show up in the new countdown.
    engine.pauseTimer();
    countdown(600, false, QStringLiteral("Timed"));
    const TimerState& s = engine.state();
    EXPECT_TRUE(s.isRunning);
    EXPECT_FALSE(s.isPaused);
    EXPECT_EQ(s.mode, "Timed");
    EXPECT_EQ(s.stopwatchSeconds, 0);
    EXPECT_FALSE(s.stopwatchStartTime.has_value());
    elapse(1'000);
    EXPECT_EQ(engine.state().remainingSeconds, 599);
}

TEST_F(EngineTest, ResumeAfterSleepPastTheEndCompletesAtOnce) {
    countdown(300);
    elapse(100'000);
    // The machine sleeps for ten minutes: no tick runs, both clocks move on.
    time.clock.advance(600'000);
    Publications pubs(engine);
    // 700 s have passed on a 300 s countdown. The call is not awaited, so settle() runs what it
    // queued before the publications are counted.
    engine.syncOnResume();
    testsupport::settle();
    // The engine started this countdown itself, so it publishes the 0 first. A restored one
    // publishes only the completed state.
    ASSERT_EQ(pubs.size(), 2u);
    EXPECT_EQ(pubs.states[0].remainingSeconds, 0);
    EXPECT_TRUE(pubs.states[0].isRunning);
    EXPECT_FALSE(pubs.states[1].isRunning);
    EXPECT_EQ(pubs.states[1].remainingSeconds, 0);
    EXPECT_TRUE(engine.unhandledCompletion().has_value());
}

TEST_F(EngineTest, ResumeBeforeTheEndPublishesTheTrueCount) {
    countdown(300);
    time.clock.advance(120'500);
    Publications pubs(engine);
    engine.syncOnResume();
    testsupport::settle();
    ASSERT_GE(pubs.size(), 1u);
    // 179.5 s are left, rounded up to 180. No tick ran, so the count was still 300 until the
    // resync.
    EXPECT_EQ(engine.state().remainingSeconds, 180);
    EXPECT_TRUE(engine.state().isRunning);
}

TEST_F(EngineTest, AManualChangeOfTheWallClockDoesNotMoveTheCount) {
    countdown(300);
    // Moves the wall clock alone, an hour ahead. Measured by that clock the 300 s would be over;
    // the count has to follow the other clock, which has not moved.
    time.clock.jumpWall(3'600'000);
    engine.syncOnResume();
    testsupport::settle();
    EXPECT_TRUE(engine.state().isRunning);
    EXPECT_EQ(engine.state().remainingSeconds, 300);
    elapse(1'000);
    EXPECT_EQ(engine.state().remainingSeconds, 299);
}

TEST_F(EngineTest, SnapshotIsWrittenOnStartAndRemovedOnStop) {
    countdown(900, true, QStringLiteral("Pomodoro"));
    EXPECT_EQ(prefs.getBool(BackgroundTimerService::kIsRunningKey), true);
    EXPECT_EQ(prefs.getBool(BackgroundTimerService::kIsPausedKey), false);
    EXPECT_EQ(prefs.getBool(BackgroundTimerService::kIsBreakKey), true);
    EXPECT_EQ(prefs.getString(BackgroundTimerService::kSubjectKey), "Mathematics");
    EXPECT_EQ(prefs.getString(BackgroundTimerService::kModeKey), "Pomodoro");
    EXPECT_EQ(prefs.getInt(BackgroundTimerService::kTotalSecondsKey), 900);
    EXPECT_EQ(prefs.getInt(BackgroundTimerService::kRemainingSecondsKey), 900);
    // The stored end is a moment, not a count, so the time left can be worked out later however
    // long the app was away.
    EXPECT_EQ(prefs.getInt(BackgroundTimerService::kTargetEndMsKey), time.clock.nowMs() + 900'000);
    EXPECT_FALSE(prefs.containsKey(BackgroundTimerService::kStopwatchStartMsKey));
    // Ticks do not rewrite it.
    elapse(10'000);
    // The stored count is that of the start, although 890 s are left by now.
    EXPECT_EQ(prefs.getInt(BackgroundTimerService::kRemainingSecondsKey), 900);

    // This key is written by hand, since the stop must remove keys this run of the timer did not
    // write too.
    prefs.setString(BackgroundTimerService::kActivityIdKey, QStringLiteral("left by another build"));
    run(engine.stopTimer());
    // Goes through all the keys in the store, so a timer key missing from the clearing would be
    // found here.
    for (const QString& key : prefs.keys()) EXPECT_FALSE(key.startsWith("vlr_timer_")) << key.toStdString();
}

TEST_F(EngineTest, AStoreFailureIsLoggedAndNeverStopsTheTimer) {
    Singletons::resetAll();  // services without an opened store
    BackgroundTimerService& bare = BackgroundTimerService::instance();
    LogCapture log;
    // Uses `bare`, fetched after the reset, and not the fixture's `engine`. The save fails because
    // init() was not called on the new store, and the timer starts all the same.
    run(bare.startCountdown(60, false, QStringLiteral("Pomodoro"), QStringLiteral("Maths")));
    EXPECT_TRUE(bare.state().isRunning);
    EXPECT_TRUE(log.has("[Timer Prefs Save Error]: LocalStorageService must be initialized via init()"));
    run(bare.stopTimer());
    EXPECT_FALSE(bare.state().isRunning);
    EXPECT_TRUE(log.has("[Timer Prefs Clear Error]: "));
}

// A backend whose calls all throw. show() notes its text first, so a test can tell an attempt that
// failed from one never made.
class FailingNotifications final : public LocalNotifications {
public:
    QStringList shown;
    void schedule(int, const QDateTime&, const QString&, const QString&) override {
        throw std::runtime_error("no notification service");
    }
    void show(int, const QString& title, const QString& body) override {
        shown << title + QStringLiteral(" | ") + body;
        throw std::runtime_error("no notification service");
    }
    void cancel(int) override { throw std::runtime_error("no notification service"); }
};

TEST_F(EngineTest, NotificationFailuresAreAbsorbed) {
    FailingNotifications backend;
    LocalNotifications::setCurrent(&backend);
    LogCapture log;
    countdown(10);
    // Starting a countdown schedules its end alarm, so the first failure shows at once; the log
    // has it and the countdown runs on.
    EXPECT_TRUE(log.has("[Schedule Alarm Error]: no notification service"));
    engine.pauseTimer();
    engine.resumeTimer();
    elapse(10'000);
    EXPECT_FALSE(engine.state().isRunning);
    // One notification is tried when the session ends; its failure neither repeats it nor keeps
    // the timer running.
    ASSERT_EQ(backend.shown.size(), 1);
    EXPECT_EQ(backend.shown[0],
              "Focus session complete | Great job! You crushed your session for Mathematics. "
              "Time for a well-deserved break.");
    // The backend is a local of this test, so the pointer to it must be taken back before it goes.
    LocalNotifications::setCurrent(nullptr);
}

TEST_F(EngineTest, TimerActionsMapToTheOperations) {
    countdown(600);
    engine.handleTimerAction(QStringLiteral("timer_pause"));
    EXPECT_TRUE(engine.state().isPaused);
    // Sent while paused: an unknown action must neither resume nor stop the timer.
    engine.handleTimerAction(QStringLiteral("timer_unknown"));
    EXPECT_TRUE(engine.state().isPaused);
    engine.handleTimerAction(QStringLiteral("timer_resume"));
    EXPECT_FALSE(engine.state().isPaused);
    engine.handleTimerAction(QStringLiteral("timer_stop"));
    EXPECT_FALSE(engine.state().isRunning);
    EXPECT_EQ(engine.state().remainingSeconds, 600);
}

TEST_F(EngineTest, APendingPauseFreezesAtTheMomentOfThePress) {
    countdown(1500);
    elapse(100'000);
    // The handler does not touch the engine. It writes the action and the time of the press to the
    // store, and the engine applies them when the app comes back.
    timerNotificationBackgroundHandler(QStringLiteral("timer_pause"));
    EXPECT_EQ(prefs.getString(BackgroundTimerService::kPendingActionKey), "timer_pause");
    EXPECT_EQ(prefs.getInt(BackgroundTimerService::kPendingActionAtKey), time.clock.nowMs());
    time.clock.advance(200'000);  // in the background: no ticks

    engine.syncOnResume();
    testsupport::settle();
    EXPECT_TRUE(engine.state().isPaused);
    // 1500 less the 100 s up to the press. The 200 s in the background would give 1200 if the
    // pause took the time of the return.
    EXPECT_EQ(engine.state().remainingSeconds, 1400);
    EXPECT_FALSE(prefs.containsKey(BackgroundTimerService::kPendingActionKey));
    EXPECT_FALSE(prefs.containsKey(BackgroundTimerService::kPendingActionAtKey));
}

TEST_F(EngineTest, AStopwatchPausedFromTheNotificationCountsUpToThePress) {
    stopwatch(30);
    elapse(100'000);
    timerNotificationBackgroundHandler(QStringLiteral("timer_pause"));
    time.clock.advance(200'000);  // in the background: no ticks until the app wakes

    engine.syncOnResume();
    testsupport::settle();
    EXPECT_TRUE(engine.state().isPaused);
    // 30 s at the start and 100 s up to the press make 130; the wake-up would give 330.
    EXPECT_EQ(engine.state().stopwatchSeconds, 130) << "counted to the press, not to the wake-up";
    EXPECT_FALSE(engine.state().stopwatchStartTime.has_value());
    EXPECT_EQ(prefs.getInt(BackgroundTimerService::kStopwatchSecondsKey), 130);

    engine.resumeTimer();
    elapse(1'000);
    EXPECT_EQ(engine.state().stopwatchSeconds, 131);
}

TEST_F(EngineTest, ARestoredTimerIsReadFromItsWallClockAnchorOnResync) {
    // A running state this process did not start (no in-process anchor): the
    // wall-clock anchor alone decides, as after a restore.
    struct Case {
        const char* name;
        bool stopwatch;
        qint64 anchorOffsetMs;  // the countdown's end or the stopwatch's start, from now
        bool completes;
        int remaining;  // after the resync, while it runs
        int counted;
    };
    // The offsets are from now. An end 90.5 s ahead reads 91, rounded up; a stopwatch begun 600 s
    // ago has counted 600 and keeps 1500 in its unused countdown field; an end 300 s ago
    // completes.
    const Case cases[] = {
        {"a countdown whose end passed while the app was closed", false, -300'000, true, 0, 0},
        {"a countdown still running", false, 90'500, false, 91, 0},
        {"a stopwatch", true, -600'000, false, 1500, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left, both the running timer and its completion, so each
        // case starts from idle.
        run(engine.stopTimer());
        engine.takeUnhandledCompletion();
        const qint64 now = time.clock.nowMs();
        TimerState restored;
        restored.isRunning = true;
        if (c.stopwatch) {
            restored.mode = QStringLiteral("Stopwatch");
            restored.subject = QStringLiteral("English");
            restored.stopwatchStartTime = QDateTime::fromMSecsSinceEpoch(now + c.anchorOffsetMs);
        } else {
            restored.mode = QStringLiteral("Timed");
            restored.subject = QStringLiteral("Polity");
            restored.totalSeconds = 2700;
            restored.remainingSeconds = 2700;
            restored.targetEndTime = QDateTime::fromMSecsSinceEpoch(now + c.anchorOffsetMs);
        }
        // Setting the notifier goes round the start operations, which is what leaves the engine
        // without an anchor of its own. The recorder is made after it, so this change is not
        // counted.
        engine.stateNotifier.setValue(restored);
        Publications pubs(engine);
        engine.syncOnResume();
        testsupport::settle();
        const TimerState& s = engine.state();
        if (c.completes) {
            ASSERT_EQ(pubs.size(), 1u) << "the completed state at once, without a 0 first";
            EXPECT_FALSE(s.isRunning);
            EXPECT_EQ(s.remainingSeconds, 0);
            EXPECT_EQ(s.totalSeconds, 2700);
            const auto completion = engine.takeUnhandledCompletion();
            ASSERT_TRUE(completion.has_value()) << "a completion is left for the timer screen to save";
            EXPECT_FALSE(completion->isBreak);
            EXPECT_EQ(completion->mode, "Timed");
            EXPECT_EQ(completion->subject, "Polity");
            EXPECT_EQ(completion->totalSeconds, 2700);
            // The completion is dated when the app found it, not 300 s earlier when the countdown
            // ended.
            EXPECT_EQ(completion->completedAt.toMSecsSinceEpoch(), now);
            continue;
        }
        EXPECT_TRUE(s.isRunning);
        EXPECT_EQ(s.remainingSeconds, c.remaining);
        EXPECT_EQ(s.stopwatchSeconds, c.counted);
        EXPECT_FALSE(engine.unhandledCompletion().has_value());
        // From here the in-process anchor counts on.
        elapse(91'000);
        // The 91 s go just past the 90.5 s the countdown had left, so it ends, while the stopwatch
        // goes from 600 to 691.
        if (c.stopwatch) {
            EXPECT_EQ(engine.state().stopwatchSeconds, c.counted + 91);
        } else {
            EXPECT_FALSE(engine.state().isRunning);
            EXPECT_TRUE(engine.unhandledCompletion().has_value());
        }
    }
}

TEST_F(EngineTest, APendingActionWithoutItsTimePausesWithTheCurrentCount) {
    countdown(1500);
    // Only the action is written, without the time the notification handler would store beside it.
    // With no moment of the press to go back to, the pause falls at the replay: 1500 less 300 is
    // 1200.
    prefs.setString(BackgroundTimerService::kPendingActionKey, QStringLiteral("timer_pause"));
    time.clock.advance(300'000);
    run(engine.applyPendingNotificationAction());
    EXPECT_TRUE(engine.state().isPaused);
    EXPECT_EQ(engine.state().remainingSeconds, 1200);
}

TEST_F(EngineTest, APendingStopEndsTheTimerAndAnUnknownActionIsDropped) {
    stopwatch(0);
    timerNotificationBackgroundHandler(QStringLiteral("timer_stop"));
    run(engine.applyPendingNotificationAction());
    EXPECT_FALSE(engine.state().isRunning);

    countdown(60);
    // A word the engine does not know is still removed from the store, or it would come back at
    // each return to the app.
    timerNotificationBackgroundHandler(QStringLiteral("timer_snooze"));
    run(engine.applyPendingNotificationAction());
    EXPECT_TRUE(engine.state().isRunning);
    EXPECT_FALSE(prefs.containsKey(BackgroundTimerService::kPendingActionKey));

    // An empty action writes nothing, so there is no key to replay.
    timerNotificationBackgroundHandler(QString());
    EXPECT_FALSE(prefs.containsKey(BackgroundTimerService::kPendingActionKey));
}

TEST_F(EngineTest, LaunchUrlsAreHandledOnlyWhileFresh) {
    struct Case {
        const char* name;
        std::optional<double> ageSeconds;  // nullopt: no time key
        bool handled;
    };
    // The age must be below 60 s, so 60.0 itself is too old. A time in the future gives a negative
    // age and passes, while a missing time counts as stale.
    const Case cases[] = {
        {"59.9 s old", 59.9, true},
        {"60 s old", 60.0, false},
        {"an hour old", 3600.0, false},
        {"without a time", std::nullopt, false},
        {"stamped in the future", -30.0, true},
    };
    ValueNotifier<int>& trigger = NavigationService::instance().navigationTrigger;
    for (const Case& c : cases) {
        countdown(600);
        // The trigger keeps counting from case to case, so each one compares with the value just
        // before it.
        const int before = trigger.value();
        prefs.setString(BackgroundTimerService::kLaunchUrlKey, QStringLiteral("velorane://timer/pause"));
        if (c.ageSeconds) {
            // The time is stored in seconds with a fraction, not in milliseconds like the press
            // time of a pending action.
            prefs.setDouble(BackgroundTimerService::kLaunchUrlAtKey, time.clock.nowMs() / 1000.0 - *c.ageSeconds);
        }
        run(engine.applyPendingNotificationAction());
        EXPECT_EQ(engine.state().isPaused, c.handled) << c.name;
        EXPECT_EQ(trigger.value() - before, c.handled ? 1 : 0) << c.name;
        if (c.handled) {
            EXPECT_EQ(NavigationService::instance().currentTab.value(), navigation::kTimer) << c.name;
        }
        // Both keys go in every case; a stale address left behind would be looked at again on the
        // next return.
        EXPECT_FALSE(prefs.containsKey(BackgroundTimerService::kLaunchUrlKey)) << c.name;
        EXPECT_FALSE(prefs.containsKey(BackgroundTimerService::kLaunchUrlAtKey)) << c.name;
    }
}

TEST_F(EngineTest, LaunchUrlWordsFirstMatchWins) {
    struct Case {
        const char* url;
        bool startPaused;
        bool running;
        bool paused;
    };
    // The address is searched for words without regard to case, and pause is found before resume
    // in the first row. Toggle goes by the current state: it pauses a running timer and resumes a
    // paused one. Open matches no operation, so it only brings up the timer tab.
    const Case cases[] = {
        {"velorane://timer?do=PAUSE-then-resume", false, true, true},
        {"velorane://timer/resume", true, true, false},
        {"velorane://timer/stop", false, false, false},
        {"velorane://timer/toggle", false, true, true},
        {"velorane://timer/toggle", true, true, false},
        {"velorane://timer/open", false, true, false},
    };
    ValueNotifier<int>& trigger = NavigationService::instance().navigationTrigger;
    for (const Case& c : cases) {
        countdown(600);
        // The countdown above replaces whatever the last case left, so this alone decides whether
        // a case begins paused.
        if (c.startPaused) engine.pauseTimer();
        const int before = trigger.value();
        prefs.setString(BackgroundTimerService::kLaunchUrlKey, QString::fromLatin1(c.url));
        prefs.setDouble(BackgroundTimerService::kLaunchUrlAtKey, time.clock.nowMs() / 1000.0);
        run(engine.applyPendingNotificationAction());
        // Each fresh address navigates once, even when it leaves the timer as it was.
        EXPECT_EQ(trigger.value() - before, 1) << c.url;
        EXPECT_EQ(engine.state().isRunning, c.running) << c.url;
        EXPECT_EQ(engine.state().isPaused, c.paused) << c.url;
    }
}

TEST_F(EngineTest, AnUnreadableReplayIsLoggedAndKeptForTheNextReturn) {
    countdown(600);
    LogCapture log;
    prefs.setString(BackgroundTimerService::kLaunchUrlKey, QStringLiteral("velorane://timer/pause"));
    // A text where the replay expects a number, so reading the time fails before the address can
    // be acted on.
    prefs.setString(BackgroundTimerService::kLaunchUrlAtKey, QStringLiteral("yesterday"));
    prefs.setString(BackgroundTimerService::kPendingActionKey, QStringLiteral("timer_stop"));
    run(engine.applyPendingNotificationAction());
    EXPECT_TRUE(log.has("[Pending timer action replay failed]: "));
    // The pending stop is not applied either: the failure ends the whole replay, and both entries
    // stay in the store for another try.
    EXPECT_TRUE(engine.state().isRunning);
    EXPECT_FALSE(engine.state().isPaused);
    EXPECT_TRUE(prefs.containsKey(BackgroundTimerService::kLaunchUrlKey));
    EXPECT_TRUE(prefs.containsKey(BackgroundTimerService::kPendingActionKey));
}

TEST_F(EngineTest, ReplaySeesWhatAnotherProcessWroteToTheStore) {
    countdown(600);
    {
        // A second store over the same file stands for the other process. The block ends its life
        // before the replay reads the file.
        PreferencesStore other(prefs.filePath());
        other.setString(BackgroundTimerService::kPendingActionKey, QStringLiteral("timer_pause"));
    }
    // The fixture's store holds what it read earlier and does not see the new key yet. The replay
    // has to read the file again, or the pause would be missed.
    EXPECT_FALSE(prefs.containsKey(BackgroundTimerService::kPendingActionKey));
    run(engine.applyPendingNotificationAction());
    EXPECT_TRUE(engine.state().isPaused);
}

}  // namespace
