// Push messaging on this desktop: the client reports it unavailable, and the
// push service logs that and goes on without push messages.
#include "core/api_client.h"
#include "core/push_notifications_service.h"
#include "platform/push_messaging.h"
#include "support/api_fixture.h"
#include "support/log_capture.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using testsupport::ApiFixture;
using testsupport::run;

namespace {

class UnavailablePushTest : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox.useApi(api.baseUrl());
        ApiClient::instance().setTokens("access-1");
        PushMessaging::setCurrent(&client);
    }
    void TearDown() override { PushMessaging::setCurrent(nullptr); }
    PushNotificationsService& service() { return PushNotificationsService::instance(); }

    testsupport::AppSandbox sandbox;
    ApiFixture api;
    testsupport::LogCapture log;
    UnavailablePushMessaging client;
};

TEST_F(UnavailablePushTest, WithoutAPushServiceStartUpLogsAndGoesOn) {
    run(service().initialize());
    EXPECT_FALSE(service().isInitialized());
    EXPECT_TRUE(log.has("[PushNotificationsService Init Error]: push messaging is not available on this platform\n"));
    // A session start tries the initialisation again, then gives up quietly.
    run(service().syncDeviceToken());
    EXPECT_EQ(log.count("[PushNotificationsService Init Error]: "), 2);
    EXPECT_TRUE(log.has("[PushNotificationsService syncDeviceToken Error]: "));
    run(service().unregisterDeviceToken());
    EXPECT_TRUE(log.has("[PushNotificationsService unregisterDeviceToken Error]: "));
    EXPECT_EQ(api.requests().size(), 0);
}

}  // namespace
