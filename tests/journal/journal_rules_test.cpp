// The study journal screen's rules: streak and averages (across a change of
// clocks too), the month calendar, moving days, the entry a save makes, the
// past reflections' filter and the texts.
#include "journal/domain/journal_rules.h"
#include "support/qt_print.h"
#include "support/sandbox.h"
#include "support/time_zone.h"

#include <gtest/gtest.h>

namespace {

// Builds an entry at local midnight of the day. The id is "j_" plus that midnight in milliseconds,
// the same form composeEntry gives a day without an entry, so two entries built for one day share
// an id. The learned text is copied into reflection, which means a search for it can match either
// field.
StudyJournalEntryModel ruleEntryOn(const QDate& day, JournalMood mood = JournalMood::great, int energy = 4,
                               int productivity = 8, const QString& learned = {}) {
    StudyJournalEntryModel e;
    e.date = QDateTime(day, QTime(0, 0));
    e.id = QStringLiteral("j_%1").arg(e.date.toMSecsSinceEpoch());
    e.mood = mood;
    e.energyLevel = energy;
    e.productivityScore = productivity;
    e.learned = learned;
    e.reflection = learned;
    return e;
}

// Keeps the offsets in the order given and does not drop repeats: {0, 0, 1} gives two entries for
// today and one for yesterday. Offsets are counted in calendar days, not in hours.
QList<StudyJournalEntryModel> ruleEntriesOn(const QDate& today, std::initializer_list<int> daysBack) {
    QList<StudyJournalEntryModel> out;
    for (int back : daysBack) out << ruleEntryOn(today.addDays(-back));
    return out;
}

}  // namespace

TEST(JournalAnalytics, StreakCountsBackFromTodayOrYesterday) {
    const QDate today(2026, 1, 7);
    const QDateTime now(today, QTime(9, 0));
    // With today on 7 January, {0, 2} is the 7th and the 5th, so the gap on the 6th ends the run
    // at 1. {2} reaches neither today nor yesterday and gives 0. {0, 0, 1} gives 2, as a day with
    // two entries counts once. {1, 2, 3, 5} counts the 6th, 5th and 4th, then stops at the missing
    // 3rd.
    const struct {
        std::initializer_list<int> back;
        int streak;
    } cases[] = {
        {{0, 1, 2}, 3}, {{1, 2}, 2}, {{0, 2}, 1}, {{2}, 0}, {{}, 0}, {{0, 0, 1}, 2}, {{1, 2, 3, 5}, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JournalAnalytics::calculateStreak(ruleEntriesOn(today, c.back), now), c.streak);
    }
}

TEST(JournalAnalytics, StreakStepsByCalendarDaysAcrossAChangeOfClocks) {
    // Berlin's clocks go forward on 29 March 2026 (a 23-hour day) and back on
    // 25 October (25 hours). Stepping back 24 hours from just after midnight
    // would skip the short day or land twice on the long one.
    testsupport::TimeZoneScope zone("Europe/Berlin");
    // From 00:30 on 30 March, 24 hours back is 23:30 on 28 March, which misses the 29th. From
    // 23:45 on 25 October, 24 hours back is 00:45 on the same day. Either slip would make the
    // count differ from 7.
    const struct {
        QDateTime now;
        int days;
    } cases[] = {
        {QDateTime(QDate(2026, 3, 30), QTime(0, 30)), 7},
        {QDateTime(QDate(2026, 3, 29), QTime(23, 30)), 7},
        {QDateTime(QDate(2026, 10, 26), QTime(0, 15)), 7},
        {QDateTime(QDate(2026, 10, 25), QTime(23, 45)), 7},
    };
    for (const auto& c : cases) {
        QList<StudyJournalEntryModel> week;
        // Built newest first, so the first element is today's entry and removing it below leaves a
        // run that ends yesterday.
        for (int back = 0; back < c.days; ++back) week << ruleEntryOn(c.now.date().addDays(-back));
        EXPECT_EQ(JournalAnalytics::calculateStreak(week, c.now), c.days) << c.now.toString().toStdString();
        // Only yesterday's run: the same count less today.
        week.removeFirst();
        EXPECT_EQ(JournalAnalytics::calculateStreak(week, c.now), c.days - 1);
    }
    // "Next Day" and "Previous Day" land on the calendar's neighbours, time kept.
    const QDateTime before(QDate(2026, 3, 28), QTime(23, 30));
    // Adding 24 hours to 23:30 on 28 March would give 00:30 on the 30th, so the shift has to work
    // on the date and keep the clock time.
    EXPECT_EQ(journal::shiftedByDays(before, 1).date(), QDate(2026, 3, 29));
    EXPECT_EQ(journal::shiftedByDays(before, 2).date(), QDate(2026, 3, 30));
    EXPECT_EQ(journal::shiftedByDays(before, 2).time(), QTime(23, 30));
    const QDateTime after(QDate(2026, 10, 26), QTime(0, 30));
    EXPECT_EQ(journal::shiftedByDays(after, -1).date(), QDate(2026, 10, 25));
    EXPECT_EQ(journal::shiftedByDays(after, -2).date(), QDate(2026, 10, 24));
}

TEST(JournalAnalytics, AveragesAndBannerTexts) {
    QList<StudyJournalEntryModel> two{ruleEntryOn(QDate(2026, 1, 6), JournalMood::good, 4, 7),
                                      ruleEntryOn(QDate(2026, 1, 7), JournalMood::good, 5, 8)};
    // Productivity is (7 + 8) / 2 = 7.5 and energy (4 + 5) / 2 = 4.5. Both are exact in binary.
    EXPECT_DOUBLE_EQ(JournalAnalytics::calculateAvgProductivity(two), 7.5);
    EXPECT_DOUBLE_EQ(JournalAnalytics::calculateAvgEnergy(two), 4.5);
    EXPECT_EQ(journal::averageText(7.5, 10), "7.5/10");
    EXPECT_EQ(journal::averageText(4.5, 5), "4.5/5");
    // The average of an empty list must be a value that averageText turns into a dash, not a
    // division by zero. A negative average gives the same dash.
    EXPECT_EQ(journal::averageText(JournalAnalytics::calculateAvgEnergy({}), 5), "—");
    EXPECT_EQ(journal::averageText(-2, 5), "—");
    EXPECT_EQ(journal::streakText(0), "0 Days");
    // The unit stays plural for one day too. The banner on the screen shows this same text.
    EXPECT_EQ(journal::streakText(1), "1 Days");
}

TEST(JournalCalendar, MonthsTakeFiveOrSixRowsMondayFirst) {
    // Blanks are the weekdays before the 1st in a week that begins on Monday. Cells are blanks
    // plus days rounded up to whole weeks, with 35 as the least: 5 + 31 = 36 needs 42, 3 + 31 = 34
    // fits 35, and 0 + 28 is raised from 28 to 35.
    const struct {
        int year, month, blanks, days, cells;
    } cases[] = {
        {2025, 3, 5, 31, 42},   // 31 days from a Saturday
        {2026, 3, 6, 31, 42},   // 31 days from a Sunday
        {2025, 6, 6, 30, 42},   // 30 days from a Sunday
        {2027, 2, 0, 28, 35},   // a common February from a Monday: a fifth row of blanks
        {2024, 2, 3, 29, 35},
        {2026, 1, 3, 31, 35},
    };
    for (const auto& c : cases) {
        const auto m = journal::CalendarMonth::of(c.year, c.month);
        EXPECT_EQ(m.leadingBlanks, c.blanks) << c.year << "-" << c.month;
        EXPECT_EQ(m.days, c.days);
        EXPECT_EQ(m.cells, c.cells);
        QList<int> shown;
        // Every cell is asked for its day, so a day left out changes the count. The checks that
        // follow pin the 1st to the first cell after the blanks.
        for (int i = 0; i < m.cells; ++i) {
            if (const QDate d = m.dayAt(i); d.isValid()) shown << d.day();
        }
        EXPECT_EQ(shown.size(), c.days);
        EXPECT_EQ(m.dayAt(c.blanks), QDate(c.year, c.month, 1));
        // For February 2027 there are no blanks and this index is -1, so dayAt has to take an
        // index below zero as well as one past the last cell.
        EXPECT_FALSE(m.dayAt(c.blanks - 1).isValid());
        EXPECT_FALSE(m.dayAt(c.cells).isValid());
    }
    // Both steps return the 1st of the neighbouring month whatever day they start from, and they
    // carry over the turn of the year.
    EXPECT_EQ(journal::previousMonth(QDate(2026, 1, 20)), QDate(2025, 12, 1));
    EXPECT_EQ(journal::nextMonth(QDate(2025, 12, 31)), QDate(2026, 1, 1));
    EXPECT_EQ(journal::monthTitle(2024, 3), "March 2024");
}

TEST(JournalCalendar, PickerRangeKeepsTheDayItOpensOnInside) {
    const QDate today(2026, 1, 7);
    // The range runs from 1 January 2020 to one year after today. A start day inside it is kept,
    // and one outside moves to the nearer end, as the two checks at the bottom show.
    const auto inside = journal::pickerDays(QDate(2025, 5, 1), today);
    EXPECT_EQ(inside.first, QDate(2020, 1, 1));
    EXPECT_EQ(inside.last, QDate(2027, 1, 7));
    EXPECT_EQ(inside.initial, QDate(2025, 5, 1));
    EXPECT_EQ(journal::pickerDays(QDate(2019, 12, 31), today).initial, QDate(2020, 1, 1));
    EXPECT_EQ(journal::pickerDays(QDate(2027, 3, 1), today).initial, QDate(2027, 1, 7));
}

TEST(JournalForm, SaveComposition) {
    testsupport::FakeClockScope clock;
    const QDateTime day(QDate(2026, 1, 5), QTime(0, 0));
    // Energy and productivity are left at the form's own defaults, since the cases below look only
    // at the texts, mood, id and hours.
    const auto form = [&](const char* learned, const char* wentWell, const char* toImprove) {
        journal::ReflectionForm f;
        f.selectedDate = day;
        f.moodLabel = QStringLiteral("Okay");
        f.learned = QString::fromUtf8(learned);
        f.wentWell = QString::fromUtf8(wentWell);
        f.toImprove = QString::fromUtf8(toImprove);
        return f;
    };
    // Each text is trimmed and empty ones are left out, then the rest are joined by a blank line.
    // Gratitude takes what went well, else what was learned, else the stock sentence. With only "
    // speed" to improve, the reflection is "To improve: speed" and gratitude falls back to the
    // stock sentence.
    const struct {
        journal::ReflectionForm form;
        const char* reflection;
        const char* gratitude;
    } cases[] = {
        {form("", "", ""), "Study reflection completed.", "Grateful for today's study focus."},
        {form("  Trig \n", "", ""), "Trig", "Trig"},
        {form("", " sets ", ""), "Went well: sets", "sets"},
        {form("", "", " speed"), "To improve: speed", "Grateful for today's study focus."},
        {form("Trig", "sets", "speed"), "Trig\n\nWent well: sets\n\nTo improve: speed", "sets"},
    };
    for (const auto& c : cases) {
        const auto e = journal::composeEntry(c.form, std::nullopt);
        EXPECT_EQ(e.reflection, QString::fromUtf8(c.reflection));
        EXPECT_EQ(e.gratitude, QString::fromUtf8(c.gratitude));
        EXPECT_EQ(e.mood, JournalMood::okay);
        EXPECT_EQ(e.id, "j_" + QString::number(day.toMSecsSinceEpoch()));
        EXPECT_EQ(e.studyHours, 0.0);
    }
    // A day that has an entry keeps its id and hours.
    StudyJournalEntryModel existing = ruleEntryOn(day.date());
    existing.id = "srv-9";
    existing.studyHours = 2.5;
    const auto again = journal::composeEntry(form("x", "", ""), existing);
    EXPECT_EQ(again.id, "srv-9");
    EXPECT_EQ(again.studyHours, 2.5);
    // What the form shows: the entry's values, brought within the form's range.
    existing.energyLevel = 9;
    existing.productivityScore = -3;
    existing.mood = JournalMood::terrible;
    // Out-of-range values go to the nearer limit: energy 9 becomes 5 and productivity -3 becomes
    // 1.
    const auto shown = journal::formFor(day, existing);
    EXPECT_EQ(shown.energyLevel, 5);
    EXPECT_EQ(shown.productivityScore, 1);
    EXPECT_EQ(shown.moodLabel, "Terrible");
    const auto empty = journal::formFor(day, std::nullopt);
    EXPECT_EQ(empty.moodLabel, "Great");
    EXPECT_EQ(empty.energyLevel, 4);
    EXPECT_EQ(empty.productivityScore, 8);
}

TEST(JournalPast, FilterAndSearchCombineNewestFirst) {
    // The entries are for the 3rd, 5th and 4th in that order, so the expected order cannot come
    // from leaving the list as it was given.
    auto a = ruleEntryOn(QDate(2026, 1, 3), JournalMood::bad, 4, 8, "Quadratic equations");
    auto b = ruleEntryOn(QDate(2026, 1, 5), JournalMood::good, 4, 8, "Polity");
    b.reflection = "Polity\n\nWent well: focus";
    b.wentWell = "focus";
    auto c = ruleEntryOn(QDate(2026, 1, 4), JournalMood::good, 4, 8, "Modern history");
    c.toImprove = "EQUATIONS speed";
    const QList<StudyJournalEntryModel> all{a, b, c};
    const auto keys = [](const QList<StudyJournalEntryModel>& list) {
        QStringList out;
        for (const auto& e : list) out << e.dayKey();
        return out;
    };
    EXPECT_EQ(keys(journal::pastEntries(all, "ALL", "")), QStringList({"2026-01-05", "2026-01-04", "2026-01-03"}));
    EXPECT_EQ(keys(journal::pastEntries(all, "GOOD", "")), QStringList({"2026-01-05", "2026-01-04"}));
    // The search ignores case and matches part of a word: the first entry matches in its learned
    // text, the third in "EQUATIONS speed" under what to improve.
    EXPECT_EQ(keys(journal::pastEntries(all, "ALL", "equation")), QStringList({"2026-01-04", "2026-01-03"}));
    EXPECT_EQ(keys(journal::pastEntries(all, "GOOD", "equation")), QStringList({"2026-01-04"}));
    // This phrase stands only in the second entry's composed reflection, which shows that field is
    // searched too.
    EXPECT_EQ(keys(journal::pastEntries(all, "ALL", "went well")), QStringList({"2026-01-05"}));
    // A query of spaces alone filters nothing out. The empty text below does treat such a query as
    // a search.
    EXPECT_EQ(keys(journal::pastEntries(all, "ALL", "   ")).size(), 3);
    EXPECT_TRUE(journal::pastEntries(all, "BAD", "polity").isEmpty());

    EXPECT_EQ(journal::pastEntriesEmptyText("BAD", ""), "No reflections matched your search filters.");
    EXPECT_EQ(journal::pastEntriesEmptyText("ALL", "  "), "No reflections matched your search filters.");
    EXPECT_EQ(journal::pastEntriesEmptyText("ALL", ""), "No reflections logged yet. Write your first reflection above!");
}

TEST(JournalTexts, DatesInTheirOwnDay) {
    const QDateTime tuesday(QDate(2024, 3, 5), QTime(0, 0));
    EXPECT_EQ(journal::formDateText(tuesday), "Tuesday, March 5, 2024");
    EXPECT_EQ(journal::rowDateText(tuesday), "Tuesday, Mar 5, 2024");
    EXPECT_EQ(journal::deleteItemText(tuesday), "Journal Entry (Mar 5)");
    // A date read in UTC is written with its UTC day, whatever the local zone.
    testsupport::TimeZoneScope zone("America/Los_Angeles");
    // 02:00 UTC on 5 March is 18:00 on 4 March in Los Angeles, so a conversion to local time would
    // print Monday, Mar 4.
    const QDateTime utc(QDate(2024, 3, 5), QTime(2, 0), Qt::UTC);
    EXPECT_EQ(journal::rowDateText(utc), "Tuesday, Mar 5, 2024");
    EXPECT_EQ(journal::hoursText(2), "2.0h studied");
    EXPECT_EQ(journal::hoursText(1.5), "1.5h studied");
}
