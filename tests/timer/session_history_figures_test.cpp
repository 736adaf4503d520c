// The figures of the session history, worked out over its rows.

#include "timer/domain/session_history_figures.h"
#include "base/us_date_format.h"
#include "ui/icon.h"

#include <gtest/gtest.h>

namespace {

// Calls the history functions directly on rows built in memory, with no screen, storage or clock.
// This helper builds a row from a category and a length, and the subject repeats the category
// unless a title is given, so the filter test can tell the two apart. The last test instead
// converts a StudySessionModel and checks the texts derived from it.
SessionHistoryRow row(const QString& category, int seconds, const QString& mood = "GREAT", const QString& notes = {},
                      const QString& title = {}) {
    SessionHistoryRow r;
    r.id = category + QString::number(seconds);
    r.category = category;
    r.subject = title.isEmpty() ? category : title;
    r.durationSeconds = seconds;
    r.mood = mood;
    r.notes = notes;
    return r;
}

TEST(SessionHistoryFigures, TotalsAndAverages) {
    EXPECT_EQ(history::totalMinutes({}), 0);
    EXPECT_EQ(history::averageMinutes({}), 0);
    EXPECT_EQ(history::formatMinutes(0), "0m");
    const QList<SessionHistoryRow> rows = {row("Maths", 3000), row("English", 599), row("Physics", 0)};
    EXPECT_EQ(history::totalMinutes(rows), 60) << "3,599 s rounds to 60 minutes";
    // The minutes part stays even when it is zero, so a full hour reads 1h 0m.
    EXPECT_EQ(history::formatMinutes(history::totalMinutes(rows)), "1h 0m");
    EXPECT_EQ(history::formatMinutes(725), "12h 5m");
    // The row of 0 seconds still counts in the divisor: 60 / 3, not 60 / 2.
    EXPECT_EQ(history::averageMinutes(rows), 20);
    EXPECT_EQ(history::averageMinutes({row("A", 90), row("B", 0)}), 1) << "2 min / 2 rows";
    // The total is rounded to minutes before it is divided, and the quotient is rounded again. 150
    // s becomes 3 minutes, and 3 / 2 rounds to 2; dividing the seconds first would give 75 s and
    // an average of 1.
    EXPECT_EQ(history::averageMinutes({row("A", 150), row("B", 0)}), 2) << "3 min / 2 rows = 1.5 rounds up";
}

TEST(SessionHistoryFigures, DistributionTakesTheTopFiveLargestFirst) {
    // The two Maths rows merge into 20 minutes, and the row with an empty category is listed as
    // General. History's 20 s round to 0 minutes, which leaves it behind the subjects with one
    // minute.
    const QList<SessionHistoryRow> rows = {
        row("Maths", 600),   row("English", 1200), row("Maths", 600),  row("Physics", 0),        row("History", 20),
        row("Polity", 1200), row("Geography", 60), row("Economy", 60), row("", 120, "", "", ""),
    };
    const auto entries = history::focusDistribution(rows);
    ASSERT_EQ(entries.size(), 5);
    QStringList subjects;
    for (const auto& e : entries) subjects << e.subject;
    // Maths 20, English 20, Polity 20 (first seen order among equals), then General 2 … and 1s.
    EXPECT_EQ(subjects, (QStringList{"Maths", "English", "Polity", "General", "Physics"}));
    EXPECT_EQ(entries[3].minutes, 2);
    EXPECT_EQ(entries[4].minutes, 1) << "a 0-second session counts one minute here";
    // Grand total: 20+20+1+0+20+1+1+2 = 65.
    EXPECT_DOUBLE_EQ(entries[0].fraction, 20.0 / 65.0);
    EXPECT_TRUE(history::focusDistribution({}).isEmpty());
    // Here the grand total is 0, and the fraction must come out as 0 instead of a division by
    // zero.
    EXPECT_DOUBLE_EQ(history::focusDistribution({row("A", 20)})[0].fraction, 0.0) << "20 s adds 0 minutes";
}

TEST(SessionHistoryFigures, MoodShare) {
    EXPECT_EQ(history::moodShareSentence({}), "Start a focus timer to track your productivity and focus state.");
    // OKAY does not count as productive in either spelling. Rows without a productive mood give
    // 0%, while no rows at all give the sentence above.
    EXPECT_EQ(history::moodShareSentence({row("A", 1, "OKAY"), row("B", 1, "Okay")}),
              "0% of logged study sessions were in high focus or productive state.");
    // Two of three is 66.7%, rounded to 67. Free text such as "laser focus" counts along with the
    // fixed moods.
    EXPECT_EQ(history::moodShareSentence({row("A", 1, "Good"), row("B", 1, "laser focus"), row("C", 1, "BAD")}),
              "67% of logged study sessions were in high focus or productive state.");
    EXPECT_EQ(history::moodShareSentence({row("A", 1, "Great"), row("B", 1, "BAD")}),
              "50% of logged study sessions were in high focus or productive state.");
}

TEST(SessionHistoryFigures, FilterAndSearch) {
    // The category is in lower case and the title adds a topic to it, so matching by category, by
    // title and by notes can each be tried.
    const auto r = row("mathematics", 60, "GOOD", "Profit and LOSS", "mathematics • Percentages");
    EXPECT_TRUE(history::passes(r, "All", ""));
    EXPECT_FALSE(history::passes(r, "Mathematics", "")) << "chips compare exactly";
    EXPECT_TRUE(history::passes(r, "mathematics", ""));
    // A chip also matches when it equals the whole title, not just the category.
    EXPECT_TRUE(history::passes(r, "mathematics • Percentages", ""));
    // The search ignores case, finding LOSS in the notes here and Percentages in the title below.
    EXPECT_TRUE(history::passes(r, "All", "loss"));
    EXPECT_TRUE(history::passes(r, "All", "percent"));
    EXPECT_FALSE(history::passes(r, "All", "english"));
    // Chip and search must both pass: the word is in the notes, but the chip rules the row out.
    EXPECT_FALSE(history::passes(r, "English", "loss"));
}

TEST(SessionHistoryFigures, LabelsAndColours) {
    EXPECT_EQ(history::moodLabel("GOOD"), "😊 Good");
    EXPECT_EQ(history::moodLabel("Good"), "😊 Good");
    // The mood is looked for inside the text, so "not bad" is labelled Bad. Text with no known
    // mood in it comes back unchanged, as Focused does.
    EXPECT_EQ(history::moodLabel("not bad"), "😔 Bad");
    EXPECT_EQ(history::moodLabel("Focused"), "Focused");
    EXPECT_EQ(history::modeEmoji("Pomodoro"), "🍅");
    EXPECT_EQ(history::modeEmoji("Stopwatch"), "⏱️");
    EXPECT_EQ(history::modeEmoji("Timed"), "⏳");
    // One icon style for every mode: all from the icon font.
    for (const char* mode : {"Pomodoro", "Stopwatch", "Timed", "Reading"}) EXPECT_TRUE(ui::Icon::isKnown(history::modeIcon(mode))) << mode;
    EXPECT_EQ(history::modeIcon("Stopwatch"), "timer");
    EXPECT_NE(history::modeIcon("Pomodoro"), history::modeIcon("Timed"));
    // A mode that is none of the three above gets the book.
    EXPECT_EQ(history::modeEmoji("Manual"), "📖");
    EXPECT_EQ(history::subjectTint("Quantitative Aptitude"), ColorRole::Accent);
    EXPECT_EQ(history::subjectTint("Mock Test"), ColorRole::Pink);
    EXPECT_EQ(history::subjectTint("Botany"), ColorRole::Cyan);
}

TEST(SessionHistoryFigures, RowsFromSessions) {
    StudySessionModel s;
    s.id = "srv_1";
    s.subject = "Maths";
    s.topic = "Algebra";
    s.durationSeconds = 1500;
    s.durationMinutes = 25;
    s.type = "POMODORO";
    s.completedAt = QDateTime(QDate(2026, 1, 5), QTime(21, 5), Qt::LocalTime);
    const auto r = SessionHistoryRow::from(s);
    // The title joins subject and topic, while the category keeps the bare subject.
    EXPECT_EQ(r.subject, "Maths • Algebra");
    EXPECT_EQ(r.category, "Maths");
    EXPECT_EQ(r.mode, "Pomodoro");
    EXPECT_EQ(r.durationFormatted, "25m 0s");
    EXPECT_EQ(r.completedAt, s.completedAt);
    // 21:05 is written on the 12-hour clock with its leading zero.
    EXPECT_EQ(r.timestamp(), "Mon, Jan 5, 2026 at 09:05 PM");
    EXPECT_EQ(usdate::format(s.completedAt, "hh:mm a"), "09:05 PM");
}

}  // namespace
