// The revision screen: the cached first frame and the fetched list, the exam
// and subject selections with the metrics, stage taps and their refusals,
// and the dialogs (empty entries do nothing; the edit dialog's bin asks over
// it).
#include "journal/views/revision_cards.h"
#include "journal/views/revision_screen.h"
#include "journal_fixture.h"
#include "ui/label.h"
#include "ui/screen_scaffold.h"
#include "ui/stat_tile.h"
#include "ui/text_field.h"

#include <QComboBox>

using journal::RevisionScreen;
using journal::TrackerCard;
using journaltest::JournalScreenTest;
using journaltest::topicNamed;
using journaltest::trackerJson;
using testsupport::Reply;
using testsupport::waitUntil;

namespace {

using RS = RevisionStage;

// Replies for changes are the same in each test and are set up here. The list itself is left to
// the tests, which call serve() or hold the reply before opening the screen.
class RevisionScreenTest : public JournalScreenTest {
protected:
    void SetUp() override {
        JournalScreenTest::SetUp();
        api.on("PATCH", "/revision-tracker/*", Reply::json({{"ok", true}}));
        api.on("DELETE", "/revision-tracker/*", Reply::json({{"ok", true}}));
        // Echoes the sent tracker with an id added, so the reply agrees with whatever the dialog
        // posted.
        api.on("POST", "/revision-tracker", [](const testsupport::RecordedRequest& r) {
            Json t = r.json();
            t["id"] = "s-new";
            return Reply::json(t, 201);
        });
    }
    RevisionScreen* openRevision() { return open(new RevisionScreen); }
    // The spy starts when this is called, so a load that ended earlier is not counted. Call it
    // straight after the action that starts the fetch, before anything else runs the event loop.
    // Each wait has its own time budget, and running out gives false.
    static bool loaded(RevisionScreen* screen, int times = 1) {
        QSignalSpy spy(screen, &RevisionScreen::loaded);
        while (spy.size() < times) {
            if (!spy.wait(testsupport::kEventBudgetMs)) return false;
        }
        return true;
    }
    // Values come in tile order: subjects, topics, stages done over possible, mastered, retention.
    static QStringList metricValues(RevisionScreen* screen) {
        QStringList out;
        for (const ui::StatTile* tile : screen->metricTiles()) out << tile->value();
        return out;
    }
    static QStringList cardSubjects(RevisionScreen* screen) {
        QStringList out;
        for (TrackerCard* card : screen->cards()) out << card->tracker().subject;
        return out;
    }
    // A later call replaces the list for the fetches that follow; the reload and delete tests
    // depend on this.
    void serve(const Json& trackers) { api.on("GET", "/revision-tracker", Reply::json(trackers)); }
    // Algebra has 3 of 5 stages and Grammar 0 of 5, so both together show 3/10 and 30%.
    Json twoExams() {
        return Json::array({trackerJson("s1", "SSC CGL", "Mathematics", {topicNamed("Algebra", {RS::r1, RS::r2, RS::r3})}),
                            trackerJson("s2", "Bank PO", "English", {topicNamed("Grammar")}, "Verbal")});
    }
};

}  // namespace

TEST_F(RevisionScreenTest, CachedTrackersShowAtOnceAndTheFetchReplacesThem) {
    // The cache has to be filled before the screen opens, because the first frame is drawn from
    // it.
    RevisionStore::saveRevisions(Json::array({trackerJson("s1", "SSC CGL", "Cached", {topicNamed("A", {RS::r1})})}));
    // Holding the reply keeps the fetch from finishing, so the checks below can only be seeing the
    // cached tracker.
    api.on("GET", "/revision-tracker", Reply::held());
    auto* screen = openRevision();
    EXPECT_FALSE(screen->isLoading());
    EXPECT_EQ(cardSubjects(screen), QStringList({"Cached"}));
    EXPECT_EQ(metricValues(screen), QStringList({"1", "1", "1/5", "0", "20%"}));

    // Waits until the request has arrived, so that release() has a held request to answer.
    ASSERT_TRUE(waitUntil([&] { return api.heldCount("GET", "/revision-tracker") == 1; }));
    api.release("GET", "/revision-tracker", Reply::json(twoExams()));
    ASSERT_TRUE(loaded(screen));
    EXPECT_EQ(cardSubjects(screen), QStringList({"Mathematics", "English"}));
    EXPECT_EQ(metricValues(screen), QStringList({"2", "2", "3/10", "0", "30%"}));
}

TEST_F(RevisionScreenTest, AnEmptyFirstVisitShowsZeroesAndTheEmptyState) {
    serve(Json::array());
    auto* screen = openRevision();
    // With nothing cached there is nothing to draw yet, so the screen reports loading until the
    // reply arrives.
    EXPECT_TRUE(screen->isLoading());
    ASSERT_TRUE(loaded(screen));
    // An empty list is a successful load: the scaffold shows its content, and the screen's own
    // empty state sits inside that.
    EXPECT_EQ(screen->scaffold()->state(), ui::ScreenScaffold::State::Content);
    EXPECT_EQ(metricValues(screen), QStringList({"0", "0", "0/0", "0", "0%"}));
    EXPECT_TRUE(screen->emptyState()->isVisible());
    EXPECT_TRUE(screen->cards().isEmpty());
    EXPECT_FALSE(screen->subjectSelector()->isVisible()) << "no subject selector without trackers";
}

TEST_F(RevisionScreenTest, ExamAndSubjectNarrowTheCardsAndMetrics) {
    serve(twoExams());
    auto* screen = openRevision();
    ASSERT_TRUE(loaded(screen));
    QComboBox* exams = screen->examSelector();
    QStringList shown;
    for (int i = 0; i < exams->count(); ++i) shown << exams->itemText(i);
    EXPECT_EQ(shown, QStringList({"All Exams", "Bank PO", "SSC CGL"}));

    // The cards and metrics narrow at once from the trackers already held; the checks run before
    // the new fetch can answer.
    screen->selectExam("Bank PO");
    EXPECT_EQ(cardSubjects(screen), QStringList({"English"}));
    EXPECT_EQ(metricValues(screen), QStringList({"1", "1", "0/5", "0", "0%"}));
    // This also uses up the signal of that reload, so the next wait cannot mistake it for its own.
    ASSERT_TRUE(loaded(screen)) << "choosing an exam fetches again";

    // A subject of another exam leaves no card.
    screen->selectSubject("Mathematics");
    // Both selections must hold together: under "Bank PO" there is only English.
    EXPECT_TRUE(cardSubjects(screen).isEmpty());
    EXPECT_TRUE(screen->emptyState()->isVisible());

    // The search and the chips narrow topics, never cards or metrics.
    screen->selectExam("All Exams");
    ASSERT_TRUE(loaded(screen));
    // The subject has to be reset by hand, since Mathematics is on offer again under all exams and
    // would stay selected.
    screen->selectSubject("All");
    screen->selectFilter("Due for Review");
    EXPECT_EQ(cardSubjects(screen), QStringList({"Mathematics", "English"}));
    // Algebra has all three revisions and is not due, so the Mathematics card stays but shows its
    // label for no topics.
    EXPECT_NE(screen->cards().value(0)->findChild<ui::Label*>("revisionNoTopics"), nullptr);
    EXPECT_EQ(metricValues(screen).value(1), "2");

    // A reload that no longer has the exam or the subject falls back to all.
    screen->selectExam("SSC CGL");
    screen->selectSubject("Math");
    // The list is swapped after selectExam() has started its fetch. No event loop runs in between,
    // so that fetch is answered with the new list, which has neither the exam nor a subject
    // "Math".
    serve(Json::array({trackerJson("s2", "Bank PO", "English", {})}));
    ASSERT_TRUE(loaded(screen));
    EXPECT_EQ(screen->selectedExam(), "All Exams");
    EXPECT_EQ(screen->selectedSubject(), "All");
    EXPECT_EQ(cardSubjects(screen), QStringList({"English"}));
}

TEST_F(RevisionScreenTest, StageTapsShowAtOnceAndRefusalsChangeNothing) {
    serve(Json::array({trackerJson("s1", "SSC CGL", "Mathematics", {topicNamed("Algebra")})}));
    auto* screen = openRevision();
    ASSERT_TRUE(loaded(screen));

    // A copy taken before the tap, so the refusal can be shown to leave the whole tracker as it
    // was.
    const RevisionTracker before = screen->trackers().value(0);
    screen->onToggleStage(before, "r2", 0);
    ASSERT_TRUE(snackShown("Complete R1 (1st Revision) first before marking R2!"));
    EXPECT_EQ(snackKind(), ui::SnackBar::Kind::Failure);
    EXPECT_EQ(screen->trackers().value(0), before);
    // The refusal is decided on the client: nothing is sent.
    EXPECT_EQ(api.count("PATCH", "/revision-tracker/*"), 0);

    auto* pill = screen->cards().value(0)->findChild<QAbstractButton*>("revisionStage_r1");
    ASSERT_NE(pill, nullptr);
    // The checks after the click do not wait, so they see the change before the server has
    // replied. One of five stages gives the 20.
    pill->click();
    EXPECT_TRUE(screen->trackers().value(0).topics.value(0).r1);
    EXPECT_EQ(screen->trackers().value(0).progress, 20);
    // The card is looked up afresh, so this holds even if the change has rebuilt the cards.
    EXPECT_EQ(screen->cards().value(0)->findChild<ui::Label*>("revisionProgressText")->text(), "20%");
    ASSERT_TRUE(waitUntil([&] { return api.count("PATCH", "/revision-tracker/*") == 1; }));
    EXPECT_EQ(api.requests("PATCH", "/revision-tracker/*").value(0).json()["topics"][0]["r1"], true);
    // The cache is updated as well, so the next opening would start from the ticked stage.
    EXPECT_TRUE(RevisionService::instance().getCached().value(0).topics.value(0).r1);

    // The badge's menu: the current value checked; a choice is stored.
    click(screen->cards().value(0), "revisionConfidence");
    ASSERT_NE(inRoute<QWidget>("revisionConfidenceItem_medium"), nullptr);
    press("revisionConfidenceItem_high");
    ASSERT_TRUE(waitUntil([&] { return screen->trackers().value(0).topics.value(0).confidence == "high"; }));
    EXPECT_EQ(screen->cards().value(0)->findChild<QAbstractButton*>("revisionConfidence")->text(), "⭐⭐⭐ High");
    // The count runs over the whole test: the first request was the R1 tick, the second is the
    // confidence.
    ASSERT_TRUE(waitUntil([&] { return api.count("PATCH", "/revision-tracker/*") == 2; }));
}

TEST_F(RevisionScreenTest, DialogsIgnoreEmptyEntriesAndMakeTheirChanges) {
    serve(Json::array({trackerJson("s1", "SSC CGL", "Mathematics", {topicNamed("Algebra")})}));
    auto* screen = openRevision();
    ASSERT_TRUE(loaded(screen));

    // New tracker: no subject, nothing happens; trimmed values otherwise.
    QSignalSpy changes(screen, &RevisionScreen::changeEnded);
    click(screen, "revisionNewSubject");
    ASSERT_NE(inRoute<ui::TextField>("revisionNewExam"), nullptr);
    EXPECT_EQ(inRoute<ui::TextField>("revisionNewExam")->text(), "SSC CGL") << "the first suggestion";
    inRoute<ui::TextField>("revisionNewExam")->setText("  UPSC ");
    press("revisionNewAction");
    ASSERT_NE(topRoute(), nullptr) << "an empty subject keeps the dialog open";
    inRoute<ui::TextField>("revisionNewSubject")->setText(" Polity  ");
    // Four lines give three topics: the blank one is dropped and the second "A" is kept.
    inRoute<ui::TextField>("revisionNewTopics")->setText("A\n\n  B \nA");
    press("revisionNewAction");
    EXPECT_EQ(topRoute(), nullptr);
    ASSERT_TRUE(changes.wait(testsupport::kEventBudgetMs));
    const Json created = api.requests("POST", "/revision-tracker").value(0).json();
    EXPECT_EQ(created["exam"], "UPSC");
    EXPECT_EQ(created["subject"], "Polity");
    EXPECT_EQ(created["topics"].size(), 3u);
    EXPECT_TRUE(snackShown("Created Revision Tracker for Polity ✓"));

    // Add subtopic: a blank name does nothing; a name opens the topic.
    const RevisionTracker maths = screen->trackers().value(0);
    screen->showAddSubtopicModal(maths, 0);
    // Gives the dialog time to appear before its button is pressed.
    testsupport::settle();
    press("revisionAddSubtopicAction");
    ASSERT_NE(topRoute(), nullptr);
    inRoute<ui::TextField>("revisionSubtopicNameField")->setText(" Linear ");
    press("revisionAddSubtopicAction");
    EXPECT_EQ(topRoute(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return screen->trackers().value(0).topics.value(0).subtopics.size() == 1; }));
    EXPECT_EQ(screen->trackers().value(0).topics.value(0).subtopics.value(0).name, "Linear");
    // An opened topic is remembered as the tracker's id and the topic's name joined by an
    // underscore.
    EXPECT_TRUE(screen->expandedTopics().contains("s1_Algebra"));

    // Edit: the bin asks over the dialog; cancelling keeps it and its typing.
    screen->showEditTopicModal(screen->trackers().value(0), 0);
    testsupport::settle();
    inRoute<ui::TextField>("revisionEditName")->setText("   ");
    press("revisionEditAction");
    ASSERT_NE(inRoute<QWidget>("revisionEditName"), nullptr) << "a blank name keeps the dialog open";
    inRoute<ui::TextField>("revisionEditName")->setText("Algebra II");
    press("revisionEditDelete");
    ASSERT_TRUE(waitUntil([&] { return inRoute<QWidget>("confirmDeleteTitle") != nullptr; }));
    // The question names the stored topic, not the unsaved "Algebra II" typed in the dialog
    // beneath.
    EXPECT_EQ(inRoute<ui::Label>("confirmDeleteTitle")->text(), "Delete Topic \"Algebra\"?");
    press("confirmDeleteCancel");
    ASSERT_NE(inRoute<ui::TextField>("revisionEditName"), nullptr);
    EXPECT_EQ(inRoute<ui::TextField>("revisionEditName")->text(), "Algebra II");
    press("revisionEditDelete");
    ASSERT_TRUE(waitUntil([&] { return inRoute<QWidget>("confirmDeleteButton") != nullptr; }));
    press("confirmDeleteButton");
    ASSERT_TRUE(waitUntil([&] { return screen->trackers().value(0).topics.isEmpty(); }));
    // Confirming closes both the question and the edit dialog under it, whereas cancelling closed
    // only the question.
    EXPECT_EQ(topRoute(), nullptr);
    EXPECT_TRUE(snackShown("Removed \"Algebra\" ✓"));
}

TEST_F(RevisionScreenTest, DeletingATrackerAsksThenReloads) {
    serve(twoExams());
    auto* screen = openRevision();
    ASSERT_TRUE(loaded(screen));
    QSignalSpy changes(screen, &RevisionScreen::changeEnded);
    screen->deleteTracker(screen->trackers().value(1));
    ASSERT_TRUE(waitUntil([&] { return inRoute<QWidget>("confirmDeleteTitle") != nullptr; }));
    EXPECT_EQ(inRoute<ui::Label>("confirmDeleteTitle")->text(), "Delete Subject Tracker \"English\"?");
    // The DELETE reply removes nothing from the served list, so the shorter list is put in place
    // before confirming, ready for the reload.
    serve(Json::array({twoExams()[0]}));
    press("confirmDeleteButton");
    ASSERT_TRUE(changes.wait(testsupport::kEventBudgetMs));
    // The path ends in the id of the second tracker, the one that was passed in.
    EXPECT_EQ(api.requests("DELETE", "/revision-tracker/*").value(0).path, "/api/app/v1/revision-tracker/s2");
    EXPECT_TRUE(snackShown("Deleted Revision Tracker for English"));
    // The reload ends after the change is reported, so its signal is still to come when this wait
    // begins.
    ASSERT_TRUE(loaded(screen));
    EXPECT_EQ(cardSubjects(screen), QStringList({"Mathematics"}));
}
