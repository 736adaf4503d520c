// The statistics screen's rules: bars and their scale, the month's weeks, the
// stat cards, the subject allocation, the consistency score, the heatmap and
// the calendar, and the hours text they all share.

#include "analytics_support.h"
#include "dashboard/domain/hours_text.h"
#include "dashboard/domain/statistics_rules.h"
#include "dashboard/views/statistics_geometry.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace stats;
using analyticstest::TimeZoneScope;
using hourstext::formatHours;

namespace {

// Pins the functions that turn AnalyticsData and a given day into the numbers, texts and layout of
// the statistics charts. Study time comes in as WeeklyDay records in seconds or as heatmap hours
// keyed by date text, is gathered per bar, week or cell, and ends in the shared hours text. The
// current day is passed in as an argument, so month lengths, week starts and clock changes can be
// tied to fixed dates. Many tests are tables whose rows hold an input and its expected result,
// with the input or a label streamed into the failure message.
WeeklyDay dayOf(QDate day, qint64 seconds) {
    WeeklyDay d;
    d.date = day.startOfDay();
    d.dayName = day.toString(QStringLiteral("dddd"));
    d.totalStudySeconds = seconds;
    return d;
}

TEST(HoursText, WholeMinutesRoundedHalfAwayFromZero) {
    const double inf = std::numeric_limits<double>::infinity();
    // The halves are exact in binary, so no rounding noise decides them: 0.125 h is 7.5 minutes
    // and gives 8m, 0.375 h is 22.5 and gives 23m. Rounding comes before the split into hours, so
    // 1.999 h (119.94 minutes) becomes 2h and not "1h 60m". Hours do not turn into days, and
    // negative values and NaN give 0m.
    const std::vector<std::pair<double, const char*>> cases = {
        {0, "0m"},          {0.004, "0m"},     {0.0078125, "0m"}, {0.125, "8m"},      {0.375, "23m"},
        {0.05, "3m"},       {0.75, "45m"},     {1.0, "1h"},       {1.5, "1h 30m"},    {1.999, "2h"},
        {125.0 / 60, "2h 5m"}, {24, "24h"},    {-0.5, "0m"},      {-3, "0m"},         {std::nan(""), "0m"},
        {-inf, "0m"},
    };
    for (const auto& [hours, text] : cases) EXPECT_EQ(formatHours(hours), text) << hours;
    // Endless hours still give a text.
    EXPECT_FALSE(formatHours(inf).isEmpty());
    // So many minutes fit no integer type, so only the presence of a text is asked for, not its
    // wording.
    EXPECT_FALSE(formatHours(1e300).isEmpty());
}

TEST(StatisticsBars, ScaleAndGuides) {
    struct Case {
        double maximum;
        double scale;
        const char* upper;
        const char* lower;
    };
    // The scale moves up before the greatest bar touches the top: 0.75 still fits a scale of 1,
    // 0.76 needs 2, and a maximum of exactly 4 already needs 5. The guides name the scale and its
    // half, so 5 gives "5h" and "2h 30m".
    const std::vector<Case> cases = {
        {0, 1, "1h", "30m"},   {0.75, 1, "1h", "30m"}, {0.76, 2, "2h", "1h"}, {1.75, 2, "2h", "1h"},
        {1.76, 4, "4h", "2h"}, {3.5, 4, "4h", "2h"},   {4.0, 5, "5h", "2h 30m"},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(barScale(c.maximum), c.scale) << c.maximum;
        EXPECT_EQ(barGuides(barScale(c.maximum)), (BarGuides{c.upper, c.lower})) << c.maximum;
    }
    // NaN falls back to the smallest scale, the one used for an empty chart.
    EXPECT_EQ(barScale(std::nan("")), 1);
    EXPECT_EQ(barMaximum({0.5, -2, 1.25, 0}), 1.25);
    // The maximum never goes below zero, even when there are only negative values.
    EXPECT_EQ(barMaximum({-1, -2}), 0);
}

TEST(StatisticsBars, HeightsKeepASmallValueVisibleAndStayInTheTrack) {
    // Up to 0.01 h a bar is a stub of 4 and counts as empty; above that it is at least 16 high. By
    // proportion alone, 0.02 h on a scale of 12.5 would be less than a fifth of a pixel.
    for (double scale : {1.0, 2.0, 4.0, 5.0, 12.5}) {
        EXPECT_EQ(barHeight(0.01, scale), 4) << scale;
        EXPECT_FALSE(barHasValue(0.01));
        EXPECT_EQ(barHeight(0.02, scale), 16) << scale;
        EXPECT_TRUE(barHasValue(0.02));
    }
    // The full track is 110 high, so 1 of 2 hours gives half of it.
    EXPECT_DOUBLE_EQ(barHeight(1, 2), 55);
    // 9 hours on a scale of 4 would give 247.5 and are cut to the track.
    EXPECT_EQ(barHeight(9, 4), 110);
    EXPECT_EQ(barHeight(-3, 1), 4);
    EXPECT_EQ(barHeight(std::nan(""), 1), 4);
    // 0.01 h is 0.6 minutes. With false, a bar without value reads 0m; with true, the plain
    // rounding to 1m is shown.
    EXPECT_EQ(barValueText(0.01, false), "0m");
    EXPECT_EQ(barValueText(0.01, true), "1m");
    EXPECT_EQ(barValueText(2.25, false), "2h 15m");
}

TEST(StatisticsBars, KindsWithTiesAndToday) {
    using K = BarKind;
    struct Case {
        const char* what;
        QList<double> hours;
        int current;
        QList<BarKind> kinds;
    };
    // Current wins over Peak for the same bar, while other bars of the same height stay peaks. An
    // index of -1 means that no bar is the current one. A greatest value of 0.01 is no peak, by
    // the same limit that barHasValue() uses.
    const std::vector<Case> cases = {
        {"two peaks", {1, 3, 3, 0, 2, 0, 0}, 6, {K::Normal, K::Peak, K::Peak, K::Normal, K::Normal, K::Normal, K::Current}},
        {"today is one of the peaks", {1, 3, 3, 0, 0, 0, 0}, 1,
         {K::Normal, K::Current, K::Peak, K::Normal, K::Normal, K::Normal, K::Normal}},
        {"nothing studied", {0, 0, 0, 0, 0, 0, 0}, 2,
         {K::Normal, K::Normal, K::Current, K::Normal, K::Normal, K::Normal, K::Normal}},
        {"a greatest bar without value is no peak", {0.01, 0, 0.005}, -1, {K::Normal, K::Normal, K::Normal}},
        {"month weeks", {4, 6.5, 0, 6.5, 1}, 4, {K::Normal, K::Peak, K::Normal, K::Peak, K::Current}},
    };
    for (const Case& c : cases) EXPECT_EQ(barKinds(c.hours, c.current), c.kinds) << c.what;
}

TEST(StatisticsWeek, HoursArePlacedByDateMondayFirst) {
    const QDate wednesday(2026, 3, 4);
    const QDate monday(2026, 3, 2);
    struct Case {
        const char* what;
        QList<WeeklyDay> weekly;
        QList<double> hours;
    };
    // Placing goes by the full date, not the weekday: 3 March 2025 is a Monday too but belongs to
    // another year. Entries for the same day are not added up: 1800, 3600 and 900 seconds give 1
    // hour, not 1.75.
    const std::vector<Case> cases = {
        {"empty", {}, {0, 0, 0, 0, 0, 0, 0}},
        {"short and unordered", {dayOf(wednesday, 5400), dayOf(monday, 3600)}, {1, 0, 1.5, 0, 0, 0, 0}},
        {"days of other weeks are ignored",
         {dayOf(monday.addDays(-1), 7200), dayOf(monday.addDays(7), 7200), dayOf(QDate(2025, 3, 3), 99), dayOf(monday, 900)},
         {0.25, 0, 0, 0, 0, 0, 0}},
        {"one day twice counts once with the greater",
         {dayOf(wednesday, 1800), dayOf(wednesday, 3600), dayOf(wednesday, 900)}, {0, 0, 1, 0, 0, 0, 0}},
        {"negative seconds are none", {dayOf(monday, -7200)}, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(weeklyHours(c.weekly, wednesday), c.hours) << c.what;
        // The same from any day of that week.
        EXPECT_EQ(weeklyHours(c.weekly, monday.addDays(6)), c.hours) << c.what;
    }
    // A long list of fourteen days keeps seven positions.
    QList<WeeklyDay> fortnight;
    // The list runs from the Monday before to the Sunday of this week with 1 to 14 hours. This
    // week's Monday is i = 7 and holds 8, so the expected row starts there.
    for (int i = 0; i < 14; ++i) fortnight.append(dayOf(monday.addDays(i - 7), 3600 * (i + 1)));
    EXPECT_EQ(weeklyHours(fortnight, wednesday), (QList<double>{8, 9, 10, 11, 12, 13, 14}));

    EXPECT_EQ(todayIndex(monday), 0);
    EXPECT_EQ(todayIndex(monday.addDays(6)), 6);
    EXPECT_EQ(weeklyFooterText(2, {0, 0, 2.25, 0, 0, 0, 0}), "Selected: Wed (2h 15m studied)");
    // An index outside the week is clamped to its nearest end, 9 to Sunday and -4 to Monday, and a
    // missing value reads as 0m.
    EXPECT_EQ(weeklyFooterText(9, {0, 0, 0, 0, 0, 0, 1}), "Selected: Sun (1h studied)");
    EXPECT_EQ(weeklyFooterText(-4, {}), "Selected: Mon (0m studied)");
}

// A day stored as a plain date lands on its own bar whatever the zone, also
// on the day daylight saving time starts at midnight.
TEST(StatisticsWeek, DaysKeepTheirBarAcrossAChangeOfDaylightSavingTime) {
    // Havana has no midnight on 8 March 2026, Berlin changes its clocks later that month, and UTC
    // never does, which makes it the plain case.
    for (const char* zone : {"America/Havana", "Europe/Berlin", "UTC"}) {
        TimeZoneScope tz(zone);
        const QDate sunday(2026, 3, 8);
        QList<WeeklyDay> weekly;
        // The days run from Monday 2 March to Sunday 8 March with 1 to 7 hours, so a day that
        // slips onto its neighbour's bar shows up as a wrong number.
        for (int i = 0; i < 7; ++i) {
            const QDate day = sunday.addDays(i - 6);
            // Goes through fromJson() on purpose, since dayOf() would skip the reading of the date
            // text that is under test.
            weekly.append(WeeklyDay::fromJson(Json{{"date", stats::dateKey(day).toStdString()}, {"totalStudySeconds", 3600 * (i + 1)}}));
        }
        EXPECT_EQ(weeklyHours(weekly, sunday), (QList<double>{1, 2, 3, 4, 5, 6, 7})) << zone;
        EXPECT_EQ(stats::weekMonday(sunday), QDate(2026, 3, 2)) << zone;
    }
}

TEST(StatisticsMonth, WeeksOfA28DayFebruaryAndA31DayMonth) {
    // Weeks here are blocks of seven days counted from the 1st, not calendar weeks, so 28 days
    // make exactly four and the 25th falls into the last one, 22 to 28.
    const QList<MonthWeek> feb = monthlyWeeks(AnalyticsData{}, QDate(2026, 2, 25));
    ASSERT_EQ(feb.size(), 4);
    EXPECT_EQ(feb[3].range, "Feb 22\u201328");
    EXPECT_EQ(feb[0].label, "W1");
    EXPECT_EQ(feb[1].fullLabel, "Week 2");
    EXPECT_EQ(feb[1].range, "Feb 8\u201314");
    EXPECT_TRUE(feb[3].isCurrent);
    EXPECT_EQ(currentWeekIndex(feb), 3);

    AnalyticsData data;
    // Only some of these count for March 2026: 1 April and the day in 2025 lie outside the month,
    // 20 March is negative, and 31 March is too small to make a day active.
    data.heatmap = {{"2026-03-01", 2.0}, {"2026-03-09", 1.0}, {"2026-03-30", 0.5}, {"2026-03-31", 0.0005},
                    {"2026-04-01", 9.0}, {"2025-03-02", 9.0}, {"2026-03-20", -4.0}};
    // The 9th also in the week's list, with more: it counts once, with the greater.
    data.weekly = {dayOf(QDate(2026, 3, 9), 5400), dayOf(QDate(2026, 3, 10), 1800)};
    const QList<MonthWeek> march = monthlyWeeks(data, QDate(2026, 3, 30));
    // A month of 31 days leaves three days over for a short fifth week.
    ASSERT_EQ(march.size(), 5);
    EXPECT_EQ(march[4].range, "Mar 29\u201331");
    EXPECT_EQ(march[4].label, "W5");
    EXPECT_TRUE(march[4].isCurrent);
    EXPECT_FALSE(march[0].isCurrent);
    EXPECT_EQ(currentWeekIndex(march), 4);
    EXPECT_DOUBLE_EQ(march[0].hours, 2.0);
    EXPECT_EQ(march[0].activeDays, 1);
    EXPECT_DOUBLE_EQ(march[1].hours, 2.0);  // 1.5 on the 9th, 0.5 on the 10th
    EXPECT_EQ(march[1].activeDays, 2);
    EXPECT_EQ(march[2].activeDays, 0);      // negative hours are none
    EXPECT_DOUBLE_EQ(march[4].hours, 0.5);  // 0.0005 h is no active day
    EXPECT_EQ(march[4].activeDays, 1);
    // The sum of the weeks: 2 + 2 + 0 + 0 + 0.5.
    EXPECT_DOUBLE_EQ(monthlyTotalHours(march), 4.5);
    EXPECT_EQ(monthlyActiveDays(march), 4);
    // The average is taken over active days, not calendar days: 4.5 / 4 = 1.125. A month without
    // any gives 0 in the next check, with no division by zero.
    EXPECT_DOUBLE_EQ(monthlyAvgHours(march), 1.125);
    EXPECT_EQ(monthlyAvgHours(feb), 0);
    EXPECT_EQ(monthlyFooterText(march, 1), "Selected: Week 2 (Mar 8\u201314) \u2022 2h");
    // An index past the end picks the last week; only an empty list gives the general text.
    EXPECT_EQ(monthlyFooterText(march, 99), "Selected: Week 5 (Mar 29\u201331) \u2022 30m");
    EXPECT_EQ(monthlyFooterText({}, 0), "Selected: This Month");
    // 2024 is a leap year.
    EXPECT_EQ(daysInCurrentMonth(QDate(2024, 2, 10)), 29);
}

TEST(StatisticsMonth, TheBestWeekIsTheEarliestOfATie) {
    AnalyticsData data;
    // 3 March lies in week 1 (days 1 to 7) and 10 March in week 2 (8 to 14), both with 2 hours, so
    // the lower index has to win.
    data.heatmap = {{"2026-03-03", 2.0}, {"2026-03-10", 2.0}, {"2026-03-23", 1.0}};
    const QList<MonthWeek> weeks = monthlyWeeks(data, QDate(2026, 3, 24));
    EXPECT_EQ(bestWeekIndex(weeks), 0);
    EXPECT_EQ(statCards(data, Timeframe::Monthly, QDate(2026, 3, 24))[0].value, "W1 \u2022 2h");
    // No weeks at all give no index. In the next check the weeks exist but hold no hours, and the
    // card shows a dash.
    EXPECT_EQ(bestWeekIndex({}), std::nullopt);
    EXPECT_EQ(statCards(AnalyticsData{}, Timeframe::Monthly, QDate(2026, 3, 24))[0].value, "\u2014");
}

TEST(StatisticsCards, TextsOfBothTimeframes) {
    const QDate today(2026, 3, 24);
    const std::array<StatCardText, 4> empty = statCards(AnalyticsData{}, Timeframe::Weekly, today);
    // Cards come in a fixed order: best, average, streak, total. The year in the last title is
    // taken from the day passed in.
    EXPECT_EQ(empty[0], (StatCardText{"Best Day", "\u2014", "This week"}));
    EXPECT_EQ(empty[1], (StatCardText{"Daily Average", "0m/day", "0 active days this week"}));
    EXPECT_EQ(empty[2], (StatCardText{"Active Streak", "\U0001F525 0 Days", "0 days total"}));
    EXPECT_EQ(empty[3], (StatCardText{"2026 Total", "0m", "0 active days"}));

    // The weekly cards read these ready-made fields, while the monthly ones are worked out from
    // the heatmap. The two sets differ on purpose, so a mix-up would show.
    AnalyticsData a;
    a.bestDayName = "Wednesday";
    a.bestDayHours = 1.5;
    a.weeklyTotalSeconds = 5400;
    a.weeklyActiveDays = 1;
    a.currentStreak = 1;
    a.totalActiveDays = 12;
    a.yearTotalHours = 20.25;
    a.yearActiveDays = 12;
    a.heatmap = {{"2026-03-02", 1.0}, {"2026-03-17", 3.0}};
    const std::array<StatCardText, 4> week = statCards(a, Timeframe::Weekly, today);
    EXPECT_EQ(week[0].value, "Wednesday \u2022 1h 30m");
    // 5400 seconds over one active day give 1h 30m, and the singular "day" is used for a count of
    // one.
    EXPECT_EQ(week[1], (StatCardText{"Daily Average", "1h 30m/day", "1 active day this week"}));
    EXPECT_EQ(week[2].value, "\U0001F525 1 Day");
    EXPECT_EQ(week[3], (StatCardText{"2026 Total", "20h 15m", "12 active days"}));

    const std::array<StatCardText, 4> month = statCards(a, Timeframe::Monthly, today);
    // The 17th lies in days 15 to 21, so its 3 hours make week 3 the best. With 1 hour on the 2nd,
    // the month has 4 hours on 2 days, hence 2h/day in the next card.
    EXPECT_EQ(month[0], (StatCardText{"Best Week", "W3 \u2022 3h", "This month"}));
    EXPECT_EQ(month[1], (StatCardText{"Daily Average", "2h/day", "2 active days in March"}));
    // The streak does not depend on the timeframe.
    EXPECT_EQ(month[2], week[2]);
    EXPECT_EQ(month[3], (StatCardText{"March Total", "4h", "2 active days in March"}));

    EXPECT_EQ(barChartTitle(Timeframe::Weekly, today), "Weekly Study Hours");
    EXPECT_EQ(barChartTitle(Timeframe::Monthly, today), "March Study Hours");
    EXPECT_EQ(barChartTotalText(barChartTotalHours(a, monthlyWeeks(a, today), Timeframe::Weekly)), "Total: 1h 30m");
    EXPECT_EQ(barChartTotalText(barChartTotalHours(a, monthlyWeeks(a, today), Timeframe::Monthly)), "Total: 4h");
}

TEST(StatisticsSubjects, AllocationPaletteCaptionsAndShares) {
    QList<SubjectSlice> slices;
    // Seven slices are one more than the six series, which is what it takes to see the wrap.
    for (int i = 0; i < 7; ++i) slices.append(SubjectSlice{QStringLiteral("S%1").arg(i), 0, 0, 0, 0});
    const QList<SubjectAllocation> entries = subjectAllocation(slices);
    ASSERT_EQ(entries.size(), 7);
    // The chart series in order, the seventh subject on the first again.
    const QList<int> series = {0, 1, 2, 3, 4, 5, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(entries[i].series, series[i]) << i;

    struct Case {
        const char* what;
        SubjectSlice slice;
        const char* caption;
        const char* share;
        double fill;
    };
    // Logged time without a session count reads as one session, but 10 seconds are too little for
    // that. The share text rounds the percentage and does not limit it, so 150% and -20% are
    // printed as they are, while the bar's fill is kept within 0 and 1.
    const std::vector<Case> cases = {
        {"no sessions, 30 minutes", {"Maths", 1800, 0.5, 33.3, 0}, "1 logged focus session", "30m (33%)", 0.333},
        {"no sessions, no time", {"Maths", 0, 0, 0, 0}, "0 sessions", "0m (0%)", 0},
        {"no sessions, under a minute", {"Maths", 10, 0.005, 0.6, 0}, "0 sessions", "0m (1%)", 0.006},
        {"one session", {"Maths", 3600, 1, 50, 1}, "1 logged focus session", "1h (50%)", 0.5},
        {"three sessions", {"Maths", 9000, 2.5, 66.66, 3}, "3 logged focus sessions", "2h 30m (67%)", 0.6666},
        {"over 100 %", {"Maths", 9000, 2.5, 150, 3}, "3 logged focus sessions", "2h 30m (150%)", 1},
        {"below 0 %", {"Maths", -60, -1, -20, -2}, "0 sessions", "0m (-20%)", 0},
    };
    for (const Case& c : cases) {
        const SubjectAllocation e = subjectAllocation({c.slice}).front();
        EXPECT_EQ(e.subject, "Maths");
        EXPECT_EQ(subjectCaption(e), c.caption) << c.what;
        EXPECT_EQ(subjectShareText(e), c.share) << c.what;
        // The fill is a percentage divided by 100, which is seldom exact in floating point, hence
        // the tolerance.
        EXPECT_NEAR(subjectBarFraction(e.pct), c.fill, 1e-9) << c.what;
    }
    EXPECT_EQ(subjectBarFraction(std::nan("")), 0);
}

TEST(StatisticsSubjects, ShownSlicesFollowTheTimeframeWithTheFallback) {
    AnalyticsData a;
    a.subjects = {SubjectSlice{"Fallback", 60, 1, 100, 1}};
    a.monthlySubjects = {SubjectSlice{"Month", 120, 2, 100, 2}};
    // weeklySubjects is still empty here, so the general list steps in for the week, while the
    // month has its own.
    EXPECT_EQ(shownSubjects(a, Timeframe::Weekly), a.subjects);
    EXPECT_EQ(shownSubjects(a, Timeframe::Monthly), a.monthlySubjects);
    a.weeklySubjects = {SubjectSlice{"Week", 60, 1.25, 50, 1}, SubjectSlice{"Week 2", 60, 1.25, 50, 1}};
    a.monthlySubjects.clear();
    EXPECT_EQ(shownSubjects(a, Timeframe::Weekly), a.weeklySubjects);
    // Clearing the month's list brings back the fallback, although the week now has slices: each
    // timeframe looks only at its own list first.
    EXPECT_EQ(shownSubjects(a, Timeframe::Monthly), a.subjects);
    // The badge adds up the hours of the slices: 1.25 + 1.25 = 2.5.
    EXPECT_EQ(subjectBadgeText(subjectTotalHours(a.weeklySubjects), Timeframe::Weekly), "2h 30m \u2022 This Week");
    EXPECT_EQ(subjectEmptyText(Timeframe::Monthly), "No study sessions logged for This Month");
}

TEST(StatisticsConsistency, ScoreAndLabel) {
    struct Case {
        qint64 days;
        qint64 streak;
        int score;
        const char* label;
    };
    // The scores agree with two halves of 50 points, one for active days out of 7 and one for a
    // streak out of 14, each limited at both ends. 7 days and a streak of 8 give 50 + 28.57,
    // rounded to 79; 3 and 3 give 21.43 + 10.71, rounded to 32. A streak of 400 adds no more than
    // one of 14.
    const std::vector<Case> cases = {
        {7, 8, 79, "Solid rhythm, a few gaps to close"},
        {7, 9, 82, "Excellent consistency \u2014 keep it going"},
        {1, 0, 7, "Log a session to start your streak"},
        {0, 0, 0, "Log a session to start your streak"},
        {7, 14, 100, "Excellent consistency \u2014 keep it going"},
        {7, 400, 100, "Excellent consistency \u2014 keep it going"},
        {3, 3, 32, "Building momentum"},
        {30, 30, 100, "Excellent consistency \u2014 keep it going"},
        {-5, -5, 0, "Log a session to start your streak"},
    };
    for (const Case& c : cases) {
        const int score = consistencyScore(c.days, c.streak);
        EXPECT_EQ(score, c.score) << c.days << "/" << c.streak;
        EXPECT_EQ(consistencyLabel(score), c.label) << c.days << "/" << c.streak;
    }
    // Both sides of each limit: the labels change at 80, 55 and 30, and the limit itself belongs
    // to the better label.
    for (const auto& [score, label] : std::vector<std::pair<int, const char*>>{
             {80, "Excellent consistency \u2014 keep it going"}, {79, "Solid rhythm, a few gaps to close"},
             {55, "Solid rhythm, a few gaps to close"}, {54, "Building momentum"}, {30, "Building momentum"},
             {29, "Log a session to start your streak"}}) {
        EXPECT_EQ(consistencyLabel(score), label) << score;
    }
    EXPECT_EQ(consistencyScoreText(79), "79 / 100");
}

TEST(StatisticsHeatmap, ColumnsFromTheWidth) {
    struct Case {
        double width;
        int columns;
        bool scrolls;
    };
    // Each further column takes 14: 22 columns need 304.5, 23 need 318.5 and 52 need 724.5, so a
    // width of 724.4 gives 51. The count stays between 22 and 52; when even 22 do not fit, the
    // grid scrolls.
    const std::vector<Case> cases = {
        {304.4, 22, true}, {304.5, 22, false}, {318.5, 23, false}, {724.4, 51, false},
        {724.5, 52, false}, {2000, 52, false}, {0, 22, true},      {-10, 22, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(heatmapColumns(c.width), c.columns) << c.width;
        EXPECT_EQ(heatmapScrolls(c.width), c.scrolls) << c.width;
    }
    EXPECT_DOUBLE_EQ(heatmapGridWidth(22), 304.5);
}

TEST(StatisticsHeatmap, BandsAndTheHairline) {
    struct Case {
        double hours;
        HeatBand band;
        bool hairline;
    };
    // A band starts at its lower limit, 1.5 for Mid and 3.5 for Bright, but 0.01 itself is still
    // Faint. The hairline is for days without any time, so 0.01 has the Faint band and no
    // hairline. Negative hours count as none.
    const std::vector<Case> cases = {
        {0, HeatBand::Faint, true},     {0.01, HeatBand::Faint, false}, {0.011, HeatBand::Dark, false},
        {1.49, HeatBand::Dark, false},  {1.5, HeatBand::Mid, false},    {3.49, HeatBand::Mid, false},
        {3.5, HeatBand::Bright, false}, {40, HeatBand::Bright, false},  {-2, HeatBand::Faint, true},
    };
    const QDate today(2026, 3, 4);
    for (const Case& c : cases) {
        EXPECT_EQ(heatmapBand(c.hours), c.band) << c.hours;
        AnalyticsData a;
        a.heatmap = {{"2026-03-03", c.hours}};
        // Column 21 is the last of 22 and holds the current week, and row 1 is its Tuesday, the
        // day before today.
        const HeatCellInfo cell = heatmapCell(a, 21, 1, 22, today);
        ASSERT_EQ(cell.date, QDate(2026, 3, 3));
        EXPECT_EQ(cell.band, c.band) << c.hours;
        EXPECT_EQ(cell.hairline, c.hairline) << c.hours;
    }
    AnalyticsData a;
    a.heatmap = {{"2026-03-03", 2.25}};
    EXPECT_EQ(heatmapCell(a, 21, 1, 22, today).tip, "2026-03-03 \u2022 2h 15m");
    // A past day without an entry still has a tip; it reads 0m.
    EXPECT_EQ(heatmapCell(a, 21, 0, 22, today).tip, "2026-03-02 \u2022 0m");
}

TEST(StatisticsHeatmap, CellDatesOnAMondayAndASunday) {
    const AnalyticsData none;
    const QDate monday(2026, 3, 2);
    for (int row = 0; row < 7; ++row) {
        // On a Monday the last column has just begun: row 0 is today, and the six cells below it
        // are in the future and carry no tip.
        const HeatCellInfo cell = heatmapCell(none, 51, row, 52, monday);
        EXPECT_EQ(cell.date, monday.addDays(row));
        EXPECT_EQ(cell.future, row > 0) << row;
        EXPECT_EQ(cell.tip.isEmpty(), row > 0) << row;
    }
    const QDate sunday(2026, 3, 8);
    // On a Sunday the last column is complete, so none of its cells lies ahead.
    for (int row = 0; row < 7; ++row) EXPECT_FALSE(heatmapCell(none, 21, row, 22, sunday).future) << row;
    EXPECT_EQ(heatmapCellDate(21, 6, 22, sunday), sunday);
    // The first column lies 21 weeks before the current one: 147 days back from Monday 2 March
    // 2026.
    EXPECT_EQ(heatmapCellDate(0, 0, 22, sunday), QDate(2025, 10, 6));
    EXPECT_EQ(heatmapCellDate(0, 0, 52, monday), QDate(2025, 3, 10));
    // Across the year's start and daylight saving time the days step one by one.
    TimeZoneScope tz("Europe/Berlin");
    for (int col = 0; col < 52; ++col) {
        for (int row = 0; row < 7; ++row) {
            // 1 April 2026 belongs to the week of Monday 30 March, and 51 weeks before that is 7
            // April 2025. Each cell must then be one day after the last, across both clock changes
            // in between.
            EXPECT_EQ(heatmapCellDate(col, row, 52, QDate(2026, 4, 1)),
                      QDate(2025, 4, 7).addDays(col * 7 + row));
        }
    }
}

TEST(StatisticsHeatmap, MonthLabelsStandAtLeastThreeColumnsApart) {
    // The first column's Monday is 27 Jan 2025, the next one's 3 Feb.
    const QDate today(2025, 6, 25);
    ASSERT_EQ(heatmapCellDate(0, 0, 22, today), QDate(2025, 1, 27));
    // Labels follow the month of each column's Monday. February would start in column 1, too close
    // to January in column 0, and is left out for good rather than moved. April stands at column
    // 10, whose Monday is 7 April. The last number is the offset, 14 per column: 5 * 14 = 70.
    EXPECT_EQ(heatmapMonthLabels(22, today), (QList<HeatmapMonthLabel>{{"Jan", 0, 0},
                                                                       {"Mar", 5, 70},
                                                                       {"Apr", 10, 140},
                                                                       {"May", 14, 196},
                                                                       {"Jun", 18, 252}}));
    EXPECT_EQ(heatmapTitle(today), "2025 Activity Heatmap");
    EXPECT_EQ(heatmapActiveDaysText(12), "12 Active Days");
}

TEST(StatisticsHeatmap, ThousandsOfEntriesAndDaysOfOtherYearsStayOutsideTheAskedCells) {
    AnalyticsData a;
    // The 5000 days end in 2023, well before the 52 weeks asked for first, so those cells must
    // stay at 0.
    for (int i = 0; i < 5000; ++i) a.heatmap.insert(dateKey(QDate(2010, 1, 1).addDays(i)), 4.0);
    a.heatmap.insert("not a day", 3.0);
    // Keys must be written with two digits: this one names today's date but is not the key
    // "2026-03-04", so today keeps 0 hours.
    a.heatmap.insert("2026-3-4", 3.0);
    const QDate today(2026, 3, 4);
    const HeatCellInfo cell = heatmapCell(a, 51, 2, 52, today);
    EXPECT_EQ(cell.date, today);
    EXPECT_EQ(cell.hours, 0);
    EXPECT_EQ(heatmapCell(a, 0, 0, 52, today).hours, 0);
    // The same map asked from a day in 2020 does find its entries, so the zeros above are not due
    // to a lookup that finds nothing.
    EXPECT_EQ(heatmapCell(a, 0, 0, 52, QDate(2020, 6, 1)).hours, 4.0);
}

TEST(StatisticsCalendar, RowsAndPlaces) {
    // February 2027: 28 days from a Monday.
    EXPECT_EQ(calendarLayout(QDate(2027, 2, 10)), (CalendarLayout{0, 28, 4}));
    // March 2026: 31 days from a Sunday.
    const CalendarLayout march = calendarLayout(QDate(2026, 3, 10));
    // Six blank places before the 1st and 31 days make 37, which needs six rows of seven, or 42
    // places.
    EXPECT_EQ(march, (CalendarLayout{6, 31, 6}));
    EXPECT_EQ(march.places(), 42);

    AnalyticsData a;
    a.heatmap = {{"2026-03-01", 3.5}, {"2026-03-02", 4.0}, {"2026-03-10", 3.5}, {"2026-03-11", 1.0}};
    const QDate today(2026, 3, 10);
    // Only places 6 to 36 hold a day. Those before the 1st, after the 31st or below zero give no
    // cell, so a caller has to check before using one.
    EXPECT_FALSE(calendarCell(a, 5, today));
    EXPECT_FALSE(calendarCell(a, 37, today));
    EXPECT_FALSE(calendarCell(a, -1, today));
    // The last day stands at 6 + 31 - 1 = 36.
    EXPECT_EQ(calendarCell(a, 36, today)->day, 31);

    const CalendarCell goal = *calendarCell(a, 6, today);
    EXPECT_EQ(goal.date, QDate(2026, 3, 1));
    // The goal and the colour have separate limits: 3.5 hours meet the goal, but the Bright band
    // starts at 4.
    EXPECT_TRUE(goal.goalMet);
    EXPECT_EQ(goal.band, CalendarBand::Mid);
    EXPECT_EQ(goal.border, CalendarBorder::GoalMet);
    EXPECT_EQ(goal.hoursText, "3h 30m");
    EXPECT_EQ(calendarCell(a, 7, today)->band, CalendarBand::Bright);
    const CalendarCell todayCell = *calendarCell(a, 15, today);
    EXPECT_TRUE(todayCell.isToday);
    // The 10th also has 3.5 hours, as many as the 1st, so this shows that the border for today
    // wins over the one for a goal met.
    EXPECT_EQ(todayCell.border, CalendarBorder::Today);
    EXPECT_EQ(calendarCell(a, 16, today)->band, CalendarBand::Dark);
    const CalendarCell blank = *calendarCell(a, 17, today);
    EXPECT_EQ(blank.band, CalendarBand::None);
    EXPECT_EQ(blank.border, CalendarBorder::Plain);
    // A day without hours shows a dash here, not the 0m used elsewhere.
    EXPECT_EQ(blank.hoursText, "-");

    // Dark starts with any time above zero, unlike the heatmap, where up to 0.01 h still counts as
    // Faint.
    for (const auto& [hours, band] : std::vector<std::pair<double, CalendarBand>>{
             {0, CalendarBand::None}, {0.001, CalendarBand::Dark}, {1.99, CalendarBand::Dark},
             {2, CalendarBand::Mid}, {3.99, CalendarBand::Mid}, {4, CalendarBand::Bright}, {-1, CalendarBand::None}}) {
        EXPECT_EQ(calendarBand(hours), band) << hours;
    }
    EXPECT_FALSE(calendarGoalMet(3.49));
    EXPECT_EQ(calendarBadgeText(today), "March 2026");
}

TEST(StatisticsNames, KeysAndMonthNames) {
    EXPECT_EQ(dateKey(QDate(2025, 3, 7)), "2025-03-07");
    EXPECT_EQ(dateKey(QDate(2025, 12, 31)), "2025-12-31");
    EXPECT_EQ(twoDigits(7), "07");
    // Pads to at least two digits and never cuts a longer number.
    EXPECT_EQ(twoDigits(123), "123");
    // Month numbers start at 1 and are clamped, so 0 gives January and 13 gives December instead
    // of reading outside the names.
    EXPECT_EQ(monthShortName(0), "Jan");
    EXPECT_EQ(monthShortName(9), "Sep");
    EXPECT_EQ(monthShortName(13), "Dec");
    EXPECT_EQ(monthName(2), "February");
    // Day numbers, unlike months, start at 0 with Monday, so 3 is Thursday.
    EXPECT_EQ(dayLabel(3), "Thu");
    EXPECT_EQ(timeframeText(Timeframe::Monthly), "Monthly");
}

}  // namespace
