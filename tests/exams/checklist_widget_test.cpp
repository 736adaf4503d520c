// The exam checklist inside a countdown card: loading from the device and the
// server, a burst of changes sent once 400 ms after the last, a change still
// waiting when the card goes, and a checklist that never reached the server.
#include "base/clock_timer.h"
#include "exams/domain/exam_checklist_service.h"
#include "exams/views/exam_checklist_widget.h"
#include "exams_screens_fixture.h"

#include <QLineEdit>
#include <QPointer>

using namespace examtest;
using testsupport::Reply;

namespace {

// Time is driven by hand through a fake clock, so the 400 ms delay is tested to the millisecond.
// The percentages that the widget passes to its callback gather in `reported`, in order.
class ChecklistWidgetTest : public ExamsScreenTest {
protected:
    testsupport::FakeClockScope clock;
    QList<int> reported;

    ExamChecklistWidget* open(const QString& title) {
        // The callback captures the fixture, so a widget must not report after the fixture has
        // gone.
        auto* widget = new ExamChecklistWidget(title, [this](int percent) { reported << percent; });
        mount(widget);
        return widget;
    }
    // Moving the clock is not enough: fireDue runs the timers that have come due, and settle lets
    // the resulting events be handled before the test goes on.
    void advance(qint64 ms) {
        clock.clock.advance(ms);
        ClockTimer::fireDue();
        testsupport::settle();
    }
    int posts() const { return api.count("POST", "/syllabus-tracker"); }
};

}  // namespace

TEST_F(ChecklistWidgetTest, ABurstOfChangesIsSentOnce400msAfterTheLast) {
    api.on("GET", "/syllabus-tracker", Reply::json(Json::array()));
    api.on("POST", "/syllabus-tracker", Reply::json(Json::object()));
    // The last argument stores the list as already sent. An unsent one would be posted on opening
    // instead of causing the GET expected below.
    ExamChecklistService::instance().store(" SSC CGL ", {{QStringLiteral("Stored"), false, {}}}, false);
    ExamChecklistWidget* widget = open(" SSC CGL ");
    EXPECT_FALSE(widget->isLoading()) << "the stored list shows at once";
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.count("GET", "/syllabus-tracker") == 1; }));
    EXPECT_EQ(api.requests("GET", "/syllabus-tracker")[0].queryItem("exam"), " SSC CGL ");
    testsupport::waitForReplies();
    EXPECT_EQ(widget->topics().size(), 1) << "a reply without a checklist leaves the stored one";

    // Spaces alone count as blank. No percentage is reported, and no save is started that would
    // disturb the count of posts later.
    widget->itemField()->setText(QStringLiteral("   "));
    widget->addItem(widget->itemField()->text());
    EXPECT_TRUE(reported.isEmpty()) << "a blank item changes nothing";

    widget->addItem(QStringLiteral("Mock 1"));
    advance(100);
    widget->toggleItem(1);
    advance(100);
    // Opening a panel is not a change to the list, so it adds nothing to `reported`.
    widget->togglePanel(0);
    widget->addSubItem(0, QStringLiteral("Part A"));
    advance(100);
    widget->toggleSubItem(0, 0);
    advance(100);
    widget->deleteItem(1);
    // One value per change: 0 of 2 done gives 0, ticking "Mock 1" gives 50, and adding "Part A"
    // keeps 50. Ticking "Part A", the sole subtopic of "Stored", completes its parent and gives
    // 100, and deleting "Mock 1" leaves 1 of 1, again 100.
    EXPECT_EQ(reported, QList<int>({0, 50, 50, 100, 100}));
    // The first change is already 400 ms old when the last one is made. No post after another 399
    // ms shows that each change restarts the wait.
    advance(399);
    EXPECT_EQ(posts(), 0);
    advance(1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return posts() == 1; }));
    const Json body = api.requests("POST", "/syllabus-tracker")[0].json();
    EXPECT_EQ(body, Json::parse(R"({"exam": " SSC CGL ", "subject": "Checklist", "parentSubject": "",
        "topics": [{"name": "Stored", "isCompleted": true, "subtopics": [{"name": "Part A", "isCompleted": true}]}]})"));
    // The server gets the title with its spaces and capitals, while the device's key is trimmed
    // and in lower case. The stored topics equal the ones sent.
    EXPECT_EQ(LocalStorageService::instance().getEntityList("vlr_exam_checklist_ssc cgl"), body["topics"]);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !widget->isSaving(); }));
    EXPECT_FALSE(ExamChecklistService::instance().isUnsent(" SSC CGL "));
}

// Leaving the page must not lose a change that is still within its 400 ms.
TEST_F(ChecklistWidgetTest, AChangeWaitingWhenTheCardGoesIsSentThen) {
    api.on("GET", "/syllabus-tracker", Reply::json(Json::array()));
    api.on("POST", "/syllabus-tracker", Reply::json(Json::object()));
    ExamChecklistWidget* widget = open("GATE");
    testsupport::waitForReplies();
    widget->addItem(QStringLiteral("Revise graphs"));
    // Stops halfway through the delay, so the post below is caused by the widget going and not by
    // its timer.
    advance(200);
    navigator->setHome(new QWidget);  // the page is left
    testsupport::settle();
    ASSERT_TRUE(testsupport::waitUntil([&] { return posts() == 1; }));
    EXPECT_EQ(api.requests("POST", "/syllabus-tracker")[0].json()["topics"][0]["name"], "Revise graphs");
    // Goes past the moment at which the original delay would have ended.
    advance(400);
    EXPECT_EQ(posts(), 1) << "nothing is sent twice";
}

// The first widget fails to save and the second, opened for the same exam, makes up for it. The
// unsent mark in the service links the two.
TEST_F(ChecklistWidgetTest, AFailedSaveIsKeptAndSentOnTheNextLoadInsteadOfTheServersCopy) {
    api.on("GET", "/syllabus-tracker", Reply::json(Json::parse(R"([{"subject": "Checklist", "topics": [{"name": "Old"}]}])")));
    api.on("POST", "/syllabus-tracker", Reply::json({{"message", "down"}}, 503));
    ExamChecklistWidget* widget = open("CAT");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !widget->isLoading(); }));
    ASSERT_EQ(widget->topics().size(), 1);
    EXPECT_EQ(widget->topics()[0].name, "Old") << "taken from the server";
    EXPECT_TRUE(reported.isEmpty()) << "a load reports nothing";
    widget->toggleItem(0);
    advance(400);
    // The post is counted when the request arrives, before its answer is handled. Waiting for
    // isSaving to drop as well ensures that the failure has been recorded.
    ASSERT_TRUE(testsupport::waitUntil([&] { return posts() == 1 && !widget->isSaving(); }));
    EXPECT_TRUE(ExamChecklistService::instance().isUnsent("CAT"));

    api.on("POST", "/syllabus-tracker", Reply::json(Json::object()));
    // Resets the count, so the single post awaited next can come from the newly opened widget
    // alone.
    api.clearRequests();
    ExamChecklistWidget* again = open("CAT");
    ASSERT_TRUE(testsupport::waitUntil([&] { return posts() == 1; }));
    testsupport::waitForIdle();  // the save's answer is taken, not only received
    EXPECT_EQ(api.count("GET", "/syllabus-tracker"), 0);
    // The server's "Old" is not completed, so a completed item proves that its copy was not taken.
    EXPECT_TRUE(again->topics()[0].isCompleted) << "the device's newer copy stays";
    EXPECT_FALSE(ExamChecklistService::instance().isUnsent("CAT"));
}

TEST_F(ChecklistWidgetTest, SubtopicLinkOpensAndClosesItsPanel) {
    api.on("GET", "/syllabus-tracker", Reply::json(Json::array()));
    ExamChecklistWidget* widget = open("UPSC");
    testsupport::waitForReplies();
    widget->addItem(QStringLiteral("Polity"));
    testsupport::settle();
    // The number at the end of the object name is the item's index, the same one that expanded()
    // holds.
    click(widget, "examChecklistSubLink0");
    EXPECT_TRUE(widget->expanded().contains(0));
    ASSERT_NE(widget->findChild<QWidget*>("examChecklistSubField0"), nullptr);
    click(widget, "examChecklistSubLink0");
    EXPECT_FALSE(widget->expanded().contains(0));
}
