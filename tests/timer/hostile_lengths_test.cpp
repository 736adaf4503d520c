// Session records, the day's totals and queued sessions read from hostile
// numbers: a length beyond what any session can last, or a count beyond an
// int, reads as absent, so no minutes × 60, points or sum made from it
// overflows.
#include "core/data_owner.h"
#include "core/local_storage_service.h"
#include "core/service_fixture.h"
#include "core/sync_action.h"
#include "support/api_fixture.h"
#include "support/sandbox.h"
#include "timer/domain/focus_timer_service.h"
#include "timer/domain/study_session_model.h"

#include <climits>
#include <limits>
#include <gtest/gtest.h>

namespace {

// Puts extreme numbers through three routes: the two JSON parsers, the cached day's summary and
// the sync queue. The parser tests run tables that pair a JSON text with the fields expected back.
// The cached-day test stores a list under the service's own key and lets the service total it. The
// queue test enqueues an action, runs a sync and counts the requests that reached the fake API.
// Text given to this helper must be valid JSON, since the parse result is dereferenced directly.
Json read(const char* text) { return *json::parse(std::string_view(text)); }

}  // namespace

TEST(HostileLengths, ASessionLengthBeyondTheCapReadsAsAbsent) {
    testsupport::FakeClockScope time;
    // The tables spell the cap out as literals, 2,678,400 s or 44,640 min × 60, so a changed cap
    // stops the test here instead of failing row after row.
    ASSERT_EQ(kMaxSessionSeconds, 2'678'400);
    struct Case {
        const char* json;
        int seconds, minutes, effective, xp, distractions;
    };
    // A rejected field counts as missing, so the next candidate is used: durationSeconds 1e300
    // gives way to duration 1500, which makes 25 minutes. Fractions are dropped before the
    // comparison, so 2678400.9 still reads as the cap while 2678401 reads as 0. Points that are
    // missing or out of range become two for each minute, here 50, but a plain 7 is kept.
    const Case cases[] = {
        {R"({"duration":2000000000})", 0, 0, 0, 0, 0},
        {R"({"durationMinutes":40000000})", 0, 0, 0, 0, 0},
        {R"({"durationMinutes":1e19})", 0, 0, 0, 0, 0},
        {R"({"actualDurationMinutes":-1e300,"durationMinutes":1e300})", 0, 0, 0, 0, 0},
        {R"({"durationSeconds":1e300,"duration":1500})", 1500, 25, 1500, 50, 0},
        {R"({"duration":1e19,"durationMinutes":30})", 1800, 30, 1800, 60, 0},
        {R"({"duration":2678400})", 2678400, 44640, 2678400, 89280, 0},
        {R"({"duration":2678400.9})", 2678400, 44640, 2678400, 89280, 0},
        {R"({"duration":2678401})", 0, 0, 0, 0, 0},
        {R"({"durationMinutes":44640})", 2678400, 44640, 2678400, 89280, 0},
        {R"({"durationMinutes":44641})", 0, 0, 0, 0, 0},
        {R"({"startTime":"0001-01-01T00:00:00Z","endTime":"9999-12-31T23:59:59Z"})", 0, 0, 0, 0, 0},
        {R"({"durationMinutes":25,"xpEarned":1e19,"distractions":1e19})", 1500, 25, 1500, 50, 0},
        {R"({"durationMinutes":25,"xpEarned":-3e9,"distractions":-3e9})", 1500, 25, 1500, 50, 0},
        {R"({"durationMinutes":25,"xpEarned":7,"distractions":2})", 1500, 25, 1500, 7, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto m = StudySessionModel::fromJson(read(c.json));
        EXPECT_EQ(m.durationSeconds, c.seconds);
        EXPECT_EQ(m.durationMinutes, c.minutes);
        EXPECT_EQ(m.effectiveSeconds(), c.effective);
        EXPECT_EQ(m.xpEarned, c.xp);
        EXPECT_EQ(m.distractions, c.distractions);
        // The written form reads back the same.
        EXPECT_EQ(StudySessionModel::fromJson(m.toJson()).effectiveSeconds(), c.effective);
    }
    // Text where a number must be still fails the whole read.
    EXPECT_THROW(StudySessionModel::fromJson(read(R"({"duration":"1e300"})")), json::TypeError);

    // Minutes set by hand never overflow into the seconds.
    StudySessionModel m;
    // durationSeconds is left at its default, so effectiveSeconds() has to work from the minutes.
    // 2,147,483,647 × 60 does not fit an int, and the result is held at the cap, with the sign
    // kept for the negative case.
    m.durationMinutes = INT_MAX;
    EXPECT_EQ(m.effectiveSeconds(), kMaxSessionSeconds);
    m.durationMinutes = INT_MIN;
    EXPECT_EQ(m.effectiveSeconds(), -kMaxSessionSeconds);
    // The argument is 64 bits wide: its largest value divided by 60 is still about 1.5e17, so the
    // result has to be clamped to the int range, not cast.
    EXPECT_EQ(roundedMinutes(std::numeric_limits<qint64>::max()), INT_MAX);
    EXPECT_EQ(roundedMinutes(std::numeric_limits<qint64>::min()), INT_MIN);
}

TEST(HostileLengths, TheDaysTotalsReadOutOfRangeValuesAsAbsent) {
    struct Case {
        const char* json;
        int seconds, minutes, count, streak, xp;
    };
    // The session count is looked for in totalSessions, sessionCount and count, then as the length
    // of the sessions array. 2147483648 is one more than INT_MAX, so that row goes on to count and
    // gives 3. A streak that is missing or out of range reads as 1, not 0, and points fall back to
    // two a minute: 120 s is 2 minutes and 4 points.
    const Case cases[] = {
        {R"({"todayMinutes":2000000000})", 0, 0, 0, 1, 0},
        {R"({"todayMinutes":-2000000000})", 0, 0, 0, 1, 0},
        {R"({"duration":2000000000})", 0, 0, 0, 1, 0},
        {R"({"todaySeconds":1e19,"totalSeconds":120})", 120, 2, 0, 1, 4},
        {R"({"todaySeconds":1e19,"totalSeconds":1e300,"todayMinutes":30})", 1800, 30, 0, 1, 60},
        {R"({"todayMinutes":44640})", 2678400, 44640, 0, 1, 89280},
        {R"({"currentStreak":1e19})", 0, 0, 0, 1, 0},
        {R"({"currentStreak":1e19,"streak":4})", 0, 0, 0, 4, 0},
        {R"({"totalSessions":1e19,"sessionCount":2147483648,"count":3})", 0, 0, 3, 1, 0},
        {R"({"count":1e19,"sessions":[{},{}]})", 0, 0, 2, 1, 0},
        {R"({"todayMinutes":30,"xpEarned":1e19})", 1800, 30, 0, 1, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto s = TodaySessionSummaryModel::fromJson(read(c.json));
        EXPECT_EQ(s.todaySeconds, c.seconds);
        EXPECT_EQ(s.todayMinutes, c.minutes);
        EXPECT_EQ(s.sessionCount, c.count);
        EXPECT_EQ(s.currentStreak, c.streak);
        EXPECT_EQ(s.xpEarned, c.xp);
    }
    const auto s = TodaySessionSummaryModel::fromJson(
        read(R"({"subjectDistribution":{"Maths":1e19,"GK":20,"Polity":-1e300,"Art":44641}})"));
    // A subject with a bad value is dropped from the map, not kept with 0 minutes. Art, at 44,641,
    // is just one minute over the cap and goes too.
    EXPECT_EQ(s.subjectDistribution, (QMap<QString, int>{{"GK", 20}}));
}

TEST(HostileLengths, ADayOfCachedSessionsAtTheCapSumsWithoutOverflow) {
    testsupport::ApiFixture api;
    testsupport::AppSandbox sandbox;
    testsupport::FakeClockScope time{
        QDateTime(QDate(2026, 1, 5), QTime(10, 30, 10), Qt::LocalTime).toMSecsSinceEpoch()};
    sandbox.useApi(api.baseUrl());
    // 1,000 sessions of the longest length, all completed today: far more
    // than an int of seconds together.
    Json list = Json::array();
    for (int i = 0; i < 1000; ++i) {
        StudySessionModel m;
        m.id = QStringLiteral("s%1").arg(i);
        m.durationSeconds = static_cast<int>(kMaxSessionSeconds);
        m.durationMinutes = static_cast<int>(kMaxSessionMinutes);
        // The last session lies 999 × 30 s = 8 h 19 min 30 s before 10:30:10, so at 02:10:40 on
        // the same local date. A longer step or an earlier clock would push some into yesterday
        // and lower the count.
        m.completedAt = QDateTime::fromMSecsSinceEpoch(time.clock.nowMs() - qint64(i) * 30'000);  // all this morning
        m.createdAt = m.completedAt;
        m.type = QStringLiteral("STOPWATCH");
        m.subject = QStringLiteral("Subject %1").arg(i);  // nothing merges as a duplicate
        list.push_back(m.toJson());
    }
    LocalStorageService::instance().saveEntityList(FocusTimerService::kSessionsKey, list);
    const auto summary = FocusTimerService::instance().getCachedTodaySummary();
    EXPECT_EQ(summary.sessionCount, 1000);
    // The plain sum would be 2,678,400,000 s, more than INT_MAX at 2,147,483,647. The total stops
    // at the cap while the count still shows all 1,000 sessions.
    EXPECT_EQ(summary.todaySeconds, kMaxSessionSeconds);
    EXPECT_EQ(summary.todayMinutes, kMaxSessionMinutes);
    // The points match the capped minutes, 2 × 44,640 = 89,280, not the sum of what the thousand
    // sessions would earn one by one.
    EXPECT_EQ(summary.xpEarned, 2 * kMaxSessionMinutes);
}

// A queued session whose stored length is out of range is sent as it is, and
// no completion with a made-up length follows.
using HostileQueuedSession = coretest::ServiceTest;

TEST_F(HostileQueuedSession, WithAnOutOfRangeLengthIsCreatedWithoutACompletion) {
    signIn("u1");
    api.on("POST", "/study-sessions", testsupport::Reply::json({{"data", {{"id", "ss1"}}}}));
    api.on("PATCH", "/study-sessions/*/complete", testsupport::Reply::json({{"ok", true}}));
    // The third value carries its own quotes and so becomes a JSON string. The last is 2^64 − 1,
    // the largest unsigned 64-bit integer, which no signed type of that width can hold.
    for (const std::string duration : {"1e300", "-1e300", "\"1e300\"", "18446744073709551615"}) {
        SCOPED_TRACE(duration);
        // Requests from the previous value are forgotten, so the counts below belong to this pass
        // alone.
        api.clearRequests();
        SyncAction a;
        a.id = "session-" + QString::fromStdString(duration);
        a.endpoint = "/study-sessions";
        a.method = "POST";
        a.payload = *json::parse(std::string_view(R"({"subject":"GK","duration":)" + duration + "}"));
        a.createdAt = QDateTime::currentDateTime();
        // signIn() has to come first, so that the action belongs to the account that is current
        // when the sync runs.
        a.ownerId = DataOwner::current();
        store().enqueueAction(a);
        testsupport::run(sync().syncNow());
        drain();
        EXPECT_EQ(api.count("POST", "/study-sessions"), 1);
        // ss1 is the id the POST reply hands out, so a completion for the new session would show
        // up under this path.
        EXPECT_EQ(api.count("PATCH", "/study-sessions/ss1/complete"), 0);
        EXPECT_TRUE(store().getOutbox().empty());
    }
}
