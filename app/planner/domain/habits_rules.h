#pragma once
// The habits page's rules as pure functions: which days a filter shows, the
// progress figures, which days a tap may tick, where the day columns scroll
// to, how wide the matrix's columns are, and the figures of the analytics
// cards where the server sent none.

#include "planner/domain/habits_month.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace habits {

// "Current", "Wk 1 (1-7)" … "Wk 4 (22-28)", "Full Month".
const QStringList& filterLabels();

// The day numbers a filter shows: "Current" the week ending today (days 1 to
// 7 before the 7th), a week its seven days, "Full Month" every day.
QList<int> displayedDays(const QString& filter, int activeDay, int daysInMonth);

// The share of days 1 … activeDay a habit was ticked on, within 0 … 1.
double habitProgress(const HabitView& habit, int activeDay);
// The mean progress of the habits; 0 for none.
double overallRate(const QList<HabitView>& habits, int activeDay);
// A share as a whole percentage, truncated ("66").
int percent(double fraction);
// How many habits were ticked on `day`.
int dailyTotal(const QList<HabitView>& habits, int day);

// What a tap on a day does: tick (today or yesterday), or explain why not.
enum class TapKind { Toggle, Past, Future };
TapKind tapKind(int day, int activeDay);
// The note a tap on a day that cannot change shows.
QString lockedDayText(TapKind kind, int day, bool ticked, int activeDay);

// The offset the day columns scroll to so today shows: i × 30 − 50 for
// today's index i among the shown days, within 0 … maxOffset; none when
// today is not shown.
std::optional<int> todayScrollOffset(const QList<int>& shown, int activeDay, int maxOffset);

// The matrix's widths for the available width and the number of days shown.
struct MatrixLayout {
    double habitColumn = 0;
    double dayColumn = 0;
    bool scrolls = false;  // the day columns scroll ("Full Month")
};
MatrixLayout matrixLayout(double width, int days);

// "M", "T", "W", "T", "F", "S", "S" for the weekday of a day of the month;
// empty when there is no such date.
QString weekdayInitial(int year, int month, int day);

// The progress ring's figures: the server's when above 0, else the page's
// own from the ticks.
struct RingFigures {
    int percent = 0;        // may exceed 100 when the server says so
    double fraction = 0.0;  // the ring's share, within 0 … 1
    int completed = 0;
    int scheduled = 0;
};
RingFigures ringFigures(const HabitsAnalytics& analytics, const QList<HabitView>& habits, int activeDay);

// Under which points of the daily chart a day label stands: the first, the
// last and every step-th (1 up to 7 values, 3 up to 15, else 5).
bool labelsPoint(int index, int count);

// The weekly bars: the server's weekly averages as fractions, at least four
// bars (missing ones 0).
QList<double> weeklyBars(const HabitsAnalytics& analytics);

// The four figures of the analytics grid: value, label and which figure.
struct StatFigure {
    QString value;
    QString label;
    enum class Kind { Progress, Streak, Completed, Strongest, Total, Weakest } kind;
};
QList<StatFigure> statFigures(const HabitsAnalytics& analytics);

}  // namespace habits
