/*
 * Computes the statistics screen's numbers, labels and colour bands from the analytics record and
 * a given date, keeping no state between calls. For the month, monthlyWeeks first folds the
 * heatmap and the weekly entries into week records, and the totals, the average, the best week,
 * the stat cards and the footer are then read from those. For the bars, barMaximum supplies the
 * peak that barKinds compares against, and barScale turns a maximum into the chart's scale. The
 * calendar goes through calendarLayout, whose count of blanks calendarCell uses to turn a place
 * into a day. Hours become text through formatHours, so the same amount reads alike wherever it
 * appears.
 */
#include "dashboard/domain/statistics_rules.h"

#include "dashboard/domain/hours_text.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>

namespace stats {

namespace {

using hourstext::formatHours;

const QString kEnDash = QStringLiteral("\u2013");
const QString kBullet = QStringLiteral(" \u2022 ");

QString plural(qint64 n, const QString& one, const QString& many) {
    return QString::number(n) + (n == 1 ? one : many);
}

// A whole number for a text, rounded half away from zero and kept printable.
qint64 roundedWhole(double value) {
    // Converting NaN or infinity to an integer is undefined, and std::clamp lets NaN through, so
    // both are caught first. The limit of 1e15 fits a qint64 and is exact in a double.
    if (!std::isfinite(value)) return 0;
    return qint64(std::clamp(std::round(value), -1e15, 1e15));
}

// A day's heatmap hours (0 when absent), as drawn.
double heatmapHoursOf(const AnalyticsData& data, QDate day) {
    return shownHours(data.heatmap.value(dateKey(day), 0.0));
}

}  // namespace

QString timeframeText(Timeframe timeframe) {
    return timeframe == Timeframe::Monthly ? QStringLiteral("Monthly") : QStringLiteral("Weekly");
}

// ---- Dates and names ------------------------------------------------------

QString twoDigits(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

QString dateKey(QDate date) {
    // The heatmap is looked up by this exact text, so a change to the padding or the separator
    // would make days read as 0 hours.
    return QString::number(date.year()) + QLatin1Char('-') + twoDigits(date.month()) + QLatin1Char('-') +
           twoDigits(date.day());
}

QString monthShortName(int month) {
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The clamp keeps the index inside the table. An invalid QDate has month 0 and so reads "Jan".
    return QString::fromLatin1(names[std::clamp(month, 1, 12) - 1]);
}

QString monthName(int month) {
    static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    return QString::fromLatin1(names[std::clamp(month, 1, 12) - 1]);
}

QString dayLabel(int index) {
    static const char* const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    return QString::fromLatin1(names[std::clamp(index, 0, 6)]);
}

// Qt numbers Monday 1 to Sunday 7 and gives 0 for an invalid date, which would become -1 without
// the check.
int todayIndex(QDate today) { return today.isValid() ? today.dayOfWeek() - 1 : 0; }

// A Wednesday (3) goes back two days, a Sunday (7) goes back six, and a Monday stays where it is.
QDate weekMonday(QDate day) { return day.isValid() ? day.addDays(1 - day.dayOfWeek()) : QDate(); }

int daysInCurrentMonth(QDate today) { return today.daysInMonth(); }

double shownHours(double hours) { return std::isfinite(hours) && hours > 0 ? hours : 0.0; }

// ---- The week's bars ------------------------------------------------------

QList<double> weeklyHours(const QList<WeeklyDay>& weekly, QDate today) {
    // The seven slots exist before the date is checked, so an invalid `today` still gives seven
    // zeros rather than an empty list.
    QList<double> hours(7, 0.0);
    const QDate monday = weekMonday(today);
    if (!monday.isValid()) return hours;
    for (const WeeklyDay& entry : weekly) {
        const qint64 offset = monday.daysTo(entry.day());
        if (offset < 0 || offset > 6) continue;
        double& slot = hours[qsizetype(offset)];
        // Taking the greater value keeps a repeated day from being added up: entries of 1800 s and
        // 5400 s for one day give 1.5 h, not 2 h.
        slot = std::max(slot, shownHours(double(entry.totalStudySeconds) / 3600.0));
    }
    return hours;
}

// ---- The month's weeks ----------------------------------------------------

QList<MonthWeek> monthlyWeeks(const AnalyticsData& data, QDate today) {
    QList<MonthWeek> weeks;
    if (!today.isValid()) return weeks;
    const int year = today.year();
    const int month = today.month();
    const int days = today.daysInMonth();

    // The week's entries of this month by day, the greater of one day's twice.
    QHash<int, double> weeklyByDay;
    for (const WeeklyDay& entry : data.weekly) {
        const QDate day = entry.day();
        // A week can straddle two months, so entries of the neighbouring month are dropped here.
        // Without this, the 31st of the month before would count towards this month's 31st.
        if (day.year() != year || day.month() != month) continue;
        const double h = double(entry.totalStudySeconds) / 3600.0;
        auto it = weeklyByDay.find(day.day());
        if (it == weeklyByDay.end()) weeklyByDay.insert(day.day(), h);
        else *it = std::max(*it, h);
    }

    // A 28-day February gives four weeks; a 30-day month gives a fifth of two days, 29 to 30. The
    // ranges join without gap or overlap, so exactly one week holds today.
    for (int first = 1, number = 1; first <= days; first += 7, ++number) {
        // The fifth week runs to the month's end (29 to 31).
        const int last = number == 4 ? std::min(28, days) : number >= 5 ? days : first + 6;
        MonthWeek w;
        w.label = QStringLiteral("W") + QString::number(number);
        w.fullLabel = QStringLiteral("Week ") + QString::number(number);
        w.range = monthShortName(month) + QLatin1Char(' ') + QString::number(first) + kEnDash + QString::number(last);
        w.firstDay = first;
        w.lastDay = last;
        w.isCurrent = today.day() >= first && today.day() <= last;
        for (int d = first; d <= last; ++d) {
            double h = data.heatmap.value(dateKey(QDate(year, month, d)), 0.0);
            if (auto it = weeklyByDay.constFind(d); it != weeklyByDay.cend()) h = std::max(h, *it);
            // A day at or below 0.001 h (3.6 s) adds neither hours nor an active day, so the
            // average divides the total by the very days that made it. With 1.2 h in the heatmap
            // and 1.5 h in the weekly entry, the day adds 1.5 h.
            if (h > 0.001) {
                w.hours += h;
                ++w.activeDays;
            }
        }
        weeks.append(w);
        if (last == days) break;
    }
    return weeks;
}

double monthlyTotalHours(const QList<MonthWeek>& weeks) {
    double total = 0;
    for (const MonthWeek& w : weeks) total += w.hours;
    return total;
}

int monthlyActiveDays(const QList<MonthWeek>& weeks) {
    int n = 0;
    for (const MonthWeek& w : weeks) n += w.activeDays;
    return n;
}

double monthlyAvgHours(const QList<MonthWeek>& weeks) {
    const int active = monthlyActiveDays(weeks);
    // The mean is per active day, not per calendar day: 10 h over 4 active days give 2.5 h. The
    // check avoids a division by zero in a month without study.
    return active > 0 ? monthlyTotalHours(weeks) / active : 0.0;
}

int currentWeekIndex(const QList<MonthWeek>& weeks) {
    for (int i = 0; i < weeks.size(); ++i) {
        if (weeks[i].isCurrent) return i;
    }
    return 0;
}

std::optional<int> bestWeekIndex(const QList<MonthWeek>& weeks) {
    if (weeks.isEmpty()) return std::nullopt;
    int best = 0;
    for (int i = 1; i < weeks.size(); ++i) {
        // The strict comparison keeps the earlier week of a tie: 3, 5, 5 gives index 1. When all
        // weeks are at 0 h the result is index 0, so a caller must look at the hours before
        // calling it a best week.
        if (weeks[i].hours > weeks[best].hours) best = i;
    }
    return best;
}

// ---- The bar chart --------------------------------------------------------

double barMaximum(const QList<double>& hours) {
    double maximum = 0;
    for (double h : hours) {
        // Non-finite hours are skipped so that one of them can't become the maximum that scales
        // the other bars.
        if (std::isfinite(h)) maximum = std::max(maximum, h);
    }
    return maximum;
}

double barScale(double maximum) {
    // Written as a negation so that NaN also lands here. The scale is then at least 1 and can be
    // divided by. Above 3.5 the factor leaves headroom: a maximum of 4 h gives 5, so the tallest
    // bar fills 80 percent.
    if (!(maximum > 0.75)) return 1;
    if (maximum <= 1.75) return 2;
    if (maximum <= 3.5) return 4;
    return maximum * 1.25;
}

BarGuides barGuides(double scale) { return {formatHours(scale), formatHours(scale / 2)}; }

bool barHasValue(double hours) { return std::isfinite(hours) && hours > kBarValueThreshold; }

QList<BarKind> barKinds(const QList<double>& hours, int currentIndex) {
    const double maximum = barMaximum(hours);
    QList<BarKind> kinds;
    kinds.reserve(hours.size());
    for (int i = 0; i < hours.size(); ++i) {
        // The current bar is tested first but still counts in the maximum. With hours 2, 5, 3 and
        // current index 1, the 5 is Current and no bar is Peak.
        if (i == currentIndex) kinds.append(BarKind::Current);
        else if (barHasValue(hours[i]) && hours[i] >= maximum) kinds.append(BarKind::Peak);
        else kinds.append(BarKind::Normal);
    }
    return kinds;
}

QString barValueText(double hours, bool selected) {
    if (selected || barHasValue(hours)) return formatHours(hours);
    return QStringLiteral("0m");
}

QString barChartTitle(Timeframe timeframe, QDate today) {
    if (timeframe == Timeframe::Monthly) return monthName(today.month()) + QStringLiteral(" Study Hours");
    return QStringLiteral("Weekly Study Hours");
}

double barChartTotalHours(const AnalyticsData& data, const QList<MonthWeek>& weeks, Timeframe timeframe) {
    if (timeframe == Timeframe::Monthly) return monthlyTotalHours(weeks);
    // The weekly total comes from the record's own sum, not from adding up the bars, and `weeks`
    // is not read in this case.
    return double(data.weeklyTotalSeconds) / 3600.0;
}

QString barChartTotalText(double hours) { return QStringLiteral("Total: ") + formatHours(hours); }

QString weeklyFooterText(int selectedDay, const QList<double>& weeklyHours) {
    const int i = std::clamp(selectedDay, 0, 6);
    // The clamp bounds the day name, while the size check guards the list, which may hold fewer
    // than seven values.
    const double h = i < weeklyHours.size() ? weeklyHours[i] : 0.0;
    return QStringLiteral("Selected: ") + dayLabel(i) + QStringLiteral(" (") + formatHours(h) +
           QStringLiteral(" studied)");
}

QString monthlyFooterText(const QList<MonthWeek>& weeks, int selectedWeek) {
    // This must come before the clamp below, whose upper limit would be -1 for an empty list, and
    // that is undefined for std::clamp.
    if (weeks.isEmpty()) return QStringLiteral("Selected: This Month");
    const MonthWeek& w = weeks[std::clamp(selectedWeek, 0, int(weeks.size()) - 1)];
    return QStringLiteral("Selected: ") + w.fullLabel + QStringLiteral(" (") + w.range + QLatin1Char(')') + kBullet +
           formatHours(w.hours);
}

// ---- Stat cards -----------------------------------------------------------

std::array<StatCardText, 4> statCards(const AnalyticsData& data, Timeframe timeframe, QDate today) {
    const QString dash = QStringLiteral("\u2014");
    // Built before the branch because both time frames show the same streak card in third place.
    const StatCardText streak{
        QStringLiteral("Active Streak"),
        QStringLiteral("\U0001F525 ") + plural(data.currentStreak, QStringLiteral(" Day"), QStringLiteral(" Days")),
        QString::number(data.totalActiveDays) + QStringLiteral(" days total")};

    if (timeframe == Timeframe::Weekly) {
        return {StatCardText{QStringLiteral("Best Day"),
                             data.bestDayHours > 0 ? data.bestDayName + kBullet + formatHours(data.bestDayHours) : dash,
                             QStringLiteral("This week")},
                StatCardText{QStringLiteral("Daily Average"), formatHours(data.weeklyAvgHours()) + QStringLiteral("/day"),
                             plural(data.weeklyActiveDays, QStringLiteral(" active day"), QStringLiteral(" active days")) +
                                 QStringLiteral(" this week")},
                streak,
                StatCardText{QString::number(today.year()) + QStringLiteral(" Total"), formatHours(data.yearTotalHours),
                             QString::number(data.yearActiveDays) + QStringLiteral(" active days")}};
    }

    // The weekly cards read ready-made fields of the record, whereas the monthly figures are
    // derived here. One list serves all of them, so the best week, the average and the total
    // agree.
    const QList<MonthWeek> weeks = monthlyWeeks(data, today);
    const std::optional<int> best = bestWeekIndex(weeks);
    const QString month = monthName(today.month());
    const QString activeInMonth = QString::number(monthlyActiveDays(weeks)) + QStringLiteral(" active days in ") + month;
    return {StatCardText{QStringLiteral("Best Week"),
                         best && weeks[*best].hours > 0 ? weeks[*best].label + kBullet + formatHours(weeks[*best].hours)
                                                        : dash,
                         QStringLiteral("This month")},
            StatCardText{QStringLiteral("Daily Average"), formatHours(monthlyAvgHours(weeks)) + QStringLiteral("/day"),
                         activeInMonth},
            streak,
            StatCardText{month + QStringLiteral(" Total"), formatHours(monthlyTotalHours(weeks)), activeInMonth}};
}

// ---- Subject time allocation ----------------------------------------------

QList<SubjectSlice> shownSubjects(const AnalyticsData& data, Timeframe timeframe) {
    const QList<SubjectSlice>& own = timeframe == Timeframe::Monthly ? data.monthlySubjects : data.weeklySubjects;
    return own.isEmpty() ? data.subjects : own;
}

QList<SubjectAllocation> subjectAllocation(const QList<SubjectSlice>& shown) {
    QList<SubjectAllocation> out;
    out.reserve(shown.size());
    for (int i = 0; i < shown.size(); ++i) {
        const SubjectSlice& s = shown[i];
        // The percentage is carried over without limits; subjectBarFraction bounds it for drawing.
        // The series repeats after six, so index 6 takes series 0 and index 7 takes series 1.
        out.append(SubjectAllocation{s.name, s.hours, s.percentage / 100.0,
                                     i % kSubjectSeriesCount, s.seconds, s.sessions});
    }
    return out;
}

double subjectTotalHours(const QList<SubjectSlice>& shown) {
    double total = 0;
    for (const SubjectSlice& s : shown) total += s.hours;
    return total;
}

QString subjectPeriodWord(Timeframe timeframe) {
    return timeframe == Timeframe::Monthly ? QStringLiteral("This Month") : QStringLiteral("This Week");
}

QString subjectBadgeText(double totalHours, Timeframe timeframe) {
    return formatHours(totalHours) + kBullet + subjectPeriodWord(timeframe);
}

QString subjectEmptyText(Timeframe timeframe) {
    return QStringLiteral("No study sessions logged for ") + subjectPeriodWord(timeframe);
}

QString subjectShareText(const SubjectAllocation& entry) {
    // A share of 0.333 prints as 33%. The text is not capped: a share of 1.2 prints 120% while its
    // bar stops at full. A non-finite share prints 0%.
    return formatHours(entry.hours) + QStringLiteral(" (") + QString::number(roundedWhole(entry.pct * 100)) +
           QStringLiteral("%)");
}

// std::clamp would hand NaN back unchanged, hence the separate check.
double subjectBarFraction(double pct) { return std::isfinite(pct) ? std::clamp(pct, 0.0, 1.0) : 0.0; }

QString subjectCaption(const SubjectAllocation& entry) {
    if (entry.sessions >= 1) {
        return plural(entry.sessions, QStringLiteral(" logged focus session"), QStringLiteral(" logged focus sessions"));
    }
    // Without a session count the caption is decided by the formatted text, so it follows what
    // formatHours prints instead of a threshold of its own.
    return formatHours(entry.hours) == QLatin1String("0m") ? QStringLiteral("0 sessions")
                                                           : QStringLiteral("1 logged focus session");
}

// ---- Consistency score ----------------------------------------------------

int consistencyScore(qint64 weeklyActiveDays, qint64 currentStreak) {
    // Each half is worth up to 50 points. Five active days and a streak of 12 give 35.71 + 42.86 =
    // 78.57, which rounds to 79. The streak is limited before it is weighted, so 20 days count as
    // 14, while the final clamp holds the sum if the day count exceeds seven.
    const double days = double(weeklyActiveDays) / 7.0 * 50.0;
    const double streak = double(std::clamp<qint64>(currentStreak, 0, 14)) / 14.0 * 50.0;
    return int(std::clamp(std::round(days + streak), 0.0, 100.0));
}

QString consistencyLabel(int score) {
    // The tests run from the highest limit down, so each only needs its lower bound: 79 falls
    // through to the second text.
    if (score >= 80) return QStringLiteral("Excellent consistency \u2014 keep it going");
    if (score >= 55) return QStringLiteral("Solid rhythm, a few gaps to close");
    if (score >= 30) return QStringLiteral("Building momentum");
    return QStringLiteral("Log a session to start your streak");
}

QString consistencyScoreText(int score) { return QString::number(score) + QStringLiteral(" / 100"); }

// ---- Activity heatmap -----------------------------------------------------

HeatBand heatmapBand(double hours) {
    const double h = shownHours(hours);
    // Up to 36 seconds counts as no activity here, and shownHours has already turned negative or
    // non-finite values into 0.
    if (h <= 0.01) return HeatBand::Faint;
    if (h < 1.5) return HeatBand::Dark;
    if (h < 3.5) return HeatBand::Mid;
    return HeatBand::Bright;
}

QString heatmapTitle(QDate today) { return QString::number(today.year()) + QStringLiteral(" Activity Heatmap"); }

QString heatmapActiveDaysText(qint64 yearActiveDays) {
    return QString::number(yearActiveDays) + QStringLiteral(" Active Days");
}

// ---- Monthly calendar -----------------------------------------------------

CalendarLayout calendarLayout(QDate today) {
    CalendarLayout layout;
    // The default layout has no rows, so places() is 0 and calendarCell finds no day at any place.
    if (!today.isValid()) return layout;
    layout.leadingBlanks = QDate(today.year(), today.month(), 1).dayOfWeek() - 1;
    layout.days = today.daysInMonth();
    // Adding 6 before the integer division rounds up. Five blanks and 31 days make 42 / 7 = 6
    // rows; no blanks and 28 days make 34 / 7 = 4.
    layout.rows = (layout.leadingBlanks + layout.days + 6) / 7;
    return layout;
}

CalendarBand calendarBand(double hours) {
    const double h = shownHours(hours);
    // Any time above zero gets a colour here, unlike in heatmapBand, which needs more than 0.01 h.
    if (h <= 0) return CalendarBand::None;
    if (h < 2) return CalendarBand::Dark;
    if (h < 4) return CalendarBand::Mid;
    return CalendarBand::Bright;
}

// This limit is separate from the band limits: 3.7 h meets the goal but is still in the Mid band.
bool calendarGoalMet(double hours) { return shownHours(hours) >= 3.5; }

std::optional<CalendarCell> calendarCell(const AnalyticsData& data, int place, QDate today) {
    const CalendarLayout layout = calendarLayout(today);
    // Places count from 0. With five blanks, place 5 is day 1, and place 4 gives day 0, which is
    // rejected below.
    const int day = place - layout.leadingBlanks + 1;
    if (place < 0 || place >= layout.places() || day < 1 || day > layout.days) return std::nullopt;
    CalendarCell cell;
    cell.day = day;
    cell.date = QDate(today.year(), today.month(), day);
    // The band, the goal and the text all derive from this one value. It comes from the heatmap
    // alone, so a weekly entry that raises a day in monthlyWeeks does not change its cell.
    cell.hours = heatmapHoursOf(data, cell.date);
    cell.band = calendarBand(cell.hours);
    cell.goalMet = calendarGoalMet(cell.hours);
    cell.isToday = cell.date == today;
    // Today's border wins over the goal's; goalMet stays set, so a caller can still tell that
    // today's goal was reached.
    cell.border = cell.isToday ? CalendarBorder::Today : cell.goalMet ? CalendarBorder::GoalMet : CalendarBorder::Plain;
    cell.hoursText = cell.hours > 0 ? formatHours(cell.hours) : QStringLiteral("-");
    return cell;
}

QString calendarBadgeText(QDate today) {
    return monthName(today.month()) + QLatin1Char(' ') + QString::number(today.year());
}

}  // namespace stats
