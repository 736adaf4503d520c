// The study-session service against the API fixture: logging online, offline
// and half-failed, fetching and merging, today's totals, subjects, deletes.

#include "core/local_storage_service.h"
#include "support/api_fixture.h"
#include "support/sandbox.h"
#include "timer/domain/focus_timer_service.h"
#include "base/iso_time.h"
#include "timer_support.h"

#include <gtest/gtest.h>

using testsupport::ApiFixture;
using testsupport::Reply;
using testsupport::run;
using timertest::LogCapture;

namespace {

// Keys come back in the object's own iteration order, so comparing with a list checks which keys
// are present, which are absent and how they are ordered.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

// Each test gets its own server fixture, sandbox and fixed clock of 10:30:10 local time on 5
// January 2026. Members are built in declaration order, so the two singletons are looked up only
// once the sandbox and the clock are in place. Keep the references below those members.
class FocusServiceTest : public ::testing::Test {
protected:
    ApiFixture api;
    testsupport::AppSandbox sandbox;
    testsupport::FakeClockScope time{
        QDateTime(QDate(2026, 1, 5), QTime(10, 30, 10), Qt::LocalTime).toMSecsSinceEpoch()};
    FocusTimerService& service = FocusTimerService::instance();
    LocalStorageService& store = LocalStorageService::instance();

    // The service must be pointed at the fixture's address before a test body runs, because its
    // requests are matched and counted there.
    void SetUp() override { sandbox.useApi(api.baseUrl()); }

    // The offset is relative to the fake clock, so -86'400'000 means the same time yesterday and
    // 5'000 means five seconds ahead. The defaults make a POMODORO that has just ended.
    StudySessionModel session(const QString& id, const QString& subject, int seconds, qint64 completedAtOffsetMs = 0,
                              const QString& type = QStringLiteral("POMODORO")) const {
        StudySessionModel s;
        s.id = id;
        s.subject = subject;
        s.topic = subject;
        s.durationSeconds = seconds;
        // The floor of one minute matters for short sessions: 1510 s gives 25 minutes, while 20 s
        // and even 0 s give 1. XP below is derived from this value, so a test that changes
        // durationMinutes afterwards keeps the old XP.
        s.durationMinutes = std::max(1, roundedMinutes(seconds));
        s.type = type;
        s.mood = QStringLiteral("Good");
        s.completedAt = QDateTime::fromMSecsSinceEpoch(time.clock.nowMs() + completedAtOffsetMs);
        s.createdAt = s.completedAt;
        s.xpEarned = 2 * s.durationMinutes;
        return s;
    }
    // Writes straight to the store and replaces the whole list, so the sessions appear without any
    // request or outbox entry.
    void cache(const QList<StudySessionModel>& sessions) {
        Json list = Json::array();
        for (const auto& s : sessions) list.push_back(s.toJson());
        store.saveEntityList(FocusTimerService::kSessionsKey, list);
    }
    // Gives the stored JSON without the service's parsing, for checks on exactly what was written.
    Json cachedJson(const char* key) const { return store.getEntityList(key); }
    // Reads through the service, so the ids show its order and leave out the records it could not
    // read.
    QStringList cachedIds() const {
        QStringList ids;
        for (const auto& s : service.getCachedSessions()) ids << s.id;
        return ids;
    }
    // Entries keep their queue order, which lets tests index them by the order of the calls. The
    // parse result is dereferenced unchecked, so each entry has to be valid JSON.
    QList<Json> outbox() const {
        QList<Json> actions;
        for (const QString& entry : store.outboxEntries()) actions << *json::parse(entry);
        return actions;
    }
};

TEST_F(FocusServiceTest, LoggingOfflineCachesTheSessionAndQueuesItsCreateUnderItsLocalId) {
    api.stop();
    // A session from the day before is already cached, which shows that logging adds to the list
    // and puts the new session in front.
    cache({session("srv_old", "English", 600, -86'400'000)});
    LogCapture log;
    StudySessionModel s = session("s_1767600000000", "Mathematics", 1510);
    s.notes = "Algebra drills";
    const StudySessionModel returned = run(service.logSession(s));

    EXPECT_EQ(returned.id, s.id);
    EXPECT_EQ(returned.durationSeconds, 1510);
    EXPECT_EQ(cachedIds(), (QStringList{"s_1767600000000", "srv_old"}));
    EXPECT_EQ(cachedJson(FocusTimerService::kSessionsKey)[0]["mood"], "Good") << "the cache keeps the mood label";
    EXPECT_TRUE(log.has("[Log Study Session Offline Fallback]: "));

    const auto actions = outbox();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]["endpoint"], "/study-sessions");
    EXPECT_EQ(actions[0]["method"], "POST");
    // The local id is what ties the queued create to its cached record. Deleting a session that
    // was never sent relies on it to find the entry to drop.
    EXPECT_EQ(actions[0]["localId"], "s_1767600000000");
    const Json& payload = actions[0]["payload"];
    // One queued request has to carry the whole session, so duration, mood and notes travel with
    // the create. Online they go in the separate completion call instead.
    EXPECT_EQ(keysOf(payload), (std::vector<std::string>{"subject", "type", "startedAt", "duration", "mood", "notes",
                                                         "clientRequestId"}));
    EXPECT_EQ(payload["subject"], "Mathematics");
    EXPECT_EQ(payload["type"], "POMODORO");
    // The start is not stored but worked out from the end: 10:30:10 minus 1510 s is 10:05:00
    // local, then converted to UTC.
    EXPECT_EQ(payload["startedAt"], json::ss(isodate::toUtcText(s.completedAt.addSecs(-1510))));
    EXPECT_EQ(payload["duration"], 1510);
    EXPECT_EQ(payload["mood"], "GOOD");
    EXPECT_EQ(payload["notes"], "Algebra drills");
    // The local id doubles as the request id, so the queued create still names the session it was
    // made for.
    EXPECT_EQ(payload["clientRequestId"], "s_1767600000000");
}

TEST_F(FocusServiceTest, LoggingOnlineCreatesCompletesAndCachesTheServerRecord) {
    // The id arrives here as _id inside data, while other tests send a plain id at the top level.
    // Both shapes have to be understood.
    api.on("POST", "/study-sessions", Reply::json({{"data", {{"_id", "srv_1"}}}}, 201));
    // The completion reply wraps its record in session. Its mood differs from the one sent, so the
    // test can tell that the server's record is returned and not the local one.
    api.on("PATCH", "/study-sessions/srv_1/complete",
           Reply::json({{"session",
                         {{"id", "srv_1"},
                          {"subject", "Mathematics"},
                          {"duration", 1510},
                          {"type", "POMODORO"},
                          {"mood", "GREAT"},
                          {"completedAt", "2026-01-05T05:00:10Z"}}}}));
    const StudySessionModel s = session("s_1", "Mathematics", 1510);
    const StudySessionModel returned = run(service.logSession(s));

    EXPECT_EQ(returned.id, "srv_1");
    EXPECT_EQ(returned.mood, "GREAT");
    // The local id s_1 must be gone, otherwise the session would be listed twice.
    EXPECT_EQ(cachedIds(), QStringList{"srv_1"});
    EXPECT_TRUE(outbox().isEmpty());

    const auto creates = api.requests("POST", "/study-sessions");
    ASSERT_EQ(creates.size(), 1);
    const Json create = creates[0].json();
    // No duration, mood or notes here: the create only opens the session, and the completion fills
    // them in.
    EXPECT_EQ(keysOf(create), (std::vector<std::string>{"subject", "type", "startedAt", "clientRequestId"}));
    // 10:30:10 local, 25 min 10 s earlier, in UTC.
    EXPECT_EQ(create["startedAt"],
              json::ss(isodate::toUtcText(QDateTime(QDate(2026, 1, 5), QTime(10, 5, 0), Qt::LocalTime))));
    const auto completes = api.requests("PATCH", "/study-sessions/srv_1/complete");
    ASSERT_EQ(completes.size(), 1);
    // The notes are empty and so are left out of the body. The count is present because the type
    // is POMODORO.
    EXPECT_EQ(completes[0].json(), (Json{{"duration", 1510}, {"mood", "GOOD"}, {"pomodoroCount", 1}}));
}

TEST_F(FocusServiceTest, ACompletionThatFailsAfterTheCreateQueuesOnlyTheCompletion) {
    // A numeric id is turned into text, so 77 becomes "77" in the cache and in the request paths.
    api.on("POST", "/study-sessions", Reply::json({{"id", 77}}, 201));
    api.on("PATCH", "/study-sessions/77/complete", Reply::json({{"message", "busy"}}, 503));
    LogCapture log;
    StudySessionModel s = session("s_2", "Reasoning", 900, 0, "TIMED");
    s.notes = "Puzzles";
    const StudySessionModel returned = run(service.logSession(s));

    EXPECT_EQ(returned.id, "77");
    EXPECT_EQ(cachedIds(), QStringList{"77"}) << "the server's id replaces the local one";
    EXPECT_TRUE(log.has("[Log Study Session Offline Fallback]: "));
    const auto actions = outbox();
    ASSERT_EQ(actions.size(), 1);
    // The server already holds the session, so only the step that failed is queued. Queuing the
    // create as well would send the session a second time.
    EXPECT_EQ(actions[0]["endpoint"], "/study-sessions/77/complete");
    EXPECT_EQ(actions[0]["method"], "PATCH");
    // A TIMED session carries no pomodoroCount, unlike the POMODORO case.
    EXPECT_EQ(actions[0]["payload"], (Json{{"duration", 900}, {"notes", "Puzzles"}, {"mood", "GOOD"}}));
    EXPECT_EQ(api.count("POST", "/study-sessions"), 1);

    // Deleting it now asks the server, by the server's id.
    api.on("DELETE", "/study-sessions/77", Reply::empty());
    run(service.deleteSession("77"));
    EXPECT_EQ(api.count("DELETE", "/study-sessions/77"), 1);
}

// Each row logs one session and checks what is sent, since the label shown in the app and the
// value sent can differ.
TEST_F(FocusServiceTest, MoodsAndTypesAsTheServerKnowsThem) {
    struct Case {
        const char* mood;
        const char* type;
        const char* sentMood;
        const char* sentType;
        bool pomodoroCount;
    };
    // The rows cover text around a known mood, an empty mood that becomes GREAT, and lower-case
    // input. The type "manual" is sent as POMODORO and therefore also gets a pomodoroCount, so the
    // count follows the type sent and not the one given.
    const Case cases[] = {
        {"not good", "POMODORO", "GOOD", "POMODORO", true},
        {"", "STOPWATCH", "GREAT", "STOPWATCH", false},
        {"Terrible", "manual", "TERRIBLE", "POMODORO", true},
        {"okay", "timed", "OKAY", "TIMED", false},
    };
    api.on("POST", "/study-sessions", Reply::json({{"id", "srv"}}));
    api.on("PATCH", "/study-sessions/srv/complete", Reply::empty());
    for (const Case& c : cases) {
        // Recorded requests are cleared for each row while the replies stay registered, so index 0
        // below belongs to the current row.
        api.clearRequests();
        StudySessionModel s = session("s_9", "English", 300, 0, c.type);
        s.mood = c.mood;
        run(service.logSession(s));
        ASSERT_EQ(api.requests("POST", "/study-sessions").size(), 1);
        EXPECT_EQ(api.requests("POST", "/study-sessions")[0].json()["type"], c.sentType) << c.type;
        const Json complete = api.requests("PATCH", "/study-sessions/srv/complete")[0].json();
        EXPECT_EQ(complete["mood"], c.sentMood) << c.mood;
        EXPECT_EQ(complete.contains("pomodoroCount"), c.pomodoroCount) << c.type;
    }
    // A completion without a record leaves the session under the server's id, nothing queued.
    EXPECT_EQ(cachedIds(), QStringList{"srv"});
    EXPECT_TRUE(outbox().isEmpty());
}

TEST_F(FocusServiceTest, ACreateWithoutAnIdStopsThere) {
    // An empty id counts as no id. There is nothing to address a completion to, so the service
    // keeps the session under its local id, sends no second request and queues nothing.
    api.on("POST", "/study-sessions", Reply::json({{"data", {{"id", ""}}}}));
    const StudySessionModel returned = run(service.logSession(session("s_3", "English", 300)));
    EXPECT_EQ(returned.id, "s_3");
    EXPECT_EQ(cachedIds(), QStringList{"s_3"});
    EXPECT_EQ(api.requests().size(), 1);
    EXPECT_TRUE(outbox().isEmpty());
}

// Two records may describe one session, for instance a local copy and the server's copy. The order
// of the input decides which one survives.
TEST_F(FocusServiceTest, DeduplicationKeepsTheFirstOfMatchingRecords) {
    struct Case {
        const char* name;
        const char* subjectB;
        const char* typeB;
        int secondsB;
        qint64 apartMs;
        bool same;
    };
    // The first record lasts 1500 s, so the rows sit on both sides of each limit. A length of 1502
    // s still matches and 1503 s does not; a gap of 89.9 s matches and exactly 90 s does not.
    // Subject and type ignore case, and spaces around the subject are dropped.
    const Case cases[] = {
        {"within 2 s and 60 s apart", "  maths ", "pomodoro", 1502, 60'000, true},
        {"3 s longer", "maths", "POMODORO", 1503, 60'000, false},
        {"90 s apart", "maths", "POMODORO", 1500, 90'000, false},
        {"89.9 s apart", "maths", "POMODORO", 1500, 89'900, true},
        {"other type", "maths", "TIMED", 1500, 0, false},
        {"other subject", "English", "POMODORO", 1500, 0, false},
    };
    for (const Case& c : cases) {
        const auto a = session("a", "Maths", 1500);
        const auto b = session("b", c.subjectB, c.secondsB, c.apartMs, c.typeB);
        // The unrelated third record has to survive in every row, and its place shows that the
        // order is kept.
        const auto kept = FocusTimerService::deduplicateSessions({a, b, session("c", "Physics", 10)});
        QStringList ids;
        for (const auto& s : kept) ids << s.id;
        EXPECT_EQ(ids, c.same ? QStringList({"a", "c"}) : QStringList({"a", "b", "c"})) << c.name;
    }
    // The same id always matches; minutes-only records match on subject, type and time.
    auto first = session("x", "Maths", 100);
    // Subject, length and time all differ here, so only the shared id can make these two match.
    auto second = session("x", "Other", 4000, 999'999);
    EXPECT_EQ(FocusTimerService::deduplicateSessions({first, second}).size(), 1);
    // With no seconds on either record the lengths are not compared: 10 and 40 minutes still
    // match, because subject and type agree and the times are 30 s apart.
    first.durationSeconds = second.durationSeconds = 0;
    first.durationMinutes = 10;
    second = session("y", "Maths", 0, 30'000);
    second.durationMinutes = 40;
    EXPECT_EQ(FocusTimerService::deduplicateSessions({first, second}).size(), 1);
}

TEST_F(FocusServiceTest, FetchMergesServerAndCacheNewestFirst) {
    // This local copy ended at 10:30:00 after 1500 s. The server's srv_b ended at 10:30:05 after
    // 1501 s with the subject in lower case, so the two count as one session and s_10 disappears
    // from the result.
    auto local = session("s_10", "Maths", 1500, -10'000);
    auto stale = session("srv_a", "Old subject", 60, -7'200'000);
    // The server's reply has no match for this one, so it must stay in the list; a fetch must not
    // lose a session that exists only locally.
    auto unsent = session("s_11", "History", 600, -3'600'000);
    cache({local, stale, unsent});
    api.on(
        "GET", "/study-sessions",
        Reply::json(
            {{"data",
              {{"items",
                {{{"id", "srv_a"}, {"subject", "Physics"}, {"duration", 60}, {"endedAt", "2026-01-05T08:00:00"}},
                 {{"id", "srv_b"}, {"subject", "maths"}, {"duration", 1501}, {"endedAt", "2026-01-05T10:30:05"}},
                 "not a session",
                 {{"id", "srv_c"}, {"subject", "English"}, {"duration", 30}, {"endedAt", "2026-01-05T10:30:09"}}}}}}}));
    const auto sessions = run(service.fetchSessions(30));
    QStringList ids;
    for (const auto& s : sessions) ids << s.id;
    // By end time: srv_c at 10:30:09, srv_b at 10:30:05, s_11 at 09:30:10 and srv_a at 08:00:00.
    // The plain string in the reply is skipped without failing the fetch.
    EXPECT_EQ(ids, (QStringList{"srv_c", "srv_b", "s_11", "srv_a"}));
    EXPECT_EQ(sessions.last().subject, "Physics") << "the server's copy wins";
    // The merged list is written back, so a later offline read gives the same sessions in the same
    // order.
    EXPECT_EQ(cachedIds(), ids);
    ASSERT_EQ(api.requests("GET", "/study-sessions").size(), 1);
    EXPECT_EQ(api.requests("GET", "/study-sessions")[0].queryItem("page"), "1");
    EXPECT_EQ(api.requests("GET", "/study-sessions")[0].queryItem("limit"), "30");
}

TEST_F(FocusServiceTest, FetchReadsEveryListShape) {
    const Json element = {{"id", "k"}, {"duration", 60}};
    // The list may be the reply itself, or sit under sessions or items, or under sessions or list
    // inside data.
    for (const Json& reply : {Json::array({element}), Json{{"sessions", {element}}}, Json{{"items", {element}}},
                              Json{{"data", {{"sessions", {element}}}}}, Json{{"data", {{"list", {element}}}}}}) {
        // The cache is emptied on each pass. Otherwise the record from the pass before would be
        // merged in and hide a shape that was not understood.
        store.saveEntityList(FocusTimerService::kSessionsKey, Json::array());
        api.on("GET", "/study-sessions", Reply::json(reply));
        const auto sessions = run(service.fetchSessions(50));
        ASSERT_EQ(sessions.size(), 1) << reply.dump();
        EXPECT_EQ(sessions[0].id, "k");
    }
    store.saveEntityList(FocusTimerService::kSessionsKey, Json::array());
    api.on("GET", "/study-sessions", Reply::json({{"data", {{"other", 1}}}}));
    EXPECT_TRUE(run(service.fetchSessions(50)).isEmpty());
    EXPECT_EQ(store.prefs().getString(FocusTimerService::kSessionsKey), "[]") << "an empty result is not written";
}

TEST_F(FocusServiceTest, FetchFallsBackToTheCache) {
    cache({session("s_20", "Maths", 300)});
    LogCapture log;
    // One record with an unreadable duration makes the whole reply fail and the cache is used. A
    // bad record in the cache itself is treated more leniently and only skipped.
    api.on("GET", "/study-sessions", Reply::json(Json::array({{{"id", "x"}, {"duration", "long"}}})));
    auto sessions = run(service.fetchSessions(30));
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions[0].id, "s_20");
    EXPECT_TRUE(log.has("[Study Sessions Fetch Info (Offline Fallback)]: "));

    api.stop();
    sessions = run(service.fetchSessions(30));
    ASSERT_EQ(sessions.size(), 1);
    // The count is cumulative: one line for the unreadable reply and one for the stopped server.
    EXPECT_EQ(log.count("[Study Sessions Fetch Info (Offline Fallback)]: "), 2);
}

TEST_F(FocusServiceTest, AnUnreadableCacheElementIsSkippedAndTheRestKept) {
    Json list = Json::array();
    list.push_back(session("s_30", "Maths", 300).toJson());
    list.push_back(Json{{"id", "bad"}, {"duration", "x"}});
    list.push_back("text");
    list.push_back(session("s_31", "English", 300, -5000).toJson());
    // The raw text is set directly, so the unreadable elements reach the reader exactly as written
    // here.
    store.prefs().setString(FocusTimerService::kSessionsKey, json::dump(list));
    EXPECT_EQ(cachedIds(), (QStringList{"s_30", "s_31"}));
    // Text that is not JSON gives an empty list and not an exception.
    store.prefs().setString(FocusTimerService::kSessionsKey, QStringLiteral("{not json"));
    EXPECT_TRUE(service.getCachedSessions().isEmpty());
    // A list cut short is no list, though its first records read whole.
    store.prefs().setString(FocusTimerService::kSessionsKey, json::dump(list).chopped(12));
    EXPECT_TRUE(service.getCachedSessions().isEmpty());
}

TEST_F(FocusServiceTest, DeletingALocalOnlySessionDropsItsQueuedCreate) {
    api.stop();
    run(service.logSession(session("s_40", "Maths", 300)));
    run(service.logSession(session("s_41", "English", 300, 5'000)));
    ASSERT_EQ(outbox().size(), 2);
    // The server runs again before the deletion, so a request sent by mistake would be recorded
    // and fail the check below.
    api.start();
    api.clearRequests();

    run(service.deleteSession("s_40"));
    EXPECT_EQ(cachedIds(), QStringList{"s_41"});
    ASSERT_EQ(outbox().size(), 1);
    // Only the create with the deleted session's local id is dropped; the other queued session is
    // still waiting to be sent.
    EXPECT_EQ(outbox()[0]["localId"], "s_41");
    EXPECT_TRUE(api.requests().isEmpty()) << "the server never knew it";
}

TEST_F(FocusServiceTest, DeletingAServerSessionCallsTheServerOrQueuesTheCall) {
    cache({session("srv 1", "Maths", 300), session("srv2", "English", 300, -5000)});
    api.on("DELETE", "/study-sessions/*", Reply::empty());
    EXPECT_TRUE(run(service.deleteSession("srv 1")));
    // The id is percent-encoded as a path segment, so the space in "srv 1" becomes %20.
    ASSERT_EQ(api.requests("DELETE", "/study-sessions/srv%201").size(), 1);
    EXPECT_EQ(cachedIds(), QStringList{"srv2"});

    api.stop();
    LogCapture log;
    // The call also reports success offline, because the session leaves the cache and the deletion
    // is queued.
    EXPECT_TRUE(run(service.deleteSession("srv2")));
    EXPECT_TRUE(log.has("[Delete Session Offline Fallback]: "));
    ASSERT_EQ(outbox().size(), 1);
    EXPECT_EQ(outbox()[0]["endpoint"], "/study-sessions/srv2");
    EXPECT_EQ(outbox()[0]["method"], "DELETE");
    EXPECT_TRUE(service.getCachedSessions().isEmpty());

    // A fetch before the queued deletion is sent does not bring it back.
    api.start();
    // The server still lists srv2, since the queued deletion has not reached it. The merge has to
    // leave out sessions whose deletion is pending.
    api.on("GET", "/study-sessions", Reply::json(Json::array({{{"id", "srv2"}, {"duration", 300}}})));
    EXPECT_TRUE(run(service.fetchSessions(30)).isEmpty());
}

TEST_F(FocusServiceTest, ClearAllSendsOneBulkRequestWithTheServerIds) {
    api.stop();
    // Logged offline, so this session has both a cached record and a queued create. Clearing has
    // to remove the two together.
    run(service.logSession(session("s_50", "History", 300, -20'000)));
    api.start();
    // The server sessions are appended to the stored list, because cache() would replace it and
    // lose s_50.
    Json list = cachedJson(FocusTimerService::kSessionsKey);
    list.push_back(session("srv_x", "Maths", 300, -60'000).toJson());
    list.push_back(session("srv_y", "English", 300, -120'000).toJson());
    store.saveEntityList(FocusTimerService::kSessionsKey, list);
    store.saveEntityList(FocusTimerService::kTodaySummaryKey,
                         Json::array({{{"todayMinutes", 15}, {"day", "2026-01-05"}}}));
    api.on("POST", "/study-sessions/bulk-delete", Reply::json({{"deleted", 2}}));
    api.clearRequests();

    EXPECT_TRUE(run(service.clearAllSessions()));
    ASSERT_EQ(api.requests().size(), 1);
    // s_50 is left out of the ids, as the server has never seen it.
    EXPECT_EQ(api.requests("POST", "/study-sessions/bulk-delete")[0].json(), (Json{{"ids", {"srv_x", "srv_y"}}}));
    EXPECT_TRUE(service.getCachedSessions().isEmpty());
    // The stored summary goes too, otherwise today's totals would still count sessions that no
    // longer exist.
    EXPECT_EQ(cachedJson(FocusTimerService::kTodaySummaryKey), Json::array());
    EXPECT_TRUE(outbox().isEmpty()) << "the unsent create went with its session";

    // Nothing cached: nothing sent.
    api.clearRequests();
    EXPECT_TRUE(run(service.clearAllSessions()));
    EXPECT_TRUE(api.requests().isEmpty());
}

TEST_F(FocusServiceTest, BulkDeleteOfflineQueuesOnlyServerIds) {
    api.stop();
    cache({session("srv_1", "Maths", 300), session("s_60", "English", 300, -5000)});
    LogCapture log;
    EXPECT_TRUE(run(service.bulkDeleteSessions({"srv_1", "s_60"})));
    EXPECT_TRUE(log.has("[Bulk Delete Offline Fallback]: "));
    ASSERT_EQ(outbox().size(), 1);
    EXPECT_EQ(outbox()[0]["endpoint"], "/study-sessions/bulk-delete");
    // s_60 has no queued create here, so it is the id itself that marks it as local and keeps it
    // out of the request.
    EXPECT_EQ(outbox()[0]["payload"], (Json{{"ids", {"srv_1"}}}));
}

TEST_F(FocusServiceTest, TodaySummaryFromTodaysCachedSessions) {
    auto a = session("a", "Maths", 1510);
    auto b = session("b", "Maths", 20);
    auto c = session("c", "English", 0);
    // With zero seconds the length comes from the minutes, so this session adds 3 minutes and 180
    // s.
    c.durationMinutes = 3;
    auto yesterday = session("d", "Maths", 3600, -86'400'000);
    cache({a, b, c, yesterday});
    const auto summary = service.getCachedTodaySummary();
    EXPECT_EQ(summary.todaySeconds, 1510 + 20 + 180);
    EXPECT_EQ(summary.todayMinutes, 25 + 1 + 3);
    EXPECT_EQ(summary.sessionCount, 3);
    // The local figure is 1 although yesterday has a session too; longer streaks come from a
    // summary, as the tests below show.
    EXPECT_EQ(summary.currentStreak, 1);
    EXPECT_EQ(summary.subjectDistribution, (QMap<QString, int>{{"Maths", 26}, {"English", 3}}));
    // Two XP for each of the 29 minutes in total. Adding up the records' own xpEarned would give
    // 50 + 2 + 2 = 54, because the third was set while its length was still 1 minute.
    EXPECT_EQ(summary.xpEarned, 58);
}

TEST_F(FocusServiceTest, AStoredSummaryCountsOnlyOnItsOwnDay) {
    const Json stored = {{"todaySeconds", 2700},
                         {"todayMinutes", 45},
                         {"sessionCount", 2},
                         {"currentStreak", 6},
                         {"subjectDistribution", Json::object()},
                         {"xpEarned", 90}};
    Json today = stored;
    today["day"] = "2026-01-05";
    Json older = stored;
    older["day"] = "2026-01-04";
    // Both days are stored, and the entry dated today is picked out by its day field.
    store.saveEntityList(FocusTimerService::kTodaySummaryKey, Json::array({today, older}));
    EXPECT_EQ(service.getCachedTodaySummary().todayMinutes, 45);
    store.saveEntityList(FocusTimerService::kTodaySummaryKey, Json::array({older}));
    // The session cache is empty, so the figures worked out locally are zero minutes and a streak
    // of 1. The older summary's streak of 6 is not carried over either.
    EXPECT_EQ(service.getCachedTodaySummary().todayMinutes, 0);
    EXPECT_EQ(service.getCachedTodaySummary().currentStreak, 1);
    store.saveEntityList(FocusTimerService::kTodaySummaryKey, Json::array({stored}));
    EXPECT_EQ(service.getCachedTodaySummary().todayMinutes, 0) << "a summary without its day is not today's";
}

TEST_F(FocusServiceTest, FetchedSummaryMergesByTheLargerValue) {
    auto a = session("a", "Maths", 600);
    auto b = session("b", "Physics", 2100);
    cache({a, b});  // local: 45 minutes, Maths 10, Physics 35
    api.on("GET", "/study-sessions/today-summary",
           Reply::json({{"data",
                         {{"todayMinutes", 30},
                          {"sessionCount", 5},
                          {"currentStreak", 4},
                          {"subjectDistribution", {{"Maths", 20}, {"English", 5}, {"Physics", 1}}}}}}));
    const auto merged = run(service.fetchTodaySummary());
    // Each figure takes the larger side on its own: minutes from the cache (45 against 30),
    // sessions and streak from the server (5 against 2, 4 against 1). The reply has no seconds or
    // XP, so those stay at the local 2700 and 90.
    EXPECT_EQ(merged.todayMinutes, 45);
    EXPECT_EQ(merged.todaySeconds, 2700);
    EXPECT_EQ(merged.sessionCount, 5);
    EXPECT_EQ(merged.currentStreak, 4);
    EXPECT_EQ(merged.xpEarned, 90);
    // Subjects are merged one by one, and one known only to the server is added. The result sums
    // to 60 while todayMinutes is 45, so code using the summary must not expect the two to agree.
    EXPECT_EQ(merged.subjectDistribution, (QMap<QString, int>{{"Maths", 20}, {"English", 5}, {"Physics", 35}}));
    const Json stored = cachedJson(FocusTimerService::kTodaySummaryKey);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["todayMinutes"], 45);
    // The day is stamped on saving. Without it the stored summary would not be used, even later on
    // the same day.
    EXPECT_EQ(stored[0]["day"], "2026-01-05");

    // A reply that is not an object, or a failure, leaves the local figures.
    api.on("GET", "/study-sessions/today-summary", Reply::json(Json::array()));
    // The count returns to 2, worked out from the cached sessions, and not to the merged 5 that
    // was stored a moment ago.
    EXPECT_EQ(run(service.fetchTodaySummary()).sessionCount, 2);
    LogCapture log;
    api.on("GET", "/study-sessions/today-summary", Reply::json({{"todayMinutes", "lots"}}));
    EXPECT_EQ(run(service.fetchTodaySummary()).sessionCount, 2);
    EXPECT_TRUE(log.has("[Today Sessions Summary Fetch Info (Offline Fallback)]: "));
}

TEST_F(FocusServiceTest, SubjectsFromTheServerTheCacheOrTheBuiltInList) {
    EXPECT_EQ(service.getCachedUserSubjects(), FocusTimerService::builtInSubjects());
    // Names may be plain strings or objects with a name; the number and the empty string are
    // dropped.
    api.on("GET", "/user/subjects", Reply::json({{"data", {"Maths", {{"name", "Physics"}}, 5, ""}}}));
    EXPECT_EQ(run(service.fetchUserSubjects()), (QStringList{"Maths", "Physics"}));
    // Whatever shape the server used, the cache holds objects with a name.
    EXPECT_EQ(cachedJson(FocusTimerService::kSubjectsKey), (Json{{{"name", "Maths"}}, {{"name", "Physics"}}}));

    api.on("GET", "/user/subjects", Reply::json({{"subjects", Json::array()}}));
    EXPECT_EQ(run(service.fetchUserSubjects()), (QStringList{"Maths", "Physics"})) << "an empty list keeps the cache";

    LogCapture log;
    api.stop();
    EXPECT_EQ(run(service.fetchUserSubjects()), (QStringList{"Maths", "Physics"}));
    EXPECT_TRUE(log.has("[User Subjects Fetch Info]: "));
}

TEST_F(FocusServiceTest, AddingAndDeletingSubjects) {
    api.on("POST", "/user/subjects", Reply::json({{"ok", true}}));
    api.on("DELETE", "/user/subjects/*", Reply::empty());
    // A name of spaces only is refused before any request is made.
    EXPECT_FALSE(run(service.addUserSubject("   ")));
    EXPECT_TRUE(api.requests().isEmpty());

    EXPECT_TRUE(run(service.addUserSubject("  Maths ")));
    EXPECT_EQ(service.getCachedUserSubjects(), QStringList{"Maths"}) << "the first subject replaces the built-in list";
    // The name differs only in case, so the cached list keeps its first spelling, yet the server
    // is still asked, with the new spelling.
    EXPECT_TRUE(run(service.addUserSubject("maths")));
    EXPECT_EQ(service.getCachedUserSubjects(), QStringList{"Maths"});
    ASSERT_EQ(api.requests("POST", "/user/subjects").size(), 2);
    EXPECT_EQ(api.requests("POST", "/user/subjects")[1].json(), (Json{{"name", "maths"}}));

    run(service.addUserSubject("General Awareness"));
    // The cached subject is found regardless of case and outer spaces. The path uses the trimmed
    // name as the caller typed it, hence the lower-case form below.
    EXPECT_TRUE(run(service.deleteUserSubject(" general awareness ")));
    EXPECT_EQ(service.getCachedUserSubjects(), QStringList{"Maths"});
    ASSERT_EQ(api.requests("DELETE", "/user/subjects/general%20awareness").size(), 1);

    api.stop();
    LogCapture log;
    EXPECT_TRUE(run(service.deleteUserSubject("Maths")));
    EXPECT_TRUE(run(service.addUserSubject("Polity")));
    EXPECT_TRUE(log.has("[Delete Subject Offline Fallback]: "));
    EXPECT_TRUE(log.has("[Add Subject Offline Fallback]: "));
    const auto actions = outbox();
    // The deletion was called first and has to stay first in the queue, so the server would
    // receive the changes in the order they were made.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]["endpoint"], "/user/subjects/Maths");
    EXPECT_EQ(actions[0]["method"], "DELETE");
    EXPECT_EQ(actions[1]["endpoint"], "/user/subjects");
    EXPECT_EQ(actions[1]["payload"], (Json{{"name", "Polity"}}));
}

TEST_F(FocusServiceTest, WithoutAStoreNothingThrows) {
    // The fixture took its references before this reset, so the test fetches the service again and
    // leaves service and store alone from here on.
    Singletons::resetAll();
    LocalStorageService::setDirectoryOverride({});
    sandbox.useApi(api.baseUrl());
    FocusTimerService& bare = FocusTimerService::instance();
    api.stop();
    EXPECT_TRUE(bare.getCachedSessions().isEmpty());
    EXPECT_EQ(bare.getCachedUserSubjects(), FocusTimerService::builtInSubjects());
    // With no directory and no server the session still comes back under its local id, so a caller
    // can carry on with it.
    EXPECT_EQ(run(bare.logSession(session("s_70", "Maths", 60))).id, "s_70");
    EXPECT_TRUE(run(bare.clearAllSessions()));
}

// A long stored list is read on the thread pool ahead of its first use. What
// a later read gives is what reading the store then gives: the records, the
// unreadable ones reported once, and never an older list than the one stored.
TEST_F(FocusServiceTest, ALongCacheReadAheadGivesWhatTheStoreHolds) {
    Json list = Json::array();
    // Each record ends an hour before the one before it, so the list is already newest first and
    // no two are close enough to count as duplicates.
    for (int i = 0; i < 600; ++i) {
        list.push_back(session(QStringLiteral("srv_%1").arg(i), i % 2 ? "English" : "Polity", 600 + i,
                               -qint64(i) * 3'600'000)
                           .toJson());
    }
    // A duration given as text cannot be read, and it produces one log line per reading. Counting
    // those lines shows how often the list was really parsed.
    list.push_back(Json::parse(R"({"id":"srv_bad","duration":"1e300"})"));
    store.saveEntityList(FocusTimerService::kSessionsKey, list);
    LogCapture log;

    service.readCacheAhead();
    // The reading runs on another thread, so the test waits for its log line; reading earlier
    // would not show that the prepared result is used.
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.count("[Study Cache Read Info]") == 1; }))
        << "the unreadable record, reported by the reading ahead";
    const auto read = service.getCachedSessions();
    ASSERT_EQ(read.size(), 600);
    EXPECT_EQ(read.first().id, "srv_0");
    EXPECT_EQ(read.last().id, "srv_599");
    EXPECT_EQ(log.count("[Study Cache Read Info]"), 1) << "taken as read ahead, not read again";

    // A list stored while an older one is read ahead is what the next read
    // gives; the older one's reading is dropped without a word.
    log.clear();
    // Dropping the first two makes srv_2 the first element. The unreadable record stays in this
    // list, so a reading of it that was not dropped would show up in the log.
    list.erase(list.begin());
    list.erase(list.begin());
    store.saveEntityList(FocusTimerService::kSessionsKey, list);
    service.readCacheAhead();
    Json shorter = Json::array({list[0]});
    // The shorter list is stored right after the reading ahead starts, which makes that reading
    // out of date. It has no unreadable record, so the log must stay empty.
    store.saveEntityList(FocusTimerService::kSessionsKey, shorter);
    ASSERT_TRUE(testsupport::waitForIdle());  // the older reading is over and its answer taken
    EXPECT_EQ(log.count("[Study Cache Read Info]"), 0);
    EXPECT_EQ(cachedIds(), QStringList{"srv_2"});
}

}  // namespace
