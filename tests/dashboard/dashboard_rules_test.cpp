// The dashboard's pure rules: today's figures, the target, the streak, the
// slots, revisions due, the four ways of the week, the texts and the days.
#include "dashboard/domain/dashboard_rules.h"
#include "dashboard/domain/hours_text.h"
#include "support/json_text.h"
#include "support/qt_print.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace dashboard;

namespace {

// A Wednesday.
const QDate kToday(2026, 1, 7);

using testsupport::parsed;

}  // namespace

TEST(DashboardRules, WeekRunsMondayToSundayByCalendarDays) {
    // Each of the seven days must give the same Monday and Sunday, so both edges are covered:
    // Monday must not fall back a week and Sunday must not open the next one.
    for (int offset = 0; offset < 7; ++offset) {
        const QDate day = QDate(2026, 1, 5).addDays(offset);  // Monday .. Sunday
        const QList<QDate> week = weekDays(day);
        ASSERT_EQ(week.size(), 7);
        EXPECT_EQ(week.front(), QDate(2026, 1, 5)) << day.toString().toStdString();
        EXPECT_EQ(week.back(), QDate(2026, 1, 11));
    }
    QStringList labels;
    for (int i = 0; i < 7; ++i) labels << weekDayLabel(i);
    EXPECT_EQ(labels, QStringList({"M", "T", "W", "T", "F", "S", "S"}));
    EXPECT_EQ(dayKey(QDate(2026, 3, 9)), "2026-03-09");
    EXPECT_EQ(parseDayKey("2026-03-09"), QDate(2026, 3, 9));
    // The form is strict: a month without its leading zero, a day that does not exist, the
    // reversed order, a trailing time and an empty text are all refused, not repaired.
    for (const char* bad : {"2026-3-9", "2026-02-30", "09-03-2026", "2026-03-09T00:00", ""})
        EXPECT_FALSE(parseDayKey(QString::fromLatin1(bad))) << bad;
}

TEST(DashboardRules, SummaryReaderTakesMinutesThenSecondsAndTheSessionKeys) {
    // The expected figures fix the order of the keys. 95.9 minutes are cut to 95 and win over 60
    // seconds; without minutes, 3599 seconds give 59 because whole minutes are cut, not rounded.
    // The plain "count" key is read only when withCount is set, so the same reply gives 5 sessions
    // or 0.
    struct Case {
        const char* json;
        bool withCount;
        int minutes;
        int sessions;
    } cases[] = {
        {R"({"todayMinutes": 95.9, "totalSeconds": 60, "totalSessions": 3})", true, 95, 3},
        {R"({"totalSeconds": 3599, "sessionCount": 2})", true, 59, 2},
        {R"({"sessionsCount": 4})", true, 0, 4},
        {R"({"count": 5})", true, 0, 5},
        {R"({"count": 5})", false, 0, 0},
        // A wrongly typed or out-of-range value is absent.
        {R"({"todayMinutes": "many", "totalSeconds": 600, "totalSessions": {"n": 1}, "sessionCount": 1})", true, 10, 1},
        {R"({"todayMinutes": 1e300, "totalSeconds": -5})", true, 0, 0},
        {R"({"todayMinutes": -3, "totalSeconds": 120})", true, 2, 0},
    };
    // A value that is unusable makes the reader go on to the next key: -3 minutes are passed over
    // and 120 seconds give 2. When no key is usable the figure is 0, as with 1e300 minutes beside
    // -5 seconds.
    for (const auto& c : cases) {
        const auto t = readSummary(parsed(c.json), c.withCount);
        EXPECT_EQ(t.minutes, c.minutes) << c.json;
        EXPECT_EQ(t.sessions, c.sessions) << c.json;
    }
}

TEST(DashboardRules, AStoredSummaryCountsOnlyOnItsOwnDay) {
    // The stored form is a list holding one summary object with its day. The same figures are
    // refused one day later, and so are an entry without a day, an empty list, a list of text and
    // a bare object outside a list. No result differs from a result of zero minutes.
    const Json today = parsed(R"([{"todayMinutes": 40, "sessionCount": 2, "day": "2026-01-07"}])");
    EXPECT_EQ(storedSummaryOf(today, kToday), (TodayTotals{40, 2}));
    EXPECT_FALSE(storedSummaryOf(today, kToday.addDays(1)));
    EXPECT_FALSE(storedSummaryOf(parsed(R"([{"todayMinutes": 40}])"), kToday)) << "no day: not today's";
    EXPECT_FALSE(storedSummaryOf(parsed(R"([])"), kToday));
    EXPECT_FALSE(storedSummaryOf(parsed(R"(["x"])"), kToday));
    EXPECT_FALSE(storedSummaryOf(parsed(R"({"todayMinutes": 40})"), kToday));
}

TEST(DashboardRules, LocalDayOfAStamp) {
    // One minute before local midnight, written in UTC. West of Greenwich the text already names 8
    // January, yet the local day is still the 7th, so reading the first ten characters would not
    // be enough.
    const QDateTime lateUtc = QDateTime(kToday, QTime(23, 59)).toUTC();
    // Readable forms include a bare day, surrounding blanks, a space in place of the T, a comma
    // before the fraction, the compact form and an explicit offset. A stamp whose date or time
    // cannot exist gives no day at all, even where its first part is a good date: hour 24, minute
    // 61, a dot without digits and trailing words are refused.
    const std::pair<QString, std::optional<QDate>> cases[] = {
        {"2026-01-07", kToday},
        {" 2026-01-07T23:59:59.999 ", kToday},
        {"2026-01-07 10:00", kToday},
        {"2026-01-07T10:00:00,5", kToday},
        {lateUtc.toString(Qt::ISODateWithMs), kToday},
        {QDateTime(kToday, QTime(0, 1)).toOffsetFromUtc(-4 * 3600).toString(Qt::ISODate), kToday},
        {"20260107T100000", kToday},
        {"2026-02-30T10:00:00", std::nullopt},
        {"2026-01-07T24:00:00", std::nullopt},
        {"2026-01-07T10:61", std::nullopt},
        {"2026-01-07T10:00:00.", std::nullopt},
        {"2026-01-07 and more", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, day] : cases) EXPECT_EQ(localDayOf(text), day) << text.toStdString();
}

TEST(DashboardRules, TodaysCachedSessionsGoByTheirLocalDayNotTheirText) {
    // A stamp in UTC whose text carries another date than the local day.
    const QDateTime localMorning(kToday, QTime(0, 30));
    // At UTC+05:30, for example, 00:30 on the 7th is written as 19:00 on the 6th. The session must
    // still count for the 7th.
    const QString utcText = localMorning.toUTC().toString(Qt::ISODateWithMs);
    Json sessions = Json::array();
    sessions.push_back({{"completedAt", utcText.toStdString()}, {"durationMinutes", 30}});
    sessions.push_back({{"createdAt", "2026-01-07T09:00:00"}, {"durationSeconds", 45}});  // under a minute: 1
    // The start outranks the completion: this session ended today but belongs to yesterday, so its
    // 120 minutes must stay out of the sum.
    sessions.push_back({{"startedAt", "2026-01-06T23:00:00"}, {"completedAt", "2026-01-07T01:00:00"},
                        {"durationMinutes", 120}});  // started yesterday
    sessions.push_back({{"completedAt", "not a time"}, {"durationMinutes", 50}});
    sessions.push_back({{"durationMinutes", 50}});
    sessions.push_back("not a session");
    // Only the first two entries count: 30 minutes plus 45 seconds raised to 1 minute make 31.
    // Entries with an unreadable stamp, with no stamp or of another type are left out without
    // failing the rest.
    const auto t = todaysCachedSessions(sessions, kToday);
    EXPECT_EQ(t.sessions, 2);
    EXPECT_EQ(t.minutes, 31);
}

TEST(DashboardRules, DailyTargetTakesTheFirstDailyGoalInItsUnit) {
    // A goal is daily by its "type" or its "frequency", and without a unit its target is in
    // minutes. Hours are multiplied by 60, so 1.5 gives 90, and a fraction of a minute is cut, so
    // 90.7 gives 90. A goal in sessions is skipped and the search goes on, but a daily goal
    // without a usable target ends it: the 45 behind such a goal is not taken.
    struct Case {
        const char* goals;
        std::optional<int> minutes;
    } cases[] = {
        {R"([{"type": "DAILY", "targetValue": 90.7}])", 90},
        {R"([{"frequency": "DAILY", "unit": "hours", "targetValue": 4}])", 240},
        {R"([{"frequency": "DAILY", "unit": "Hours", "targetValue": 1.5}])", 90},
        {R"([{"frequency": "DAILY", "unit": "sessions", "targetValue": 3},
             {"frequency": "DAILY", "unit": "hours", "targetValue": 2}])", 120},
        {R"([{"frequency": "WEEKLY", "targetValue": 600}, {"type": "DAILY", "targetValue": 45}])", 45},
        {R"([{"frequency": "DAILY"}, {"type": "DAILY", "targetValue": 45}])", std::nullopt},
        {R"([{"frequency": "DAILY", "targetValue": "lots"}])", std::nullopt},
        {R"([{"frequency": "DAILY", "targetValue": -30}])", std::nullopt},
        {R"([{"frequency": "DAILY", "unit": "sessions", "targetValue": 3}])", std::nullopt},
        {R"(["DAILY", 4])", std::nullopt},
        {R"([])", std::nullopt},
        {R"({"type": "DAILY", "targetValue": 60})", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(dailyTargetMinutes(parsed(c.goals)), c.minutes) << c.goals;
}

TEST(DashboardRules, StreakReplyReading) {
    // No reply and an empty reply both mean a streak of 1, while a reported 0 stays 0. A missing
    // longest streak takes the current one, so "streak" 4 gives 4 and 4. Digits in a text are read
    // as a number, but the text "true" does not freeze the streak.
    struct Case {
        std::optional<const char*> json;
        StreakFigures expected;
    } cases[] = {
        {std::nullopt, {1, 1, false}},
        {R"({})", {1, 1, false}},
        {R"({"currentStreak": 6, "longestStreak": 9, "isFrozen": true})", {6, 9, true}},
        {R"({"streak": 4, "freezeActive": true})", {4, 4, true}},
        {R"({"currentStreak": 0, "maxStreak": 12})", {0, 12, false}},
        {R"({"currentStreak": "7", "isFrozen": "true"})", {7, 7, false}},
        {R"({"currentStreak": [], "longestStreak": null})", {1, 1, false}},
    };
    for (const auto& c : cases) {
        // The explicit optional gives both branches of the conditional one type, so the case
        // without a reply reaches readStreak as nullopt and not as a JSON null.
        const std::optional<Json> reply = c.json ? std::optional<Json>(parsed(*c.json)) : std::nullopt;
        EXPECT_EQ(readStreak(reply), c.expected) << c.json.value_or("none");
    }
}

TEST(DashboardRules, TodaysSlotsOfTheActiveTimetable) {
    const QDate monday(2026, 1, 5);
    // The inactive timetable comes first, so taking the first entry of the list would yield "old".
    // In the active one the day may stand under "dayOfWeek" or "day" in either case of letters; a
    // text entry and a numeric day match nothing and are dropped.
    const Json list = parsed(R"([
        {"isActive": false, "slots": [{"dayOfWeek": "MONDAY", "subject": "old"}]},
        {"isActive": true, "slots": [{"dayOfWeek": "MONDAY", "subject": "a"}, {"day": "monday", "subject": "b"},
                                     {"dayOfWeek": "TUESDAY", "subject": "c"}, "x", {"dayOfWeek": 0}]}])");
    QStringList subjects;
    for (const Json& slot : todaysSlots(list, monday)) subjects << json::str(slot, {"subject"});
    EXPECT_EQ(subjects, QStringList({"a", "b"}));
    // A timetable sent as a bare object needs no "isActive" mark. Inside a list the mark is
    // required, which is why the last check, with the same kind of slot, finds nothing.
    EXPECT_EQ(todaysSlots(parsed(R"({"slots": [{"day": "Tuesday"}]})"), monday.addDays(1)).size(), 1);
    EXPECT_TRUE(todaysSlots(parsed(R"({"slots": "none"})"), monday).isEmpty());
    EXPECT_TRUE(todaysSlots(parsed(R"([{"slots": [{"day": "MONDAY"}]}])"), monday).isEmpty()) << "not active";
}

TEST(DashboardRules, RevisionsDue) {
    // A list counts by its length. In an object a numeric "dueCount" wins and is cut, so 4.8 gives
    // 4 although one topic is listed; a text there is passed over and the topics are counted,
    // giving 2. Other shapes count as 0.
    EXPECT_EQ(revisionDueCount(parsed(R"([{}, {}, {}])")), 3);
    EXPECT_EQ(revisionDueCount(parsed(R"({"dueCount": 4.8, "topics": [1]})")), 4);
    EXPECT_EQ(revisionDueCount(parsed(R"({"dueCount": "soon", "topics": [1, 2]})")), 2);
    EXPECT_EQ(revisionDueCount(parsed(R"({"topics": [1, 2]})")), 2);
    EXPECT_EQ(revisionDueCount(parsed(R"({"message": "none"})")), 0);
    EXPECT_EQ(revisionDueCount(parsed(R"("three")")), 0);
}

TEST(DashboardRules, WeekFromTheDaysList) {
    const QDateTime now(kToday, QTime(12, 0));
    // The days are taken as sent, so two readable entries give two days, not seven, and the text
    // entry is skipped. 5400 seconds give 1.5 hours and 90 minutes. Seconds may stand under either
    // key, and a missing session count becomes 1.
    const auto week = weekFromDaysList(parsed(R"({"days": [
        {"date": "2026-01-05", "dayName": "monday", "totalStudySeconds": 5400, "totalSessions": 2},
        {"date": "nonsense", "dayName": "", "totalSeconds": 30},
        "skipped"]})"),
                                       now);
    ASSERT_TRUE(week);
    ASSERT_EQ(week->size(), 2);
    EXPECT_EQ((*week)[0].dayLabel, "M");
    EXPECT_EQ((*week)[0].date.date(), QDate(2026, 1, 5));
    EXPECT_DOUBLE_EQ((*week)[0].hours, 1.5);
    EXPECT_EQ((*week)[0].minutes, 90);
    EXPECT_EQ((*week)[0].sessionCount, 2);
    EXPECT_EQ((*week)[1].dayLabel, "M") << "an empty day name";
    EXPECT_EQ((*week)[1].date, now) << "an unreadable date is now";
    EXPECT_EQ((*week)[1].minutes, 1) << "30 s round to a minute";
    EXPECT_EQ((*week)[1].sessionCount, 1);
    // When not one day can be read the result is none, not an empty week, so a caller can tell
    // that it has to try another source.
    EXPECT_FALSE(weekFromDaysList(parsed(R"({"days": []})"), now));
    EXPECT_FALSE(weekFromDaysList(parsed(R"({"days": ["x"]})"), now));
    EXPECT_FALSE(weekFromDaysList(parsed(R"({"data": []})"), now));
}

TEST(DashboardRules, WeekFromTheLookupTable) {
    // Monday 2025-01-06 in its own week.
    const QDate today(2025, 1, 8);
    // This reader places entries on a full week from Monday to Sunday, so days without an entry
    // are present with 0 minutes. Seconds win over hours: 1800 seconds are 30 minutes, and the
    // hours are worked out again from those.
    const auto byDate = weekFromLookupTable(
        parsed(R"({"data": [{"date": "2025-01-06T00:00:00.000Z", "totalSeconds": 5400},
                            {"day": "2025-01-07", "hours": 9, "totalSeconds": 1800}]})"),
        today);
    ASSERT_TRUE(byDate);
    ASSERT_EQ(byDate->size(), 7);
    EXPECT_EQ((*byDate)[0].minutes, 90);
    EXPECT_DOUBLE_EQ((*byDate)[0].hours, 1.5);
    EXPECT_EQ((*byDate)[0].sessionCount, 1);
    EXPECT_DOUBLE_EQ((*byDate)[1].hours, 0.5) << "30 minutes are half an hour, whatever hours says";
    EXPECT_EQ((*byDate)[2].minutes, 0);
    EXPECT_EQ((*byDate)[6].dayLabel, "S");

    // Entries may name a weekday instead of a date. "dow_0" is Monday, an unusable "day" gives way
    // to "dayName", and "fri" is enough for Friday at index 4. Where only hours are given they
    // become minutes: 2 gives 120 and 0.25 gives 15.
    const auto byName = weekFromLookupTable(
        parsed(R"({"weekly": {"days": [{"day": "dow_0", "hours": 2}, {"day": "x", "dayName": "Wednesday", "seconds": 60},
                                      {"day": "fri", "sessionCount": 3, "hours": 0.25}]}})"),
        today);
    ASSERT_TRUE(byName);
    EXPECT_EQ((*byName)[0].minutes, 120);
    EXPECT_EQ((*byName)[2].minutes, 1);
    EXPECT_EQ((*byName)[4].minutes, 15);
    EXPECT_EQ((*byName)[4].sessionCount, 3);

    // "dow_<i+1>" also names day i.
    const auto oneBased = weekFromLookupTable(parsed(R"({"daily": [{"day": "dow_7", "hours": 1}]})"), today);
    ASSERT_TRUE(oneBased);
    EXPECT_EQ((*oneBased)[6].minutes, 60);

    // An empty list, a text where the list belongs and a bare list at the top all give none, so a
    // full week of zeros is never mistaken for an answer.
    EXPECT_FALSE(weekFromLookupTable(parsed(R"({"data": []})"), today));
    EXPECT_FALSE(weekFromLookupTable(parsed(R"({"data": "x"})"), today));
    EXPECT_FALSE(weekFromLookupTable(parsed(R"([1, 2])"), today));
}

TEST(DashboardRules, WeekFromSessions) {
    Json sessions = Json::array();
    sessions.push_back({{"completedAt", "2026-01-05T10:00:00"}, {"durationSeconds", 45}});  // 1 minute
    sessions.push_back({{"completedAt", "2026-01-05T11:00:00"}, {"durationSeconds", 20}});  // 0 minutes, 1 session
    sessions.push_back({{"date", "2026-01-06"}, {"durationMinutes", 30}});
    // 31 December is also a Wednesday. Matching by weekday alone would add its 600 minutes to
    // today at index 2, so the full date has to decide.
    sessions.push_back({{"createdAt", "2025-12-31T10:00:00"}, {"durationMinutes", 600}});  // last year's week
    sessions.push_back({{"durationMinutes", 600}});                                       // no stamp
    // The 90 minutes and 4 sessions are today's figures from the summary. No session in the list
    // falls on today, so both come from there, and 90 / 60 gives the 1.5 hours. Monday keeps 1
    // minute but 2 sessions, because a session too short for a minute is still counted.
    const auto week = weekFromSessions(sessions, 90, 4, kToday);
    ASSERT_EQ(week.size(), 7);
    EXPECT_EQ(week[0].minutes, 1);
    EXPECT_EQ(week[0].sessionCount, 2);
    EXPECT_EQ(week[1].minutes, 30);
    EXPECT_EQ(week[2].minutes, 90) << "today raised to the summary";
    EXPECT_EQ(week[2].sessionCount, 4);
    EXPECT_DOUBLE_EQ(week[2].hours, 1.5);
    EXPECT_EQ(week[3].minutes, 0);
    EXPECT_EQ(week[3].sessionCount, 0);
    EXPECT_EQ(week[2].date, QDateTime(kToday, QTime(0, 0)));

    // Without sessions only today carries the given minutes. Any of those imply one session, so 25
    // minutes give 1 and 0 minutes give 0.
    const auto empty = emptyWeek(25, kToday);
    EXPECT_EQ(empty[2].minutes, 25);
    EXPECT_EQ(empty[2].sessionCount, 1);
    EXPECT_EQ(empty[1].minutes, 0);
    EXPECT_EQ(emptyWeek(0, kToday)[2].sessionCount, 0);
}

TEST(DashboardRules, WeekTotals) {
    // The average divides by the days that have hours, not by seven: 3.004 / 2 = 1.502. With
    // rounding on, both figures go to two decimals, giving 3.0 and 1.5. A week without hours must
    // give 0 instead of dividing by zero.
    QList<WeeklyActivityDay> days(7);
    days[0].hours = 1.004;
    days[3].hours = 2.0;
    const auto rounded = weekTotals(days, true);
    EXPECT_DOUBLE_EQ(rounded.total, 3.0);
    EXPECT_DOUBLE_EQ(rounded.average, 1.5);
    const auto exact = weekTotals(days, false);
    EXPECT_DOUBLE_EQ(exact.total, 3.004);
    EXPECT_DOUBLE_EQ(exact.average, 1.502);
    EXPECT_DOUBLE_EQ(weekTotals(QList<WeeklyActivityDay>(7), true).average, 0.0);
}

TEST(DashboardRules, GreetingByHour) {
    // The hours stand on both sides of each change: 4 and 5, 11 and 12, 16 and 17, 20 and 21.
    // Night runs across midnight, so it takes both ends of the range.
    const std::pair<int, const char*> cases[] = {
        {0, "Good Night"},       {4, "Good Night"},       {5, "Good Morning"},  {11, "Good Morning"},
        {12, "Good Afternoon"},  {16, "Good Afternoon"},  {17, "Good Evening"}, {20, "Good Evening"},
        {21, "Good Night"},      {23, "Good Night"},
    };
    for (const auto& [hour, text] : cases) EXPECT_EQ(greetingForHour(hour), text) << hour;
}

TEST(DashboardRules, HoursText) {
    // Hours are rounded to whole minutes before they are split: 1.999 * 60 = 119.94 becomes 120
    // and reads "2h", not "1h 60m". 2.0834 hours are 125 minutes, so "2h 5m". A part that is zero
    // is left out, except that nothing at all reads "0m", as does a negative value.
    const std::pair<double, const char*> cases[] = {
        {0.0, "0m"},   {0.004, "0m"}, {0.75, "45m"}, {1.0, "1h"},   {1.5, "1h 30m"},
        {1.999, "2h"}, {2.0834, "2h 5m"}, {-1.0, "0m"},
    };
    for (const auto& [hours, text] : cases) EXPECT_EQ(hourstext::formatHours(hours), text) << hours;
}

TEST(DashboardRules, DateLabelsCountCalendarDays) {
    EXPECT_EQ(todoDateLabel(kToday, kToday), "Today");
    EXPECT_EQ(todoDateLabel(kToday.addDays(1), kToday), "Tomorrow");
    EXPECT_EQ(todoDateLabel(kToday.addDays(-1), kToday), "Yesterday");
    // Beyond the neighbouring days the label is day and short month without the year, so a date in
    // 2027 looks like one in 2026.
    EXPECT_EQ(todoDateLabel(QDate(2026, 3, 5), kToday), "5 Mar");
    EXPECT_EQ(todoDateLabel(QDate(2027, 12, 25), kToday), "25 Dec");
    // Clocks in much of Europe go forward on 29 March 2026. The two midnights are then 47 hours
    // apart, and dividing hours by 24 would give 1.
    EXPECT_EQ(calendarDaysBetween(QDate(2026, 3, 28), QDate(2026, 3, 30)), 2);
}

TEST(DashboardRules, RepeatDaysAreOnePerCalendarDay) {
    // Both ends are included, so the 27th to the 31st makes 5 days. The span crosses the same
    // clock change, where stepping by 24 hours could drift off the calendar day.
    const auto days = repeatDays(QDate(2026, 3, 27), QDate(2026, 3, 31));
    ASSERT_EQ(days.size(), 5);
    for (int i = 0; i < days.size(); ++i) EXPECT_EQ(days[i], QDate(2026, 3, 27 + i));
    EXPECT_EQ(repeatDays(kToday, kToday).size(), 1);
    EXPECT_TRUE(repeatDays(kToday, kToday.addDays(-1)).isEmpty());
    EXPECT_EQ(repeatDays(kToday, kToday.addDays(365)).size(), 366);
    // The cap holds however far the end lies, which bounds the number of to-dos one repeat can
    // make. An end before the start or an invalid start gives an empty list.
    EXPECT_EQ(repeatDays(kToday, kToday.addDays(5000)).size(), kMaxRepeatDays);
    EXPECT_TRUE(repeatDays(QDate(), kToday).isEmpty());
}
