// The dashboard record from the stores and from the server: the cached
// record, the eight reads with their fallbacks and tags, and the four ways
// of the week.
#include "dashboard_fixture.h"
#include "timer/domain/focus_timer_service.h"

#include <cmath>

using namespace dashtest;
using testsupport::Reply;
using testsupport::run;

namespace {

// The dashboard reads two summaries: this one under the focus timer's key and another under its
// own, kStoreSessions, where a load keeps what the server sent. Tests fill them with different
// figures to show which one was used.
const QString kSummaryCache = QString::fromLatin1(FocusTimerService::kTodaySummaryKey);
const QString kSessionCache = QString::fromLatin1(FocusTimerService::kSessionsKey);
const QString kStoreSessions = QString::fromLatin1(DashboardService::kStoreSessionsKey);
const QString kGoalsCache = QString::fromLatin1(DashboardService::kGoalsKey);

// Builds a finished session with its length given consistently in minutes and seconds, so either
// field gives the same result. The id comes from the stamp alone: two sessions at the same moment
// would share it.
Json session(const QString& completedAt, int minutes, const QString& subject = QStringLiteral("Maths")) {
    return Json{{"id", ("s-" + completedAt).toStdString()},
                {"subject", subject.toStdString()},
                {"type", "POMODORO"},
                {"duration", minutes * 60},
                {"durationMinutes", minutes},
                {"durationSeconds", minutes * 60},
                {"completedAt", completedAt.toStdString()},
                {"createdAt", completedAt.toStdString()}};
}

class DashboardServiceTest : public DashboardTest {
protected:
    // Local time without an offset, counted from the fixed clock: at(-1, 9) is
    // "2026-01-06T09:00:00".
    QString at(int dayOffset, int hour) const {
        return QDateTime(today().addDays(dayOffset), QTime(hour, 0)).toString(Qt::ISODate);
    }
};

}  // namespace

TEST_F(DashboardServiceTest, FirstStartWithEmptyStoresAndNoServer) {
    // The server is stopped before the first read, so whatever the record holds comes from the
    // stores or from defaults: 120 minutes as target, a streak of 1 and seven days without hours.
    api.stop();
    const DashboardData cached = service().getCachedDashboardData();
    EXPECT_EQ(ids(cached.todos), QStringList({"t_demo_1", "t_demo_2", "t_demo_3", "t_demo_4"}));
    EXPECT_EQ(cached.dailyTargetMinutes, 120);
    EXPECT_EQ(cached.todayMinutes, 0);
    EXPECT_EQ(cached.todaySessions, 0);
    EXPECT_EQ(cached.currentStreak, 1);
    EXPECT_EQ(cached.longestStreak, 1);
    ASSERT_EQ(cached.weekActivity.size(), 7);
    for (const auto& d : cached.weekActivity) EXPECT_EQ(d.hours, 0.0);

    const DashboardData loaded = run(service().loadDashboardData());
    EXPECT_TRUE(loaded.todos.isEmpty()) << "the to-do read gives today's (empty) store, not the samples";
    EXPECT_EQ(loaded.dailyTargetMinutes, 120);
    EXPECT_EQ(loaded.currentStreak, 1);
    EXPECT_EQ(loaded.weekActivity.size(), 7);
    EXPECT_FALSE(loaded.todayCheckin);
    // A failed read logs under its own tag and the others still run, so each tag is expected
    // exactly once. The week leaves two, one for the weekly figures and one for the session list
    // tried after them. The to-do tag carries the day and is checked apart.
    for (const char* tag : {"[Summary Fetch Info]: ", "[Streak Fetch Info]: ", "[Goals Fetch Info]: ",
                            "[Checkin Fetch Info]: ", "[Timetables Fetch Info]: ", "[Revision Due Fetch Info]: ",
                            "[Weekly Activity Fetch Info]: ", "[Study Sessions Aggregation Info]: "}) {
        EXPECT_EQ(log.count(QString::fromLatin1(tag)), 1) << tag;
    }
    EXPECT_TRUE(log.has("[Todos Fetch for " + todayKey() + " Info]: "));
}

TEST_F(DashboardServiceTest, TheCachedRecordTakesTheHighestOfTodaysStoresAndTheHourGoal) {
    // Minutes and sessions are maximised separately. The minutes are the highest of 90, 30 and the
    // 60 summed from sessions; the sessions are the highest of 2, 5 and 2. The result of 90 and 5
    // therefore mixes two sources.
    seed(kSummaryCache, Json::array({{{"todayMinutes", 90}, {"sessionCount", 2}, {"day", todayKey().toStdString()}}}));
    seed(kStoreSessions, Json::array({{{"todayMinutes", 30}, {"totalSessions", 5}, {"day", todayKey().toStdString()}}}));
    // Today's sessions sum to 60 minutes; a UTC stamp that names yesterday's
    // date but is today here counts too.
    const QString lateUtc = QDateTime(today(), QTime(0, 20)).toUTC().toString(Qt::ISODateWithMs);
    seed(kSessionCache, Json::array({session(at(0, 8), 35), session(lateUtc, 25), session(at(-1, 9), 200)}));
    seed(kGoalsCache, Json::array({{{"type", "DAILY_HOURS"}, {"frequency", "DAILY"}, {"unit", "hours"}, {"targetValue", 3}}}));

    const DashboardData d = service().getCachedDashboardData();
    EXPECT_EQ(d.todayMinutes, 90);
    EXPECT_EQ(d.todaySessions, 5);
    EXPECT_EQ(d.dailyTargetMinutes, 180);
    ASSERT_EQ(d.weekActivity.size(), 7);
    // Qt numbers Monday as 1, so Wednesday is index 2. Reading the index before it works only
    // because the fixed day is not a Monday.
    const int todayIndex = today().dayOfWeek() - 1;
    EXPECT_EQ(d.weekActivity[todayIndex].minutes, 90) << "the week's today is raised to today's minutes";
    EXPECT_EQ(d.weekActivity[todayIndex - 1].minutes, 200);
    // 290 minutes are 4.8333 hours, rounded to 4.83. Yesterday's 200 minutes count for the week
    // but not for today.
    EXPECT_DOUBLE_EQ(d.weekTotalHours, std::round((90 + 200) / 60.0 * 100) / 100);
    EXPECT_EQ(d.currentStreak, 1);
    EXPECT_FALSE(d.todayCheckin);
    EXPECT_TRUE(d.todaySlots.isEmpty());

    // Summaries of another day count as none; the sessions still count.
    seed(kSummaryCache, Json::array({{{"todayMinutes", 90}, {"sessionCount", 2}, {"day", "2026-01-06"}}}));
    // This summary has no day at all, so its 300 minutes and 9 sessions are ignored like those of
    // yesterday's. What remains is 35 + 25 = 60 minutes in 2 sessions.
    seed(kStoreSessions, Json::array({{{"todayMinutes", 300}, {"totalSessions", 9}}}));
    const DashboardData later = service().getCachedDashboardData();
    EXPECT_EQ(later.todayMinutes, 60);
    EXPECT_EQ(later.todaySessions, 2);
}

TEST_F(DashboardServiceTest, TheCachedRecordIsMadeOnThePoolOnceAndAgainOnlyWhenAListChanges) {
    // The record is kept after the first reading and handed out again until one of its lists
    // changes. Asking whether it is ready must not start a reading, so the first question gives
    // nothing even though the stores are filled.
    seed(kSessionCache, Json::array({session(at(0, 8), 35), session(at(-1, 9), 200)}));
    seed(kTodos, Json::array({{{"id", "a"}, {"title", "Today"}, {"date", todayKey().toStdString()}}}));
    EXPECT_FALSE(service().cachedDashboardDataIfReady()) << "nothing read yet";

    const DashboardData read = run(service().readCachedDashboardData());
    EXPECT_EQ(read.todayMinutes, 35);
    ASSERT_EQ(read.todos.size(), 1);
    const auto ready = service().cachedDashboardDataIfReady();
    ASSERT_TRUE(ready) << "a later visit has it at once";
    EXPECT_EQ(ready->todayMinutes, 35);
    EXPECT_EQ(ready->weekActivity.size(), read.weekActivity.size());
    EXPECT_EQ(service().getCachedDashboardData().todayMinutes, 35);

    // Saving the list has to make the kept record invalid. Otherwise the next visit would still
    // show 35 minutes; the waiting and the direct read must both arrive at 50.
    seed(kSessionCache, Json::array({session(at(0, 8), 50)}));
    EXPECT_FALSE(service().cachedDashboardDataIfReady()) << "the sessions changed";
    EXPECT_EQ(service().getCachedDashboardData().todayMinutes, 50);
    EXPECT_EQ(run(service().readCachedDashboardData()).todayMinutes, 50);
}

TEST_F(DashboardServiceTest, TheCachedRecordShowsTodaysStoredToDosAndSamplesOnlyForAnEmptyStore) {
    // A to-do belongs to today by its "date", or by the local day of its "dueDate" when it has no
    // date. One without either is shown as well, so only "Tomorrow" drops out.
    Json todos = Json::array();
    todos.push_back({{"id", "a"}, {"title", "Today"}, {"date", todayKey().toStdString()}});
    todos.push_back({{"id", "b"}, {"title", "Tomorrow"}, {"date", "2026-01-08"}});
    todos.push_back({{"id", "c"}, {"title", "Due today"},
                     {"dueDate", QDateTime(today(), QTime(18, 0)).toString(Qt::ISODate).toStdString()}});
    todos.push_back({{"id", "d"}, {"title", "No day"}});
    seed(kTodos, todos);
    EXPECT_EQ(titles(service().getCachedDashboardData().todos), QStringList({"Today", "Due today", "No day"}));

    seed(kTodos, Json::array({{{"id", "b"}, {"title", "Tomorrow"}, {"date", "2026-01-08"}}}));
    EXPECT_TRUE(service().getCachedDashboardData().todos.isEmpty()) << "the store holds to-dos: no samples";
}

TEST_F(DashboardServiceTest, DamagedStoresGiveTheEmptyRecordAndNoFailure) {
    auto& prefs = store().prefs();
    // The text is written through the preferences, below saveEntityList, so that the store really
    // holds something that is not JSON. An unreadable list then counts as empty, which is why the
    // four sample to-dos appear.
    for (const QString& key : {kSummaryCache, kSessionCache, kStoreSessions, kGoalsCache, kTodos})
        prefs.setString(key, QStringLiteral("{not json"));
    DashboardData d;
    EXPECT_NO_THROW(d = service().getCachedDashboardData());
    EXPECT_EQ(d.todos.size(), 4);
    EXPECT_EQ(d.dailyTargetMinutes, 120);
    EXPECT_EQ(d.weekActivity.size(), 7);

    // Now the JSON is readable but its types are wrong. The numeric stamp gives no day, so that
    // entry is left out. The second entry has a good day and counts as a session, but neither its
    // minutes nor its 1e300 seconds are usable, so it adds 0 minutes.
    seed(kSessionCache, parsed(R"([{"completedAt": 12, "durationMinutes": "x"}, {"completedAt": "2026-01-07T09:00:00",
                                   "durationMinutes": {"m": 1}, "durationSeconds": 1e300}])"));
    seed(kGoalsCache, parsed(R"([{"frequency": "DAILY", "targetValue": "ninety"}])"));
    EXPECT_NO_THROW(d = service().getCachedDashboardData());
    EXPECT_EQ(d.todaySessions, 1);
    EXPECT_EQ(d.todayMinutes, 0);
    // On the cached path a text target is only passed over and the default stays. The same kind of
    // value in a server reply makes a load fail, as a later test shows.
    EXPECT_EQ(d.dailyTargetMinutes, 120);
}

TEST_F(DashboardServiceTest, LoadTakesEachPartFromTheServer) {
    // 3599 seconds give 59 minutes, not 60, and the sessions come from the plain "count" key,
    // which a load accepts.
    api.on("GET", "/study-sessions/today-summary", Reply::json({{"totalSeconds", 3599}, {"count", 4}}));
    api.on("GET", "/analytics/streak", Reply::json({{"streak", 6}, {"maxStreak", 11}, {"freezeActive", true}}));
    // The goals come wrapped in an object here and as a bare list in the next test; both shapes
    // must be read.
    api.on("GET", "/study-goals", Reply::json({{"goals", Json::array({{{"type", "DAILY"}, {"targetValue", 45}}})}}));
    api.on("GET", "/checkin/today", Reply::json({{"checkedIn", true}, {"mood", "focused"}}));
    // The fixed day is a Wednesday, so only the History slot may reach the record.
    api.on("GET", "/timetables",
           Reply::json(Json::array({{{"isActive", true},
                                     {"slots", Json::array({{{"day", "wednesday"}, {"subject", "History"}},
                                                            {{"day", "thursday"}, {"subject", "Maths"}}})}}})));
    api.on("GET", "/revision-tracker", Reply::json(Json::array({Json::object(), Json::object(), Json::object()})));
    api.on("GET", "/analytics/weekly",
           Reply::json({{"days", Json::array({{{"date", "2026-01-05"}, {"dayName", "Monday"}, {"totalStudySeconds", 3600}},
                                              {{"date", "2026-01-06"}, {"dayName", "tuesday"}, {"totalSeconds", 1800},
                                               {"totalSessions", 2}}})}}));
    api.on("GET", "/todos", Reply::json(Json::array({{{"id", "s1"}, {"title", "Polity"}, {"date", todayKey().toStdString()}}})));

    const DashboardData d = run(service().loadDashboardData());
    EXPECT_EQ(d.todayMinutes, 59);
    EXPECT_EQ(d.todaySessions, 4);
    EXPECT_EQ(d.dailyTargetMinutes, 45);
    EXPECT_EQ(d.currentStreak, 6);
    EXPECT_EQ(d.longestStreak, 11);
    EXPECT_TRUE(d.streakFrozen);
    ASSERT_TRUE(d.todayCheckin);
    EXPECT_EQ((*d.todayCheckin)["mood"], "focused");
    ASSERT_EQ(d.todaySlots.size(), 1);
    EXPECT_EQ(d.todaySlots[0]["subject"], "History");
    EXPECT_EQ(d.revisionDueCount, 3);
    // The server's two days are kept as they are, not filled up to seven. 3600 + 1800 seconds make
    // 1.5 hours, and over two days the average is 0.75.
    ASSERT_EQ(d.weekActivity.size(), 2);
    EXPECT_EQ(d.weekActivity[0].dayLabel, "M");
    EXPECT_EQ(d.weekActivity[1].dayLabel, "T");
    EXPECT_DOUBLE_EQ(d.weekTotalHours, 1.5);
    EXPECT_DOUBLE_EQ(d.weekAverageHours, 0.75);
    EXPECT_EQ(titles(d.todos), QStringList({"Polity"}));
    // QList::value gives a default element when no request was made, so a missing call shows up as
    // a wrong date and not as an access past the end.
    EXPECT_EQ(api.requests("GET", "/todos").value(0).queryItem("date"), todayKey());

    // The summary is kept as received, with the day it came.
    const Json stored = store().getEntityList(kStoreSessions);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["totalSeconds"], 3599);
    EXPECT_EQ(stored[0]["day"], todayKey().toStdString());
    // The cached path now finds the kept summary under today's date and works out the same 59
    // minutes without asking the server.
    EXPECT_EQ(service().getCachedDashboardData().todayMinutes, 59);
}

TEST_F(DashboardServiceTest, LoadFallsBackPartByPart) {
    // The cache holds 90 minutes and 2 sessions, but an answer from the server replaces it even
    // when it says less: the load gives 0 minutes and 1 session. Cached figures are a fallback for
    // a missing part, not a lower limit.
    seed(kSummaryCache, Json::array({{{"todayMinutes", 90}, {"sessionCount", 2}, {"day", todayKey().toStdString()}}}));
    seed(kGoalsCache, Json::array({{{"frequency", "DAILY"}, {"targetValue", 75}}}));
    // A summary without minutes says 0, whatever the cache held.
    api.on("GET", "/study-sessions/today-summary", Reply::json({{"totalSessions", 1}}));
    // The first daily goal has no target: the cached target stays.
    api.on("GET", "/study-goals", Reply::json(Json::array({{{"frequency", "DAILY"}}, {{"type", "DAILY"}, {"targetValue", 10}}})));
    // A failed streak read must cost only the streak, which falls back to 1 and 1 with one log
    // line, while the summary and the target still come through.
    api.on("GET", "/analytics/streak", Reply::json({{"message", "busy"}}, 503));
    api.on("GET", "/checkin/today", Reply::json(Json::array()));
    api.on("GET", "/revision-tracker", Reply::json({{"dueCount", "many"}}));
    const DashboardData d = run(service().loadDashboardData());
    EXPECT_EQ(d.todayMinutes, 0);
    EXPECT_EQ(d.todaySessions, 1);
    EXPECT_EQ(d.dailyTargetMinutes, 75);
    EXPECT_EQ(d.currentStreak, 1);
    EXPECT_EQ(d.longestStreak, 1);
    EXPECT_FALSE(d.todayCheckin) << "a check-in that is no object is none";
    EXPECT_EQ(d.revisionDueCount, 0);
    EXPECT_EQ(log.count("[Streak Fetch Info]: "), 1);
}

TEST_F(DashboardServiceTest, TheWeekTriesItsFourWaysInTurn) {
    // The steps build on each other: replies and cached sessions set in one step stay for the next
    // unless they are replaced, so their order matters.
    const int todayIndex = today().dayOfWeek() - 1;

    // Way 2: a lookup table under "data".
    api.on("GET", "/analytics/weekly",
           Reply::json({{"data", Json::array({{{"date", todayKey().toStdString()}, {"seconds", 2700}}})}}));
    auto week = run(service().loadDashboardData()).weekActivity;
    ASSERT_EQ(week.size(), 7);
    EXPECT_EQ(week[todayIndex].minutes, 45);
    // The lookup table gave a week (2700 seconds are 45 minutes), so the session list must not
    // even be requested.
    EXPECT_EQ(api.count("GET", "/study-sessions"), 0);

    // Way 3: the server's sessions joined with the cached ones, each counted once.
    api.on("GET", "/analytics/weekly", Reply::json({{"message", "down"}}, 500));
    const Json server = session(at(0, 8), 30);
    // The same session as the device would hold it, with another id and one second longer. It must
    // be recognised by its content and not by its id: 30 + 20 gives 50 minutes in 2 sessions,
    // where counting it twice would give 80 in 3.
    Json sameOnDevice = server;
    sameOnDevice["id"] = "s_local";
    sameOnDevice["durationSeconds"] = 30 * 60 + 1;
    seed(kSessionCache, Json::array({sameOnDevice, session(at(0, 11), 20, "History")}));
    api.on("GET", "/study-sessions", Reply::json({{"sessions", Json::array({server})}}));
    week = run(service().loadDashboardData()).weekActivity;
    EXPECT_EQ(week[todayIndex].minutes, 50);
    EXPECT_EQ(week[todayIndex].sessionCount, 2);
    EXPECT_TRUE(log.has("[Weekly Activity Fetch Info]: "));

    // Way 4: the cached sessions alone.
    api.on("GET", "/analytics/weekly", Reply::json({{"days", Json::array()}}));
    api.on("GET", "/study-sessions", Reply::json({{"message", "down"}}, 502));
    week = run(service().loadDashboardData()).weekActivity;
    // The total equals that of the step before, since the cache holds both sessions. The log line
    // is what shows that the server's list failed this time.
    EXPECT_EQ(week[todayIndex].minutes, 50);
    EXPECT_TRUE(log.has("[Study Sessions Aggregation Info]: "));

    // And nothing anywhere: the empty week.
    store().prefs().remove(kSessionCache);
    // The weekly reply is still empty and the session list still fails, so with the cache gone no
    // source is left. The week must keep its seven days, all at 0.
    week = run(service().loadDashboardData()).weekActivity;
    ASSERT_EQ(week.size(), 7);
    for (const auto& d : week) EXPECT_EQ(d.minutes, 0);
}

TEST_F(DashboardServiceTest, AWronglyTypedFigureFailsItsReadAndTheCachedRecordStays) {
    // The cached figures, 90 and 2, differ from the good replies below, 30 and 1. The result
    // therefore shows which side a load has used.
    seed(kSummaryCache, Json::array({{{"todayMinutes", 90}, {"sessionCount", 2}, {"day", todayKey().toStdString()}}}));
    api.on("GET", "/analytics/streak", Reply::json({{"currentStreak", 6}}));
    api.on("GET", "/revision-tracker", Reply::json({{"dueCount", 2}}));
    struct Case {
        const char* what;
        const char* path;
        Json reply;
    };
    // In today's summary, the goals or the streak a text where a number
    // belongs fails the whole load: the cached record is the result.
    const std::vector<Case> cases = {
        {"a text todayMinutes", "/study-sessions/today-summary", {{"todayMinutes", "45"}, {"count", 1}}},
        {"a text session count", "/study-sessions/today-summary", {{"todayMinutes", 45}, {"totalSessions", "3"}}},
        {"a text target", "/study-goals", Json::array({{{"type", "DAILY"}, {"targetValue", "60"}}})},
        {"a list for the streak", "/analytics/streak", {{"currentStreak", Json::array({6})}}},
    };
    for (const Case& c : cases) {
        // Each round first puts back good replies for the three strict reads and only then spoils
        // one of them. The other way round, the good reply would overwrite the bad one and the
        // round would test nothing.
        api.on("GET", "/study-sessions/today-summary", Reply::json({{"todayMinutes", 30}, {"count", 1}}));
        api.on("GET", "/study-goals", Reply::json(Json::array()));
        api.on("GET", "/analytics/streak", Reply::json({{"currentStreak", 6}}));
        api.on("GET", c.path, Reply::json(c.reply));
        // Empties the kept summary, so that no round starts with one left by an earlier load.
        seed(kStoreSessions, Json::array());
        // The log grows over the rounds, so the count is taken before the load and exactly one
        // more line is expected after it.
        const int failures = log.count("[DashboardService loadDashboardData Error]: ");
        const DashboardData d = run(service().loadDashboardData());
        EXPECT_EQ(d.todayMinutes, 90) << c.what << ": the cached minutes stay, not 0";
        EXPECT_EQ(d.todaySessions, 2) << c.what;
        // The streak and the revisions had good replies in most rounds, 6 and 2. Seeing 1 and 0
        // proves that the whole record fell back and that no half-loaded one was returned.
        EXPECT_EQ(d.currentStreak, 1) << c.what << ": the cached record's streak";
        EXPECT_EQ(d.revisionDueCount, 0) << c.what << ": the cached record's count";
        EXPECT_EQ(log.count("[DashboardService loadDashboardData Error]: "), failures + 1) << c.what;
        // Only the summary rounds can show this; in the others the summary itself is good.
        if (QString::fromLatin1(c.path).contains("summary")) {
            EXPECT_TRUE(store().getEntityList(kStoreSessions).empty()) << c.what << ": a bad summary is not kept";
        }
    }

    // Inside a single read, the read gives its fallback and the rest loads.
    api.on("GET", "/study-sessions/today-summary", Reply::json({{"todayMinutes", 30}, {"count", 1}}));
    api.on("GET", "/study-goals", Reply::json(Json::array()));
    api.on("GET", "/analytics/streak", Reply::json({{"currentStreak", 6}}));
    // Digits in a text do not pass as a number here, so the count is 0 and not 2. This read is not
    // one of the strict three, so its failure stays its own.
    api.on("GET", "/revision-tracker", Reply::json({{"dueCount", "2"}}));
    // The list has a day, but its seconds are a text, so the whole list is given up. The third way
    // then finds no sessions on the server or in the cache, which leaves the seven empty days
    // checked at the end.
    api.on("GET", "/analytics/weekly", Reply::json({{"days", Json::array({{{"dayName", "Monday"}, {"totalStudySeconds", "3600"}}})}}));
    api.on("GET", "/study-sessions", Reply::json(Json::array()));
    const DashboardData d = run(service().loadDashboardData());
    // Once the load succeeds the server's 30 stands, although the cache still holds 90 for today.
    EXPECT_EQ(d.todayMinutes, 30);
    EXPECT_EQ(d.currentStreak, 6);
    EXPECT_EQ(d.revisionDueCount, 0);
    // The log still holds the lines of the loads above, so this asks for at least one line and not
    // for an exact count.
    EXPECT_GE(log.count("[Revision Due Fetch Info]: "), 1);
    EXPECT_GE(log.count("[Weekly Activity Fetch Info]: "), 1) << "a text in the days list goes on to the third way";
    EXPECT_EQ(d.weekActivity.size(), 7) << "not the one day of the unreadable list";
}
