// An exam added and renamed while the REST stand-in is down reaches it once,
// renamed, when it is back; the exams cache then holds it under the server's id.

#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/connectivity_service.h"
#include "core/sync_service.h"
#include "exams/domain/exams_domain.h"
#include "exams/domain/exams_service.h"
#include "support/devapi_process.h"
#include "support/qt_print.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using testsupport::run;
using testsupport::waitUntil;

// Follows one exam from the exams service, through the queue of waiting writes, to the server's
// list and back into the cache. Sign-up needs a running server, so the stop comes after it and
// before the first write. After the restart the probe and the wait must both finish before the two
// sides are compared.
TEST(OfflineExams, AnExamMadeAndRenamedOfflineReachesTheServerOnceRenamed) {
    testsupport::AppSandbox sandbox;
    testsupport::DevApiProcess server;
    testsupport::useStandIn(server);
    exams::registerDomain();
    SyncService::instance().init();
    ASSERT_TRUE(run(AuthService::instance().registerUser("kiran.exams@example.org", "Kiran Das", "Secret!234",
                                                         "+91 98765 42000", "", "")));
    auto& exams = ExamsService::instance();
    server.stop();
    const QDateTime day = QDateTime::currentDateTime().addDays(40);
    const std::optional<ExamCountdown> made = run(exams.create("SBI PO", day, 0xFFF97316, true, {"Reasoning"}));
    ASSERT_TRUE(made);
    ASSERT_TRUE(made->id.startsWith("ex_"));
    // The rename has only the "ex_" id to go by, as no server has seen the exam yet. Once
    // replayed, it must land on the exam the server created.
    run(exams.update(made->id, "SBI PO 2027", day, true));

    ASSERT_TRUE(server.start());
    EXPECT_TRUE(run(ConnectivityService::instance().probe()));
    auto& sync = SyncService::instance();
    ASSERT_TRUE(waitUntil([&] { return sync.pendingCount.value() == 0 && sync.isIdle(); }));

    const Json onServer = run(ApiClient::instance().get("/exams"));
    // A repeated create, or a rename sent as a new exam, would show here as a second entry.
    ASSERT_EQ(onServer.size(), 1u) << onServer.dump();
    EXPECT_EQ(onServer[0]["title"], "SBI PO 2027");
    EXPECT_EQ(onServer[0]["subjects"], Json::array({"Reasoning"}));
    const QList<ExamCountdown> cached = exams.getCached();
    ASSERT_EQ(cached.size(), 1);
    EXPECT_EQ(cached[0].id, json::idOf(onServer[0]));
    EXPECT_EQ(cached[0].title, "SBI PO 2027");
}
