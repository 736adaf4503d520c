// Start-up with a stored outbox entry that used to crash every start: the
// entry nested too deep to read is dropped, the others stay queued.
#include "core/auth_service.h"
#include "core/hostile_text.h"
#include "core/local_storage_service.h"
#include "core/sync_action.h"
#include "shell/start_up.h"
#include "support/api_fixture.h"
#include "support/log_capture.h"
#include "support/sandbox.h"
#include "support/session.h"
#include "ui/animation.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using hostile::nested;
using testsupport::Reply;

namespace {

class HostileStartUp : public ::testing::Test {
protected:
    void SetUp() override {
        // The motion switch is static and outlasts the fixture, so TearDown turns it on again for
        // the tests that follow.
        ui::Motion::setEnabled(false);
        sandbox.useApi(api.baseUrl());
        api.on("GET", "/health", Reply::json({{"status", "ok"}}));
        api.on("GET", "/user/profile", Reply::json({{"id", "u1"}, {"name", "Meera"}}));
        // The queued writes cannot land yet: they must stay queued.
        api.on("POST", "/todos", Reply::json({{"message", "busy"}}, 503));
    }
    void TearDown() override {
        // The window is destroyed before the sync is drained. Both happen while the sandbox, the
        // API and the log still exist, because members are destroyed only after TearDown.
        app.reset();
        testsupport::drainSync();
        ui::Motion::setEnabled(true);
    }
    testsupport::AppSandbox sandbox;
    testsupport::ApiFixture api;
    testsupport::LogCapture log;
    std::unique_ptr<QWidget> app;
};

}  // namespace

TEST_F(HostileStartUp, ADeepOutboxPayloadNeitherCrashesTheStartNorCostsTheOtherEntries) {
    auto& prefs = LocalStorageService::instance().prefs();
    // A stored token and user let the start find a session. The user's id, u1, is also the owner
    // written into each outbox entry.
    prefs.setString("vlr_access_token", "stored-access");
    prefs.setString("vlr_user_data", R"({"id":"u1","name":"Meera","email":"meera@example.org"})");
    // The payload is pasted in without quotes, so it becomes part of the entry's own JSON and its
    // nesting counts when the entry is read.
    const auto entry = [](const char* id, const std::string& payload) {
        return QString::fromStdString(std::string(R"({"id":")") + id +
                                      R"(","endpoint":"/todos","method":"POST","payload":)" + payload +
                                      R"(,"createdAt":"2026-01-05T10:00:00.000","localId":null,"attempts":0,)"
                                      R"("lastError":null,"ownerId":"u1"})");
    };
    // The bad entry sits between two good ones, so the test notices a reader that gives up at the
    // first failure as well as one that discards what it had already read. Its depth of 76,000 is
    // far beyond the limit of 128 named in the log line below.
    LocalStorageService::instance().setOutboxEntries(
        {entry("before", R"({"title":"A"})"), entry("deep", nested(76'000)), entry("after", R"({"title":"B"})")});
    app.reset(testsupport::run(startApplication()));
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(AuthService::instance().isAuthenticated.value());
    // The outbox is read only after the sync has had its turn, so the good entries must outlast
    // both the start and the refused uploads.
    testsupport::drainSync();

    QStringList kept;
    for (const SyncAction& a : LocalStorageService::instance().getOutbox()) kept << a.id;
    EXPECT_TRUE(kept.contains("before")) << kept.join(",").toStdString();
    EXPECT_TRUE(kept.contains("after")) << kept.join(",").toStdString();
    EXPECT_FALSE(kept.contains("deep"));
    // The missing id alone would not tell why the entry went. The log line ties the loss to the
    // depth limit.
    EXPECT_TRUE(log.contains("Failed to parse outbox action: nested deeper than 128 levels"));
}
