/*
 * Drives PushNotificationsService through a fake messaging client and an HTTP fixture, from
 * start-up to sign-out. Initialising asks for permission, hooks up the message handlers and
 * registers the device token with the backend; after that the tests deliver messages by hand in
 * the foreground, in the background or as taps. A message's data picks a tab through one routing
 * function, which has its own table test. The client is installed globally, so a test has to
 * install it before initialising and remove it afterwards.
 */
#include "core/api_client.h"
#include "base/clock_timer.h"
#include "core/navigation_service.h"
#include "core/push_notifications_service.h"
#include "notify_support.h"
#include "support/api_fixture.h"
#include "support/sandbox.h"
#include "support/test_push_messaging.h"

#include <gtest/gtest.h>

using notifytest::LogCapture;
using notifytest::RecordingNotices;
using notifytest::VersionScope;
using testsupport::ApiFixture;
using testsupport::Reply;
using testsupport::run;
using testsupport::waitUntil;

namespace {

// The fixed id m-1 shows up in the background log lines. Leaving out `part` gives a data-only
// message, which has no title or body to display.
PushMessage message(const Json& data, std::optional<PushNotificationPart> part = std::nullopt) {
    PushMessage m;
    m.messageId = QStringLiteral("m-1");
    m.notification = std::move(part);
    m.data = data;
    return m;
}

// The client is built here but not installed, so tests on this class see the service without one
// and can still check that its counters stay at zero.
class PushTest : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox.useApi(api.baseUrl());
        ApiClient::instance().setTokens("access-1");
        api.on("POST", "/push/devices", Reply::json({{"ok", true}}));
        api.on("DELETE", "/push/devices", Reply::json({{"ok", true}}));
        api.on("GET", "/notifications/unread-count", Reply::json({{"count", 2}}));
    }
    // The installed client is a member of the fixture, so the global pointer has to be cleared
    // before the members are destroyed.
    void TearDown() override { PushMessaging::setCurrent(nullptr); }
    PushNotificationsService& service() { return PushNotificationsService::instance(); }
    int currentTab() { return NavigationService::instance().currentTab.value(); }
    int registrations() { return api.count("POST", "/push/devices"); }

    testsupport::AppSandbox sandbox;
    ApiFixture api;
    TestPushMessaging messaging;
    LogCapture log;
    RecordingNotices notices;
    testsupport::FakeClockScope time;
};

// With a working messaging client installed.
class LivePushTest : public PushTest {
protected:
    // The base set-up runs first, so the backend replies and the session are in place before a
    // client can cause any request.
    void SetUp() override {
        PushTest::SetUp();
        PushMessaging::setCurrent(&messaging);
    }
};

}  // namespace

TEST(PushRoutingTest, MessagesOpenTheScreenTheyPointTo) {
    using namespace navigation;
    struct Case {
        Json data;
        int screen;
    };
    // The screen key ignores case but must match whole, while links match on a part of their text
    // and respect case. `link` is read only when `url` is absent or null, so an empty `url` hides
    // a `/timer` link and the result is home. Values that are not text, such as 5 and 42, match no
    // rule, and home is also the answer when nothing matches.
    const Case cases[] = {
        {Json::object(), kHome},
        {{{"screen", "EXAMS"}}, kExamNotices},
        {{{"url", "https://velorane.app/exam-notifications/12"}}, kExamNotices},
        {{{"link", "/exam-alerts"}}, kExamNotices},
        {{{"screen", "Timer"}}, kTimer},
        {{{"url", "/pomodoro"}}, kTimer},
        {{{"url", "/timer/start"}}, kTimer},
        {{{"url", "/timer?from=profile"}}, kTimer},  // the timer rule comes first
        {{{"screen", "profile"}}, kProfile},
        {{{"link", "/profile"}}, kProfile},
        {{{"link", "/Profile"}}, kHome},  // links are compared with regard to case
        {{{"screen", "Reports"}}, kProfile},
        {{{"url", "/my/reports"}}, kProfile},
        {{{"screen", "exams "}}, kHome},  // the key is compared whole
        {{{"url", "/profile"}, {"link", "/timer"}}, kProfile},  // url before link
        {{{"url", nullptr}, {"link", "/timer"}}, kTimer},     // a null url counts as absent
        {{{"url", ""}, {"link", "/timer"}}, kHome},          // an empty url is used as it is
        {{{"url", ""}, {"link", "/timer"}, {"screen", "exams"}}, kExamNotices},
        {{{"screen", 5}, {"url", 42}}, kHome},
        {{{"screen", "home"}, {"url", "https://velorane.app/dashboard"}}, kHome},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PushNotificationsService::screenIndexFor(message(c.data)), c.screen) << c.data.dump();
    }
}

TEST_F(PushTest, WithoutAMessagingClientNothingStartsAndNothingIsSent) {
    ASSERT_FALSE(PushMessaging::isInstalled());
    run(service().initialize());
    // The service counts as initialised even without a client, so start-up is complete and not
    // left pending.
    EXPECT_TRUE(service().isInitialized());
    EXPECT_TRUE(log.has("[PushNotificationsService] No push messaging client is installed; push messages stay off."));
    EXPECT_EQ(messaging.initializeCalls, 0);
    // Both calls must end before the network, although the student is signed in and the backend
    // would accept them.
    run(service().syncDeviceToken());
    run(service().unregisterDeviceToken());
    EXPECT_EQ(api.requests().size(), 0);
}

TEST_F(LivePushTest, InitialisesOnceAndRegistersTheDevice) {
    run(service().initialize());
    // The second call must find the work done; a repeat would ask for permission again and attach
    // the handlers twice.
    run(service().initialize());
    EXPECT_EQ(messaging.initializeCalls, 1);
    ASSERT_EQ(messaging.permissionRequests.size(), 1);
    const auto asked = messaging.permissionRequests[0];
    EXPECT_TRUE(asked.alert && asked.badge && asked.sound);
    EXPECT_FALSE(asked.provisional || asked.criticalAlert || asked.announcement);
    EXPECT_EQ(messaging.presentationCalls, 1);
    EXPECT_TRUE(messaging.hasBackgroundHandler());
    EXPECT_TRUE(log.has("[PushNotificationsService] Authorization status: authorized"));
    EXPECT_TRUE(log.has("[PushNotificationsService] Initialized successfully."));

    // Registration can still be under way when initialize() returns, so the test waits for its log
    // line before reading the request.
    ASSERT_TRUE(waitUntil([&] { return log.has("[PushNotificationsService] Device token registered on backend."); }));
    const auto request = api.requests("POST", "/push/devices").value(0);
    const Json body = request.json();
    std::vector<std::string> keys;
    for (auto it = body.begin(); it != body.end(); ++it) keys.push_back(it.key());
    // The order of the keys is compared too, so a reordered body fails.
    EXPECT_EQ(keys, (std::vector<std::string>{"token", "platform", "appVersion", "osVersion", "deviceName"}));
    EXPECT_EQ(body["token"], "device-token-1");
    EXPECT_EQ(body["platform"], "WEB");
    EXPECT_EQ(body["appVersion"], std::string(VELORANE_VERSION) + "+" + VELORANE_BUILD_NUMBER);
    EXPECT_FALSE(body["osVersion"].get<std::string>().empty());
    EXPECT_EQ(request.header("Authorization"), "Bearer access-1");
    EXPECT_TRUE(service().hasDeviceToken());
    // The token reaches the backend but must stay out of the log; the refreshed one is checked the
    // same way.
    EXPECT_FALSE(log.contains("device-token-1"));

    // A refreshed token is registered again at once.
    messaging.refreshToken("device-token-2");
    ASSERT_TRUE(waitUntil([&] { return registrations() == 2; }));
    EXPECT_EQ(api.requests("POST", "/push/devices").value(1).json()["token"], "device-token-2");
    EXPECT_FALSE(log.contains("device-token-2"));
}

TEST_F(LivePushTest, RegistrationNeedsPermissionAndAToken) {
    messaging.permission = PushAuthorizationStatus::Denied;
    run(service().initialize());
    // Letting pending work settle first gives the zero below its meaning, since a registration
    // started in the background would otherwise be missed.
    ASSERT_TRUE(testsupport::waitForIdle());
    EXPECT_TRUE(service().isInitialized());
    EXPECT_EQ(registrations(), 0);

    // An empty token is handled like a missing one: it is logged and nothing is sent.
    messaging.token = QString("");
    run(service().syncDeviceToken());
    EXPECT_TRUE(log.has("[PushNotificationsService] FCM token is null or empty."));
    EXPECT_EQ(registrations(), 0);

    messaging.token = QString("t-3");
    // Reading the version throws for the rest of this test, and the registration must still go out
    // with the fallback 1.0.5.
    VersionScope noVersion([]() -> AppVersion { throw std::runtime_error("unreadable"); });
    // Permission is still denied here, yet the token is registered: the permission check belongs
    // to initialize(), not to a direct call of this method.
    run(service().syncDeviceToken());
    EXPECT_EQ(api.requests("POST", "/push/devices").value(0).json()["appVersion"], "1.0.5");

    api.on("POST", "/push/devices", Reply::json({{"message", "Invalid token t-3"}}, 400));
    // The refusal ends up in the log and is not thrown to the caller, so a failed registration
    // cannot break the flow that asked for it.
    run(service().syncDeviceToken());
    EXPECT_TRUE(log.has("[PushNotificationsService syncDeviceToken Error]: ")) << log.all().toStdString();
}

TEST_F(LivePushTest, ForegroundMessagesShowANoticeAndRefreshTheCount) {
    run(service().initialize());
    messaging.deliverForeground(message({{"link", "/exam-alerts"}}, PushNotificationPart{QString("Admit card"), QString("Out now")}));
    // Holds both addresses and no body. The payload takes `url` before `link`, giving /timer, and
    // the missing body becomes an empty text in the notice but the word null in the log.
    messaging.deliverForeground(message({{"url", "/timer"}, {"link", "/x"}}, PushNotificationPart{QString("Break"), std::nullopt}));
    messaging.deliverForeground(message({{"url", "/timer"}}));  // data only: no notice
    ASSERT_EQ(notices.shown.size(), 2);
    EXPECT_EQ(notices.shown[0].title, "Admit card");
    EXPECT_EQ(notices.shown[0].body, "Out now");
    EXPECT_EQ(notices.shown[0].payload, QString("/exam-alerts"));
    EXPECT_EQ(notices.shown[1].payload, QString("/timer"));
    EXPECT_EQ(notices.shown[1].body, "");
    // Distinct ids keep the second notice from being mistaken for the first.
    EXPECT_NE(notices.shown[0].id, notices.shown[1].id);
    EXPECT_TRUE(log.has("[FCM Foreground Message]: Admit card - Out now"));
    EXPECT_TRUE(log.has("[FCM Foreground Message]: Break - null"));
    EXPECT_TRUE(log.has("[FCM Foreground Message]: null - null"));
    EXPECT_EQ(currentTab(), navigation::kHome) << "a foreground message opens nothing";
    // Three messages lead to three requests, so the data-only one refreshes the count although it
    // shows no notice.
    ASSERT_TRUE(waitUntil([&] { return api.count("GET", "/notifications/unread-count") == 3; }));
}

TEST_F(LivePushTest, TappedMessagesOpenTheirScreen) {
    run(service().initialize());
    // The screen matches the exam rule and the url the profile rule; the exam rule is tried first.
    // The log line below shows the screen key already in lower case.
    messaging.deliverOpened(message({{"screen", "Exams"}, {"url", "/profile"}}));
    EXPECT_EQ(currentTab(), navigation::kExamNotices);
    EXPECT_TRUE(log.has("[PushNotificationsService DeepLink] url=/profile screen=exams"));
    EXPECT_TRUE(log.has("[FCM onMessageOpenedApp]: tapped notification: "));
    messaging.deliverOpened(message({{"link", "/reports/9"}}));
    EXPECT_EQ(currentTab(), navigation::kProfile);
}

TEST_F(LivePushTest, TheMessageThatLaunchedTheAppOpensItsScreenAfter600ms) {
    // Has to be set before initialize(), which is where the launching message is picked up.
    messaging.initialMessage = message({{"url", "/pomodoro"}});
    run(service().initialize());
    EXPECT_TRUE(log.has("[FCM getInitialMessage]: opened from killed state: {\"url\":\"/pomodoro\"}"));
    ASSERT_TRUE(service().hasPendingInitialTap());
    // Moving the fake clock and running the due timers are separate steps. At 599 ms nothing is
    // due; one more millisecond reaches 600 and the tab changes, which also clears the pending
    // tap.
    time.clock.advance(599);
    ClockTimer::fireDue();
    EXPECT_EQ(currentTab(), navigation::kHome);
    time.clock.advance(1);
    ClockTimer::fireDue();
    EXPECT_EQ(currentTab(), navigation::kTimer);
    EXPECT_FALSE(service().hasPendingInitialTap());
}

TEST_F(LivePushTest, RemovalIsSentWithTheSessionStillSignedIn) {
    run(service().initialize());
    ASSERT_TRUE(waitUntil([&] { return registrations() == 1; }));

    // The removal is refused: the token stays with the client and here.
    api.once("DELETE", "/push/devices", Reply::json({{"message", "down"}}, 500));
    run(service().beforeSignOut());
    EXPECT_TRUE(log.has("[PushNotificationsService unregisterDeviceToken Error]: "));
    // The client's token is deleted only after the backend has agreed. Deleting it earlier would
    // leave the backend with a device it could no longer be asked to remove.
    EXPECT_EQ(messaging.deleteTokenCalls, 0);
    EXPECT_TRUE(service().hasDeviceToken());

    run(service().beforeSignOut());
    // Index 1 is the second attempt, as the refused one was recorded too.
    const auto removal = api.requests("DELETE", "/push/devices").value(1);
    EXPECT_EQ(removal.json(), Json({{"token", "device-token-1"}}));
    // The removal carries the access token, so it has to run before sign-out clears the session.
    EXPECT_EQ(removal.header("Authorization"), "Bearer access-1");
    EXPECT_TRUE(log.has("[PushNotificationsService] Device token unregistered from backend."));
    EXPECT_EQ(messaging.deleteTokenCalls, 1);
    EXPECT_FALSE(service().hasDeviceToken());
    EXPECT_FALSE(log.contains("device-token-1"));
}

TEST_F(LivePushTest, ARemovalStartedWhileOneRunsDoesNothing) {
    run(service().initialize());
    ASSERT_TRUE(waitUntil([&] { return registrations() == 1; }));
    api.on("DELETE", "/push/devices", Reply::held());
    bool done = false;
    auto first = [&]() -> QCoro::Task<void> {
        co_await service().unregisterDeviceToken();
        done = true;
    };
    first();
    // The first removal cannot finish while its reply is held, so this returns only because the
    // service notices the one in progress instead of joining it.
    run(service().unregisterDeviceToken());  // returns at once
    ASSERT_TRUE(waitUntil([&] { return api.heldCount("DELETE", "/push/devices") == 1; }));
    EXPECT_FALSE(done);
    ASSERT_TRUE(api.release("DELETE", "/push/devices", Reply::json({{"ok", true}})));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // One request and one deletion prove that the second call was dropped, not queued until the
    // first had ended.
    EXPECT_EQ(api.count("DELETE", "/push/devices"), 1);
    EXPECT_EQ(messaging.deleteTokenCalls, 1);
}

TEST_F(LivePushTest, BackgroundMessagesAreOnlyLogged) {
    run(service().initialize());
    // Goes through the handler the service registered with the client, whereas the call below uses
    // the static handler directly; both must log in the same form.
    run(messaging.deliverBackground(message({{"url", "/timer"}}, PushNotificationPart{QString("Streak"), QString("b")})));
    EXPECT_TRUE(log.has("[FCM Background Message]: m-1 - Streak"));
    run(PushNotificationsService::backgroundMessageHandler(message({})));
    EXPECT_TRUE(log.has("[FCM Background Message]: m-1 - null"));
    // A background message must not move the student to another tab, even when its url matches the
    // timer rule.
    EXPECT_EQ(currentTab(), navigation::kHome);
    EXPECT_TRUE(notices.shown.isEmpty());
}
