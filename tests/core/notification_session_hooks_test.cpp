/*
 * Follows one session from sign-in to sign-out through the installed hooks, with a test server and
 * a test messaging object in place of the real ones. Sign-in has to open the notification stream,
 * load the unread count and register the device. Sign-out has to undo all of it, and the device
 * removal must go out while the access token is still there.
 */
#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/local_storage_service.h"  // service_fixture.h uses it
#include "core/notification_session_hooks.h"
#include "core/notifications_service.h"
#include "core/popup_service.h"
#include "core/push_notifications_service.h"
#include "service_fixture.h"
#include "support/live_stream.h"
#include "support/test_push_messaging.h"

using testsupport::Reply;
using testsupport::run;
using testsupport::waitUntil;

namespace {

class NotificationSessionTest : public coretest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        PushMessaging::setCurrent(&messaging);
        api.on("GET", "/notifications/stream", Reply::stream());
        api.on("GET", "/notifications", Reply::json({{"items", Json::array()}}));
        api.on("GET", "/notifications/unread-count", Reply::json({{"count", 3}}));
        api.on("POST", "/push/devices", Reply::json({{"ok", true}}));
        api.on("DELETE", "/push/devices", Reply::json({{"ok", true}}));
        api.on("POST", "/auth/logout", Reply::json({{"ok", true}}));
        NotificationSessionHooks::install();
        NotificationSessionHooks::install();  // once only
    }
    // The stream is stopped while the server fixture still stands. The messaging object is a
    // member of this fixture, so the global pointer to it must be cleared before the member is
    // destroyed.
    void TearDown() override {
        NotificationsService::instance().stopStream();
        ServiceTest::TearDown();
        PushMessaging::setCurrent(nullptr);
    }

    testsupport::LiveStream live;
    TestPushMessaging messaging;
};

}  // namespace

TEST_F(NotificationSessionTest, SignInStartsAndSignOutStopsEverythingInOrder) {
    auto& notifications = NotificationsService::instance();
    PopupService::instance().resetSession();
    signIn("u1");
    ASSERT_TRUE(waitUntil([&] { return notifications.isStreamOpen(); }));
    ASSERT_TRUE(waitUntil([&] { return notifications.unreadCount.value() == 3; }));
    ASSERT_TRUE(waitUntil([&] { return api.count("POST", "/push/devices") >= 1; })) << log.lines().join("\n").toStdString();
    EXPECT_EQ(api.count("GET", "/notifications/stream"), 1);

    run(AuthService::instance().logout());
    const auto removals = api.requests("DELETE", "/push/devices");
    // SetUp() calls install() twice, yet one sign-out sends a single removal.
    ASSERT_EQ(removals.size(), 1);
    EXPECT_EQ(removals[0].header("Authorization"), "Bearer access-u1") << "sent before the tokens were cleared";
    EXPECT_EQ(messaging.deleteTokenCalls, 1);
    EXPECT_FALSE(ApiClient::instance().isAuthenticated());
    EXPECT_FALSE(notifications.isStreamOpen());
    EXPECT_FALSE(notifications.isReconnectPending());
    EXPECT_EQ(notifications.unreadCount.value(), 0);
}
