// The syllabus tracker page's rules: applying records (exam options, the
// chosen exam and subject, expansion), the figures and which topics and
// subject cards the search and the chip leave.
#include "exams/domain/syllabus_page.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace syllabuspage;

namespace {

// The first done of the generated topics T0, T1 and so on are completed: record("b", "SSC",
// "English", 8, 2) has T0 and T1 ticked and six open. Progress is left at its default, so figures
// checked against these records have to come from the topics.
SyllabusSubject record(const char* id, const char* exam, const char* title = "Maths", int topics = 0, int done = 0) {
    SyllabusSubject s;
    s.id = QString::fromUtf8(id);
    s.exam = QString::fromUtf8(exam);
    s.subject = QString::fromUtf8(title);
    for (int i = 0; i < topics; ++i) {
        SyllabusTopic t;
        t.name = QStringLiteral("T%1").arg(i);
        t.isCompleted = i < done;
        s.topics << t;
    }
    return s;
}

// Positions index state.subjects as it stands at the call, so they have to be worked out after the
// last applySubjects. The order given is kept, which lets a comparison check the order too.
QStringList ids(const PageState& state, const QList<qsizetype>& positions) {
    QStringList out;
    for (qsizetype i : positions) out << state.subjects.at(i).id;
    return out;
}

}  // namespace

TEST(SyllabusPage, ExamOptionsAreTrimmedUniqueAndInCodeUnitOrder) {
    PageState state;
    // Seven records leave five exams: the padded "SSC CGL" folds into the first, the blank one
    // adds nothing, and "ssc cgl" stays apart because case counts here. Capitals sort before small
    // letters, which puts "banking" behind "SSC CGL".
    applySubjects(state, {record("a", "SSC CGL"), record("b", "  SSC CGL "), record("c", "ssc cgl"), record("d", "banking"),
                          record("e", "CAT"), record("f", "GATE"), record("g", "   ")});
    EXPECT_EQ(state.examOptions, QStringList({"All Exams", "CAT", "GATE", "SSC CGL", "banking", "ssc cgl"}));
    EXPECT_EQ(state.selectedExam, "All Exams");
    selectExam(state, "ssc cgl");
    // The filter is looser than the option list: two spellings are offered, but choosing either
    // lists the subjects of both.
    EXPECT_EQ(ids(state, filteredSubjects(state)), QStringList({"a", "b", "c"})) << "compared trimmed, in lower case";
    EXPECT_EQ(state.selectedSubjectId, "a");

    // The chosen exam vanishes: the first exam in order, not "All Exams".
    applySubjects(state, {record("d", "banking"), record("f", "GATE")});
    EXPECT_EQ(state.selectedExam, "GATE");
    // The chosen subject follows the exam: "d" comes first in the list but belongs to banking, so
    // "f" is taken.
    EXPECT_EQ(state.selectedSubjectId, "f");
    applySubjects(state, {});
    EXPECT_EQ(state.examOptions, QStringList({"All Exams"}));
    EXPECT_EQ(state.selectedExam, "All Exams");
    // The id now names nothing in state.subjects, so a reader has to look it up and cope with
    // finding no subject.
    EXPECT_EQ(state.selectedSubjectId, "f") << "kept while nothing is listed";
    EXPECT_EQ(metrics(state), (Metrics{0, 0, 0}));
}

TEST(SyllabusPage, ExpansionAndColoursFollowIdsAndPositions) {
    PageState state;
    applySubjects(state, {record("x", "GATE"), record("a", "SSC"), record("b", "SSC")});
    EXPECT_TRUE(state.subjects[0].isExpanded) << "only the first starts open, whatever its exam";
    EXPECT_FALSE(state.subjects[1].isExpanded);
    // Both flags are turned against their starting values, so the next apply cannot pass by
    // setting the defaults again.
    state.subjects[1].isExpanded = true;
    state.subjects[0].isExpanded = false;
    // "x" moves from position 0 to 6 and has to stay closed, while "n" is unknown and takes the
    // starting rule for position 0.
    applySubjects(state, {record("n", "SSC"), record("a", "SSC"), record("b", "SSC"), record("c", "SSC"), record("d", "SSC"),
                          record("e", "SSC"), record("x", "GATE")});
    EXPECT_TRUE(state.subjects[0].isExpanded) << "new at position 0";
    EXPECT_TRUE(state.subjects[1].isExpanded) << "kept by id";
    EXPECT_FALSE(state.subjects[6].isExpanded) << "kept closed by id";
    // The colour comes from the position, not the id, and wraps after six: position 6 gives 0
    // again, position 5 still gives 5.
    EXPECT_EQ(state.subjects[6].colorIndex, 0);
    EXPECT_EQ(state.subjects[5].colorIndex, 5);
}

TEST(SyllabusPage, FiguresTruncateAndIgnoreSearchAndChip) {
    struct Case {
        int done;
        int total;
        int percent;
    };
    // 199 of 200 is 99.5 and must not show as 100 while a topic is open. A total of zero gives 0
    // instead of a division by zero.
    for (const Case& c : {Case{1, 3, 33}, Case{2, 3, 66}, Case{199, 200, 99}, Case{0, 0, 0}, Case{3, 3, 100}})
        EXPECT_EQ(percent(c.done, c.total), c.percent) << c.done << "/" << c.total;
    PageState state;
    applySubjects(state, {record("a", "SSC", "Maths", 4, 1), record("b", "SSC", "English", 8, 2), record("c", "GATE", "X", 5, 5)});
    state.searchQuery = "zzz";
    state.filter = kFilterCompleted;
    // Three subjects, 1 + 2 + 5 = 8 completed topics of 4 + 8 + 5 = 17, although no topic matches
    // the search.
    EXPECT_EQ(metrics(state), (Metrics{3, 8, 17}));
    selectExam(state, "SSC");
    // Only the exam narrows the figures: two SSC subjects with 1 + 2 = 3 of 4 + 8 = 12.
    EXPECT_EQ(metrics(state), (Metrics{2, 3, 12}));
}

TEST(SyllabusPage, TopicVisibilityAndSubjectCards) {
    // The two topics differ in completion and in the case of their yield label, so each chip other
    // than "All" lets exactly one of them through.
    const TopicView high{"Algebra", "Algebra", QStringLiteral("\U0001F525 High Yield"), false, "Formula rules", {}};
    const TopicView low{"Idioms", "Idioms", QStringLiteral("\U0001F525 high yield"), true, "", {}};
    struct Case {
        const TopicView* topic;
        const char* query;
        const char* filter;
        const char* subject;
        bool shown;
    };
    // "formula" is found in the notes, whatever its case. "math" is in neither title nor notes, so
    // it matches only when the row passes the subject's title along.
    const Case cases[] = {
        {&high, "", "All", "", true},
        {&high, "alg", "All", "", true},
        {&high, "formula", "All", "", true},
        {&high, " alg", "All", "", false},  // the query's blanks take part
        {&high, "math", "All", "Maths", true},
        {&high, "math", "All", "", false},
        {&high, "", "High Yield", "", true},
        {&low, "", "High Yield", "", false},  // case-sensitive
        {&high, "", "Pending", "", true},
        {&low, "", "Pending", "", false},
        {&low, "", "Completed", "", true},
        {&high, "", "Completed", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(topicShown(*c.topic, c.query, c.filter, c.subject), c.shown)
            << c.topic->title.toStdString() << " '" << c.query << "' " << c.filter << " " << c.subject;
    }
    SubjectView maths{"m", "Maths", "SSC", "", 0, true, {high, low}};
    // The query matches the subject's title, which lets both topics past the search, and "Idioms"
    // then passes the chip. One topic left is enough to show the card.
    EXPECT_TRUE(subjectCardShown(maths, "math", "Completed"));
    // The last argument decides whether the subject's title takes part in the search; without it
    // "math" finds neither topic.
    EXPECT_EQ(shownTopics(maths, "math", "All", true).size(), 2);
    EXPECT_EQ(shownTopics(maths, "math", "All", false).size(), 0);
    EXPECT_FALSE(subjectCardShown(maths, "zzz", "All"));
    EXPECT_TRUE(subjectCardShown(maths, "", "Pending"));
}

TEST(SyllabusPage, TheHubShowsTheChosenFilteredSubjectElseTheFirst) {
    PageState state;
    applySubjects(state, {record("a", "SSC"), record("b", "GATE")});
    state.selectedSubjectId = "b";
    EXPECT_EQ(hubSubject(state), 1);
    selectExam(state, "SSC");
    EXPECT_EQ(hubSubject(state), 0);
    // Written past selectExam, this leaves a chosen subject that the SSC filter hides. The result
    // is a position in state.subjects, not in the filtered list.
    state.selectedSubjectId = "b";
    EXPECT_EQ(hubSubject(state), 0) << "no filtered subject is chosen";
}

TEST(SyllabusPage, RecordsKeepTopicFieldsAndNewTopicsTheirDefaults) {
    SubjectView s{"sy_1", "Checklist", "SSC", "", 0, true, {}};
    // The trimmed title also becomes the id, and notes of blanks only are replaced by the default
    // text.
    TopicView t = newTopic("  Mock 1 ", highYield(), "  ");
    EXPECT_EQ(t.id, "Mock 1");
    EXPECT_EQ(t.notes, "Key concepts to practice");
    // Topic fields without a member of their own travel in extra; they must reach the save body,
    // or saving would drop the sub-items.
    t.extra["subtopics"] = Json::array({Json{{"name", "Part A"}, {"isCompleted", true}}});
    s.topics << t;
    const SyllabusSubject r = toRecord(s);
    EXPECT_EQ(r.subject, "Checklist");
    EXPECT_EQ(r.progress, 0);
    EXPECT_EQ(r.saveBody()["topics"][0]["subtopics"], t.extra["subtopics"]);
    EXPECT_EQ(topicLines("Algebra\n\n   \nGeometry\n"), QStringList({"Algebra", "Geometry"}));
}
