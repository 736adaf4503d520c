// The notification, announcement, update and push services against the
// local stand-in of the REST service, run as a real program.
#include "core/api_client.h"
#include "core/app_update_service.h"
#include "core/notifications_service.h"
#include "core/popup_service.h"
#include "core/push_notifications_service.h"
#include "notify_support.h"
#include "support/devapi_process.h"
#include "support/live_stream.h"
#include "support/sandbox.h"
#include "support/test_push_messaging.h"

#include <gtest/gtest.h>

using testsupport::run;
using testsupport::waitUntil;

namespace {

class AgainstStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.isRunning()) << server.console().toStdString();
        testsupport::useStandIn(server);
        Json body = Json::object();
        body["name"] = "Asha Rao";
        body["email"] = kEmail;
        body["phone"] = "+91 98765 43210";
        body["password"] = "Secret!234";
        body["role"] = "STUDENT";
        const Json reply = run(ApiClient::instance().post("/auth/register", body));
        ApiClient::instance().setTokens(json::str(reply, {"accessToken"}), json::str(reply, {"refreshToken"}));
        ASSERT_TRUE(ApiClient::instance().isAuthenticated());
    }
    void TearDown() override {
        NotificationsService::instance().stopStream();
        EXPECT_TRUE(waitUntil([] { return testsupport::openReplies() == 0; }));
    }
    // A development route of the stand-in (loopback only, no sign-in). Sent
    // beside the app's client, whose session stays as it is meanwhile: stream
    // events that arrive during this call still reach the server with it.
    Json dev(const QString& path, const Json& body) {
        QNetworkRequest request(QUrl(server.baseUrl() + path));
        request.setRawHeader("Content-Type", "application/json");
        const auto reply = run(testsupport::exchange(request, "POST", QByteArray::fromStdString(body.dump())));
        EXPECT_TRUE(reply && reply->status >= 200 && reply->status <= 299) << path.toStdString();
        return reply ? json::parse(reply->body).value_or(Json()) : Json();
    }

    static constexpr const char* kEmail = "asha@example.com";
    testsupport::DevApiProcess server;
    testsupport::AppSandbox sandbox;
    testsupport::LiveStream live;
};

}  // namespace

TEST_F(AgainstStandIn, NotificationsStayLiveThroughTheStream) {
    auto& service = NotificationsService::instance();
    // Each step waits until the server has answered every request the last
    // one caused (the stream's own reply stays open): a count asked for
    // before a change must not land after it.
    const auto settled = [&](int unread) {
        return waitUntil([&] { return service.unreadCount.value() == unread; }) &&
               testsupport::waitForReplies() && service.unreadCount.value() == unread;
    };
    service.onSessionStarted();
    // The stream greets with "hello": the list (the welcome note) and the count load.
    ASSERT_TRUE(waitUntil([&] { return service.isStreamOpen() && service.notifications.value().size() == 1; }));
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(service.notifications.value()[0].title, "Welcome to Velorane");

    Json note = Json::object();
    note["email"] = kEmail;
    note["title"] = "Mock results are out";
    note["body"] = "SBI PO prelims mock 4";
    note["link"] = "/exam-alerts";
    dev("/dev/notifications", note);
    // Pushed on the stream: the note, then the new count.
    ASSERT_TRUE(waitUntil([&] { return service.notifications.value().size() == 2; }));
    const AppNotification arrived = service.notifications.value()[0];
    EXPECT_EQ(arrived.title, "Mock results are out");
    EXPECT_EQ(arrived.link, QString("/exam-alerts"));
    ASSERT_TRUE(settled(2));

    run(service.markRead(arrived.id));
    run(service.refreshUnreadCount());
    EXPECT_TRUE(settled(1)) << "the server took the read";

    run(service.del(arrived.id));
    const auto list = run(service.fetch());
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].title, "Welcome to Velorane");

    run(service.markAllRead());
    run(service.refreshUnreadCount());
    EXPECT_TRUE(settled(0));
    EXPECT_TRUE(service.isStreamOpen());
}

TEST_F(AgainstStandIn, AnnouncementVoteAndSnooze) {
    Json popup = Json::object();
    popup["title"] = "Which mock day suits you?";
    popup["pollQuestion"] = "Pick one";
    popup["pollOptions"] = Json::array({"Saturday", "Sunday"});
    dev("/dev/popups", popup);

    auto& service = PopupService::instance();
    const auto pending = run(service.fetchPending());
    ASSERT_TRUE(pending.has_value());
    EXPECT_TRUE(pending->hasPoll());
    EXPECT_FALSE(pending->userVotedOption.has_value());

    const auto results = run(service.vote(pending->id, 1));
    ASSERT_TRUE(results.has_value());
    EXPECT_EQ(results->totalVotes, 1);
    EXPECT_TRUE(run(service.dismiss(pending->id, 3)));
    EXPECT_FALSE(run(service.fetchPending()).has_value()) << "snoozed for 3 days";
}

TEST_F(AgainstStandIn, VersionCheckAndPushDeviceRegistration) {
    const auto answer = run(AppUpdateService::instance().checkForUpdate());
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->updateAvailable);
    EXPECT_EQ(answer->platform, "windows");

    notifytest::LogCapture log;
    TestPushMessaging messaging;
    PushMessaging::setCurrent(&messaging);
    auto& push = PushNotificationsService::instance();
    run(push.initialize());
    ASSERT_TRUE(waitUntil([&] { return log.has("[PushNotificationsService] Device token registered on backend."); }));
    // The removal goes out while the session still holds its token, so the
    // stand-in (which requires a signed-in student) accepts it.
    run(push.beforeSignOut());
    EXPECT_TRUE(log.has("[PushNotificationsService] Device token unregistered from backend.")) << log.all().toStdString();
    EXPECT_FALSE(push.hasDeviceToken());
    EXPECT_EQ(messaging.deleteTokenCalls, 1);
    PushMessaging::setCurrent(nullptr);
}
