/*
 * Stateless calculations behind the habits page: which days to show, what a tap on a day may do,
 * how wide the columns are and which figures to display. The caller passes activeDay, the day of
 * the month that counts as today. Progress builds up from habitProgress through overallRate to
 * ringFigures, which prefers the server's figures and falls back on the local ones where those are
 * below 1.
 */
#include "planner/domain/habits_rules.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace habits {

const QStringList& filterLabels() {
    // The order matters: displayedDays uses a label's index as its week number, with "Current" at
    // 0 and the weeks at 1 to 4.
    static const QStringList labels{QStringLiteral("Current"),      QStringLiteral("Wk 1 (1-7)"),
                                    QStringLiteral("Wk 2 (8-14)"),  QStringLiteral("Wk 3 (15-21)"),
                                    QStringLiteral("Wk 4 (22-28)"), QStringLiteral("Full Month")};
    return labels;
}

QList<int> displayedDays(const QString& filter, int activeDay, int daysInMonth) {
    int from = 1;
    int to = daysInMonth;
    const int week = int(filterLabels().indexOf(filter));
    if (filter == QLatin1String("Full Month")) {
        // every day
    } else if (week >= 1 && week <= 4) {
        // Week 2 gives days 8 to 14.
        from = (week - 1) * 7 + 1;
        to = std::min(week * 7, daysInMonth);
    } else {
        // "Current" and unknown labels land here: the seven days ending at activeDay, or the first
        // seven early in the month. Day 10 shows 4 to 10, day 3 shows 1 to 7.
        from = std::min(std::max(1, activeDay - 6), daysInMonth);
        to = std::min(from + 6, daysInMonth);
    }
    QList<int> days;
    for (int d = from; d <= to; ++d) days.append(d);
    return days;
}

double habitProgress(const HabitView& habit, int activeDay) {
    if (activeDay <= 0) return 0.0;
    int ticked = 0;
    for (auto it = habit.checks.constBegin(); it != habit.checks.constEnd(); ++it) {
        // Ticks after activeDay don't count, so 5 ticks up to day 10 give 0.5.
        if (it.value() && it.key() >= 1 && it.key() <= activeDay) ++ticked;
    }
    return std::clamp(double(ticked) / activeDay, 0.0, 1.0);
}

double overallRate(const QList<HabitView>& habits, int activeDay) {
    if (habits.isEmpty()) return 0.0;
    double sum = 0;
    for (const HabitView& h : habits) sum += habitProgress(h, activeDay);
    return sum / habits.size();
}

int percent(double fraction) {
    const double value = 100.0 * fraction;
    if (!std::isfinite(value)) return 0;
    // Clamped first, since casting a double beyond int's range is undefined. The cast truncates,
    // so 0.999 shows as 99.
    return int(std::clamp(value, -1e9, 1e9));
}

int dailyTotal(const QList<HabitView>& habits, int day) {
    int n = 0;
    for (const HabitView& h : habits) n += h.isTicked(day) ? 1 : 0;
    return n;
}

TapKind tapKind(int day, int activeDay) {
    // With activeDay 10, days 9 and 10 toggle, 8 is Past and 11 is Future.
    if (day == activeDay || day == activeDay - 1) return TapKind::Toggle;
    return day < activeDay ? TapKind::Past : TapKind::Future;
}

QString lockedDayText(TapKind kind, int day, bool ticked, int activeDay) {
    if (kind == TapKind::Future) return QStringLiteral("📅 Future dates are locked until that day arrives.");
    return QStringLiteral("📅 Day %1: %2. Only today (%3) or yesterday (%4) can be modified.")
        .arg(day)
        .arg(ticked ? QStringLiteral("Completed ✓") : QStringLiteral("Missed"))
        .arg(activeDay)
        .arg(activeDay - 1);
}

std::optional<int> todayScrollOffset(const QList<int>& shown, int activeDay, int maxOffset) {
    const qsizetype i = shown.indexOf(activeDay);
    if (i < 0) return std::nullopt;
    // Index 9 gives 220, while index 0 gives -50 and is held at 0. The inner max keeps the upper
    // bound from falling below the lower, which std::clamp requires.
    return std::clamp(int(i) * 30 - 50, 0, std::max(0, maxOffset));
}

MatrixLayout matrixLayout(double width, int days) {
    MatrixLayout layout;
    if (days > 7) {
        layout.habitColumn = width >= 600 ? 220 : 145;
        layout.dayColumn = 32;
        layout.scrolls = true;
        return layout;
    }
    const int n = std::max(1, days);
    // At width 400 with 7 days, a day gets 400 / 11.2, about 35.7, which leaves about 146 for the
    // habit column.
    layout.dayColumn = std::clamp(width / (4.2 + n), 28.0, 52.0);
    layout.habitColumn = width - layout.dayColumn * n - 4;
    if (layout.habitColumn < 140) {
        layout.habitColumn = 140;
        // The 144 is the 140 habit column plus the same 4 taken off above. At width 300 the first
        // try leaves 100 for the habits, so the days shrink to about 22.3 instead, below the usual
        // 28.
        layout.dayColumn = std::max(0.0, (width - 144) / n);
    }
    return layout;
}

QString weekdayInitial(int year, int month, int day) {
    const QDate date(year, month, day);
    if (!date.isValid()) return QString();
    static const char* const initials[] = {"M", "T", "W", "T", "F", "S", "S"};
    // Qt counts weekdays from Monday as 1 to Sunday as 7, hence the minus one.
    return QString::fromLatin1(initials[date.dayOfWeek() - 1]);
}

RingFigures ringFigures(const HabitsAnalytics& analytics, const QList<HabitView>& habits, int activeDay) {
    RingFigures r;
    const double rate = overallRate(habits, activeDay);
    r.percent = analytics.percentage >= 1 ? analytics.percentage : percent(rate);
    // Taken from the whole percentage, not the raw rate, so the ring matches the number shown with
    // it.
    r.fraction = std::clamp(r.percent / 100.0, 0.0, 1.0);
    // Multiplying the average rate by days and habits restores the tick count: two habits with 3
    // and 4 ticks by day 10 average 0.35, and 0.35 * 10 * 2 is 7. Rounding absorbs floating-point
    // error.
    r.completed = analytics.completed >= 1 ? analytics.completed
                                           : int(std::lround(rate * activeDay * double(habits.size())));
    r.scheduled = analytics.total >= 1 ? analytics.total : activeDay * int(habits.size());
    return r;
}

bool labelsPoint(int index, int count) {
    // The first and last points are labelled whatever the step. With 30 points the step is 5, so
    // days 1, 5, 10 and so on up to 30 get labels.
    const int step = count <= 7 ? 1 : (count <= 15 ? 3 : 5);
    return index == 0 || index == count - 1 || (index + 1) % step == 0;
}

QList<double> weeklyBars(const HabitsAnalytics& analytics) {
    QList<double> bars;
    // Percentages become fractions, and short lists are padded to four bars; a fifth week is kept.
    for (double average : analytics.weeklyAverages) bars.append(average / 100.0);
    while (bars.size() < 4) bars.append(0.0);
    return bars;
}

QList<StatFigure> statFigures(const HabitsAnalytics& a) {
    using K = StatFigure::Kind;
    QList<StatFigure> out;
    out.append({QString::number(a.percentage) + QLatin1Char('%'), QStringLiteral("Monthly Progress"), K::Progress});
    out.append({QString::number(a.bestStreak),
                a.bestStreakHabit.isEmpty() ? QStringLiteral("Best Streak")
                                            : QStringLiteral("Best Streak • ") + a.bestStreakHabit,
                K::Streak});
    // A score below 1 means there is no week to name, so a month total takes its place; the
    // weakest week below works alike, and the list stays at four figures.
    if (a.strongestWeekScore < 1) {
        out.append({QString::number(a.completed), QStringLiteral("Completed This Month"), K::Completed});
    } else {
        out.append({QString::number(a.strongestWeekScore) + QLatin1Char('%'),
                    QStringLiteral("Strongest Wk %1").arg(a.strongestWeek), K::Strongest});
    }
    if (a.weakestWeekScore < 1) {
        out.append({QString::number(a.total), QStringLiteral("Total Scheduled"), K::Total});
    } else {
        out.append({QString::number(a.weakestWeekScore) + QLatin1Char('%'),
                    QStringLiteral("Weakest Wk %1").arg(a.weakestWeek), K::Weakest});
    }
    return out;
}

}  // namespace habits
