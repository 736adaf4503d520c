// The habits' and goals' records and rules: the month lists a reply makes,
// the month fallbacks, the analytics readers, the page's figures and tick
// rules, and the goal record, its labels and the add sheet's target.
#include "base/hex_color.h"
#include "planner/domain/habits_rules.h"
#include "planner/domain/habits_service.h"
#include "planner/domain/study_goal.h"
#include "support/qt_print.h"
#include "support/json_text.h"

#include <gtest/gtest.h>

namespace {

using testsupport::parsed;

// The record the first analytics reply below must read into, field for field. The label test also
// feeds it to statFigures, so a change to a value here has to agree with both the reply text and
// the expected labels.
HabitsAnalytics fullAnalytics() {
    HabitsAnalytics full;
    full.completed = 40;
    full.total = 60;
    full.percentage = 66;
    full.bestStreak = 5;
    full.bestStreakHabit = "Read";
    full.weeklyAverages = {30, 60};
    // Each day is count over total: 1 of 2 gives 0.5, 3 of 0 gives 0 instead of a division by
    // zero, and 5 of 4 is held at 1.
    full.dailyCompletions = {0.5, 0, 1};
    full.strongestWeek = 2;
    full.strongestWeekScore = 60;
    full.weakestWeek = 1;
    full.weakestWeekScore = 30;
    return full;
}

// Makes a habit with nothing set but its ticks, so the rules that use it can depend on the ticked
// days alone. An empty list gives a habit that was never ticked.
HabitView habitTicked(std::initializer_list<int> days) {
    HabitView h;
    for (int d : days) h.checks.insert(d, true);
    return h;
}

}  // namespace

TEST(HabitsData, AReplyMakesTheMonthListWithItsNoteLast) {
    // The reply mixes kinds on purpose. Number ids become strings, position 2.7 is cut to 2, the
    // stray 5 among the habits is dropped, and an entries value that is no list ("x") leaves the
    // habit without days. A reply without a note still gets an empty one at the end.
    const auto list = habitsdata::monthListOf(parsed(R"({
        "habits": [{"id": 1, "name": "Read", "position": 2.7}, {"id": "h2", "name": "Run", "color": "#10B981"}, 5],
        "entries": {"1": [3, 2.0, 0, 40], "h2": "x"}})"));
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, parsed(R"([
        {"id": "1", "name": "Read", "color": "", "position": 2, "days": [3, 2, 0, 40]},
        {"id": "h2", "name": "Run", "color": "#10B981", "position": 0, "days": []},
        {"__note": true, "content": "", "id": null}])"));
    // A reply that is not an object gives no list at all, which differs from the throw below for a
    // bad value inside an object.
    EXPECT_FALSE(habitsdata::monthListOf(Json::array()));
    // A value of the wrong kind fails the read (the cached month stands).
    for (const char* bad : {R"({"habits": [{"id": 1, "position": "2"}]})", R"({"entries": {"1": ["3"]}})",
                            R"({"entries": {"1": [1e300]}})"}) {
        // A missing position became 0 above, but a text one throws, even when it reads as a
        // number. 1e300 is a number, yet no day can hold it, so it throws too.
        EXPECT_THROW(habitsdata::monthListOf(parsed(bad)), json::TypeError) << bad;
    }
    // Days outside the month are kept but tick nothing on the page.
    const HabitsMonth month = habitsdata::monthOf(*list, Json::array());
    // With today at 3, days 1 to 3 count. Of the kept days 3, 2, 0 and 40 just 2 and 3 fall among
    // them, which makes two thirds.
    EXPECT_EQ(habits::habitProgress(month.habits[0], 3), 2.0 / 3);
}

TEST(HabitsData, MonthFallbacksAndColours) {
    const Json previous = parsed(R"([{"id": "a", "name": "Read", "color": "#10B981", "days": [1, 2]},
                                      {"__note": true, "content": "old", "id": "n"}])");
    // An empty list for the month takes the habits of the month before. Name and colour carry
    // over, while the ticks on days 1 and 2, the note "old" and its id stay behind, since they
    // belong to that month.
    const HabitsMonth fallback = habitsdata::monthOf(Json::array(), previous);
    ASSERT_EQ(fallback.habits.size(), 1);
    EXPECT_TRUE(fallback.habits[0].checks.isEmpty());
    EXPECT_EQ(fallback.habits[0].color, 0xFF10B981u);
    EXPECT_EQ(fallback.noteContent, "");
    EXPECT_FALSE(fallback.noteId);
    // A list holding only a note: no habits, the month before not consulted.
    const HabitsMonth noteOnly = habitsdata::monthOf(parsed(R"([{"__note": true, "content": "hi", "id": 7}])"), previous);
    EXPECT_TRUE(noteOnly.habits.isEmpty());
    EXPECT_EQ(noteOnly.noteContent, "hi");
    // Note ids become strings just as habit ids do.
    EXPECT_EQ(noteOnly.noteId, QString("7"));

    // Leading hash signs are optional and may repeat, and the digits may be in either case.
    // Exactly six hex digits must remain: five, seven or a non-hex letter give no colour. The
    // result is always opaque, with FF put in front.
    const std::pair<std::optional<QString>, std::optional<quint32>> colours[] = {
        {QString("#10B981"), 0xFF10B981u}, {QString("10b981"), 0xFF10B981u}, {QString("##10B981"), 0xFF10B981u},
        {QString("#GG00AA"), std::nullopt}, {QString("#10B98"), std::nullopt}, {QString("#10B9811"), std::nullopt},
        {std::nullopt, std::nullopt}};
    for (const auto& [text, colour] : colours) EXPECT_EQ(habitsdata::parseColor(text), colour) << text.value_or("null").toStdString();
    EXPECT_EQ(HabitsService::colorToHex(0xFF000000u), "#000000");
    EXPECT_EQ(HabitsService::colorToHex(0x00FFFFFFu), "#FFFFFF");
    // The alpha byte is dropped, so a colour with alpha 80 does not survive being written and read
    // back: parseColor returns it with FF.
    EXPECT_EQ(HabitsService::colorToHex(0x8010B981u), "#10B981");
    EXPECT_EQ(HabitsService::dateKey(2025, 3, 7), "2025-03-07");
    // Unlike dateKey, which pads March to "03", the cache key keeps the bare month number. Stored
    // months are found by this exact text, so padding it would lose them.
    EXPECT_EQ(HabitsService::cacheKey(2025, 3), "vlr_cached_habits_2025_3");
}

TEST(HabitsData, AnalyticsReadersTakeDefaultsForWhatIsMissingOrWrong) {
    struct Case {
        const char* reply;
        HabitsAnalytics expected;
    };
    const HabitsAnalytics full = fullAnalytics();
    // Apart from three zero days this is a default record: the reply it belongs to has a wrong
    // kind or an unusable number in each field. A count of "3" and a missing count both read as 0,
    // and 1e308 over 1e-308 overflows to infinity, which gives 0 and not a full day.
    HabitsAnalytics odd;
    odd.dailyCompletions = {0, 0, 0};
    // The first reply also shows that the 4 among the weekly averages is skipped, not read as
    // zero, and that 66.7 is cut to 66. None of these replies may throw, in contrast to the month
    // list's reader.
    const Case cases[] = {
        {R"({"monthlyProgress": {"completed": 40, "total": 60, "percentage": 66.7},
             "bestStreak": {"streak": 5, "name": "Read"},
             "weeklyAverages": [{"average": 30}, 4, {"average": 60}],
             "dailyCompletions": [{"count": 1, "total": 2}, {"count": 3, "total": 0}, {"count": 5, "total": 4}],
             "strongestWeek": {"week": 2, "score": 60}, "weakestWeek": {"week": 1, "score": 30},
             "habitSuccessRates": "ignored"})",
         full},
        {R"({"strongestWeek": {}, "weakestWeek": null, "monthlyProgress": []})", HabitsAnalytics{}},
        {R"({"monthlyProgress": {"completed": null, "total": "60", "percentage": 1e300},
             "bestStreak": {"streak": "5", "name": null},
             "dailyCompletions": [{"count": "3", "total": 4}, {"total": 4}, {"count": 1e308, "total": 1e-308}]})",
         odd},
        {R"([1, 2])", HabitsAnalytics{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(HabitsAnalytics::fromJson(parsed(c.reply)), c.expected);
    }
    // A huge ratio is clamped like any other.
    EXPECT_EQ(HabitsAnalytics::fromJson(parsed(R"({"dailyCompletions": [{"count": 5, "total": 4}]})")).dailyCompletions,
              QList<double>{1.0});
}

TEST(HabitsRules, DaysPerFilterAndTheTickRules) {
    using habits::displayedDays;
    struct Case {
        const char* filter;
        int today, days;
        QList<int> shown;
    };
    // "Current" is the seven days that end today: 20 gives 14 to 20. Early in the month the window
    // would start before day 1, so today 3 gives 1 to 7 and includes days still to come. The week
    // filters ignore today.
    const Case cases[] = {
        {"Current", 20, 31, {14, 15, 16, 17, 18, 19, 20}},
        {"Current", 3, 31, {1, 2, 3, 4, 5, 6, 7}},
        {"Current", 31, 31, {25, 26, 27, 28, 29, 30, 31}},
        {"Wk 1 (1-7)", 20, 31, {1, 2, 3, 4, 5, 6, 7}},
        {"Wk 4 (22-28)", 20, 30, {22, 23, 24, 25, 26, 27, 28}},
        {"Wk 4 (22-28)", 20, 28, {22, 23, 24, 25, 26, 27, 28}},
    };
    for (const auto& c : cases) EXPECT_EQ(displayedDays(c.filter, c.today, c.days), c.shown) << c.filter << c.today;
    EXPECT_EQ(displayedDays("Full Month", 3, 30).size(), 30);

    // The first argument is the tapped day and the second is today. Today and yesterday can be
    // changed, while earlier and later days are locked for different reasons.
    EXPECT_EQ(habits::tapKind(10, 10), habits::TapKind::Toggle);
    EXPECT_EQ(habits::tapKind(9, 10), habits::TapKind::Toggle);
    EXPECT_EQ(habits::tapKind(8, 10), habits::TapKind::Past);
    EXPECT_EQ(habits::tapKind(2, 1), habits::TapKind::Future);
    // The rule sees day numbers within one month, so on the 1st no earlier day is open.
    EXPECT_EQ(habits::tapKind(1, 1), habits::TapKind::Toggle);
    EXPECT_EQ(habits::lockedDayText(habits::TapKind::Past, 8, true, 10),
              "📅 Day 8: Completed ✓. Only today (10) or yesterday (9) can be modified.");
    EXPECT_EQ(habits::lockedDayText(habits::TapKind::Past, 8, false, 10),
              "📅 Day 8: Missed. Only today (10) or yesterday (9) can be modified.");
    EXPECT_EQ(habits::lockedDayText(habits::TapKind::Future, 12, false, 10),
              "📅 Future dates are locked until that day arrives.");

    EXPECT_EQ(habits::percent(habits::habitProgress(habitTicked({2}), 3)), 33);
    // The tick on day 4 lies after today and is not counted. Three of three makes 100, where
    // counting it would make 133.
    EXPECT_EQ(habits::percent(habits::habitProgress(habitTicked({1, 2, 3, 4}), 3)), 100);
    // Percentages are cut, not rounded: two thirds gives 66, where rounding would give 67.
    EXPECT_EQ(habits::percent(2.0 / 3), 66);
    EXPECT_EQ(habits::overallRate({}, 3), 0.0);
    EXPECT_EQ(habits::dailyTotal({habitTicked({2}), habitTicked({2, 3})}, 2), 2);
    EXPECT_EQ(habits::weekdayInitial(2026, 1, 5), "M");
    // 30 February is no date, so the initial is empty.
    EXPECT_EQ(habits::weekdayInitial(2026, 2, 30), "");
}

TEST(HabitsRules, ScrollOffsetsAndMatrixWidths) {
    const QList<int> month = habits::displayedDays("Full Month", 20, 31);
    // Day 20 has index 19, and 19 × 30 − 50 = 520. The result is held between 0 and the last
    // argument: day 1 would give −50 and becomes 0, day 31 would give 850 and becomes 400.
    EXPECT_EQ(habits::todayScrollOffset(month, 20, 10'000), 19 * 30 - 50);
    EXPECT_EQ(habits::todayScrollOffset(month, 1, 10'000), 0);
    EXPECT_EQ(habits::todayScrollOffset(month, 31, 400), 400);
    EXPECT_FALSE(habits::todayScrollOffset(habits::displayedDays("Wk 1 (1-7)", 20, 31), 20, 10'000));

    const auto full = habits::matrixLayout(700, 31);
    EXPECT_TRUE(full.scrolls);
    EXPECT_EQ(full.habitColumn, 220);
    EXPECT_EQ(full.dayColumn, 32);
    EXPECT_EQ(habits::matrixLayout(400, 31).habitColumn, 145);
    const auto week = habits::matrixLayout(600, 7);
    EXPECT_FALSE(week.scrolls);
    EXPECT_DOUBLE_EQ(week.dayColumn, 52);
    // When the week fits, a day column is 52 wide at most and the names take the rest: 600 − 364 −
    // 4 = 232.
    EXPECT_DOUBLE_EQ(week.habitColumn, 600 - 52 * 7 - 4);
    const auto narrow = habits::matrixLayout(338, 7);  // a 370-wide page's card
    // Here 52 per day would leave the names less than nothing. The name column stops at 140
    // instead, and the days share 338 − 144 = 194, about 27.7 each.
    EXPECT_DOUBLE_EQ(narrow.habitColumn, 140);
    EXPECT_DOUBLE_EQ(narrow.dayColumn, (338 - 144) / 7.0);
}

TEST(HabitsRules, AnalyticsFiguresFallBackToTheTicks) {
    const QList<HabitView> two{habitTicked({1, 2, 3, 4, 5}), habitTicked({})};
    // Without server figures the ring counts ticks up to today: five of five and none of five make
    // 5 of 10.
    const auto ring = habits::ringFigures(HabitsAnalytics{}, two, 5);
    EXPECT_EQ(ring.percent, 50);
    EXPECT_EQ(ring.completed, 5);
    EXPECT_EQ(ring.scheduled, 10);
    HabitsAnalytics server;
    server.percentage = 120;
    server.completed = 7;
    server.total = 9;
    const auto over = habits::ringFigures(server, two, 5);
    EXPECT_EQ(over.percent, 120);
    // The text may say 120, but the fraction that is drawn stops at a full circle.
    EXPECT_EQ(over.fraction, 1.0);
    EXPECT_EQ(over.completed, 7);
    const auto none = habits::ringFigures(HabitsAnalytics{}, {}, 5);
    EXPECT_EQ(none.percent, 0);
    EXPECT_EQ(none.scheduled, 0);

    // labelsPoint takes a zero-based index and the number of points; the helper turns the labelled
    // indexes into day numbers.
    const auto labelled = [](int n) {
        QList<int> days;
        for (int i = 0; i < n; ++i) {
            if (habits::labelsPoint(i, n)) days << i + 1;
        }
        return days;
    };
    EXPECT_EQ(labelled(7), QList<int>({1, 2, 3, 4, 5, 6, 7}));
    // The first and last points are labelled whatever the step: every third day for ten points,
    // every fifth for thirty.
    EXPECT_EQ(labelled(10), QList<int>({1, 3, 6, 9, 10}));
    EXPECT_EQ(labelled(30), QList<int>({1, 5, 10, 15, 20, 25, 30}));

    HabitsAnalytics weeks;
    weeks.weeklyAverages = {30, 60, 90};
    // Averages are percentages and bars are fractions. Short lists are filled with zeros to four
    // weeks, while longer ones keep all their weeks.
    EXPECT_EQ(habits::weeklyBars(weeks), QList<double>({0.3, 0.6, 0.9, 0.0}));
    weeks.weeklyAverages = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(habits::weeklyBars(weeks).size(), 6);

    const auto figures = habits::statFigures(fullAnalytics());
    ASSERT_EQ(figures.size(), 4);
    EXPECT_EQ(figures[1].label, "Best Streak • Read");
    EXPECT_EQ(figures[2].label, "Strongest Wk 2");
    EXPECT_EQ(figures[3].value, "30%");
    // Without a strongest and a weakest week the last two figures change their meaning, not just
    // their values, and the streak loses the habit's name.
    const auto empty = habits::statFigures(HabitsAnalytics{});
    EXPECT_EQ(empty[1].label, "Best Streak");
    EXPECT_EQ(empty[2].label, "Completed This Month");
    EXPECT_EQ(empty[3].label, "Total Scheduled");
}

TEST(StudyGoals, RecordShapesAndProgress) {
    const StudyGoal empty = StudyGoal::fromJson(Json::object());
    EXPECT_EQ(empty.toJson(), parsed(R"({"id": "", "title": "", "type": "DAILY_HOURS", "targetValue": 1.0,
        "currentValue": 0.0, "unit": "hours", "frequency": "DAILY", "status": "ACTIVE", "subject": null})"));
    // A whole number comes back as a double. The dumped text is compared so that the decimal point
    // itself is checked.
    EXPECT_EQ(json::dump(StudyGoal::fromJson(parsed(R"({"targetValue": 2})")).toJson()["targetValue"]), "2.0");
    // Goals are stricter than the analytics: a missing number takes its default, but one of the
    // wrong kind throws.
    EXPECT_THROW(StudyGoal::fromJson(parsed(R"({"targetValue": "2"})")), json::TypeError);
    EXPECT_THROW(StudyGoal::fromJson(parsed(R"({"currentValue": true})")), json::TypeError);
    const auto progress = [](double current, double target) {
        StudyGoal g;
        g.currentValue = current;
        g.targetValue = target;
        return g.progress();
    };
    // A target of zero or below counts as no progress, so nothing is divided by it. Past the
    // target, 3 of 2 stops at 1.
    EXPECT_EQ(progress(1, 0), 0.0);
    EXPECT_EQ(progress(1, -2), 0.0);
    EXPECT_EQ(progress(3, 2), 1.0);
    EXPECT_EQ(progress(1, 4), 0.25);
    StudyGoal g = StudyGoal::fromJson(parsed(R"({"id": 12, "status": "COMPLETED", "subject": "Maths"})"));
    EXPECT_EQ(g.id, "12");
    EXPECT_TRUE(g.isCompleted());
    EXPECT_EQ(StudyGoal::fromJson(g.toJson()), g);
    g.unit = "sessions";
    g.targetValue = 2;
    EXPECT_EQ(goals::amountText(g), "0.0 / 2.0 sessions");
}

TEST(StudyGoals, LabelsAndTheSheetsTarget) {
    EXPECT_EQ(goals::labelFor("DAILY_HOURS"), "Daily Hours");
    EXPECT_EQ(goals::labelFor("SESSIONS_COUNT"), "Sessions Count");
    EXPECT_EQ(goals::labelFor("ONE_TIME"), "One Time");
    EXPECT_EQ(goals::labelFor("CUSTOM"), "Custom");
    // Each underscore becomes one space, so two in a row leave two.
    EXPECT_EQ(goals::labelFor("A__B"), "A  B");
    // The third entry uses the typographic minus sign. "nan" and "inf" can pass as numbers and
    // 1e400 is beyond a double, so a bare "greater than zero" test after parsing would not refuse
    // them all.
    for (const char* bad : {"0", "-1", "−1", "abc", "nan", "inf", "-inf", "1e400", "", "  "}) {
        EXPECT_FALSE(goals::parseTarget(bad)) << bad;
    }
    EXPECT_EQ(goals::parseTarget(" 1.5 "), 1.5);
    EXPECT_EQ(goals::parseTarget("2"), 2.0);
}
