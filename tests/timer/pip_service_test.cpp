// The picture-in-picture bridge over the in-process "velorane/pip" channel,
// which has no native handler unless a test installs one.

#include "core/method_channel.h"
#include "support/sandbox.h"
#include "timer/domain/background_timer_service.h"
#include "timer/domain/pip_service.h"
#include "timer_support.h"

#include <gtest/gtest.h>

using testsupport::run;
using timertest::LogCapture;

namespace {

// Checks both directions of the bridge. Enter and exit requests go out through the service, and a
// test may install a native handler to record and answer them. Calls coming in are simulated with
// deliverFromNative(), which reaches the handler that init() registers, so SetUp() runs init()
// before every test. Mode changes end up in isInPipMode, and timer actions in the shared
// BackgroundTimerService.
class PipServiceTest : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    testsupport::FakeClockScope time;
    PipService& pip = PipService::instance();
    BackgroundTimerService& engine = BackgroundTimerService::instance();
    MethodChannel& channel() { return MethodChannel::named(QStringLiteral("velorane/pip")); }

    void SetUp() override { pip.init(); }
};

TEST_F(PipServiceTest, EnterWithoutANativeSideShowsTheCompactViewAndLogs) {
    LogCapture log;
    std::vector<bool> seen;
    QObject context;
    pip.isInPipMode.listen(&context, [&](bool v) { seen.push_back(v); });
    // Entering succeeds although the channel call fails: the failure is logged and the flag is
    // still set.
    EXPECT_TRUE(run(pip.enterPip(false)));
    EXPECT_TRUE(pip.isInPipMode.value());
    // The listener hears the change once and gets no call for the value held when it was added,
    // which would have put a false in front.
    EXPECT_EQ(seen, std::vector<bool>{true});
    EXPECT_TRUE(
        log.has("[PipService] Native desktop enterPip call: No implementation found for method "
                     "enterPip on channel velorane/pip"));

    EXPECT_TRUE(run(pip.exitPip()));
    EXPECT_FALSE(pip.isInPipMode.value());
    EXPECT_EQ(log.count("[PipService]"), 1) << "a failed exit is absorbed without a line";
}

TEST_F(PipServiceTest, ANativeSideReceivesTheRequestsAndItsExitAnswerIsReturned) {
    Json entered;
    // The handler captures this by reference, so assigning to it later changes the answer of the
    // next exit.
    Json exitReply = false;
    channel().setNativeHandler([&](const QString& method, const Json& args) -> Json {
        if (method == "enterPip") entered = args;
        return method == "exitPip" ? exitReply : Json();
    });
    EXPECT_TRUE(run(pip.enterPip(true)));
    EXPECT_EQ(entered, (Json{{"aspectRatioNumerator", 16}, {"aspectRatioDenominator", 9}, {"isPaused", true}}));
    EXPECT_FALSE(run(pip.exitPip()));
    EXPECT_FALSE(pip.isInPipMode.value()) << "the flag changes whatever the native side answers";
    exitReply = nullptr;
    // A null answer counts as success; only the explicit false above was passed on as a failure.
    EXPECT_TRUE(run(pip.exitPip()));
}

TEST_F(PipServiceTest, ModeChangesFromTheNativeSide) {
    LogCapture log;
    channel().deliverFromNative(QStringLiteral("onPipModeChanged"), Json{{"isInPipMode", true}});
    EXPECT_TRUE(pip.isInPipMode.value());
    EXPECT_TRUE(log.has("[PipService] PiP mode changed: true"));

    channel().deliverFromNative(QStringLiteral("onPipModeChanged"), Json::object());
    EXPECT_FALSE(pip.isInPipMode.value()) << "a map without the flag ends picture-in-picture";

    // The flag is set again first, so that the malformed call below can be told apart from one
    // that resets it to false.
    channel().deliverFromNative(QStringLiteral("onPipModeChanged"), Json{{"isInPipMode", true}});
    EXPECT_THROW(channel().deliverFromNative(QStringLiteral("onPipModeChanged"), Json{{"isInPipMode", "yes"}}),
                 PlatformException);
    EXPECT_TRUE(pip.isInPipMode.value()) << "a malformed call changes nothing";

    // Arguments that are not a map at all are treated like a map without the flag, unlike a flag
    // of the wrong type, which throws.
    channel().deliverFromNative(QStringLiteral("onPipModeChanged"), Json("not a map"));
    EXPECT_FALSE(pip.isInPipMode.value());

    channel().deliverFromNative(QStringLiteral("onSomethingElse"));
    EXPECT_TRUE(log.has("[PipService] Unhandled native call: onSomethingElse"));
}

TEST_F(PipServiceTest, TimerActionsFromTheNativeSideDriveTheEngine) {
    auto action = [&](const char* name) {
        channel().deliverFromNative(QStringLiteral("onTimerAction"), Json{{"action", name}});
    };
    // Idle: nothing happens.
    action("togglePause");
    EXPECT_FALSE(engine.state().isRunning);

    run(engine.startCountdown(600, false, QStringLiteral("Pomodoro"), QStringLiteral("Maths")));
    action("togglePause");
    EXPECT_TRUE(engine.state().isPaused);
    action("togglePause");
    EXPECT_FALSE(engine.state().isPaused);
    action("pause");
    EXPECT_TRUE(engine.state().isPaused);
    action("resume");
    EXPECT_FALSE(engine.state().isPaused);
    // An unknown action and a missing one are both ignored, while an action that is not text
    // throws. The countdown runs on through all three, so the final stop has something to end.
    action("rewind");
    EXPECT_TRUE(engine.state().isRunning);
    EXPECT_THROW(channel().deliverFromNative(QStringLiteral("onTimerAction"), Json{{"action", 3}}), PlatformException);
    EXPECT_TRUE(engine.state().isRunning);
    channel().deliverFromNative(QStringLiteral("onTimerAction"), Json::object());
    EXPECT_TRUE(engine.state().isRunning);
    action("stop");
    EXPECT_FALSE(engine.state().isRunning);
}

TEST_F(PipServiceTest, InitTwiceInstallsOneHandler) {
    // SetUp() has already called init(), so this is the second call.
    pip.init();
    EXPECT_TRUE(pip.isInitialized());
    EXPECT_TRUE(channel().hasMethodCallHandler());
    EXPECT_TRUE(run(pip.isPipSupported()));
}

}  // namespace
