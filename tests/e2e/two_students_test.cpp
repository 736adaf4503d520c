// Two students on one machine, against the REST stand-in: each sees only
// their own study sessions, and a session one of them logged offline is sent
// into their own account only, once they are back.

#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/connectivity_service.h"
#include "core/local_storage_service.h"
#include "core/sync_service.h"
#include "support/devapi_process.h"
#include "support/sandbox.h"
#include "timer/domain/focus_timer_service.h"

#include <gtest/gtest.h>

using testsupport::run;
using testsupport::waitUntil;

namespace {

StudySessionModel finishedSession(const QString& subject, int seconds) {
    const QDateTime now = Clock::current().now();
    StudySessionModel s;
    s.id = QStringLiteral("s_%1").arg(now.toMSecsSinceEpoch());
    s.subject = subject;
    s.topic = subject;
    s.durationSeconds = seconds;
    s.durationMinutes = std::max(1, seconds / 60);
    s.type = QStringLiteral("POMODORO");
    s.mood = QStringLiteral("Good");
    s.completedAt = now;
    s.createdAt = now;
    s.xpEarned = 2 * s.durationMinutes;
    return s;
}

bool outboxSettled() {
    return SyncService::instance().isIdle();
}

}  // namespace

TEST(TwoStudents, EachSeesOnlyTheirOwnSessionsAndOfflineWorkGoesToItsOwner) {
    testsupport::AppSandbox sandbox;
    testsupport::DevApiProcess server;
    testsupport::useStandIn(server);
    auto& auth = AuthService::instance();
    auto& sessions = FocusTimerService::instance();
    auto& sync = SyncService::instance();
    sync.init();

    // Asha logs one session online and one while the server is down, then signs out.
    ASSERT_TRUE(run(auth.registerUser("asha@example.org", "Asha Rao", "Secret!234", "+91 98765 43210", "", "")));
    const StudySessionModel ashaOnline = run(sessions.logSession(finishedSession("Polity", 1500)));
    ASSERT_FALSE(FocusTimerService::isLocalId(ashaOnline.id));
    server.stop();
    testsupport::FakeClockScope later(Clock::current().nowMs() + 3'600'000);
    const StudySessionModel ashaOffline = run(sessions.logSession(finishedSession("History", 900)));
    ASSERT_TRUE(FocusTimerService::isLocalId(ashaOffline.id));
    waitUntil(outboxSettled);
    EXPECT_EQ(sync.pendingCount.value(), 1);
    run(auth.logout());

    // Ravi signs up on the same machine once the server is back.
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(run(ConnectivityService::instance().probe()));
    ASSERT_TRUE(run(auth.registerUser("ravi@example.org", "Ravi Kumar", "Secret!234", "+91 98765 43211", "", "")));
    ASSERT_TRUE(waitUntil(outboxSettled));
    const auto raviList = run(sessions.fetchSessions(50));
    EXPECT_TRUE(raviList.isEmpty()) << "Ravi sees none of Asha's sessions";
    try {
        run(ApiClient::instance().get("/study-sessions/" + ApiClient::segment(ashaOnline.id)));
        ADD_FAILURE() << "Asha's session must not be readable by Ravi";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.statusCode, 404);
    }
    const Json raviOnServer = run(ApiClient::instance().get("/study-sessions", Json{{"page", 1}, {"limit", 50}}));
    EXPECT_TRUE(json::list(raviOnServer, {"data", "sessions", "items"}).empty())
        << "Asha's offline session was not sent into Ravi's account";
    run(auth.logout());

    // Asha signs in again: her queued session reaches her own account.
    ASSERT_TRUE(run(auth.login("asha@example.org", "Secret!234")));
    run(sync.syncNow());
    ASSERT_TRUE(waitUntil([&] { return sync.pendingCount.value() == 0 && sync.isIdle(); }));
    const Json ashaOnServer = run(ApiClient::instance().get("/study-sessions", Json{{"page", 1}, {"limit", 50}}));
    const Json list = json::list(ashaOnServer, {"data", "sessions", "items"});
    ASSERT_EQ(list.size(), 2u);
    QStringList subjects;
    for (const auto& s : list) subjects << json::str(s, {"subject"});
    subjects.sort();
    EXPECT_EQ(subjects, QStringList({"History", "Polity"}));
    EXPECT_TRUE(testsupport::waitForIdle(testsupport::kStandInReplyMs));
}
