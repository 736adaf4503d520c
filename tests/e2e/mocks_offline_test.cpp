// A mock test logged while the REST stand-in is down reaches it exactly once
// when it is back: created from the outbox, then finalised under the
// server's id, which replaces the local one in the store.

#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/connectivity_service.h"
#include "core/local_storage_service.h"
#include "core/sync_service.h"
#include "mocks/domain/mock_service.h"
#include "mocks/domain/mock_store.h"
#include "mocks/domain/mocks_domain.h"
#include "support/devapi_process.h"
#include "support/qt_print.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using testsupport::run;
using testsupport::waitUntil;

namespace {

class OfflineMocks : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    testsupport::DevApiProcess server;

    void SetUp() override {
        testsupport::useStandIn(server);
        mocks::registerDomain();
        SyncService::instance().init();
        ASSERT_TRUE(run(AuthService::instance().registerUser("meera.mocks@example.org", "Meera Iyer", "Secret!234",
                                                             "+91 98765 41000", "", "")));
    }
};

}  // namespace

TEST_F(OfflineMocks, ATestLoggedOfflineReachesTheServerOnceFinalizedUnderItsNewId) {
    auto& service = mocks::MockService::instance();
    server.stop();
    const Json input{{"title", "SSC CGL Tier 1 Full Mock #1"},
                     {"examType", "SSC CGL Tier 1"},
                     {"targetExamPresetId", "preset_ssc_cgl"},
                     {"source", "TESTBOOK"},
                     {"scheduledAt", "2026-01-07T10:00:00.000"},
                     {"sections", Json::array({Json{{"id", "Quant"}, {"name", "Quant"}, {"totalQuestions", 25}}})}};
    const mocks::MockTest created = run(service.createMock(input));
    ASSERT_TRUE(mocks::MockService::isLocalId(created.id));
    const mocks::MockTest finalized = run(service.finalizeMock(created.id));
    // Finalising offline must keep the local id, because no server id exists until the create has
    // been replayed.
    EXPECT_EQ(finalized.id, created.id);
    // One entry for the create and one for the finalise.
    EXPECT_EQ(LocalStorageService::instance().getOutbox().size(), 2u);

    ASSERT_TRUE(server.start());
    EXPECT_TRUE(run(ConnectivityService::instance().probe()));
    auto& sync = SyncService::instance();
    // The replay runs in the background; reading the server or the store earlier could catch the
    // test created but not yet finalised, or still under its local id.
    ASSERT_TRUE(waitUntil([&] { return sync.pendingCount.value() == 0 && sync.isIdle(); }));

    const Json onServer = run(ApiClient::instance().get("/mocks"))["mocks"];
    ASSERT_EQ(onServer.size(), 1u) << onServer.dump();
    EXPECT_EQ(onServer[0]["status"], "FINALIZED");
    EXPECT_EQ(onServer[0]["title"], "SSC CGL Tier 1 Full Mock #1");
    // Ties the server's record to the test made offline, even though its own id is new.
    EXPECT_EQ(onServer[0]["clientRequestId"], created.id.toStdString());
    const QString serverId = json::idOf(onServer[0]);

    const Json stored = MockStore::getMocks();
    ASSERT_EQ(stored.size(), 1u) << stored.dump();
    EXPECT_EQ(json::idOf(stored[0]), serverId) << "the local id was replaced in the store";
    EXPECT_EQ(run(service.getMock(serverId)).title, "SSC CGL Tier 1 Full Mock #1");
    // Fetching the list again must not bring back a second copy beside the one stored under the
    // server's id.
    ASSERT_EQ(run(service.getMocks()).size(), 1);
}
