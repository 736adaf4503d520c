// The syllabus tracker page and the exam alerts page against the API fixture:
// the cached first frame, the layout's width rule, a tick saved at once,
// the topic dialogs, the add-subject dialog's messages and the new subject,
// the built-in notices and links that may not be opened.
#include "core/url_launcher.h"
#include "exams/domain/exam_notices_service.h"
#include "exams/domain/syllabus_service.h"
#include "exams/views/exam_notifications_screen.h"
#include "exams/views/subject_journal_screen.h"
#include "exams/views/topic_tile.h"
#include "exams_screens_fixture.h"
#include "ui/dropdown_field.h"
#include "ui/label.h"
#include "ui/text_area.h"
#include "ui/text_field.h"

#include <QLineEdit>
#include <QPlainTextEdit>

using namespace examtest;
using testsupport::Reply;

namespace {

// The topics come as JSON text so that a test can leave fields out, as a topic without a label or
// notes does.
Json entry(const char* id, const char* exam, const char* subject, const char* topics) {
    Json e = Json::parse(topics);
    return Json{{"id", id}, {"exam", exam}, {"subject", subject}, {"parentSubject", ""}, {"progress", 0}, {"topics", e}};
}

// Each test starts signed in, with a server that accepts saves. Tests supply their own answer for
// reading the list, and can fill the cache before they mount the page.
class SyllabusScreenTest : public ExamsScreenTest {
protected:
    void SetUp() override {
        ExamsScreenTest::SetUp();
        signIn();
        // The reply is the posted body plus an id made from the subject's name, such as
        // "srv-Physics". Since the body carries no labels or notes, neither does the reply, and
        // their survival shows that the device's copy was merged in.
        api.on("POST", "/syllabus-tracker", [](const testsupport::RecordedRequest& r) {
            Json e = r.json();
            e["id"] = "srv-" + e.value("subject", std::string());
            return Reply::json(e);
        });
    }
    // This writes under the service's own key and has to run before the page is mounted, because
    // the first frame reads it.
    void cache(const Json& list) { store().saveEntityList(QString::fromLatin1(SyllabusService::kStoreKey), list); }
    Json cached() { return store().getEntityList(QString::fromLatin1(SyllabusService::kStoreKey)); }
    // Algebra is open and has a label and notes; Geometry is completed and has neither, which the
    // edit dialog's test relies on.
    const Json maths = entry("s1", "SSC CGL", "Maths",
                             R"([{"name": "Algebra", "isCompleted": false, "yieldLabel": "🔥 High Yield", "notes": "rules"},
                                 {"name": "Geometry", "isCompleted": true}])");
};

}  // namespace

TEST_F(SyllabusScreenTest, CachedSubjectsShowAtOnceAndTheWidthDecidesTheLayout) {
    cache(Json::array({maths}));
    // The request stays unanswered, so whatever the page shows can only come from the cache.
    api.on("GET", "/syllabus-tracker", Reply::held());
    // 819 is the widest narrow layout; the switch comes at 820.
    auto* screen = mount(new SubjectJournalScreen, {819, 700});
    EXPECT_FALSE(screen->isLoading()) << "no skeleton over cached subjects";
    EXPECT_FALSE(screen->isWide());
    EXPECT_NE(screen->findChild<QWidget*>("syllabusAccordions"), nullptr);
    EXPECT_EQ(screen->findChildren<TopicTile*>().size(), 2) << "the first subject starts open";
    // One more pixel has to swap the accordions for the hub and the list on the mounted page,
    // without a new one being built.
    navigator->resize(820, 700);
    testsupport::settle();
    EXPECT_TRUE(screen->isWide());
    EXPECT_NE(screen->findChild<QWidget*>("syllabusTopicsHub"), nullptr);
    EXPECT_NE(screen->findChild<QWidget*>("syllabusSubjectsList"), nullptr);
    // The held request is answered so that the test does not end with it still open.
    api.release("GET", "/syllabus-tracker", Reply::json(Json::array({maths})));
}

TEST_F(SyllabusScreenTest, ATickIsShownAndSavedWithTheWholeSubject) {
    api.on("GET", "/syllabus-tracker", Reply::json(Json::array({maths})));
    auto* screen = mount(new SubjectJournalScreen, {1280, 720});
    // Nothing is cached here, so the subjects exist only once the reply is in, and the positions
    // used below would be out of range before that.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->isLoading(); }));
    screen->toggleTopic(0, 0);
    // Checked without waiting: the page changes its own state first and does not hold the tick
    // back until the server answers.
    EXPECT_TRUE(screen->state().subjects[0].topics[0].completed);
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.count("POST", "/syllabus-tracker") == 1; }));
    // The body names both topics, not just the ticked one, and leaves out the label and the notes.
    EXPECT_EQ(api.requests("POST", "/syllabus-tracker")[0].json()["topics"],
              Json::parse(R"([{"name": "Algebra", "isCompleted": true}, {"name": "Geometry", "isCompleted": true}])"));
    // The cache has to be read after the reply was taken in, since that is the step that could
    // overwrite the label and the notes.
    testsupport::waitForReplies();
    EXPECT_EQ(cached()[0]["topics"][0]["yieldLabel"], "🔥 High Yield") << "the device's label stays";
    EXPECT_EQ(cached()[0]["topics"][0]["notes"], "rules");
}

TEST_F(SyllabusScreenTest, TopicDialogsAddRenameAndDelete) {
    api.on("GET", "/syllabus-tracker", Reply::json(Json::array({maths})));
    auto* screen = mount(new SubjectJournalScreen, {1280, 720});
    ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->isLoading(); }));

    screen->showAddTopicDialog(0);
    testsupport::settle();
    inRoute<ui::TextField>("addTopicTitle")->setText("   ");
    press("addTopicDialogActionAdd");
    ASSERT_NE(navigator->topRoute(), nullptr) << "a blank title keeps the dialog";
    // The blanks around the title are trimmed, as the message below shows.
    inRoute<ui::TextField>("addTopicTitle")->setText(" Trigonometry ");
    press("addTopicDialogActionAdd");
    // This has to stop the test on failure, because the next lines index the third topic.
    ASSERT_EQ(screen->state().subjects[0].topics.size(), 3);
    // Only a title was entered, so the notes and the label are the defaults for a new topic.
    EXPECT_EQ(screen->state().subjects[0].topics[2].notes, "Key concepts to practice");
    EXPECT_EQ(screen->state().subjects[0].topics[2].yield, QStringLiteral("\U0001F525 High Yield"));
    EXPECT_TRUE(allSnacks().contains("Topic \"Trigonometry\" added ✓"));

    screen->showEditTopicDialog(0, 1);
    testsupport::settle();
    EXPECT_TRUE(inRoute<QAbstractButton>("yieldChip1")->isChecked()) << "no label counts as standard";
    inRoute<ui::TextField>("editTopicTitle")->setText("Geometry II");
    // Unlike a new topic, an edited one may have empty notes; the default text must not come back.
    inRoute<ui::TextField>("editTopicNotes")->setText("");
    press("editTopicDialogActionSave");
    // The title serves as the id, so a rename changes the id as well, and one remembered from
    // before no longer finds the topic.
    EXPECT_EQ(screen->state().subjects[0].topics[1].id, "Geometry II");
    EXPECT_TRUE(screen->state().subjects[0].topics[1].completed);
    EXPECT_EQ(screen->state().subjects[0].topics[1].notes, "");

    screen->showEditTopicDialog(0, 0);
    testsupport::settle();
    // Deleting takes two steps: this button asks for confirmation, and the topic goes only with
    // the second press.
    press("editTopicDelete");
    press("confirmDeleteButton");
    testsupport::settle();
    EXPECT_EQ(screen->state().subjects[0].topics.size(), 2);
    EXPECT_TRUE(allSnacks().contains("Removed \"Algebra\" ✓"));
    // The add, the edit and the delete save once each; the blank title sent nothing.
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.count("POST", "/syllabus-tracker") == 3; }));
    // A deletion is told to the server by leaving the topic out: "Geometry II" and "Trigonometry"
    // remain.
    EXPECT_EQ(api.requests("POST", "/syllabus-tracker").last().json()["topics"].size(), 2u);
}

TEST_F(SyllabusScreenTest, TheAddSubjectDialogNamesWhatIsMissingAndAddsTheSubject) {
    api.on("GET", "/syllabus-tracker", Reply::json(Json::array()));
    // With the catalogue and the custom lists empty, the dialog has no subject to offer, and the
    // name has to be typed.
    api.on("GET", "/exam-master", Reply::json(Json::array()));
    api.on("GET", "/syllabus-tracker/custom", Reply::json(Json::array()));
    api.on("GET", "/exam-master/*/subjects", Reply::json(Json::array()));
    api.on("POST", "/syllabus-tracker/custom", Reply::json(Json::object()));
    auto* screen = mount(new SubjectJournalScreen, {1280, 720});
    ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->isLoading(); }));
    screen->showAddSubjectDialog();
    // The dialog asks for the chosen exam's subjects on its own. Pressing before that reply is
    // handled would test a dialog that is still filling.
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.count("GET", "/exam-master/*/subjects") == 1; }));
    testsupport::waitForReplies();
    testsupport::settle();
    press("addSubjectDialogActionCreate");
    // value(0) gives an empty string when no message was shown, so the check fails cleanly instead
    // of reading past the end.
    EXPECT_EQ(allSnacks().value(0), "Please select or enter a subject name") << "JEE/NEET is chosen";
    auto* subject = inRoute<ui::TextField>("addSubjectNewSubject");
    ASSERT_NE(subject, nullptr);
    auto* combo = inRoute<ui::DropdownField>("addSubjectSubject");
    ASSERT_NE(combo, nullptr);
    // "+ New custom subject", then a name and two topics.
    const int custom = combo->comboBox()->findData(QStringLiteral("__custom__"));
    combo->comboBox()->setCurrentIndex(custom);
    // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the signal
    // is sent by hand.
    Q_EMIT combo->comboBox()->activated(custom);
    testsupport::settle();
    subject->setText("Physics");
    // The name is now accepted and the topics are checked next, so each press reports one problem
    // and the dialog stays open.
    press("addSubjectDialogActionCreate");
    EXPECT_EQ(allSnacks().value(1), "Please enter at least one topic");
    // Four lines, of which one is empty and one is blank, make two topics.
    inRoute<ui::TextArea>("addSubjectTopics")->textEdit()->setPlainText("Optics\n\n  \nWaves");
    press("addSubjectDialogActionCreate");
    EXPECT_EQ(navigator->topRoute(), nullptr);
    ASSERT_EQ(screen->state().subjects.size(), 1);
    const auto& made = screen->state().subjects[0];
    // The page does not wait for the server: the subject is there under an id made on the device.
    EXPECT_TRUE(made.id.startsWith("sy_"));
    EXPECT_EQ(made.exam, "JEE/NEET");
    EXPECT_EQ(made.topics.size(), 2);
    // The page moves to the new subject and its exam, so that it is in view at once.
    EXPECT_EQ(screen->state().selectedExam, "JEE/NEET");
    EXPECT_EQ(screen->state().selectedSubjectId, made.id);
    EXPECT_TRUE(allSnacks().contains("Subject \"Physics\" added to JEE/NEET with 2 topics ✓"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.count("POST", "/syllabus-tracker/custom") == 1; }));
    EXPECT_EQ(api.requests("POST", "/syllabus-tracker/custom")[0].json(),
              Json::parse(R"({"type": "subject", "name": "Physics", "examName": "JEE/NEET", "parentName": ""})"));
    // The echoed reply replaces the local id in the cache. One record is expected; a second one
    // would mean the server's copy was added beside the local one.
    ASSERT_TRUE(testsupport::waitUntil([&] { return cached().size() == 1 && cached()[0]["id"] == "srv-Physics"; }));
}

// ---- Exam alerts ---------------------------------------------------------------

namespace {

// Addresses are noted instead of handed to the desktop, so a test can count and compare them.
class RecordingLauncher : public UrlLauncher {
public:
    QList<QUrl> opened;
    void openExternal(const QUrl& url) override { opened << url; }
};

class ExamAlertsTest : public ExamsScreenTest {
protected:
    RecordingLauncher launcher;
    void SetUp() override {
        ExamsScreenTest::SetUp();
        UrlLauncher::setCurrent(&launcher);
    }
    void TearDown() override {
        // The launcher is a member of the fixture, so it is taken out of the global slot before
        // the fixture is destroyed; otherwise that slot would point at a dead object.
        UrlLauncher::setCurrent(nullptr);
        ExamsScreenTest::TearDown();
    }
};

}  // namespace

TEST_F(ExamAlertsTest, WithoutStoreOrServerTheBuiltInNoticesShowAndStay) {
    api.on("GET", "/exam-notifications", Reply::json({{"message", "down"}}, 500));
    auto* screen = mount(new ExamNotificationsScreen([] {}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->isLoading(); }));
    EXPECT_EQ(screen->alerts().size(), 4);
    // The built-in notices are also stored, which is why the second page below starts without
    // loading.
    EXPECT_EQ(ExamNoticesService::instance().stored().size(), 4);
    EXPECT_TRUE(log.has("[ExamAlerts] API load error: "));

    // The next visit shows them at once; an empty reply keeps them.
    api.on("GET", "/exam-notifications", Reply::json({{"items", Json::array()}}));
    auto* again = mount(new ExamNotificationsScreen([] {}));
    EXPECT_FALSE(again->isLoading());
    testsupport::waitForReplies();
    EXPECT_EQ(again->alerts().size(), 4);

    again->selectCategory("ANSWER KEY");
    testsupport::settle();
    // One of the four built-in notices is in this category, so the empty text further down comes
    // from the new list and not from the filter alone.
    EXPECT_EQ(again->findChildren<QWidget*>("examAlertCard").size(), 1);
    // A reply with items does replace the list. Its single notice has another type, which leaves
    // the chosen category empty.
    api.on("GET", "/exam-notifications", Reply::json({{"items", Json::parse(R"([{"title": "Only", "type": "result"}])")}}));
    testsupport::run(again->loadAlerts(false));
    testsupport::settle();
    auto* none = again->findChild<ui::Label*>("examAlertsNone");
    ASSERT_NE(none, nullptr);
    // The text names the category, so the choice has survived the reload.
    EXPECT_EQ(none->text(), "No alerts found for ANSWER KEY");
}

TEST_F(ExamAlertsTest, OnlyWebAddressesAreOpened) {
    auto* screen = mount(new ExamNotificationsScreen([] {}));
    screen->openAlertUrl("   ");
    EXPECT_TRUE(snacks.isEmpty()) << "a blank address does nothing";
    // The blanks are trimmed before the address is opened.
    screen->openAlertUrl(" https://ssc.gov.in/notice ");
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(launcher.opened[0], QUrl("https://ssc.gov.in/notice"));
    screen->openAlertUrl("file:///etc/passwd ");
    EXPECT_EQ(launcher.opened.size(), 1);
    // The message repeats the address as it was given, with its trailing blank. It is also the
    // first message, so the web address above opened without one.
    EXPECT_EQ(allSnacks().value(0), "Could not open link: file:///etc/passwd ");
    EXPECT_TRUE(log.has("[ExamAlerts] Failed to launch file:///etc/passwd : "));
}
