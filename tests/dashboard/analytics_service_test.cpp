// The analytics service against the API fixture: the five reads of a fetch
// and how they merge with the stored record, what is stored and when, the
// subjects of one period, and the trend series with its cache.

#include "analytics_support.h"
#include "core/api_client.h"
#include "core/local_storage_service.h"
#include "dashboard/domain/analytics_service.h"
#include "support/api_fixture.h"
#include "support/log_capture.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace analyticstest;
using testsupport::ApiFixture;
using testsupport::Reply;
using testsupport::run;

namespace {


// Checks how the analytics service builds one record from five reads, falling back part by part on
// the stored record. A scripted API answers the reads, and the tests look at three results: the
// returned record, the stored JSON and the log. A read that is refused or unreachable leaves its
// part to the cache, while a value of the wrong type fails the whole fetch and leaves the store
// untouched. Subjects of one period and trend series have their own calls, with their own
// fallbacks. Tests that script a single path call refuseAll first, so the remaining reads are
// known to fail.
class AnalyticsServiceTest : public ::testing::Test {
protected:
    ApiFixture api;
    testsupport::AppSandbox sandbox;
    // A fixed Wednesday morning, 4 March 2026. The cached Monday, 2 March, lies in the same week,
    // and the heatmap read is expected to ask for the year 2026.
    testsupport::FakeClockScope time{QDateTime(QDate(2026, 3, 4), QTime(10, 0)).toMSecsSinceEpoch()};
    testsupport::LogCapture log;
    // Members are initialised in the order they are declared, so the singletons are first fetched
    // here after the sandbox and the clock are in place.
    AnalyticsService& service = AnalyticsService::instance();
    LocalStorageService& store = LocalStorageService::instance();

    void SetUp() override { sandbox.useApi(api.baseUrl()); }
    void TearDown() override { testsupport::waitForReplies(); }

    // Every analytics read answers 500 unless a test scripts it.
    void refuseAll() {
        for (const QString& path : {kWeekly, kSubjects, kStreak, kHeatmap, kTrends})
            api.on("GET", path, Reply::json({{"message", "down"}}, 500));
    }
    // The subjects reply of each period.
    void subjects(const Json& week, const Json& month) {
        // The two replies are captured by value because the handler runs later, when the caller's
        // temporaries are gone. A request for a period other than "month" gets the week's reply.
        api.on("GET", kSubjects, [week, month](const testsupport::RecordedRequest& r) {
            return Reply::json(r.queryItem("period") == QLatin1String("month") ? month : week);
        });
    }
    // Stores the record in the service's own form, a list with one element, so a fetch reads it as
    // its earlier result.
    void cache(const AnalyticsData& record) {
        store.saveEntityList(AnalyticsService::kCacheKey, Json::array({record.toJson()}));
    }
    Json stored(const QString& key = QString::fromLatin1(AnalyticsService::kCacheKey)) const {
        return store.getEntityList(key);
    }
    // Asks for the key itself, which tells a record that was never written from a stored list that
    // is empty.
    bool hasStored(const QString& key = QString::fromLatin1(AnalyticsService::kCacheKey)) const {
        return store.prefs().containsKey(key);
    }

    // Nearly every field has a value that differs from the default and from the scripted replies,
    // so a test can tell whether a field was kept, reset or replaced. The hours match the seconds:
    // 9000 is 2.5 hours and 18000 is 5. The month's subjects differ from the week's to show which
    // list was used.
    static AnalyticsData cachedRecord() {
        AnalyticsData a;
        WeeklyDay d;
        d.date = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
        d.dayName = "Monday";
        d.totalStudySeconds = 9000;
        a.weekly = {d};
        a.weeklyTotalSeconds = 9000;
        a.weeklyActiveDays = 3;
        a.bestDayName = "Monday";
        a.bestDayHours = 2.5;
        a.subjects = {SubjectSlice{"Cached", 9000, 2.5, 100, 3}};
        a.weeklySubjects = a.subjects;
        a.monthlySubjects = {SubjectSlice{"Cached month", 18000, 5, 100, 6}};
        a.currentStreak = 6;
        a.totalActiveDays = 40;
        a.heatmap = {{"2026-03-02", 2.5}};
        a.yearTotalHours = 50;
        a.yearActiveDays = 20;
        return a;
    }
};

TEST_F(AnalyticsServiceTest, WithNoCacheAndNoServerAFetchGivesAnEmptyRecordAndStoresNothing) {
    api.stop();
    const std::optional<AnalyticsData> result = run(service.fetch());
    // An unreachable server is not a failed fetch: the optional holds a value, here a record of
    // defaults. Since no read was answered, it is not written to the store.
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, AnalyticsData{});
    EXPECT_FALSE(hasStored());
    for (const char* path : {"/analytics/weekly", "/analytics/subjects", "/analytics/streak", "/analytics/heatmap"})
        EXPECT_TRUE(log.has(QStringLiteral("[Analytics %1 offline/failed]: ").arg(path))) << path << log.all().toStdString();
    // The subjects are read twice, once for the week and once for the month, so their failure is
    // logged twice.
    EXPECT_EQ(log.count("[Analytics /analytics/subjects offline/failed]: "), 2);
}

TEST_F(AnalyticsServiceTest, TheFiveReadsRunTogetherWithTheirQueries) {
    // Every read is held: all five are under way before any is answered.
    for (const QString& path : {kWeekly, kSubjects, kStreak, kHeatmap}) api.on("GET", path, Reply::held());
    cache(cachedRecord());
    // The task is kept and not waited for yet, so the test can look at the requests while the
    // fetch is under way.
    auto task = service.fetch();
    ASSERT_TRUE(api.waitForRequests(5));
    // Four paths make five held reads, since subjects is asked twice. If the service waited for
    // one reply before sending the next request, the count would stop at one.
    EXPECT_TRUE(testsupport::waitUntil([&] {
        return api.heldCount("GET", kWeekly) + api.heldCount("GET", kSubjects) + api.heldCount("GET", kStreak) +
                   api.heldCount("GET", kHeatmap) ==
               5;
    }));
    QStringList periods;
    for (const auto& r : api.requests("GET", kSubjects)) periods << r.queryItem("period");
    // The order matters for the releases below: the first held subjects request is the week's, the
    // second the month's.
    EXPECT_EQ(periods, (QStringList{"week", "month"}));
    EXPECT_EQ(api.requests("GET", kHeatmap).front().queryItem("year"), "2026");

    // Answered in reverse order: each part still lands in its place.
    EXPECT_TRUE(api.release("GET", kHeatmap, Reply::json({{"totalHours", 7.5}})));
    EXPECT_TRUE(api.release("GET", kStreak, Reply::json({{"currentStreak", 8}})));
    EXPECT_TRUE(api.release("GET", kSubjects, Reply::json({{"breakdown", {{{"name", "Polity"}}}}})));
    EXPECT_TRUE(api.release("GET", kSubjects, Reply::json({{"message", "down"}}, 503)));
    EXPECT_TRUE(api.release("GET", kWeekly, Reply::json({{"message", "down"}}, 500)));
    const std::optional<AnalyticsData> result = run(std::move(task));
    ASSERT_TRUE(result);
    // Each part falls back by itself. The week's days and the month's subjects come from the cache
    // because their reads were refused. The heatmap's days also stay, since its reply gives only a
    // total.
    AnalyticsData expected = cachedRecord();
    expected.yearTotalHours = 7.5;
    expected.currentStreak = 8;
    // A subject with nothing but a name gets zero for its numbers.
    expected.weeklySubjects = {SubjectSlice{"Polity", 0, 0, 0, 0}};
    // The general subject list follows the week as long as the week has subjects.
    expected.subjects = expected.weeklySubjects;
    EXPECT_EQ(*result, expected);
    EXPECT_EQ(stored(), Json::array({expected.toJson()}));
}

TEST_F(AnalyticsServiceTest, WeeklyTotalsResetWhenAbsentWhileTheStreakAndYearTotalsKeepTheCache) {
    refuseAll();
    cache(cachedRecord());
    // One day of study but no "totalSeconds" or "activeDays", the case in which the weekly totals
    // fall to zero.
    api.on("GET", kWeekly, Reply::json({{"days", {{{"date", "2026-03-03"}, {"dayName", "Tuesday"}, {"totalStudySeconds", 1800}}}}}));
    // The reply holds neither of the two streak fields checked below, so the cached 6 and 40 must
    // survive an answered read.
    api.on("GET", kStreak, Reply::json({{"longestStreak", 9}}));
    // A list that is present but empty replaces the cached days, while the missing year totals
    // keep their cached values.
    api.on("GET", kHeatmap, Reply::json({{"heatmap", Json::array()}}));
    const AnalyticsData result = *run(service.fetch());

    EXPECT_EQ(result.weekly.size(), 1);
    EXPECT_EQ(result.weekly[0].day(), QDate(2026, 3, 3));
    // The total is taken from the reply and not added up from the days: the day has 1800 seconds,
    // yet the total is 0.
    EXPECT_EQ(result.weeklyTotalSeconds, 0);
    EXPECT_EQ(result.weeklyActiveDays, 0);
    // No "bestDay" in the reply: the cached best day stays.
    EXPECT_EQ(result.bestDayName, "Monday");
    EXPECT_EQ(result.currentStreak, 6);
    EXPECT_EQ(result.totalActiveDays, 40);
    EXPECT_TRUE(result.heatmap.isEmpty());
    EXPECT_EQ(result.yearTotalHours, 50);
    EXPECT_EQ(result.yearActiveDays, 20);
    // The refused subjects keep the cached ones.
    EXPECT_EQ(result.subjects, cachedRecord().subjects);
    EXPECT_EQ(result.monthlySubjects, cachedRecord().monthlySubjects);
    EXPECT_EQ(stored(), Json::array({result.toJson()}));
}

TEST_F(AnalyticsServiceTest, EachPartComesFromItsReply) {
    cache(cachedRecord());
    // The text among the days is skipped, so three entries give two days. The fractional total of
    // 5400.7 is cut to 5400, and the best day's 5400 seconds become 1.5 hours.
    api.on("GET", kWeekly,
           Reply::json({{"days",
                         {{{"date", "2026-03-02"}, {"dayName", "Monday"}, {"totalStudySeconds", 0}, {"totalSessions", 0}},
                          "not a day",
                          {{"date", "2026-03-04"}, {"dayName", "Wednesday"}, {"totalStudySeconds", 5400}, {"totalSessions", 2}}}},
                        {"totalSeconds", 5400.7},
                        {"activeDays", 1},
                        {"bestDay", {{"dayName", "Wednesday"}, {"totalStudySeconds", 5400}}}}));
    // The week answers with an empty list, not an error, so it stays empty in the record and only
    // the general list turns to the month.
    subjects({{"breakdown", Json::array()}},
             {{"breakdown",
               {{{"name", "Maths"}, {"seconds", 7200}, {"hours", 2}, {"percentage", 66.7}, {"sessions", 2}},
                {{"name", "English"}, {"seconds", 3600}, {"hours", 1}, {"percentage", 33.3}, {"sessions", 1}}}}});
    api.on("GET", kStreak, Reply::json({{"currentStreak", 3}, {"totalActiveDays", 12}}));
    // Five entries leave two days: the number 42 and the entry without a date are dropped, and 2
    // March appears twice, with 1.5 replacing 1.25.
    api.on("GET", kHeatmap,
           Reply::json({{"heatmap",
                         {{{"date", "2026-03-02"}, {"hours", 1.25}},
                          {{"hours", 9}},
                          {{"date", "2026-03-03"}},
                          {{"date", "2026-03-02"}, {"hours", 1.5}},
                          42}},
                        {"totalHours", 12.5},
                        {"activeDays", 2}}));
    const AnalyticsData r = *run(service.fetch());

    ASSERT_EQ(r.weekly.size(), 2);
    EXPECT_EQ(r.weekly[1].dayName, "Wednesday");
    EXPECT_EQ(r.weekly[1].totalSessions, 2);
    EXPECT_EQ(r.weeklyTotalSeconds, 5400);
    EXPECT_EQ(r.weeklyActiveDays, 1);
    EXPECT_EQ(r.bestDayName, "Wednesday");
    EXPECT_DOUBLE_EQ(r.bestDayHours, 1.5);
    // An empty week: the month's two subjects are shown.
    EXPECT_TRUE(r.weeklySubjects.isEmpty());
    ASSERT_EQ(r.monthlySubjects.size(), 2);
    EXPECT_EQ(r.subjects, r.monthlySubjects);
    EXPECT_EQ(r.subjects[1].name, "English");
    EXPECT_EQ(r.currentStreak, 3);
    EXPECT_EQ(r.totalActiveDays, 12);
    // A day without a date is skipped, one without hours is 0, a later one wins.
    EXPECT_EQ(r.heatmap, (QMap<QString, double>{{"2026-03-02", 1.5}, {"2026-03-03", 0.0}}));
    EXPECT_EQ(r.yearTotalHours, 12.5);
    EXPECT_EQ(r.yearActiveDays, 2);
    EXPECT_EQ(stored(), Json::array({r.toJson()}));
    EXPECT_EQ(service.getCached(), r);
}

TEST_F(AnalyticsServiceTest, AWeekWithoutABestDayClearsLastWeeksBestDay) {
    refuseAll();
    cache(cachedRecord());
    // A "bestDay" that is null says there is none and clears the cached Monday and its 2.5 hours.
    // A reply without that key would have kept them.
    api.on("GET", kWeekly, Reply::json({{"days", Json::array()}, {"totalSeconds", 0}, {"activeDays", 0}, {"bestDay", nullptr}}));
    const AnalyticsData r = *run(service.fetch());
    EXPECT_EQ(r.bestDayName, "");
    EXPECT_EQ(r.bestDayHours, 0);
    EXPECT_TRUE(r.weekly.isEmpty());
}

TEST_F(AnalyticsServiceTest, AWronglyTypedValueFailsTheFetchAndStoresNothing) {
    struct Case {
        const char* what;
        QString path;
        Json reply;
    };
    // Each reply arrives with a success status and has one value of the wrong type, either at the
    // top level or inside a list entry. Text that looks like a number, such as "5" for the streak,
    // is not converted.
    const std::vector<Case> cases = {
        {"text for the week's seconds", kWeekly, Json{{"totalSeconds", "lots"}}},
        {"text for a day's seconds", kWeekly, Json{{"days", {{{"date", "2026-03-02"}, {"totalStudySeconds", "1h"}}}}}},
        {"text for the streak", kStreak, Json{{"currentStreak", "5"}}},
        {"text for a day's hours", kHeatmap, Json{{"heatmap", {{{"date", "2026-03-02"}, {"hours", "2"}}}}}},
        {"a list for the year's total", kHeatmap, Json{{"totalHours", Json::array()}}},
        {"a number for a subject's name", kSubjects, Json{{"breakdown", {{{"name", 5}}}}}},
    };
    for (const Case& c : cases) {
        for (const bool withCache : {false, true}) {
            // Six cases, each without and with a cache, make twelve runs. Clearing the store and
            // the log keeps one run's record or message from deciding the next.
            store.prefs().clear();
            log.clear();
            if (withCache) cache(cachedRecord());
            // The refusals come first because the handler set next takes the place of the one for
            // its path.
            refuseAll();
            api.on("GET", c.path, Reply::json(c.reply));
            // No value comes back even with a cache present. This is the difference from a refused
            // read, which falls back on the cached part and still gives a record.
            EXPECT_FALSE(run(service.fetch())) << c.what;
            if (withCache) EXPECT_EQ(stored(), Json::array({cachedRecord().toJson()})) << c.what;
            else EXPECT_FALSE(hasStored()) << c.what;
            EXPECT_TRUE(log.has("[Analytics Fetch Error]: ")) << c.what;
        }
    }
}

TEST_F(AnalyticsServiceTest, AStoredRecordThatCannotBeReadCountsAsNone) {
    // Three ways to be unreadable: a field of the wrong type, text that is not JSON, and a number
    // where the list of days belongs.
    for (const QString& text : {QStringLiteral("[{\"weeklyTotalSeconds\":\"x\"}]"), QStringLiteral("not json"),
                                QStringLiteral("[{\"weekly\":7}]")}) {
        store.prefs().setString(AnalyticsService::kCacheKey, text);
        log.clear();
        EXPECT_FALSE(service.getCached()) << text.toStdString();
    }
    EXPECT_TRUE(log.has("[Analytics cache parse error]: "));
    // A fetch then starts from nothing and stores what was answered.
    refuseAll();
    // The unreadable text is still in the store at this point. One answered read is enough for the
    // fetch to write a new record over it.
    api.on("GET", kStreak, Reply::json({{"currentStreak", 2}}));
    const AnalyticsData r = *run(service.fetch());
    EXPECT_EQ(r.currentStreak, 2);
    EXPECT_EQ(service.getCached(), r);
}

// Another writer holds the store: the write fails after the store's wait
// (the trend series is written by the same guarded step). The fresh record is
// still the result; the stored one stays as it was.
TEST_F(AnalyticsServiceTest, AFailedWriteKeepsTheStoredRecordAndStillGivesTheFreshOne) {
    refuseAll();
    cache(cachedRecord());
    api.on("GET", kStreak, Reply::json({{"currentStreak", 9}}));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store.prefs().filePath().toUtf8().constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once instead of at the first write, so the
    // service's own write is sure to meet it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    const std::optional<AnalyticsData> result = run(service.fetch());

    // The lock is released before the assertions, so a failed one cannot leave the test with the
    // second connection open and the store locked.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->currentStreak, 9);
    EXPECT_EQ(log.count("[Analytics cache write error]: "), 1);
    // The store is loaded again before the comparison, so that the check looks at what was saved
    // and not at the value the failed write tried to set.
    store.prefs().reload();
    EXPECT_EQ(stored(), Json::array({cachedRecord().toJson()}));
}

TEST_F(AnalyticsServiceTest, SubjectsOfOnePeriod) {
    // The week has a named subject, a text that is skipped and a subject without a name, which
    // becomes "Unknown". The month's "breakdown" is text instead of a list and counts as no
    // subjects.
    subjects({{"breakdown", {{{"name", "Maths"}, {"seconds", 60}}, "x", {{"seconds", 30}}}}}, {{"breakdown", "none"}});
    const QList<SubjectSlice> week = run(service.fetchSubjects("week"));
    ASSERT_EQ(week.size(), 2);
    EXPECT_EQ(week[0].name, "Maths");
    EXPECT_EQ(week[1].name, "Unknown");
    EXPECT_EQ(api.requests("GET", kSubjects).back().queryItem("period"), "week");
    EXPECT_TRUE(run(service.fetchSubjects("month")).isEmpty());
    EXPECT_EQ(api.requests("GET", kSubjects).back().queryItem("period"), "month");

    // A wrong type inside an entry is an error that gets logged, unlike a "breakdown" that is no
    // list. The caller sees an empty list in both cases.
    api.on("GET", kSubjects, Reply::json({{"breakdown", {{{"hours", "two"}}}}}));
    EXPECT_TRUE(run(service.fetchSubjects("week")).isEmpty());
    EXPECT_TRUE(log.has("[Analytics Subjects Fetch Error]: "));
    api.stop();
    EXPECT_TRUE(run(service.fetchSubjects("week")).isEmpty());
    // This call gives its result to the caller and leaves the main record's key alone, even after
    // the successful reads above.
    EXPECT_FALSE(hasStored());
}

TEST_F(AnalyticsServiceTest, TrendsComeFromTheServerThenFromTheirCache) {
    // The key is built from metric and then period, so series with a different metric or period do
    // not overwrite each other.
    const QString key = AnalyticsService::trendCacheKey("todos", "month");
    EXPECT_EQ(key, "vlr_cached_trend_todos_month");

    // Server unreachable and no cache: an empty series of the asked metric and period.
    api.stop();
    EXPECT_EQ(run(service.fetchTrends("todos", "month")), (TrendData{"todos", "month", {}, 0}));
    EXPECT_TRUE(log.has("[Analytics /analytics/trends offline/failed]: "));
    EXPECT_FALSE(hasStored(key));
    // The sandbox is not pointed at the API again, so the restarted fixture has to answer at the
    // address given in SetUp.
    ASSERT_TRUE(api.start());

    // A number among the buckets is skipped; the series is stored.
    api.on("GET", kTrends,
           Reply::json({{"metric", "todos"},
                        {"period", "month"},
                        {"buckets", {{{"label", "Jan"}, {"value", 2}}, 5, {{"label", "Feb"}, {"value", 0}}}},
                        {"totalValue", 2}}));
    const TrendData fresh = run(service.fetchTrends("todos", "month"));
    // Three entries give two buckets. Feb stays although its value is 0: entries are dropped for
    // their type, not for being empty.
    EXPECT_EQ(fresh, (TrendData{"todos", "month", {TrendBucket{"Jan", 2}, TrendBucket{"Feb", 0}}, 2}));
    EXPECT_EQ(api.requests("GET", kTrends).back().queryItem("metric"), "todos");
    EXPECT_EQ(api.requests("GET", kTrends).back().queryItem("period"), "month");
    EXPECT_EQ(stored(key), Json::array({fresh.toJson()}));

    // An empty series from the server is stored as it is.
    api.on("GET", kTrends, Reply::json({{"metric", "goals"}, {"period", "week"}, {"buckets", Json::array()}, {"totalValue", 0}}));
    EXPECT_EQ(run(service.fetchTrends("goals", "week")), (TrendData{"goals", "week", {}, 0}));
    EXPECT_TRUE(hasStored(AnalyticsService::trendCacheKey("goals", "week")));

    // Unreachable again: the stored series.
    api.stop();
    EXPECT_EQ(run(service.fetchTrends("todos", "month")), fresh);
}

TEST_F(AnalyticsServiceTest, AWronglyTypedTrendReplyGivesTheStoredSeriesAndStoresNothing) {
    const QString key = AnalyticsService::trendCacheKey("goals", "week");
    const TrendData kept{"goals", "week", {TrendBucket{"3 Mar", 1}}, 1};
    // The wrong type is tried on the list, on the total and on one bucket's value. Here a list
    // given as text is an error, whereas the subjects call takes it as empty.
    for (const Json& reply : {Json{{"buckets", "none"}}, Json{{"totalValue", "ten"}},
                              Json{{"buckets", {{{"label", "W1"}, {"value", "2"}}}}}}) {
        store.prefs().clear();
        log.clear();
        api.on("GET", kTrends, Reply::json(reply));
        // Without a stored series the result is an empty one that still carries the metric and
        // period asked for, so the caller need not handle a missing value.
        EXPECT_EQ(run(service.fetchTrends("goals", "week")), (TrendData{"goals", "week", {}, 0})) << reply.dump();
        EXPECT_FALSE(hasStored(key));
        EXPECT_TRUE(log.has("[Analytics Trends Fetch Error]: ")) << reply.dump();

        // The same bad reply once more, now with a stored series: it is returned and must not be
        // overwritten by the bad answer.
        store.saveEntityList(key, Json::array({kept.toJson()}));
        EXPECT_EQ(run(service.fetchTrends("goals", "week")), kept) << reply.dump();
        EXPECT_EQ(stored(key), Json::array({kept.toJson()}));
    }
    // A reply that is no object, and a stored series that cannot be read.
    api.on("GET", kTrends, Reply::json(Json::array({1, 2})));
    // Both sources fail here, the reply for being a list and the stored text for its "buckets", so
    // only the empty series is left.
    store.prefs().setString(key, "[{\"buckets\":3}]");
    EXPECT_EQ(run(service.fetchTrends("goals", "week")), (TrendData{"goals", "week", {}, 0}));
}

}  // namespace
