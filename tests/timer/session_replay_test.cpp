// A study session queued in the outbox goes out as the timer replays it: the
// create, then the completion; when only the completion fails, only the
// completion stays queued.
#include "core/api_client.h"
#include "core/connectivity_service.h"
#include "core/service_fixture.h"

using testsupport::outbox;
using testsupport::queueAction;
using testsupport::queuedAction;
using testsupport::Reply;
using testsupport::run;

namespace {

// Replays queued study sessions against scripted server replies and checks both what was sent and
// what stays in the outbox. A test registers its replies first, queues actions, then calls pass(),
// which runs one sync and drains what is still running before anything is asserted. A queued
// create can become two requests: a POST, then a PATCH whose path holds the id the POST returned.
// The fixture signs in "u1" before each test.
class SessionReplayTest : public coretest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        signIn("u1");
    }
    SyncResult pass() {
        auto result = run(sync().syncNow());
        drain();
        return result;
    }
};

TEST_F(SessionReplayTest, StudySessionsAreCreatedThenCompleted) {
    testsupport::FakeClockScope clock;
    // Ids follow the order of the creates: ss1, ss2, ss3. The second reply holds its id as "_id"
    // inside "session", so the PATCH to ss2 below proves that both reply shapes are understood.
    api.on("POST", "/study-sessions", [n = 0](const testsupport::RecordedRequest&) mutable {
        ++n;
        return n == 2 ? Reply::json({{"session", {{"_id", "ss2"}}}}) : Reply::json({{"data", {{"id", QStringLiteral("ss%1").arg(n).toStdString()}}}});
    });
    api.on("PATCH", "/study-sessions/*/complete", Reply::json({{"ok", true}}));
    queueAction("/study-sessions", "POST",
                Json{{"subject", "Maths"}, {"type", "stopwatch"}, {"startedAt", "2026-01-01T05:00:00Z"},
                     {"duration", 1500.7}, {"mood", "GREAT"}, {"notes", "algebra"}, {"clientRequestId", "s_1"}});
    queueAction("/study-sessions", "POST", Json{{"duration", 60}});
    queueAction("/study-sessions", "POST", Json{{"duration", 0}, {"subject", "GK"}});

    const SyncResult result = pass();
    // Counts queued actions, not requests: three creates and two completions went out.
    EXPECT_EQ(result.message, "Successfully synced 3 changes");
    EXPECT_TRUE(outbox().empty());
    const auto creates = api.requests("POST", "/study-sessions");
    ASSERT_EQ(creates.size(), 3);
    // Duration, mood and notes are held back from the create and travel in the completion.
    EXPECT_EQ(creates[0].json(), (Json{{"subject", "Maths"}, {"type", "STOPWATCH"},
                                       {"startedAt", "2026-01-01T05:00:00Z"}, {"clientRequestId", "s_1"}}));
    EXPECT_EQ(creates[1].json(), (Json{{"subject", "General Study"}, {"type", "POMODORO"},
                                       {"startedAt", clock.clock.now().toUTC().toString(Qt::ISODateWithMs).toStdString()}}));
    // 1500.7 seconds is cut to 1500. The stopwatch session sends no pomodoroCount, while the next
    // one, defaulted to POMODORO, sends 1.
    EXPECT_EQ(api.requests("PATCH", "/study-sessions/ss1/complete").first().json(),
              (Json{{"duration", 1500}, {"notes", "algebra"}, {"mood", "GREAT"}}));
    EXPECT_EQ(api.requests("PATCH", "/study-sessions/ss2/complete").first().json(),
              (Json{{"duration", 60}, {"pomodoroCount", 1}}));
    EXPECT_EQ(api.count("PATCH", "/study-sessions/ss3/complete"), 0);  // duration 0: created only
}

TEST_F(SessionReplayTest, AFailedCompletionKeepsOnlyTheCompletionQueued) {
    api.on("POST", "/study-sessions", Reply::json({{"data", {{"id", "ss7"}}}}));
    // Answers the first PATCH only; the standing reply below takes over in the second pass.
    api.once("PATCH", "/study-sessions/ss7/complete", Reply::empty(503));
    api.on("PATCH", "/study-sessions/ss7/complete", Reply::json({{"ok", true}}));
    const auto action = queueAction("/study-sessions", "POST", Json{{"duration", 90}, {"clientRequestId", "s_7"}},
                                    QStringLiteral("s_7"));

    EXPECT_EQ(pass().message, "0 synced, 1 pending (will retry automatically)");
    // Found under the original action's id: the entry is turned from POST into PATCH in place, not
    // replaced by a new one.
    const auto left = queuedAction(action.id);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->method, "PATCH");
    EXPECT_EQ(left->endpoint, "/study-sessions/ss7/complete");
    EXPECT_EQ(left->attempts, 1);
    EXPECT_EQ(*left->payload, (Json{{"duration", 90}, {"pomodoroCount", 1}}));

    EXPECT_EQ(pass().message, "Successfully synced 1 changes");
    EXPECT_EQ(api.count("POST", "/study-sessions"), 1);  // never created twice
    EXPECT_TRUE(outbox().empty());
}

TEST_F(SessionReplayTest, TheCompletionLeftOverIsNoLongerACreateUnderTheLocalId) {
    api.on("POST", "/study-sessions", Reply::json({{"data", {{"id", "ss8"}}}}));
    api.on("PATCH", "/study-sessions/ss8/complete", Reply::empty(502));
    const auto action = queueAction("/study-sessions", "POST", Json{{"duration", 300}, {"clientRequestId", "s_8"}},
                                    QStringLiteral("s_8"));
    pass();
    const auto left = queuedAction(action.id);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->endpoint, "/study-sessions/ss8/complete");
    // The streamed text is evaluated only when the expectation fails, so an empty localId is not
    // dereferenced here.
    EXPECT_FALSE(left->localId.has_value()) << left->localId->toStdString();
    // Withdrawing the local session's never-sent create (what deleting it from
    // the history does) leaves the server's session its completion.
    EXPECT_EQ(sync().removeQueuedByLocalId("s_8"), 0);
    EXPECT_TRUE(queuedAction(action.id));
}

}  // namespace
