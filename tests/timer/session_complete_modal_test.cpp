// The session-complete modal: its options, its texts and what each control answers.

#include "screen_fixture.h"
#include "timer/views/focus_session_complete_modal.h"
#include "timer_support.h"
#include "ui/text_field.h"

#include <QComboBox>
#include <QLabel>

using testsupport::run;

namespace {

// Opens the modal over a plain label and looks at what its task returns. The task from open()
// stays pending while a test reads or clicks the controls, and run() then collects the answer.
// Something must close the modal before run() is called, or the task would have nothing to finish
// it. An empty optional means it was dismissed without an answer.
class ModalTest : public ScreenTest {
protected:
    QLabel* home = nullptr;
    void SetUp() override {
        ScreenTest::SetUp();
        home = mount(new QLabel("timer"));
    }
    // A QCoro task starts at once and runs to its first suspension, so the modal's widgets can be
    // looked up as soon as this returns.
    QCoro::Task<std::optional<SessionModalResult>> open(QStringList subjects, int seconds, QString subject) {
        return FocusSessionCompleteModal::show(home, std::move(subjects), seconds, std::move(subject));
    }
    QStringList options() const {
        QStringList out;
        auto* box = find<QComboBox>("sessionModalSubject");
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }
};

TEST_F(ModalTest, SubjectOptions) {
    // A current subject missing from the list is put in front; one already there keeps its place
    // and is not repeated.
    EXPECT_EQ(FocusSessionCompleteModal::subjectOptions({"English", "Reasoning"}, "Mathematics"),
              (QStringList{"Mathematics", "English", "Reasoning"}));
    EXPECT_EQ(FocusSessionCompleteModal::subjectOptions({"English", "Reasoning"}, "Reasoning"),
              (QStringList{"English", "Reasoning"}));
    // With no subjects of the user's own, seven built-in ones are offered, and Mathematics still
    // appears just once.
    EXPECT_EQ(
        FocusSessionCompleteModal::subjectOptions({}, "Mathematics"),
        (QStringList{"Mathematics", "Physics", "Chemistry", "Biology", "Reasoning", "English", "General Awareness"}));

    // An empty current subject stands for Mathematics, which is therefore added in front of the
    // two given and selected.
    auto task = open({"English", "Reasoning"}, 1500, "");
    EXPECT_EQ(options(), (QStringList{"Mathematics", "English", "Reasoning"}));
    EXPECT_EQ(find<QComboBox>("sessionModalSubject")->currentText(), "Mathematics");
    EXPECT_EQ(find<QLabel>("sessionModalDuration")->text(), "25:00 of focused study");
    EXPECT_EQ(find<QLabel>("sessionModalTitle")->text(), "Focus session completed 🎉");
    // Popping the route without a result is what yields the empty optional.
    navigator->pop();
    EXPECT_FALSE(run(std::move(task)).has_value());
}

TEST_F(ModalTest, DurationTexts) {
    // The hours appear from 3,600 s on: 3,599 s is still 59:59, and the next second reads
    // 01:00:00.
    for (auto [seconds, text] : std::vector<std::pair<int, const char*>>{
             {0, "00:00"}, {59, "00:59"}, {3599, "59:59"}, {3600, "01:00:00"}, {36000, "10:00:00"}}) {
        auto task = open({}, seconds, "Maths");
        EXPECT_EQ(find<QLabel>("sessionModalDuration")->text(), QString(text) + " of focused study");
        // Each modal is closed and its task collected before the next one opens, so find() cannot
        // pick up the label of an earlier pass.
        navigator->pop();
        run(std::move(task));
        testsupport::settle();
    }
}

TEST_F(ModalTest, EachControlsAnswer) {
    struct Case {
        const char* control;
        SessionModalResultType type;
    };
    // Close gives the same answer as Continue. It returns a full result with mood and subject,
    // unlike Escape, which returns none.
    for (const Case& c : {Case{"sessionModalSave", SessionModalResultType::save},
                          Case{"sessionModalContinue", SessionModalResultType::continueSession},
                          Case{"sessionModalClose", SessionModalResultType::continueSession},
                          Case{"sessionModalDiscard", SessionModalResultType::discard}}) {
        auto task = open({"English"}, 600, "English");
        click(c.control);
        const auto result = run(std::move(task));
        // This has to be an ASSERT, since the lines below dereference the result.
        ASSERT_TRUE(result.has_value()) << c.control;
        EXPECT_EQ(result->type, c.type) << c.control;
        EXPECT_EQ(result->mood, "Great") << "Great unless another mood is chosen";
        EXPECT_EQ(result->notes, "");
        EXPECT_EQ(result->subject, "English");
    }
}

TEST_F(ModalTest, ChoicesComeBackAndOutsideTapsAreIgnored) {
    auto task = open({"English", "Reasoning"}, 600, "English");
    // A point three pixels in from the route's corner lies outside the dialog box.
    QTest::mouseClick(topRoute(), Qt::LeftButton, {}, QPoint(3, 3));
    testsupport::settle();
    ASSERT_NE(topRoute(), nullptr) << "a tap outside leaves it open";
    // The subject chosen here must replace the one passed to open() in the result.
    find<QComboBox>("sessionModalSubject")->setCurrentText("Reasoning");
    click("sessionModalMoodTerrible");
    find<ui::TextField>("sessionModalNotes")->setText("   ");
    click("sessionModalSave");
    const auto result = run(std::move(task));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->subject, "Reasoning");
    EXPECT_EQ(result->mood, "Terrible");
    EXPECT_EQ(result->notes, "") << "white space only comes back empty";

    // Escape closes it without an answer.
    auto escaped = open({}, 60, "Maths");
    QTest::keyClick(topRoute(), Qt::Key_Escape);
    EXPECT_FALSE(run(std::move(escaped)).has_value());
}

}  // namespace
