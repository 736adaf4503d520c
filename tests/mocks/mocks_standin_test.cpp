// A mock test logged and finalised while the stand-in is down, then the app
// restarts and the server comes back: exactly one test on the server,
// finalised, and the stored record under the server's id.

#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/connectivity_service.h"
#include "core/local_storage_service.h"
#include "core/sync_service.h"
#include "mocks/domain/mock_screen_rules.h"
#include "mocks/domain/mock_service.h"
#include "mocks/domain/mock_store.h"
#include "support/devapi_process.h"
#include "support/qt_print.h"
#include "support/sandbox.h"
#include "support/session.h"

#include <gtest/gtest.h>

using testsupport::run;
using testsupport::waitUntil;

namespace {

QCoro::Task<Json> listOnServer() { co_return co_await ApiClient::instance().get(QStringLiteral("/mocks")); }

}  // namespace

TEST(MocksAgainstTheStandIn, AnOfflineTestIsOneFinalisedTestAfterARestart) {
    testsupport::AppSandbox sandbox;
    testsupport::DevApiProcess server;
    testsupport::useStandIn(server);
    SyncService::instance().init();
    ASSERT_TRUE(run(AuthService::instance().registerUser("meera@example.org", "Meera", "Secret!234",
                                                         "+91 98765 43210", "", "")));
    server.stop();

    // Logged by hand while the server is down, as the entry screen sends it.
    const Json payload = mocks::manualPayload("Offline mock", "SSC CGL Tier 1", std::nullopt, "TESTBOOK",
                                              Clock::current().now(), mocks::defaultCustomSections());
    const mocks::MockTest created = run(mocks::MockService::instance().createMock(payload));
    ASSERT_TRUE(mocks::MockService::isLocalId(created.id));
    const mocks::MockTest finalized = run(mocks::MockService::instance().finalizeMock(created.id));
    EXPECT_EQ(finalized.id, created.id);
    ASSERT_EQ(LocalStorageService::instance().getOutbox().size(), 2u);

    // The app starts again on the same store; the server comes back.
    ASSERT_EQ(testsupport::restartAndReplay(server), QString());
    testsupport::drainSync();

    const Json reply = run(listOnServer());
    const Json list = reply.contains("mocks") ? reply["mocks"] : reply;
    ASSERT_EQ(list.size(), 1u) << reply.dump();
    EXPECT_EQ(list[0]["title"], "Offline mock");
    EXPECT_EQ(list[0]["status"], "FINALIZED");
    EXPECT_EQ(list[0]["clientRequestId"], created.id.toStdString());
    const Json stored = MockStore::getMocks();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(json::idOf(stored[0]), json::idOf(list[0])) << "the stored test took the server's id";
    EXPECT_FALSE(mocks::MockService::isLocalId(json::idOf(stored[0])));
}
