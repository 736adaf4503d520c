// Study sessions against the REST stand-in: what the service sends and
// queues is what the server accepts, and a session logged offline reaches the
// server once, through the outbox, when the server is back.

#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/connectivity_service.h"
#include "core/local_storage_service.h"
#include "core/sync_service.h"
#include "support/devapi_process.h"
#include "support/sandbox.h"
#include "timer/domain/focus_timer_service.h"
#include "timer_support.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using testsupport::run;
using testsupport::waitUntil;

namespace {

class StudySessionsDevApi : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    testsupport::DevApiProcess server;
    FocusTimerService& service = FocusTimerService::instance();

    void SetUp() override {
        testsupport::useStandIn(server);
        ASSERT_TRUE(run(AuthService::instance().registerUser("ravi@example.org", "Ravi Kumar", "Secret!234",
                                                             "+91 98765 43211", "", "SBI PO 2026")));
        SyncService::instance().init();
    }
    // Runs before the fixture's members are destroyed, so outstanding work gets its chance to
    // finish while the server and sandbox still exist.
    void TearDown() override { EXPECT_TRUE(testsupport::waitForIdle(testsupport::kStandInReplyMs)); }
    StudySessionModel finished(const QString& subject, int seconds, const QString& notes = {}) {
        const QDateTime now = Clock::current().now();
        StudySessionModel s;
        // The id is only as unique as the clock's millisecond: two sessions built at the same
        // instant would share it.
        s.id = QStringLiteral("s_%1").arg(now.toMSecsSinceEpoch());
        s.subject = subject;
        s.topic = notes.isEmpty() ? subject : notes;
        s.durationSeconds = seconds;
        // A short session still counts as one minute: 20 seconds rounds to 0 and is raised to 1,
        // which also gives it 2 xp.
        s.durationMinutes = std::max(1, roundedMinutes(seconds));
        s.type = QStringLiteral("POMODORO");
        s.notes = notes;
        s.mood = QStringLiteral("Good");
        s.completedAt = now;
        s.createdAt = now;
        s.xpEarned = 2 * s.durationMinutes;
        return s;
    }
    Json serverSessions() {
        return run(ApiClient::instance().get("/study-sessions", Json{{"page", 1}, {"limit", 50}}));
    }
};

TEST_F(StudySessionsDevApi, OnlineTheServerCompletesTheSession) {
    const StudySessionModel saved = run(service.logSession(finished("Reasoning", 1510, "Seating arrangement")));
    // An id that is not local shows that the returned session is the server's; its mood has also
    // come back in upper case.
    EXPECT_FALSE(FocusTimerService::isLocalId(saved.id));
    EXPECT_EQ(saved.durationSeconds, 1510);
    EXPECT_EQ(saved.mood, "GOOD");
    const Json list = serverSessions();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["durationSeconds"], 1510);
    EXPECT_EQ(list[0]["notes"], "Seating arrangement");
    EXPECT_TRUE(LocalStorageService::instance().outboxEntries().isEmpty());

    const auto summary = run(service.fetchTodaySummary());
    // 1510 / 60 is 25.17, which rounds to 25.
    EXPECT_EQ(summary.todayMinutes, 25);
    EXPECT_EQ(summary.sessionCount, 1);

    EXPECT_TRUE(run(service.clearAllSessions()));
    EXPECT_TRUE(serverSessions().empty());
}

TEST_F(StudySessionsDevApi, OfflineTheQueuedSessionReachesTheServerOnceAndMergesWithTheLocalOne) {
    // Stopped before logging, so the create cannot be delivered and has to wait in the outbox.
    server.stop();
    const StudySessionModel local = run(service.logSession(finished("English", 900, "Cloze tests")));
    ASSERT_TRUE(FocusTimerService::isLocalId(local.id));
    // A second session logged and then deleted before the server came back never reaches it.
    testsupport::FakeClockScope later(Clock::current().nowMs() + 600'000);
    const StudySessionModel dropped = run(service.logSession(finished("Polity", 300)));
    run(service.deleteSession(dropped.id));
    // Only the English session is left: deleting the other withdrew its queued create and queued
    // no delete in its place.
    EXPECT_EQ(SyncService::instance().pendingCount.value(), 1);

    ASSERT_TRUE(server.start());
    // The test does not start a sync itself; the replay follows from the connection being found
    // again.
    EXPECT_TRUE(run(ConnectivityService::instance().probe()));
    // Both conditions matter: an empty queue alone does not show that the sync pass has finished
    // its work.
    ASSERT_TRUE(waitUntil(
        [] { return SyncService::instance().pendingCount.value() == 0 && SyncService::instance().isIdle(); }));
    const Json list = serverSessions();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["subject"], "English");
    EXPECT_EQ(list[0]["durationSeconds"], 900);
    // The local id travels as clientRequestId, which ties the server's session to the device's
    // copy and lets a repeated create be recognised.
    EXPECT_EQ(list[0]["clientRequestId"], json::ss(local.id));

    // The same create replayed again (a lost reply) gives back the first session.
    SyncService::instance().recordMutation("/study-sessions", "POST",
                                           Json{{"subject", "English"},
                                                {"type", "POMODORO"},
                                                {"startedAt", list[0]["startedAt"]},
                                                {"duration", 900},
                                                {"mood", "GOOD"},
                                                {"clientRequestId", json::ss(local.id)}},
                                           local.id);
    ASSERT_TRUE(waitUntil(
        [] { return SyncService::instance().pendingCount.value() == 0 && SyncService::instance().isIdle(); }));
    EXPECT_EQ(serverSessions().size(), 1u);

    // The server's copy and the device's copy are one session in the history.
    const auto sessions = run(service.fetchSessions(50));
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_FALSE(FocusTimerService::isLocalId(sessions[0].id));
}

TEST_F(StudySessionsDevApi, ASessionReplayedFromTheOutboxIsDeletedOnTheServerUnderItsServerId) {
    server.stop();
    const StudySessionModel local = run(service.logSession(finished("History", 1200)));
    ASSERT_TRUE(FocusTimerService::isLocalId(local.id));
    // A spy records only signals emitted after it is created, so it must exist before the server
    // returns and the replay begins.
    QSignalSpy replaced(&SyncService::instance(), &SyncService::localIdReplaced);

    ASSERT_TRUE(server.start());
    EXPECT_TRUE(run(ConnectivityService::instance().probe()));
    ASSERT_TRUE(waitUntil(
        [] { return SyncService::instance().pendingCount.value() == 0 && SyncService::instance().isIdle(); }));
    const Json list = serverSessions();
    ASSERT_EQ(list.size(), 1u);
    const QString serverId = json::str(list[0], {"id"});

    // Without fetching the list again, the cache already holds the server's id.
    const auto cached = service.getCachedSessions();
    ASSERT_EQ(cached.size(), 1);
    EXPECT_EQ(cached[0].id, serverId);
    ASSERT_EQ(replaced.count(), 1);
    // The arguments are the kind of record, the old local id, then the server's id. Anything still
    // holding the local id needs this pair to follow the change.
    EXPECT_EQ(replaced.at(0), (QVariantList{QString("study-session"), local.id, serverId}));

    // Deleting it from the history reaches the server.
    EXPECT_TRUE(run(service.deleteSession(cached[0].id)));
    EXPECT_TRUE(serverSessions().empty());
    EXPECT_TRUE(LocalStorageService::instance().outboxEntries().isEmpty());
}

}  // namespace
