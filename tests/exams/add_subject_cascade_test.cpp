// The add-subject dialog's cascade: the catalogue's preselection, the
// drop-downs' entries, loads dropped when their choice is no longer current,
// and what "Create Tracker" adds or names as missing.
#include "exams/domain/add_subject_cascade.h"
#include "exams_fixture.h"

#include <QPointer>

using namespace examtest;
using testsupport::Reply;
using testsupport::run;
using Look = AddSubjectCascade::Entry::Look;

namespace {

// Keeps the list order, so one comparison checks both the texts of a drop-down and their sequence.
QStringList labels(const QList<AddSubjectCascade::Entry>& entries) {
    QStringList out;
    for (const auto& e : entries) out << e.label;
    return out;
}

// Answers the requests the cascade makes in these tests with a small catalogue of two exams. The
// star in a path stands for the exam's id, so both exams offer the same Maths and English. A test
// that needs another answer registers the route again after the catalogue has loaded.
class CascadeTest : public ExamsTest {
protected:
    void SetUp() override {
        ExamsTest::SetUp();
        api.on("GET", "/exam-master", Reply::json(parsed(R"([{"id": "ssc", "name": "SSC CGL"}, {"id": "jee", "name": "jee/neet"}])")));
        // One address serves two lists, told apart by the "type" query: "exam" gives the student's
        // own exams, any other value the own subjects. Each list repeats a catalogue name ("ssc
        // cgl", "Maths") so that the tests can see the duplicate left out.
        api.on("GET", "/syllabus-tracker/custom", [](const testsupport::RecordedRequest& r) {
            if (r.queryItem("type") == "exam") return Reply::json(parsed(R"(["ssc cgl", "My Exam"])"));
            return Reply::json(parsed(R"(["Maths", "Art"])"));
        });
        api.on("GET", "/exam-master/*/subjects",
               Reply::json(parsed(R"([{"id": "m", "name": "Maths", "hasChildren": true}, {"id": "e", "name": "English"}])")));
        api.on("GET", "/exam-master/*/subjects/m/children", Reply::json(parsed(R"([{"id": "alg", "name": "Algebra"}])")));
        api.on("GET", "/exam-master/*/subjects/m/topics", Reply::json(parsed(R"([{"name": "Sets"}, {"name": "Numbers"}])")));
        api.on("GET", "/exam-master/*/subjects/alg/topics", Reply::json(parsed(R"([{"name": "Linear"}])")));
        // English has neither children nor topics, which makes it the case of a subject that fills
        // nothing.
        api.on("GET", "/exam-master/*/subjects/e/topics", Reply::json(Json::array()));
    }
};

}  // namespace

// "All Exams" names no exam of the catalogue, so the cascade has to choose one by itself.
TEST_F(CascadeTest, TheCatalogueReplacesTheBuiltInExamsAndPreselectsByName) {
    AddSubjectCascade cascade(QStringLiteral("All Exams"));
    EXPECT_EQ(labels(cascade.examEntries()).first(), "JEE/NEET");
    // Read before loadCatalogue runs, so the seven entries and the leading "JEE/NEET" do not come
    // from the stubbed catalogue.
    EXPECT_EQ(cascade.examEntries().size(), 7);
    run(cascade.loadCatalogue());
    // The catalogue's names come first in the server's order and keep their letter case. "ssc cgl"
    // is left out because it equals "SSC CGL" apart from case, "My Exam" is marked as the
    // student's own, and the entry for a new exam closes the list.
    EXPECT_EQ(labels(cascade.examEntries()), QStringList({"SSC CGL", "jee/neet", "My Exam (my exam)", "+ New custom exam"}));
    EXPECT_EQ(cascade.examEntries().last().look, Look::New);
    // The expected exam is second in the catalogue, so a plain fall-back to the first entry would
    // fail here.
    EXPECT_EQ(cascade.selectedExamId(), "jee") << "JEE/NEET in any letter case";
    // The preselected exam's subjects may still be loading when loadCatalogue has finished, so the
    // entries are read after the flag has dropped.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !cascade.loadingSubjects(); }));
    // "Maths" carries the arrow because its hasChildren is true. The student's own "Maths" is
    // merged into it, while "Art" is not in the catalogue and gets its own marked entry.
    EXPECT_EQ(labels(cascade.subjectEntries()),
              QStringList({"-- Select a subject --", "Maths \u203A", "English", "Art (my subject)", "+ New custom subject"}));

    // "My Exam" is in the drop-down but not in the catalogue. The selection then falls on the
    // first catalogue exam, unlike with "All Exams", which leads to "jee".
    AddSubjectCascade own(QStringLiteral("My Exam"));
    run(own.loadCatalogue());
    EXPECT_EQ(own.selectedExamId(), "ssc") << "only catalogue exams are matched";
}

// The steps build on one another: each choice starts from the topics the one before it left
// behind.
TEST_F(CascadeTest, ASubjectFillsSubSubjectsAndTopicsAndASubSubjectReplacesThem) {
    AddSubjectCascade cascade(QStringLiteral("SSC CGL"));
    run(cascade.loadCatalogue());
    run(cascade.onSubjectChanged("Maths"));
    EXPECT_EQ(labels(cascade.subSubjectEntries()), QStringList({"-- Select a sub-subject --", "Algebra", "+ New custom sub-subject"}));
    // The field holds one topic per line in the server's order, and topicCount counts those lines:
    // "Sets\nNumbers" gives 2.
    EXPECT_EQ(cascade.topics(), "Sets\nNumbers");
    EXPECT_EQ(cascade.topicCount(), 2);
    run(cascade.onSubSubjectChanged("Algebra"));
    EXPECT_EQ(cascade.topics(), "Linear");
    // An empty value means no sub-subject, which brings the topics of Maths itself back in place
    // of Algebra's.
    run(cascade.onSubSubjectChanged(""));
    EXPECT_EQ(cascade.topics(), "Sets\nNumbers");
    // "__custom__" is the value of the "+ New custom" entries. A sub-subject yet to be named has
    // no topics to load, so the field is emptied for typing.
    run(cascade.onSubSubjectChanged("__custom__"));
    EXPECT_EQ(cascade.topics(), "");
    EXPECT_TRUE(cascade.showsNewSubSubjectField());
    run(cascade.onSubjectChanged("English"));
    EXPECT_EQ(cascade.topics(), "") << "a subject without topics leaves the field empty";
    // create() returns either a message or the finished result. Exam and subject are chosen here,
    // so the topics are the one thing it can name.
    const auto missing = cascade.create();
    ASSERT_TRUE(std::holds_alternative<QString>(missing));
    EXPECT_EQ(std::get<QString>(missing), "Please enter at least one topic");
}

// Both halves hold a reply back, change the choice, and then let the reply in. What is checked is
// the state after the late answer has been handled.
TEST_F(CascadeTest, RepliesToChoicesNoLongerCurrentAreDropped) {
    AddSubjectCascade cascade(QStringLiteral("SSC CGL"));
    run(cascade.loadCatalogue());
    // Registered after loadCatalogue, so the catalogue and the first exam's subjects still get
    // their normal answers and just the two loads under test are held.
    api.on("GET", "/exam-master/*/subjects/m/topics", Reply::held());
    api.on("GET", "/exam-master/jee/subjects", Reply::held());
    // A slow topic list of Maths, then the student picks English.
    cascade.onSubjectChanged("Maths");
    // onSubjectChanged is not waited for above, as it cannot finish while its reply is held. The
    // release needs a request that has already arrived, hence this wait.
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.heldCount("GET", "/exam-master/*/subjects/m/topics") == 1; }));
    // Text in the field makes the outcome clear: an empty field at the end means that neither
    // "Typed" nor "Late" survived the new choice.
    cascade.setTopics(QStringLiteral("Typed"));
    run(cascade.onSubSubjectChanged("__custom__"));
    ASSERT_TRUE(api.release("GET", "/exam-master/*/subjects/m/topics", Reply::json(parsed(R"([{"name": "Late"}])"))));
    // The late reply must be received and processed before the checks. Without these two steps
    // they could pass merely because nothing had arrived yet.
    testsupport::waitForReplies();
    testsupport::settle();
    EXPECT_EQ(cascade.topics(), "") << "the late list does not fill the custom sub-subject's topics";
    // Dropping a reply must not leave the loading state on, or the topics would seem to load
    // forever.
    EXPECT_FALSE(cascade.loadingTopics());

    // A slow subject list of JEE, then the student picks a new exam.
    cascade.chooseExam("jee");
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.heldCount("GET", "/exam-master/jee/subjects") == 1; }));
    // A new exam has the value "custom", not the "__custom__" used for subjects and sub-subjects.
    run(cascade.chooseExam("custom"));
    ASSERT_TRUE(api.release("GET", "/exam-master/jee/subjects", Reply::json(parsed(R"([{"id": "p", "name": "Physics"}])"))));
    testsupport::waitForReplies();
    testsupport::settle();
    // Neither the late "Physics" nor the student's own "Art" is offered under the new exam.
    EXPECT_EQ(labels(cascade.subjectEntries()), QStringList({"-- Select a subject --", "+ New custom subject"}));
    EXPECT_TRUE(cascade.showsNewExamField());
    EXPECT_TRUE(cascade.showsNewSubjectField()) << "a new exam has no catalogue subjects";
}

// Walks through create() from an empty new exam to a complete entry. The gaps are named one at a
// time, exam before subject, although the topics are missing as well.
TEST_F(CascadeTest, CreateNamesWhatIsMissingAndTheNewNames) {
    AddSubjectCascade cascade(QStringLiteral("SSC CGL"));
    run(cascade.loadCatalogue());
    run(cascade.chooseExam("custom"));
    // Gives an empty text when create() succeeds. Calling it repeatedly is fine, since a refused
    // create() keeps what was entered.
    const auto message = [&] {
        const auto result = cascade.create();
        return std::holds_alternative<QString>(result) ? std::get<QString>(result) : QString();
    };
    EXPECT_EQ(message(), "Please select or enter an exam name");
    cascade.setNewExam(QStringLiteral("  NDA "));
    EXPECT_EQ(message(), "Please select or enter a subject name");
    run(cascade.onSubjectChanged("__custom__"));
    cascade.setNewSubject(QStringLiteral(" Physics "));
    run(cascade.onSubSubjectChanged("__custom__"));
    cascade.setNewSubSubject(QStringLiteral(" Optics "));
    // Four lines, of which the second is empty and the third holds just spaces. Both are dropped,
    // leaving two topics.
    cascade.setTopics(QStringLiteral("Lenses\n\n  \nMirrors"));
    const auto created = cascade.create();
    ASSERT_TRUE(std::holds_alternative<AddSubjectCascade::Created>(created));
    const auto& c = std::get<AddSubjectCascade::Created>(created);
    EXPECT_EQ(c.exam, "NDA");
    // With a sub-subject chosen, the tracked subject is the sub-subject and the subject above it
    // moves to parent. The names were typed with spaces around them and come out trimmed.
    EXPECT_EQ(c.subject, "Optics");
    EXPECT_EQ(c.parent, "Physics");
    EXPECT_EQ(c.topics, QStringList({"Lenses", "Mirrors"}));
    // Each entry gives the kind, the name, and then the exam and subject it belongs under, with
    // blanks for levels that do not apply. The order runs from the top level down.
    const QList<AddSubjectCascade::NewName> names = {{"exam", "NDA", "", ""}, {"subject", "Physics", "NDA", ""},
                                                     {"subsubject", "Optics", "NDA", "Physics"}};
    EXPECT_EQ(c.newNames, names);

    // A subject typed for a new exam without choosing "+ New custom subject"
    // is tracked but not recorded.
    AddSubjectCascade typed(QStringLiteral("SSC CGL"));
    run(typed.chooseExam("custom"));
    typed.setNewExam(QStringLiteral("NDA"));
    typed.setNewSubject(QStringLiteral("Maths"));
    typed.setTopics(QStringLiteral("A"));
    const auto made = typed.create();
    ASSERT_TRUE(std::holds_alternative<AddSubjectCascade::Created>(made));
    const auto& t = std::get<AddSubjectCascade::Created>(made);
    EXPECT_EQ(t.subject, "Maths");
    EXPECT_EQ(t.newNames.size(), 1);
}
