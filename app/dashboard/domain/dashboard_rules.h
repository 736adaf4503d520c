#pragma once
// The dashboard's rules as pure functions of their inputs: the current week,
// day keys, today's figures from the stores and replies, the daily target,
// the streak, today's slots, revisions due, the four ways of the week, the
// greeting, the hours text, and the days of a repeated to-do.
//
// Days are local calendar days: a week is Monday to Sunday by QDate, never
// seven steps of 86,400 s, so a week or a repeat across a change of daylight
// saving time keeps one entry a day.

#include "base/json.h"
#include "dashboard/domain/dashboard_data.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace dashboard {

// "yyyy-MM-dd".
QString dayKey(QDate day);
// A "yyyy-MM-dd" text as a day; nothing for anything else.
std::optional<QDate> parseDayKey(const QString& text);

// This week's Monday, and its seven days Monday first.
QDate weekMonday(QDate today);
QList<QDate> weekDays(QDate today);
// "M", "T", "W", "T", "F", "S", "S".
QString weekDayLabel(int index);

// Minutes and sessions of a today-summary object: minutes from
// "todayMinutes" (truncated), else "totalSeconds" ÷ 60, else 0; sessions from
// "totalSessions", "sessionCount", "sessionsCount" and, for the server's reply
// (`withCount`), "count"; else 0.
struct TodayTotals {
    int minutes = 0;
    int sessions = 0;
    bool operator==(const TodayTotals&) const = default;
};
//
// Readers marked `fromReply` read a server reply: there a value of another
// kind where a number belongs ("todayMinutes": "45") fails the read with a
// json::TypeError instead of counting as absent, and the caller falls back
// as its step says. The stores, written by the app, are read leniently.
TodayTotals readSummary(const Json& summary, bool withCount, bool fromReply = false);

// The figures of a stored today-summary list (first element) when it was
// stored on `day` (its "day" key); a summary of another day, or one without
// its day, counts as none.
std::optional<TodayTotals> storedSummaryOf(const Json& list, QDate day);

// The local calendar day of an ISO-8601 time stamp. A text without a zone
// names its local day itself and is read without the cost of local time;
// one with a zone ("Z", "+05:30") is converted. Nothing when it does not parse.
std::optional<QDate> localDayOf(const QString& stamp);
// The local day of a session's time stamp: the first present of "startedAt",
// "completedAt", "endedAt", "createdAt" (and "date" with `withDate`).
std::optional<QDate> sessionDay(const Json& session, bool withDate);
// Its seconds ("durationSeconds", "totalSeconds", "duration"; 0) and minutes
// ("durationMinutes", "actualDurationMinutes", else the whole minutes of the
// seconds). A negative length counts as none.
int sessionSeconds(const Json& session);
int sessionMinutes(const Json& session);

// The sessions of the cache that took place on `today` (their stamp's local
// day) and their minutes, a session under a minute counting its seconds
// rounded to minutes.
TodayTotals todaysCachedSessions(const Json& sessions, QDate today);

// Today's target in minutes from the goals store or reply: the first daily
// goal ("type" or "frequency" DAILY) that is not counted in sessions; its
// "targetValue" is minutes, or hours when its unit says "hours". Nothing when
// there is no such goal or it has no usable target (the caller keeps its own).
std::optional<int> dailyTargetMinutes(const Json& goals, bool fromReply = false);

struct StreakFigures {
    int current = 1;
    int longest = 1;
    bool frozen = false;
    bool operator==(const StreakFigures&) const = default;
};
// The streak reply; none gives 1 and 1, not frozen.
StreakFigures readStreak(const std::optional<Json>& reply, bool fromReply = false);

// Today's slots of the active timetable, each copied.
QList<Json> todaysSlots(const Json& reply, QDate today);
// Revisions due: a bare list's length, "dueCount", or the length of "topics".
int revisionDueCount(const Json& reply, bool fromReply = false);

// The weekly reply's "days" list, one day per object in the list's order;
// nothing when it has no such list or the list gives no day.
std::optional<QList<WeeklyActivityDay>> weekFromDaysList(const Json& reply, const QDateTime& now, bool fromReply = false);
// The weekly reply as a lookup table by day key, "dow_<i>" or weekday name;
// nothing when the table is empty.
std::optional<QList<WeeklyActivityDay>> weekFromLookupTable(const Json& reply, QDate today, bool fromReply = false);
// The current week from session objects, today's figures raised to
// `todayMinutes` and `todaySessions`.
QList<WeeklyActivityDay> weekFromSessions(const Json& sessions, int todayMinutes, int todaySessions, QDate today);
// The current week with only today's minutes.
QList<WeeklyActivityDay> emptyWeek(int todayMinutes, QDate today);

// The sum of the days' hours and its average over the days with any time
// (0 when none); with `twoDecimals` both are rounded to two decimals.
struct WeekTotals {
    double total = 0.0;
    double average = 0.0;
};
WeekTotals weekTotals(const QList<WeeklyActivityDay>& days, bool twoDecimals);

// "Good Morning" (5–11), "Good Afternoon" (12–16), "Good Evening" (17–20),
// else "Good Night".
QString greetingForHour(int hour);

// Whole calendar days from `from` to `to` (negative when `to` is earlier).
qint64 calendarDaysBetween(QDate from, QDate to);
// "Today", "Tomorrow", "Yesterday", else the day and the month's short name
// ("5 Mar").
QString todoDateLabel(QDate day, QDate today);
// The days of a daily repeat from `first` to `last`, both included: one entry
// a calendar day, at most 366; none when `last` is before `first`.
QList<QDate> repeatDays(QDate first, QDate last);
inline constexpr int kMaxRepeatDays = 366;

}  // namespace dashboard
