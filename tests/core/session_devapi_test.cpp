// End to end against the REST stand-in (a real server with rotating refresh
// tokens): sign up, change things offline, come back online, and stay signed
// in across restarts of the application.
#include "core/api_client.h"
#include "core/connectivity_service.h"
#include "core/local_storage_service.h"
#include "core/secret_store.h"
#include "core/sync_service.h"
#include "service_fixture.h"
#include "support/devapi_process.h"

using testsupport::run;
using testsupport::waitUntil;

namespace {

class SessionEndToEnd : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    testsupport::DevApiProcess server;
    coretest::LogCapture log;

    void SetUp() override {
        testsupport::useStandIn(server);
        coretest::registerTestKinds();  // the to-dos' local ids, as at start-up
    }
    void TearDown() override { settleAll(); }

    void settleAll() { EXPECT_TRUE(testsupport::waitForIdle(testsupport::kStandInReplyMs)); }
    // The application ends and starts again on the same store.
    void restartApp() {
        settleAll();
        Singletons::resetAll();
        LocalStorageService::instance().init();
        testsupport::useStandIn(server);
    }
    PreferencesStore& prefs() { return LocalStorageService::instance().prefs(); }
};

TEST_F(SessionEndToEnd, OfflineChangesReachTheServerAndTheSessionSurvivesRestartsWithRotatingTokens) {
    auto& auth = AuthService::instance();
    ASSERT_TRUE(run(auth.registerUser("asha@example.org", "Asha Rao", " Secret!234 ", "+91 98765 43210", "",
                                      "SSC CGL & CHSL 2026")));
    const QString studentId = auth.currentUser.value()->id;
    EXPECT_FALSE(studentId.isEmpty());

    auto& sync = SyncService::instance();
    sync.init();
    LocalStorageService::instance().saveEntityList("vlr_store_todos", Json::parse(R"([{"id":"td_1","title":"Polity"}])"));
    server.stop();
    sync.recordMutation("/todos", "POST", Json{{"title", "Polity"}}, QStringLiteral("td_1"));
    settleAll();
    EXPECT_FALSE(ConnectivityService::instance().online());
    sync.recordMutation("/todos/td_1", "PATCH", Json{{"done", true}});
    settleAll();
    EXPECT_EQ(sync.pendingCount.value(), 2);

    ASSERT_TRUE(server.start());
    EXPECT_TRUE(run(ConnectivityService::instance().probe()));
    ASSERT_TRUE(waitUntil([&] { return sync.pendingCount.value() == 0 && sync.isIdle(); }));
    const QString serverId = json::idOf(LocalStorageService::instance().getEntityList("vlr_store_todos").at(0));
    EXPECT_NE(serverId, "td_1");
    const Json todo = run(ApiClient::instance().get("/todos/" + ApiClient::segment(serverId)));
    EXPECT_EQ(todo.at("title"), "Polity");
    EXPECT_EQ(todo.at("done"), true);

    // Two restarts whose stored access token no longer works: each time the
    // refresh token is used once and its successor is kept.
    for (int restart = 0; restart < 2; ++restart) {
        SCOPED_TRACE(restart);
        const auto refreshBefore = prefs().getString("vlr_refresh_token");
        prefs().setString("vlr_access_token", "no-longer-valid");
        restartApp();
        auto& restored = AuthService::instance();
        restored.restoreCachedSession();
        ASSERT_TRUE(restored.isAuthenticated.value());
        ASSERT_TRUE(waitUntil([&] { return prefs().getString("vlr_refresh_token") != refreshBefore; }));
        settleAll();
        EXPECT_TRUE(restored.isAuthenticated.value());
        EXPECT_EQ(restored.currentUser.value()->id, studentId);
        EXPECT_NE(prefs().getString("vlr_access_token"), "no-longer-valid");
    }

    // The password set at sign-up (typed with blanks around it) signs in.
    run(AuthService::instance().logout());
    EXPECT_TRUE(run(AuthService::instance().login("ASHA@example.org", "Secret!234")));
}

}  // namespace
