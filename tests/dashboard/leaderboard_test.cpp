// The leaderboard: reading entries, the duration text, the reply shapes, the
// caches and their fallback chain.
#include "dashboard/domain/leaderboard_service.h"
#include "dashboard_fixture.h"

using namespace dashtest;
using testsupport::Reply;
using testsupport::run;

namespace {

// Checks how leaderboard JSON becomes LeaderboardUser and LeaderboardResult values, and what the
// service returns when a reply cannot be used. The LeaderboardUser tests are pure: JSON or plain
// fields go in, and fields, a duration text or a json::TypeError come out. The LeaderboardTest
// cases run fetchLeaderboard() to its end and then look at the result, the request sent, the log
// or the stored caches. In the cache tests the steps build on each other, because the singleton
// service and the store keep what earlier fetches wrote; moving a step changes which fallback
// answers.
Json rankEntry(const QString& id, const QString& name, qint64 seconds) {
    return Json{{"userId", id.toStdString()}, {"name", name.toStdString()}, {"totalStudySeconds", seconds}};
}

// The seconds rise with the place, 100 for S1 and 300 for S3, so a test that expects rank 3 for S3
// also shows that ranks come from the order sent and not from the study time.
Json entries(int n) {
    Json list = Json::array();
    for (int i = 1; i <= n; ++i) list.push_back(rankEntry(QStringLiteral("u%1").arg(i), QStringLiteral("S%1").arg(i), 100 * i));
    return list;
}

class LeaderboardTest : public DashboardTest {
protected:
    LeaderboardService& board() { return LeaderboardService::instance(); }
    QStringList names(const QList<LeaderboardUser>& users) {
        QStringList out;
        for (const auto& u : users) out << u.name;
        return out;
    }
};

}  // namespace

TEST(LeaderboardUser, ReadsNestedProfilesAndFallsBackFieldByField) {
    // The identity lies under "user" while the time stands beside it. From 2.5 hours the missing
    // units follow: 9000 seconds and 150 minutes. There is no rank in the JSON, so the third
    // argument, 4, is taken.
    const auto nested = LeaderboardUser::fromJson(parsed(R"({"user": {"_id": "me-1", "fullName": "Asha Rao"}, "hours": 2.5})"),
                                                  QStringLiteral("me-1"), 4);
    EXPECT_EQ(nested.userId, "me-1");
    EXPECT_TRUE(nested.isCurrentUser);
    EXPECT_EQ(nested.studySeconds, 9000);
    EXPECT_DOUBLE_EQ(nested.studyHours, 2.5);
    EXPECT_EQ(nested.studyMinutes, 150);
    EXPECT_EQ(nested.name, "Asha Rao");
    EXPECT_EQ(nested.rank, 4);
    EXPECT_EQ(nested.durationFormatted(), "2h 30m");

    const auto minutes = LeaderboardUser::fromJson(parsed(R"({"minutes": 90})"), std::nullopt);
    EXPECT_EQ(minutes.studySeconds, 5400);
    EXPECT_DOUBLE_EQ(minutes.studyHours, 1.5);
    EXPECT_EQ(minutes.studyMinutes, 90);
    EXPECT_EQ(minutes.durationFormatted(), "1h 30m");
    EXPECT_EQ(minutes.name, "Scholar 1");
    EXPECT_EQ(minutes.rank, 1);

    EXPECT_EQ(LeaderboardUser::fromJson(parsed(R"({"isMe": true})"), std::nullopt).name, "You");
    // Only a JSON boolean marks the own entry; the text "true" does not.
    EXPECT_FALSE(LeaderboardUser::fromJson(parsed(R"({"isMe": "true"})"), std::nullopt).isCurrentUser);

    // Most values here have a rival in the same entry, so the checks below fix which source wins.
    const auto full = LeaderboardUser::fromJson(
        parsed(R"({"student": {"id": "s2", "username": "ravi", "avatar": "https://x/a.png", "preparingExams": ["SSC CGL"],
                               "streak": 9, "badgesCount": 2},
                   "rank": 7.9, "position": 1, "currentStreak": 3, "badges": [1, 2, 3], "studyHours": 2.26,
                   "studyMinutes": 130, "totalSeconds": 8100})"),
        QStringLiteral("someone-else"), 2);
    EXPECT_EQ(full.userId, "s2");
    EXPECT_FALSE(full.isCurrentUser);
    EXPECT_EQ(full.name, "ravi");
    EXPECT_EQ(full.avatarUrl, "https://x/a.png");
    EXPECT_EQ(full.targetExam, "SSC CGL");
    // "rank" wins over "position" and over the place given as 2, and its fraction is cut off, not
    // rounded: 7.9 gives 7.
    EXPECT_EQ(full.rank, 7);
    // The entry's own currentStreak of 3 wins over the streak of 9 in the nested profile.
    EXPECT_EQ(full.streak, 3);
    // A list of badges counts by its length, here 3, before the profile's badgesCount of 2 is
    // considered.
    EXPECT_EQ(full.badgesCount, 3);
    // Hours are rounded to one decimal, while minutes and seconds are taken as sent. The three are
    // not brought into line: 8100 seconds would be 135 minutes, yet 130 stays.
    EXPECT_DOUBLE_EQ(full.studyHours, 2.3);
    EXPECT_EQ(full.studyMinutes, 130);
    EXPECT_EQ(full.studySeconds, 8100);

    // A text field of another kind reads as absent; a number field holding
    // anything but a number fails the read.
    const auto odd = LeaderboardUser::fromJson(parsed(R"({"id": ["x"], "name": {"first": "A"}, "badges": "many",
                                                          "badgesCount": 1e300})"),
                                               std::nullopt, 5);
    // An id that is a list gives an empty id, not a failure. The same read also has to survive a
    // badgesCount of 1e300, which is a number but far beyond the range of an int.
    EXPECT_EQ(odd.userId, "");
    EXPECT_EQ(odd.name, "Scholar 5");
    EXPECT_EQ(odd.rank, 5);
    EXPECT_EQ(odd.durationFormatted(), "0h 0m");
    // Each text spoils one numeric field only, so a failure message names the field that was let
    // through.
    for (const char* bad : {R"({"totalStudySeconds": "lots"})", R"({"minutes": "90"})", R"({"rank": "first"})",
                            R"({"streak": []})", R"({"hours": {"h": 2}})"}) {
        EXPECT_THROW(LeaderboardUser::fromJson(parsed(bad), std::nullopt, 5), json::TypeError) << bad;
    }

    // The stored form reads back the same.
    EXPECT_EQ(LeaderboardUser::fromJson(full.toJson(), std::nullopt), full);
    EXPECT_EQ(LeaderboardUser::fromJson(nested.toJson(), QStringLiteral("me-1")), nested);
}

TEST(LeaderboardUser, DurationText) {
    // The first positive unit decides, in the order seconds, minutes, hours: 61 minutes beat 9
    // hours and give "1h 1m". Below 300 seconds the odd seconds are shown, so 299 gives "4m 59s",
    // but from 300 on they are dropped and 310 gives "5m". From an hour on, the minutes are
    // written even when zero. Nothing positive at all gives "0h 0m".
    struct Case {
        int seconds;
        int minutes;
        double hours;
        const char* text;
    } cases[] = {
        {3700, 0, 0, "1h 1m"}, {3600, 0, 0, "1h 0m"}, {250, 0, 0, "4m 10s"}, {310, 0, 0, "5m"},
        {240, 0, 0, "4m"},     {45, 0, 0, "45s"},     {299, 0, 0, "4m 59s"}, {300, 0, 0, "5m"},
        {0, 0, 0, "0h 0m"},    {0, 61, 9, "1h 1m"},   {0, 0, 0.5, "30m"},    {-5, 0, 0, "0h 0m"},
    };
    for (const auto& c : cases) {
        LeaderboardUser u;
        u.studySeconds = c.seconds;
        u.studyMinutes = c.minutes;
        u.studyHours = c.hours;
        EXPECT_EQ(u.durationFormatted(), c.text) << c.seconds << " s, " << c.minutes << " min, " << c.hours << " h";
    }
    EXPECT_DOUBLE_EQ(oneDecimal(2.26), 2.3);
    EXPECT_DOUBLE_EQ(oneDecimal(1.04), 1.0);
}

TEST_F(LeaderboardTest, ReadsEveryReplyShape) {
    // Signing in as u2 makes the second listed entry the own one in the replies below.
    signIn("u2");
    api.on("GET", "/leaderboard",
           Reply::json({{"data", {{"rankings", entries(3)}, {"userRank", rankEntry("u2", "Own", 200)}, {"total", 120}}}}));
    LeaderboardResult r = run(board().fetchLeaderboard("THIS_MONTH"));
    EXPECT_EQ(names(r.users), QStringList({"S1", "S2", "S3"}));
    ASSERT_TRUE(r.currentUser);
    // The separate userRank entry wins over the listed S2, although both have the id u2.
    EXPECT_EQ(r.currentUser->name, "Own");
    EXPECT_TRUE(r.users[1].isCurrentUser);
    EXPECT_EQ(r.totalParticipants, 120);
    EXPECT_EQ(r.period, "THIS_MONTH");
    const auto request = api.requests("GET", "/leaderboard").value(0);
    // Without a second argument the limit sent is 50; the next fetch passes 3 and sends that.
    EXPECT_EQ(request.query, "period=THIS_MONTH&limit=50");

    api.on("GET", "/leaderboard",
           Reply::json({{"data", {{"leaderboard", entries(2)}, {"total", 120}}}, {"total", 200}}));
    r = run(board().fetchLeaderboard("THIS_WEEK", 3));
    EXPECT_EQ(r.totalParticipants, 200) << "the top-level total wins";
    EXPECT_EQ(r.currentUser->name, "S2") << "no own entry: the listed one";
    EXPECT_EQ(api.requests("GET", "/leaderboard").value(1).queryItem("limit"), "3");

    // A bare array has no total, so the number of participants is the length of the list.
    api.on("GET", "/leaderboard", Reply::json(entries(3)));
    r = run(board().fetchLeaderboard("TODAY"));
    EXPECT_EQ(r.users.size(), 3);
    EXPECT_EQ(r.users[2].rank, 3);
    EXPECT_EQ(r.totalParticipants, 3);

    // The text "x" is skipped but still uses up its place, so the empty object after it becomes
    // rank 3 and "Scholar 3", not 2.
    Json mixed = Json::array({Json{{"name", "First"}}, "x", Json::object()});
    api.on("GET", "/leaderboard", Reply::json({{"rankings", mixed}}));
    r = run(board().fetchLeaderboard("ALL_TIME"));
    ASSERT_EQ(r.users.size(), 2);
    EXPECT_EQ(r.users[1].rank, 3);
    EXPECT_EQ(r.users[1].name, "Scholar 3");
}

TEST_F(LeaderboardTest, CachesAndTheirFallbackChain) {
    api.on("GET", "/leaderboard", Reply::json({{"data", {{"rankings", entries(25)}}}}));
    run(board().fetchLeaderboard("THIS_WEEK"));
    // The period's cache keeps all 25 users, while the older list shared by all periods keeps only
    // 20. The difference in size shows below which of the two has answered.
    const Json periodCache = *store().getGenericJson(LeaderboardService::cacheKey("THIS_WEEK"));
    EXPECT_EQ(periodCache["users"].size(), 25u);
    EXPECT_TRUE(periodCache["exam"].is_null());
    EXPECT_EQ(store().getEntityList(LeaderboardService::kLegacyCacheKey).size(), 20u);
    EXPECT_EQ(LeaderboardService::cacheKey("THIS_WEEK"), "vlr_cached_leaderboard_THIS_WEEK_ALL");

    // A never fetched period shows this week's ranking, as this week's.
    auto cached = board().getCachedLeaderboard("TODAY");
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->period, "THIS_WEEK");
    EXPECT_EQ(cached->users.size(), 25);

    // An empty reply is a success that leaves the caches alone.
    api.on("GET", "/leaderboard", Reply::json({{"data", {{"rankings", Json::array()}}}}));
    auto r = run(board().fetchLeaderboard("THIS_WEEK"));
    EXPECT_TRUE(r.users.isEmpty());
    // The own entry is filled in even when the reply lists nobody.
    EXPECT_TRUE(r.currentUser);
    EXPECT_EQ(store().getGenericJson(LeaderboardService::cacheKey("THIS_WEEK"))->at("users").size(), 25u);

    // A failure gives the fallback read before the request.
    api.on("GET", "/leaderboard", Reply::json({{"message", "down"}}, 500));
    // The error does not reach the caller: the month has no cache of its own, so the result is
    // this week's ranking under its own period, and a log line is the only trace of the failure.
    r = run(board().fetchLeaderboard("THIS_MONTH"));
    EXPECT_EQ(r.users.size(), 25);
    EXPECT_EQ(r.period, "THIS_WEEK");
    EXPECT_TRUE(log.has("[Leaderboard Fetch Info]: "));

    // Only the last list: it is shown under the period asked.
    store().prefs().remove(LeaderboardService::cacheKey("THIS_WEEK"));
    cached = board().getCachedLeaderboard("TODAY");
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->period, "TODAY");
    EXPECT_EQ(cached->users.size(), 20);
    // The older list has no total stored with it, so its length of 20 is used.
    EXPECT_EQ(cached->totalParticipants, 20);
    ASSERT_TRUE(cached->currentUser);
    // Nobody is signed in and no listed user has the id "me", so this own entry was made up for
    // the result.
    EXPECT_EQ(cached->currentUser->userId, "me");

    // A damaged period cache is logged and passed over.
    store().saveEntityList(LeaderboardService::cacheKey("TODAY"), Json{{"users", "broken"}});
    cached = board().getCachedLeaderboard("TODAY");
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->users.size(), 20);
    EXPECT_TRUE(log.has("[Leaderboard] Cache parse error: "));

    store().prefs().remove(LeaderboardService::kLegacyCacheKey);
    store().prefs().remove(LeaderboardService::cacheKey("TODAY"));
    // With each source gone there is no value at all, rather than an empty ranking.
    EXPECT_FALSE(board().getCachedLeaderboard("TODAY"));
}

TEST_F(LeaderboardTest, OfflineWithoutCachesTheOwnEntryCarriesTodaysMinutes) {
    // With the server stopped and nothing cached, the own entry has to be built from local data
    // alone.
    api.stop();
    // The stored summary counts because its day is today: 5400 seconds give the 90 minutes and 1.5
    // hours expected below.
    store().saveEntityList(DashboardService::kStoreSessionsKey,
                           Json::array({{{"totalSeconds", 5400}, {"day", todayKey().toStdString()}}}));
    LeaderboardResult r = run(board().fetchLeaderboard("ALL_TIME"));
    EXPECT_TRUE(r.users.isEmpty());
    EXPECT_EQ(r.totalParticipants, 0);
    ASSERT_TRUE(r.currentUser);
    EXPECT_EQ(r.currentUser->userId, "me");
    EXPECT_EQ(r.currentUser->name, "Aspirant");
    EXPECT_EQ(r.currentUser->studyMinutes, 90);
    EXPECT_DOUBLE_EQ(r.currentUser->studyHours, 1.5);
    EXPECT_EQ(r.currentUser->targetExam, "UPSC");
    // Rank 0 marks an entry without a place in the ranking.
    EXPECT_EQ(r.currentUser->rank, 0);
    EXPECT_EQ(r.currentUser->streak, 1);

    // Yesterday's summary says nothing about today.
    store().saveEntityList(DashboardService::kStoreSessionsKey,
                           Json::array({{{"todayMinutes", 300}, {"day", "2026-01-06"}}}));
    r = run(board().fetchLeaderboard("ALL_TIME"));
    EXPECT_EQ(r.currentUser->studyMinutes, 0);
}

TEST_F(LeaderboardTest, AWronglyTypedReplyGivesTheCachedRanking) {
    signIn("u2");
    // A good reply first fills the cache with three users. The bad replies hold one or two, so a
    // reply accepted in part would show in the names.
    api.on("GET", "/leaderboard", Reply::json({{"data", {{"rankings", entries(3)}, {"total", 3}}}}));
    (void)run(board().fetchLeaderboard("THIS_WEEK"));
    const QStringList cached = {"S1", "S2", "S3"};
    // The faults sit in different places: a text for an entry's minutes, a text and then a
    // fraction for the total, and a list for totalCount in the flat shape. Any one of them rejects
    // the whole reply, even when its entries are good.
    const std::vector<Json> replies = {
        {{"data", {{"rankings", Json::array({{{"name", "Odd"}, {"minutes", "90"}}})}}}},
        {{"data", {{"rankings", entries(2)}, {"total", "2"}}}},
        {{"data", {{"rankings", entries(2)}, {"total", 2.5}}}},
        {{"rankings", entries(2)}, {"totalCount", Json::array()}},
    };
    for (const Json& reply : replies) {
        api.on("GET", "/leaderboard", Reply::json(reply));
        // The log keeps growing over the loop, so the count is taken before each fetch to prove
        // exactly one new line per bad reply.
        const int failures = log.count("[Leaderboard Fetch Info]: ");
        const LeaderboardResult r = run(board().fetchLeaderboard("THIS_WEEK"));
        EXPECT_EQ(names(r.users), cached) << reply.dump();
        EXPECT_EQ(log.count("[Leaderboard Fetch Info]: "), failures + 1) << reply.dump();
        EXPECT_EQ(names(board().getCachedLeaderboard("THIS_WEEK")->users), cached) << "nothing is written";
    }
}
