// Rules of the exam countdowns and the checklist: days and hours left,
// urgency and creation colours, the picker's range, the page's rows, the
// checklist's changes and its completion figure.
#include "exams/domain/exam_checklist.h"
#include "exams/domain/exam_rules.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace examrules;

namespace {

// Checks the date arithmetic, the row order and the checklist changes as plain functions, with no
// service, store or real clock. Moments are made as offsets from one fixed UTC instant, so a
// boundary can be met to the second. The checklist functions change the list passed to them and
// report by their result whether the change was made. In the test of changes every step starts
// from the state the step before left, so its lines cannot be reordered.
const QDateTime kNow(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
constexpr qint64 kHour = 3600;
// A day is exactly 24 hours here, which holds because kNow is in UTC and no clock change can fall
// between two moments.
constexpr qint64 kDay = 24 * kHour;

// Negative seconds give a moment already past.
QDateTime in(qint64 seconds) { return kNow.addSecs(seconds); }

// Sets a topic's own mark independently of its sub-items, so a test can build a topic marked done
// that still has open ones.
ChecklistTopic item(const char* name, bool done = false, QList<ChecklistSubtopic> subs = {}) {
    return {QString::fromUtf8(name), done, subs};
}

}  // namespace

TEST(ExamCountdownRules, DaysHoursAndUrgencyAtTheirBoundaries) {
    struct Case {
        qint64 seconds;
        Countdown left;
        Urgency urgency;
    };
    // Days and hours are cut, never rounded: 3 days, 5 hours and 59 minutes is {3, 5}. The bands
    // change at whole days, so 14 days 23 hours is still Near, and one second short of 61 days is
    // still Soon. A past exam stays at zero and Near instead of going negative.
    const Case cases[] = {
        {14 * kDay + 23 * kHour, {14, 23}, Urgency::Near},
        {15 * kDay, {15, 0}, Urgency::Soon},
        {60 * kDay + 23 * kHour + 3599, {60, 23}, Urgency::Soon},
        {61 * kDay, {61, 0}, Urgency::Far},
        {3 * kDay + 5 * kHour + 59 * 60, {3, 5}, Urgency::Near},
        {3 * kDay + 4 * kHour + 59 * 60, {3, 4}, Urgency::Near},
        {-1, {0, 0}, Urgency::Near},
        {-400 * kDay, {0, 0}, Urgency::Near},
    };
    for (const Case& c : cases) {
        const Countdown left = countdown(in(c.seconds), kNow);
        EXPECT_EQ(left, c.left) << c.seconds;
        EXPECT_EQ(urgency(left.days), c.urgency) << c.seconds;
    }
    // The same moment written in local time counts the same.
    EXPECT_EQ(countdown(in(2 * kDay).toLocalTime(), kNow), (Countdown{2, 0}));
}

TEST(ExamCountdownRules, ANewExamsColourFollowsItsWholeDaysOnce) {
    EXPECT_EQ(creationColor(defaultNewDate(kNow), kNow), kSoonColor) << "30 days ahead";
    EXPECT_EQ(creationColor(in(10 * kDay), kNow), kNearColor);
    EXPECT_EQ(creationColor(in(90 * kDay), kNow), kFarColor);
    // A past date has zero days left, so it takes the near colour.
    EXPECT_EQ(creationColor(in(-3 * kDay), kNow), kNearColor);
    // 15 days less a second is 1295999 seconds, and divided by 86400 that gives 14 whole days.
    EXPECT_EQ(creationColor(in(15 * kDay - 1), kNow), kNearColor) << "14 days and a bit is still 14";
}

TEST(ExamCountdownRules, PickerDaysAreKeptInsideTheRange) {
    EXPECT_EQ(clampToPicker(QDate(2040, 5, 1)), QDate(2035, 1, 1));
    EXPECT_EQ(clampToPicker(QDate(2019, 12, 31)), QDate(2020, 1, 1));
    EXPECT_EQ(clampToPicker(QDate(2027, 6, 9)), QDate(2027, 6, 9));
    // A null date has to become a day the picker can show; it ends at the lower bound.
    EXPECT_EQ(clampToPicker(QDate()), QDate(2020, 1, 1));
}

TEST(ExamCountdownRules, RowsAddInDateOrderWithOnePrimary) {
    QList<ExamRow> rows = {{"a", "A", true, in(5 * kDay), {}, 0}, {"b", "B", false, in(50 * kDay), {}, 0}};
    // The new row is both the earliest and primary, so it must go to the front and take the mark
    // from row a.
    addRow(rows, {"c", "C", true, in(kDay), {}, 0});
    QStringList order;
    // The star puts the mark into the text, so one comparison covers the order and that a single
    // row is primary.
    for (const auto& r : rows) order << r.id + (r.isPrimary ? "*" : "");
    EXPECT_EQ(order, QStringList({"c*", "a", "b"}));
    // Moves the mark from c to b without moving the rows, which is why the fixed indices below
    // still fit.
    setPrimary(rows, "b", true);
    EXPECT_FALSE(rows[0].isPrimary);
    EXPECT_TRUE(rows[2].isPrimary);
    EXPECT_EQ(removeRows(rows, "a"), 1);
    // The result is the number of rows removed, so an id that no row has gives 0.
    EXPECT_EQ(removeRows(rows, ""), 0);
}

TEST(ExamChecklistRules, CompletionCountsSubItemsAndRoundsHalfAway) {
    struct Case {
        const char* what;
        Checklist topics;
        int percent;
    };
    const ChecklistSubtopic open{"s", false};
    const ChecklistSubtopic done{"s", true};
    // A topic without sub-items counts as one unit; one with sub-items counts as those alone. 1 of
    // 8 is 12.5, rounded up to 13. In the last row, one of three sub-items plus b makes 2 of 4, or
    // 50; counting the split topic's own mark would make 3 of 5, or 60. An empty list gives 0
    // without dividing.
    const Case cases[] = {
        {"nothing", {}, 0},
        {"1 of 8", {item("a", true), item("b"), item("c"), item("d"), item("e"), item("f"), item("g"), item("h")}, 13},
        {"1 of 3", {item("a", true), item("b"), item("c")}, 33},
        {"2 of 3", {item("a", true), item("b", true), item("c")}, 67},
        {"a split topic's own mark does not count", {item("a", true, {open, done, open}), item("b", true)}, 50},
    };
    for (const Case& c : cases) EXPECT_EQ(checklist::percent(c.topics), c.percent) << c.what;
}

TEST(ExamChecklistRules, ChangesFollowTheSubItems) {
    Checklist list;
    EXPECT_FALSE(checklist::addTopic(list, "   "));
    ASSERT_TRUE(checklist::addTopic(list, "  Revise maths "));
    EXPECT_EQ(list[0].name, "Revise maths");
    ASSERT_TRUE(checklist::toggleTopic(list, 0));
    EXPECT_TRUE(list[0].isCompleted);
    // A sub-item added to a completed topic opens it again.
    ASSERT_TRUE(checklist::addSubtopic(list, 0, "Algebra"));
    EXPECT_FALSE(list[0].isCompleted);
    checklist::addSubtopic(list, 0, "Geometry");
    // One of two sub-items is done, which is not enough to complete the topic.
    checklist::toggleSubtopic(list, 0, 0);
    EXPECT_FALSE(list[0].isCompleted);
    // Ticking a topic with an open sub-item ticks all; ticking it again unticks all.
    checklist::toggleTopic(list, 0);
    EXPECT_TRUE(list[0].isCompleted && list[0].subtopics[0].isCompleted && list[0].subtopics[1].isCompleted);
    checklist::toggleTopic(list, 0);
    EXPECT_FALSE(list[0].isCompleted || list[0].subtopics[0].isCompleted || list[0].subtopics[1].isCompleted);
    // Removing sub-items: the mark follows those left; the last one leaves it as it was.
    checklist::toggleSubtopic(list, 0, 1);
    // Geometry is ticked and Algebra open, so removing Algebra leaves nothing open and the topic
    // becomes completed.
    checklist::removeSubtopic(list, 0, 0);
    EXPECT_TRUE(list[0].isCompleted);
    // Geometry has moved to index 0 by now. Unticking it reopens the topic, and removing it
    // afterwards keeps that open mark.
    checklist::toggleSubtopic(list, 0, 0);
    checklist::removeSubtopic(list, 0, 0);
    EXPECT_FALSE(list[0].isCompleted);
    EXPECT_TRUE(list[0].subtopics.isEmpty());
    // An index past the end is refused with false.
    EXPECT_FALSE(checklist::toggleSubtopic(list, 0, 3));
    EXPECT_FALSE(checklist::removeTopic(list, 4));
    EXPECT_TRUE(checklist::removeTopic(list, 0));
    EXPECT_EQ(checklist::percent(list), 0);
}

TEST(ExamChecklistRules, KeysBodiesAndTheServersEntry) {
    // The key is trimmed and lowercased, so differently typed names of one exam share a stored
    // checklist, while the body sent to the server keeps the name as given.
    EXPECT_EQ(checklist::storeKey(" SSC CGL "), "vlr_exam_checklist_ssc cgl");
    EXPECT_EQ(checklist::saveBody(" SSC CGL ", {item("a")})["exam"], " SSC CGL ");
    // The checklist entry is the one without a parentSubject. Entries of the wrong kind are
    // skipped at each level: the text, the 5 among the topics and the 4 among the sub-items.
    const Json reply = Json::parse(R"([
        "junk",
        {"subject": "Checklist", "parentSubject": "Maths", "topics": [{"name": "wrong"}]},
        {"subject": "Checklist", "topics": [{"name": "right", "subtopics": [{"name": "x", "isCompleted": true}, 4]}, 5]}])");
    const auto found = checklist::fromReply(reply);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1);
    EXPECT_EQ(found->at(0).name, "right");
    EXPECT_EQ(found->at(0).subtopics.size(), 1);
    // Without a usable entry the result holds no value, which differs from an empty checklist.
    // Topics given as an object count as unusable too, but a wrongly typed mark inside a topic
    // throws.
    EXPECT_FALSE(checklist::fromReply(Json::parse(R"([{"subject": "Maths", "topics": []}])")));
    EXPECT_FALSE(checklist::fromReply(Json::parse(R"({"data": []})")));
    EXPECT_FALSE(checklist::fromReply(Json::parse(R"([{"subject": "Checklist", "topics": {}}])")));
    EXPECT_THROW(checklist::fromReply(Json::parse(R"([{"subject": "Checklist", "topics": [{"isCompleted": "yes"}]}])")),
                 json::TypeError);
}
