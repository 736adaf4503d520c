// The home's rules as tables: today's figures, the week's bars, the study
// tools and their grid, the journal card, the to-do card's counts, badges,
// picker day, custom labels and the repeat message.
#include "core/screen_catalogue.h"
#include "dashboard/domain/dashboard_rules.h"
#include "dashboard/domain/home_rules.h"
#include "dashboard_fixture.h"

#include <cmath>
#include <limits>

using namespace dashtest;

// Each row passes its minutes, target and sessions to summaryFigures and pins six results. For 65
// of 120 minutes the fraction is 0.5417, so the ring shows 54 % and 55 minutes are left.
TEST(HomeRules, TodaysSummaryFigures) {
    struct Case {
        int minutes, target, sessions;
        // Cut down, not rounded, and held at 100: 200 of 120 minutes gives 100, and 5 of 1500
        // gives 0.
        int percent;
        double progress;
        // Target less minutes, kept within 0 to 999: 1500 - 5 is 1495 and becomes 999, while 120 -
        // 200 becomes 0.
        int left;
        const char* time;
        // The hours are cut as well: a target of 1000 minutes is 16.67 hours and reads 16h.
        const char* goal;
    };
    const Case cases[] = {
        {0, 120, 0, 0, 0.0, 120, "0h 0m", "/ 2h goal"},
        {65, 120, 3, 54, 65.0 / 120, 55, "1h 5m", "/ 2h goal"},
        {0, 0, 0, 0, 0.0, 0, "0h 0m", "/ 0h goal"},       // no target: an empty ring, nothing left
        {30, 90, 1, 33, 30.0 / 90, 60, "0h 30m", "/ 1h goal"},  // the goal in whole hours
        {200, 120, 5, 100, 1.0, 0, "3h 20m", "/ 2h goal"},  // past the target
        {5, 1500, 1, 0, 5.0 / 1500, 999, "0h 5m", "/ 25h goal"},  // at most 999 left
        {999, 1000, 1, 99, 0.999, 1, "16h 39m", "/ 16h goal"},  // 0.999 is 99 %, not 100 %
    };
    for (const Case& c : cases) {
        // The checks below are shared by all rows, so a failure needs the minutes and target to
        // tell which row it came from.
        SCOPED_TRACE(testing::Message() << c.minutes << "/" << c.target);
        const home::SummaryFigures f = home::summaryFigures(c.minutes, c.target, c.sessions);
        EXPECT_EQ(f.percent, c.percent);
        EXPECT_NEAR(f.progress, c.progress, 1e-9);
        EXPECT_EQ(f.minutesLeft, c.left);
        EXPECT_EQ(f.timeText, c.time);
        EXPECT_EQ(f.goalText, c.goal);
        // The text uses the bounded minutes left, so the 1500-minute target reads 999m, and one
        // session still reads "1 sessions".
        EXPECT_EQ(f.sessionsText, QStringLiteral("%1 sessions • %2m left").arg(c.sessions).arg(c.left));
    }
}

TEST(HomeRules, WeekBarsScaleAndHeights) {
    // Builds a week from hours alone. Label and date are the same for each day, so only the hours
    // can make the scale differ.
    const auto week = [](std::initializer_list<double> hours) {
        QList<WeeklyActivityDay> days;
        for (double h : hours) days.append(WeeklyActivityDay{QStringLiteral("M"), QDateTime(), h, int(h * 60), 0});
        return days;
    };
    // 60 px per hour for the largest day up to one hour, less for more.
    EXPECT_DOUBLE_EQ(home::barScale(week({0, 0, 0})), 20.0);
    // A largest day under one hour does not stretch the scale past 60, so half an hour draws 30
    // px.
    EXPECT_DOUBLE_EQ(home::barScale(week({0.5, 0.25})), 60.0);
    // 60 / 1.5 is 40 px an hour, which keeps the largest bar at 60 px.
    EXPECT_DOUBLE_EQ(home::barScale(week({1.5, 0.75})), 40.0);
    // A list without days takes the same 20 as a week of zeros, so there is no division by a
    // missing maximum.
    EXPECT_DOUBLE_EQ(home::barScale({}), 20.0);
    struct Case {
        double scale, hours, height;
    };
    // Hours times scale, held between 8 and 70: 40 x 0.1 is 4 and becomes 8, 60 x 2 is 120 and
    // becomes 70. NaN and infinity fall to the minimum, not the maximum.
    const Case heights[] = {
        {40, 1.5, 60}, {40, 0.75, 30}, {40, 0, 8}, {40, 0.1, 8}, {60, 2, 70}, {20, 0, 8},
        {40, std::numeric_limits<double>::quiet_NaN(), 8}, {40, std::numeric_limits<double>::infinity(), 8},
    };
    for (const Case& c : heights) EXPECT_DOUBLE_EQ(home::barHeight(c.scale, c.hours), c.height) << c.hours;

    // The second argument is the number of days. With none the answer is still 0, so the result is
    // an index only when the week has a day.
    EXPECT_EQ(home::selectedDay(2, 7), 2);
    EXPECT_EQ(home::selectedDay(9, 7), 0) << "an index beyond the week selects the first day";
    EXPECT_EQ(home::selectedDay(-1, 7), 0);
    EXPECT_EQ(home::selectedDay(0, 0), 0);

    // An empty week in the record: the seven default days, today holding today's minutes.
    DashboardData data;
    data.todayMinutes = 90;
    // 7 January 2026 is a Wednesday, so in a week that starts on Monday the 90 minutes belong at
    // index 2.
    const QList<WeeklyActivityDay> shown = home::shownWeek(data, QDate(2026, 1, 7));
    ASSERT_EQ(shown.size(), 7);
    EXPECT_EQ(shown[2].minutes, 90);
    EXPECT_DOUBLE_EQ(shown[2].hours, 1.5);
    EXPECT_EQ(shown[0].dayLabel, "M");
    EXPECT_EQ(shown[6].dayLabel, "S");

    WeeklyActivityDay day;
    day.date = QDateTime(QDate(2026, 1, 14), QTime(0, 0));
    day.hours = 1.5;
    EXPECT_EQ(home::selectedDayText(day), "14 Jan: 1h 30m");
    // A whole number of hours drops its minutes here, "3h", unlike the summary card's "0h 0m".
    EXPECT_EQ(home::weekTotalsText(3.0, 1.5), "Total: 3h • Avg: 1h 30m/day");
}

TEST(HomeRules, StudyToolsAndTheirGrid) {
    const auto titles = [](const QList<home::StudyTool>& tools) {
        QStringList out;
        for (const auto& t : tools) out << t.title;
        return out;
    };
    const auto all = [](const QString&) { return true; };
    EXPECT_EQ(home::shownTools(true, all).size(), 8);
    EXPECT_TRUE(home::shownTools(false, all).isEmpty()) << "the section's own flag hides every tile";
    // The predicate is asked by flag name, and the tools it lets through keep the order of the
    // full list.
    const auto two = [](const QString& flag) { return flag == "goals" || flag == "notes"; };
    EXPECT_EQ(titles(home::shownTools(true, two)), QStringList({"Goals & Streaks", "Study Notes"}));
    EXPECT_TRUE(home::shownTools(true, [](const QString&) { return false; }).isEmpty());

    // Pairs on both sides of each limit, 549/550 and 899/900, so a limit that moves by one pixel
    // fails.
    const std::pair<int, int> columns[] = {{549, 2}, {550, 3}, {899, 3}, {900, 4}, {0, 2}, {1400, 4}};
    for (const auto& [width, count] : columns) EXPECT_EQ(home::toolColumns(width), count) << width;
    EXPECT_DOUBLE_EQ(home::toolAspect(549), 1.35);
    EXPECT_DOUBLE_EQ(home::toolAspect(550), 1.55);
    EXPECT_DOUBLE_EQ(home::toolAspect(900), 1.75);

    // Each tile opens its page.
    QList<int> pages;
    for (const auto& t : home::studyTools()) pages << t.page;
    using namespace navigation;
    EXPECT_EQ(pages, QList<int>({kTimer, kTimetable, kGoals, kStudyJournal, kNotes, kExamCountdowns, kLeaderboard,
                                 kStatistics}));
}

TEST(HomeRules, JournalCardStates) {
    const home::JournalCard none = home::journalCard(std::nullopt);
    EXPECT_FALSE(none.logged);
    EXPECT_EQ(none.label, "Today's Prompt:");
    EXPECT_EQ(none.text, "\"What was your biggest breakthrough today?\"");
    EXPECT_EQ(none.button, "Write");

    StudyJournalEntryModel entry;
    // Having an entry is not enough: until one of its texts is filled it gives the same unlogged
    // state as no entry.
    EXPECT_FALSE(home::journalCard(entry).logged) << "an entry without any text is not logged";
    entry.wentWell = QStringLiteral("Finished the mock");
    const home::JournalCard wentWell = home::journalCard(entry);
    EXPECT_TRUE(wentWell.logged);
    EXPECT_EQ(wentWell.button, "Edit");
    EXPECT_EQ(wentWell.text, "") << "only learned or reflection are shown";
    EXPECT_TRUE(wentWell.label.startsWith("Today's Reflection Logged "));
    entry.reflection = QStringLiteral("Slow start");
    EXPECT_EQ(home::journalCard(entry).text, "Slow start");
    // Reflection is still set here, so this shows that learned wins when both are filled.
    entry.learned = QStringLiteral("Article 21");
    EXPECT_EQ(home::journalCard(entry).text, "Article 21");
}

TEST(HomeRules, TodoCardTexts) {
    QList<TodoModel> todos;
    EXPECT_EQ(home::doneCountText(todos), "0/0");
    for (bool done : {true, false, true, false, false}) {
        TodoModel t;
        t.completed = done;
        todos.append(t);
    }
    EXPECT_EQ(home::doneCountText(todos), "2/5");

    // Case does not matter and a longer text such as VERY HIGH still matches; a text that fits
    // neither High nor Medium, the empty one included, falls to Low.
    const std::pair<const char*, home::BadgeTone> tones[] = {
        {"HIGH", home::BadgeTone::High},     {"VERY HIGH", home::BadgeTone::High}, {"MEDIUM", home::BadgeTone::Medium},
        {"MED", home::BadgeTone::Medium},    {"LOW", home::BadgeTone::Low},        {"URGENT", home::BadgeTone::Low},
        {"high", home::BadgeTone::High},     {"", home::BadgeTone::Low},
    };
    for (const auto& [text, tone] : tones) EXPECT_EQ(home::badgeTone(QString::fromLatin1(text)), tone) << text;

    const QDate first(2024, 1, 1), last(2030, 1, 1);
    // A day inside the range is kept, one outside moves to the nearer end, and an invalid date
    // takes the first day.
    EXPECT_EQ(home::pickerInitialDay(QDate(2026, 3, 5), first, last), QDate(2026, 3, 5));
    EXPECT_EQ(home::pickerInitialDay(QDate(2023, 12, 31), first, last), first);
    EXPECT_EQ(home::pickerInitialDay(QDate(2031, 6, 1), first, last), last);
    EXPECT_EQ(home::pickerInitialDay(QDate(), first, last), first);

    EXPECT_FALSE(home::customLabelOf("High"));
    EXPECT_FALSE(home::customLabelOf("Medium"));
    EXPECT_FALSE(home::customLabelOf("Low"));
    EXPECT_EQ(home::customLabelOf("Urgent"), "Urgent");
    // Case counts here, unlike in badgeTone, so "high" is kept as a custom label.
    EXPECT_EQ(home::customLabelOf("high"), "high") << "only the three labels as offered are built in";

    const QDate today(2026, 1, 7);
    // The count is passed in and not worked out from the dates. The last day reads as a date three
    // days ahead, but as Tomorrow when it is the next day.
    EXPECT_EQ(home::repeatMessage(4, QDate(2026, 1, 10), today), "Added task across 4 days until 10 Jan!");
    EXPECT_EQ(home::repeatMessage(1, QDate(2026, 1, 8), today), "Added task across 1 days until Tomorrow!");
}
