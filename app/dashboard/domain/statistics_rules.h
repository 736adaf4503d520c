#pragma once
// The statistics screen's rules as pure functions of the analytics record,
// the time frame and today's date: the week's and the month's bars, the stat
// cards, the subject allocation, the consistency score, the year's heatmap
// and the month's calendar. The screen draws what these return.
//
// Every date is a local calendar day (QDate): this week's Monday, the month's
// weeks, the heatmap's cells and the calendar's places are counted in days,
// never in steps of 86,400 s, so a change of daylight saving time never moves
// a bar, a cell or a day key. Numbers out of range stay inside the drawing:
// negative or non-finite hours count as none.

#include "dashboard/domain/analytics_data.h"

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace stats {

enum class Timeframe { Weekly, Monthly };
// "Weekly", "Monthly".
QString timeframeText(Timeframe timeframe);

// ---- Dates and names ------------------------------------------------------

// `n` in decimal, padded with "0" to at least two characters.
QString twoDigits(int n);
// "2025-03-07".
QString dateKey(QDate date);
// "Jan" … "Dec"; below 1 gives "Jan", above 12 "Dec".
QString monthShortName(int month);
// "January" … "December", limited the same way.
QString monthName(int month);
// "Mon" … "Sun" for 0 … 6; the index is limited to 0…6.
QString dayLabel(int index);
// Today's position in the week, Monday 0 … Sunday 6.
int todayIndex(QDate today);
// The Monday of the week holding `day`.
QDate weekMonday(QDate day);
// The number of days of `today`'s month.
int daysInCurrentMonth(QDate today);

// Hours as drawn: negative or non-finite hours are none.
double shownHours(double hours);

// ---- The week's bars ------------------------------------------------------

// Seven hours, Monday first: each `weekly` entry is placed by its local day
// within the week of `today`; entries of other weeks are ignored, missing
// days are 0, and two entries of one day count once with the greater hours.
QList<double> weeklyHours(const QList<WeeklyDay>& weekly, QDate today);

// ---- The month's weeks ----------------------------------------------------

// Days 1–7, 8–14, 15–21, 22–28 and, in a longer month, 29 to the last day.
struct MonthWeek {
    QString label;      // "W2"
    QString fullLabel;  // "Week 2"
    QString range;      // "Mar 8–14"
    double hours = 0;   // the hours of its active days
    int activeDays = 0;
    bool isCurrent = false;
    int firstDay = 1;
    int lastDay = 7;
    bool operator==(const MonthWeek&) const = default;
};

// The weeks of `today`'s month. A day's hours are its heatmap hours, raised
// to a `weekly` entry's hours of the same day; a day is active above 0.001 h.
QList<MonthWeek> monthlyWeeks(const AnalyticsData& data, QDate today);
double monthlyTotalHours(const QList<MonthWeek>& weeks);
int monthlyActiveDays(const QList<MonthWeek>& weeks);
// Total ÷ active days; 0 without active days.
double monthlyAvgHours(const QList<MonthWeek>& weeks);
// The first current week's position; 0 when none is current.
int currentWeekIndex(const QList<MonthWeek>& weeks);
// The week with the most hours, the earliest of a tie; none without weeks.
std::optional<int> bestWeekIndex(const QList<MonthWeek>& weeks);

// ---- The bar chart --------------------------------------------------------

// A bar has a value above this many hours.
inline constexpr double kBarValueThreshold = 0.01;

// The greatest of the bars' hours, at least 0.
double barMaximum(const QList<double>& hours);
// The hours that fill a bar: 1 up to a maximum of 0.75, 2 up to 1.75, 4 up to
// 3.5, else the maximum × 1.25.
double barScale(double maximum);
// The guide lines' labels: the hours text of the scale and of half of it.
struct BarGuides {
    QString upper;
    QString lower;
    bool operator==(const BarGuides&) const = default;
};
BarGuides barGuides(double scale);
bool barHasValue(double hours);

enum class BarKind { Current, Peak, Normal };
// Current for `currentIndex` (which may be -1); else peak when the bar has a
// value and its hours reach the maximum (every tied bar); else normal.
QList<BarKind> barKinds(const QList<double>& hours, int currentIndex);

// The value line: the hours text for the selected bar and for a bar with a
// value, "0m" for another bar without a value.
QString barValueText(double hours, bool selected);

// "Weekly Study Hours", or the month's name and " Study Hours".
QString barChartTitle(Timeframe timeframe, QDate today);
// The badge's hours: the week's seconds ÷ 3600, or the month's total.
double barChartTotalHours(const AnalyticsData& data, const QList<MonthWeek>& weeks, Timeframe timeframe);
// "Total: 5h 20m".
QString barChartTotalText(double hours);
// "Selected: Wed (2h 15m studied)"; the index is limited to 0…6 and a
// missing position reads 0.
QString weeklyFooterText(int selectedDay, const QList<double>& weeklyHours);
// "Selected: Week 2 (Mar 8–14) • 6h 40m", the index limited to the weeks;
// "Selected: This Month" without weeks.
QString monthlyFooterText(const QList<MonthWeek>& weeks, int selectedWeek);

// ---- Stat cards -----------------------------------------------------------

struct StatCardText {
    QString title;
    QString value;
    QString subtitle;
    bool operator==(const StatCardText&) const = default;
};
// Best day (or week), daily average, streak, and the year's (or month's)
// total, in this order.
std::array<StatCardText, 4> statCards(const AnalyticsData& data, Timeframe timeframe, QDate today);

// ---- Subject time allocation ----------------------------------------------

// Subjects take the chart series in order (sky blue, violet, green, amber,
// red, cyan); the seventh subject starts over.
inline constexpr int kSubjectSeriesCount = 6;

struct SubjectAllocation {
    QString subject;
    double hours = 0;
    // The slice's percentage ÷ 100 (as sent; see subjectBarFraction).
    double pct = 0;
    int series = 0;  // the chart series of its colour, 0 to kSubjectSeriesCount - 1
    qint64 seconds = 0;
    qint64 sessions = 0;
    bool operator==(const SubjectAllocation&) const = default;
};

// Monthly: the month's subjects, else `subjects`; Weekly: the week's, else
// `subjects`.
QList<SubjectSlice> shownSubjects(const AnalyticsData& data, Timeframe timeframe);
QList<SubjectAllocation> subjectAllocation(const QList<SubjectSlice>& shown);
double subjectTotalHours(const QList<SubjectSlice>& shown);
// "This Month" or "This Week".
QString subjectPeriodWord(Timeframe timeframe);
// "3h 20m • This Week".
QString subjectBadgeText(double totalHours, Timeframe timeframe);
// "No study sessions logged for This Week".
QString subjectEmptyText(Timeframe timeframe);
// "1h 30m (33%)": the hours text and the share rounded half away from zero.
QString subjectShareText(const SubjectAllocation& entry);
// How far the progress bar fills: `pct` limited to 0…1.
double subjectBarFraction(double pct);
// "3 logged focus sessions", "1 logged focus session"; without sessions
// "0 sessions" when the hours read "0m", else "1 logged focus session".
QString subjectCaption(const SubjectAllocation& entry);

// ---- Consistency score ----------------------------------------------------

// Active days ÷ 7 × 50 plus the streak (limited to 0…14) ÷ 14 × 50, rounded
// half away from zero and limited to 0…100.
int consistencyScore(qint64 weeklyActiveDays, qint64 currentStreak);
QString consistencyLabel(int score);
// "79 / 100".
QString consistencyScoreText(int score);

// ---- Activity heatmap -----------------------------------------------------

enum class HeatBand { Faint, Dark, Mid, Bright };
// Faint up to 0.01 h, dark below 1.5, mid below 3.5, bright from 3.5.
HeatBand heatmapBand(double hours);

// "2025 Activity Heatmap".
QString heatmapTitle(QDate today);
// "12 Active Days".
QString heatmapActiveDaysText(qint64 yearActiveDays);

// ---- Monthly calendar -----------------------------------------------------

struct CalendarLayout {
    int leadingBlanks = 0;  // the weekday of the 1st minus one
    int days = 0;
    int rows = 0;  // (blanks + days) ÷ 7, rounded up
    int places() const { return rows * 7; }
    bool operator==(const CalendarLayout&) const = default;
};
CalendarLayout calendarLayout(QDate today);

enum class CalendarBand { None, Dark, Mid, Bright };
// None at 0 h, dark below 2, mid below 4, bright from 4.
CalendarBand calendarBand(double hours);
// 3.5 h or more.
bool calendarGoalMet(double hours);

enum class CalendarBorder { Today, GoalMet, Plain };

struct CalendarCell {
    int day = 0;
    QDate date;
    double hours = 0;
    CalendarBand band = CalendarBand::None;
    bool goalMet = false;
    bool isToday = false;
    CalendarBorder border = CalendarBorder::Plain;
    // The hours text, or "-" without study.
    QString hoursText;
    bool operator==(const CalendarCell&) const = default;
};
// The day at `place` of the calendar of `today`'s month; none for the blank
// places before the 1st and after the last day.
std::optional<CalendarCell> calendarCell(const AnalyticsData& data, int place, QDate today);
// "March 2025".
QString calendarBadgeText(QDate today);

}  // namespace stats
