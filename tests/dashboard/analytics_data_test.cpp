// The analytics records: their JSON forms in key order, reading defaults and
// numbers of any kind, values of the wrong kind, and the computed figures.

#include "analytics_support.h"
#include "dashboard/domain/analytics_data.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using analyticstest::keysOf;
using analyticstest::TimeZoneScope;

namespace {

// A filled record for the round trip and the copy test. The weekly and monthly lists differ in
// length, so mixing them up would show in a comparison.
AnalyticsData fullRecord() {
    AnalyticsData a;
    WeeklyDay d;
    d.date = QDateTime(QDate(2026, 3, 4), QTime(0, 0));
    d.dayName = "Wednesday";
    d.totalStudySeconds = 5400;
    d.totalSessions = 2;
    a.weekly = {d};
    a.weeklyTotalSeconds = 5400;
    a.weeklyActiveDays = 1;
    a.bestDayName = "Wednesday";
    // Matches the day above: 5400 s / 3600 = 1.5 hours.
    a.bestDayHours = 1.5;
    a.weeklySubjects = {SubjectSlice{"Maths", 5400, 1.5, 100, 2}};
    // The shares add up to 100: the month has 14400 s, of which 9000 s is 62.5% and 5400 s is
    // 37.5%.
    a.monthlySubjects = {SubjectSlice{"Maths", 9000, 2.5, 62.5, 3}, SubjectSlice{"English", 5400, 1.5, 37.5, 1}};
    a.subjects = a.weeklySubjects;
    a.currentStreak = 4;
    a.totalActiveDays = 31;
    a.heatmap = {{"2026-03-02", 1.0}, {"2026-03-04", 1.5}};
    a.yearTotalHours = 42.25;
    a.yearActiveDays = 30;
    return a;
}

TEST(AnalyticsRecords, WriteTheirKeysInOrderAndReadThemBack) {
    const AnalyticsData a = fullRecord();
    const Json j = a.toJson();
    // The round trip below would pass with the keys in another order, so the order is checked on
    // its own.
    EXPECT_EQ(keysOf(j), (std::vector<std::string>{"weekly", "weeklyTotalSeconds", "weeklyActiveDays", "bestDayName",
                                                   "bestDayHours", "subjects", "weeklySubjects", "monthlySubjects",
                                                   "currentStreak", "totalActiveDays", "heatmap", "yearTotalHours",
                                                   "yearActiveDays"}));
    EXPECT_EQ(keysOf(j["weekly"][0]), (std::vector<std::string>{"date", "dayName", "totalStudySeconds", "totalSessions"}));
    EXPECT_EQ(keysOf(j["subjects"][0]), (std::vector<std::string>{"name", "seconds", "hours", "percentage", "sessions"}));
    // Local time with milliseconds and no zone suffix.
    EXPECT_EQ(j["weekly"][0]["date"], "2026-03-04T00:00:00.000");
    EXPECT_EQ(j["heatmap"], (Json{{"2026-03-02", 1.0}, {"2026-03-04", 1.5}}));
    EXPECT_EQ(AnalyticsData::fromJson(j), a);

    TrendData t{"todos", "month", {TrendBucket{"Jan", 2}, TrendBucket{"Feb", 0}}, 2};
    const Json tj = t.toJson();
    EXPECT_EQ(keysOf(tj), (std::vector<std::string>{"metric", "period", "buckets", "totalValue"}));
    EXPECT_EQ(keysOf(tj["buckets"][0]), (std::vector<std::string>{"label", "value"}));
    EXPECT_EQ(TrendData::fromJson(tj), t);
}

TEST(AnalyticsRecords, ReadDefaultsAndNumbersOfAnyKind) {
    // Stops the clock, so that a date falling back to the present moment can be compared exactly.
    testsupport::FakeClockScope time(QDateTime(QDate(2026, 3, 5), QTime(9, 0)).toMSecsSinceEpoch());
    EXPECT_EQ(AnalyticsData::fromJson(Json::object()), AnalyticsData{});
    const SubjectSlice s = SubjectSlice::fromJson(Json::object());
    EXPECT_EQ(s.name, "Unknown");
    EXPECT_EQ(TrendData::fromJson(Json::object()).period, "week");
    EXPECT_EQ(TrendData::fromJson(Json::object()).metric, "");

    // A day without a date, or with one that cannot be read, is the present moment.
    for (const Json& date : {Json(), Json("soon"), Json(20260304)}) {
        // The day name is lenient and turns 3 into "3", unlike bestDayName, where a number fails
        // the read.
        const WeeklyDay d = WeeklyDay::fromJson(Json{{"date", date}, {"dayName", 3}});
        EXPECT_EQ(d.date, Clock::current().now()) << date.dump();
        EXPECT_EQ(d.dayName, "3");
    }

    // Integers drop a fraction; reals accept an integer.
    const SubjectSlice mixed = SubjectSlice::fromJson(
        Json{{"name", "Polity"}, {"seconds", 120.9}, {"hours", 2}, {"percentage", 50}, {"sessions", -1.5}});
    EXPECT_EQ(mixed.seconds, 120);
    EXPECT_EQ(mixed.hours, 2.0);
    EXPECT_EQ(mixed.percentage, 50.0);
    // The fraction is cut towards zero: -1.5 gives -1, where rounding down would give -2.
    EXPECT_EQ(mixed.sessions, -1);
    // A number too large for a whole count is kept at the largest exact one,
    // however it is written: unsigned beyond qint64 never wraps to -1.
    for (const char* seconds : {"1e300", "18446744073709551615", "9223372036854775807", "9007199254740993"}) {
        SCOPED_TRACE(seconds);
        // Built as text so that the parser chooses the number type: 1e300 is a real,
        // 18446744073709551615 fits only an unsigned integer, and the other two are signed. All
        // end at 2^53 = 9007199254740992, even 9007199254740993, which is just one above it.
        const Json slice = *json::parse(std::string(R"({"seconds":)") + seconds + "}");
        EXPECT_EQ(SubjectSlice::fromJson(slice).seconds, 9007199254740992LL);
    }
    // The limit is the same below zero.
    EXPECT_EQ(SubjectSlice::fromJson(*json::parse(std::string_view(R"({"seconds":-1e300})"))).seconds,
              -9007199254740992LL);

    // A heatmap day without hours is 0.
    EXPECT_EQ(AnalyticsData::fromJson(Json{{"heatmap", {{"2026-01-01", nullptr}}}}).heatmap.value("2026-01-01", -1), 0.0);
}

TEST(AnalyticsRecords, AValueOfTheWrongKindFailsTheWholeReadNamingTheKey) {
    // "trend" chooses which record reads the JSON, and "key" is the text the error message must
    // contain.
    struct Case {
        const char* what;
        Json json;
        bool trend;
        const char* key;
    };
    // Braces holding key and value pairs build an object and other braces a list, so {{"a", 1}} is
    // an object where a list is due. The error names the innermost field, such as "hours" inside
    // "subjects". A bad list element is reported under its list, and a bad heatmap value under
    // "heatmap" rather than its date.
    const std::vector<Case> cases = {
        {"text for a count", Json{{"weeklyTotalSeconds", "lots"}}, false, "weeklyTotalSeconds"},
        {"text for hours", Json{{"bestDayHours", "1.5"}}, false, "bestDayHours"},
        {"truth for a streak", Json{{"currentStreak", true}}, false, "currentStreak"},
        {"number for a name", Json{{"bestDayName", 7}}, false, "bestDayName"},
        {"weekly not a list", Json{{"weekly", {{"a", 1}}}}, false, "weekly"},
        {"a weekly element not an object", Json{{"weekly", {1}}}, false, "weekly"},
        {"a subject element not an object", Json{{"monthlySubjects", {"Maths"}}}, false, "monthlySubjects"},
        {"a subject's hours as text", Json{{"subjects", {{{"hours", "2"}}}}}, false, "hours"},
        {"heatmap a list", Json{{"heatmap", Json::array()}}, false, "heatmap"},
        {"heatmap hours as text", Json{{"heatmap", {{"2026-01-01", "2"}}}}, false, "heatmap"},
        {"buckets not a list", Json{{"buckets", "none"}}, true, "buckets"},
        {"total as text", Json{{"totalValue", "10"}}, true, "totalValue"},
        {"a bucket's value as text", Json{{"buckets", {{{"label", "W1"}, {"value", "3"}}}}}, true, "value"},
        {"metric a number", Json{{"metric", 1}}, true, "metric"},
    };
    for (const Case& c : cases) {
        // Reaching ADD_FAILURE means nothing was thrown; it records the failure and the loop goes
        // on to the next case. An exception of another type is not caught here and fails the test.
        try {
            if (c.trend) TrendData::fromJson(c.json);
            else AnalyticsData::fromJson(c.json);
            ADD_FAILURE() << c.what << ": read without failing";
        } catch (const json::TypeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(AnalyticsRecords, ComputedFiguresAndCopies) {
    AnalyticsData a;
    // 36000 s is 10 hours, and over 4 active days that is 2.5.
    a.weeklyTotalSeconds = 36000;
    a.weeklyActiveDays = 4;
    EXPECT_DOUBLE_EQ(a.weeklyAvgHours(), 2.5);
    // With no active days the average is 0 instead of a division by zero.
    a.weeklyActiveDays = 0;
    EXPECT_EQ(a.weeklyAvgHours(), 0.0);

    // Only values above zero count as active, here 2 and 0.5; the zero and the -1 do not.
    const TrendData t{"goals", "week", {TrendBucket{"a", 0}, TrendBucket{"b", 2}, TrendBucket{"c", -1}, TrendBucket{"d", 0.5}}, 1.5};
    EXPECT_EQ(t.activeBuckets(), 2);
    // Elements that are not objects are skipped.
    EXPECT_EQ(TrendData::fromJson(Json{{"buckets", {{{"label", "W1"}, {"value", 1}}, 7, "x", {{"label", "W2"}}}}}).buckets,
              (QList<TrendBucket>{TrendBucket{"W1", 1}, TrendBucket{"W2", 0}}));

    const AnalyticsData full = fullRecord();
    const QList<SubjectSlice> week = {SubjectSlice{"GK", 60, 0.02, 100, 1}};
    // One argument replaces the weekly list alone. "subjects" keeps its old content although it
    // began as a copy of that list.
    const AnalyticsData weekly = full.copyWith(week);
    EXPECT_EQ(weekly.weeklySubjects, week);
    EXPECT_EQ(weekly.monthlySubjects, full.monthlySubjects);
    EXPECT_EQ(weekly.subjects, full.subjects);
    // nullopt in the first place keeps the weekly list and lets the monthly one be replaced.
    const AnalyticsData monthly = full.copyWith(std::nullopt, week);
    EXPECT_EQ(monthly.monthlySubjects, week);
    EXPECT_EQ(monthly.weeklySubjects, full.weeklySubjects);
    // With the one replaced list put back, comparing the whole record shows that copyWith()
    // changed no other field.
    AnalyticsData rest = monthly;
    rest.monthlySubjects = full.monthlySubjects;
    EXPECT_EQ(rest, full);
}

// A plain day whose midnight does not exist locally (daylight saving time
// starting at midnight) keeps its calendar day instead of becoming "now".
TEST(AnalyticsRecords, APlainDayKeepsItsCalendarDayAcrossAChangeOfDaylightSavingTime) {
    // The present moment is none of the days tested below, so a date that fell back to "now" could
    // not pass.
    testsupport::FakeClockScope time(QDateTime(QDate(2026, 3, 12), QTime(9, 0), Qt::UTC).toMSecsSinceEpoch());
    // Havana skips midnight on 8 March 2026 and Santiago on 6 September. Berlin changes its clocks
    // later in the night, on 29 March and 25 October, and Kolkata does not change them. Each zone
    // is tried with all four days, so ordinary midnights are covered too.
    for (const char* zone : {"America/Havana", "America/Santiago", "Europe/Berlin", "Asia/Kolkata"}) {
        TimeZoneScope tz(zone);
        for (const QDate day : {QDate(2026, 3, 8), QDate(2026, 9, 6), QDate(2026, 3, 29), QDate(2026, 10, 25)}) {
            const WeeklyDay d = WeeklyDay::fromJson(Json{{"date", day.toString(Qt::ISODate).toStdString()}});
            // Compares the calendar day and not the time, since a day without a midnight cannot
            // start at 00:00.
            EXPECT_EQ(d.day(), day) << zone;
            // And again after a trip through the cache.
            EXPECT_EQ(WeeklyDay::fromJson(d.toJson()).day(), day) << zone;
        }
    }
}

}  // namespace
