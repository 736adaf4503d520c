// The exam countdown page against the API fixture: the cached first frame and
// the server's list over it, the width rule, the days and hours repainted
// every minute, the add, edit and delete flows with their messages, and the
// checklist view that stays with its exam.
#include "base/clock_timer.h"
#include "core/screen_catalogue.h"
#include "exams/domain/exams_service.h"
#include "exams/views/exam_checklist_widget.h"
#include "exams/views/exam_countdown_screen.h"
#include "exams_screens_fixture.h"
#include "support/time_zone.h"
#include "ui/buttons.h"
#include "ui/date_picker.h"
#include "ui/label.h"
#include "ui/lines_label.h"
#include "ui/progress_bar.h"
#include "ui/pull_to_refresh.h"
#include "ui/text_field.h"
#include "ui/toggles.h"

#include <QLineEdit>
#include <QTest>

using namespace examtest;
using testsupport::Reply;

namespace {

constexpr qint64 kHourMs = 3'600'000;
constexpr qint64 kDayMs = 24 * kHourMs;

// Combines a signed-in student, a fake clock and a tracker without checklists. Slots the page
// navigates to gather in `navigated`.
class ExamScreenTest : public ExamsScreenTest {
protected:
    testsupport::FakeClockScope clock;
    QList<int> navigated;

    void SetUp() override {
        ExamsScreenTest::SetUp();
        signIn();
        // An opened checklist therefore starts empty unless the device has a stored copy.
        api.on("GET", "/syllabus-tracker", Reply::json(Json::array()));
    }
    // An exam `ms` from the fake clock's now, as the server writes it.
    Json exam(const char* id, const char* title, qint64 ms, bool primary = false) const {
        // Dates are counted from the fake clock, so the days left do not depend on the day the
        // tests run. A negative `ms` gives an exam in the past.
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(clock.clock.nowMs() + ms, Qt::UTC);
        return Json{{"id", id},          {"title", title},     {"examDate", at.toString(Qt::ISODateWithMs).toStdString()},
                    {"isPrimary", primary}, {"subjects", Json::array({"Maths", "Reasoning"})},
                    {"color", "#38BDF8"}, {"notes", ""},        {"syllabusProgress", 42}};
    }
    // Must come before open(), since the cached list is what the page shows in its first frame.
    void cache(const Json& list) { store().saveEntityList(QString::fromLatin1(ExamsService::kCacheKey), list); }
    ExamCountdownScreen* open(QSize size = {1280, 720}) {
        return mount(new ExamCountdownScreen([this](int slot) { navigated << slot; }), size);
    }
    static QWidget* card(ExamCountdownScreen* screen, const QString& id) {
        // All cards share one object name, so the exam's id is read from a property. The result is
        // null when that exam has no card.
        for (QWidget* c : screen->findChildren<QWidget*>("examCard")) {
            if (c->property("examId").toString() == id) return c;
        }
        return nullptr;
    }
    static QString text(QWidget* card, const char* name) {
        auto* label = card ? card->findChild<ui::Label*>(name) : nullptr;
        return label ? label->text() : QStringLiteral("<none>");
    }
    static QStringList ids(ExamCountdownScreen* screen) {
        QStringList out;
        for (const auto& r : screen->rows()) out << r.id;
        return out;
    }
    void advance(qint64 ms) {
        // Moves the time and then runs the due timers. A test that wants to see the page before
        // its repaint moves the clock directly instead.
        clock.clock.advance(ms);
        ClockTimer::fireDue();
        testsupport::settle();
    }
};

}  // namespace

TEST_F(ExamScreenTest, CachedExamsShowAtOnceThenTheServersListAndTheWidthDecidesTheStrategyCard) {
    // The exam 90 days away is put before the one 10 days away, so sorting the cached list would
    // be noticed.
    cache(Json::array({exam("a", "SSC CGL", 90 * kDayMs), exam("b", "GATE 2027", 10 * kDayMs)}));
    // Holding the server's reply keeps the cached list on show for as long as the test needs it.
    api.on("GET", "/exams", Reply::held());
    // One pixel below the width at which the layout changes. The resize to 820 further down
    // crosses it on the same, still open screen.
    ExamCountdownScreen* screen = open({819, 700});
    EXPECT_FALSE(screen->isLoading()) << "no skeleton over cached exams";
    EXPECT_EQ(ids(screen), (QStringList{"a", "b"})) << "the cache's order, not sorted";
    EXPECT_FALSE(screen->isWide());
    EXPECT_EQ(screen->findChild<QWidget*>("examStrategy"), nullptr);
    EXPECT_EQ(text(card(screen, "a"), "examProgressPercent"), "42%");

    navigator->resize(820, 700);
    testsupport::settle();
    EXPECT_TRUE(screen->isWide());
    ASSERT_NE(screen->findChild<QWidget*>("examStrategy"), nullptr);
    click(screen, "examOpenSyllabus");
    EXPECT_EQ(navigated, QList<int>{navigation::kSyllabus});

    ASSERT_TRUE(testsupport::waitUntil([&] { return api.heldCount("GET", "/exams") == 1; }));
    // The server's list replaces the cached one rather than joining it: "b" disappears and "c"
    // comes in.
    api.release("GET", "/exams", Reply::json(Json::array({exam("c", "SBI Clerk", 20 * kDayMs), exam("a", "SSC CGL", 90 * kDayMs)})));
    ASSERT_TRUE(testsupport::waitUntil([&] { return ids(screen) == QStringList{"c", "a"}; }));
}

// Without cached exams there is nothing to show but the skeleton, and a failed load has to end it
// too.
TEST_F(ExamScreenTest, WithoutCacheOrServerTheSkeletonGivesWayToTheEmptyBlock) {
    // Held first, so the skeleton can be seen before the failure is let in.
    api.on("GET", "/exams", Reply::held());
    ExamCountdownScreen* screen = open();
    EXPECT_TRUE(screen->isLoading());
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.heldCount("GET", "/exams") == 1; }));
    api.release("GET", "/exams", Reply::json({{"message", "Service unavailable"}}, 503));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !screen->isLoading(); }));
    ASSERT_NE(screen->findChild<QWidget*>("examsEmpty"), nullptr);
    QStringList texts;
    for (auto* l : screen->findChild<QWidget*>("examsEmpty")->findChildren<ui::Label*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("No Exams Configured"));
    EXPECT_TRUE(texts.contains("Click \"+ Add Exam\" to start countdown tracking!"));

    // A pull shows the skeleton a moment and makes no request.
    const int gets = api.count("GET", "/exams");
    testsupport::run(screen->pullToRefresh()->refresh());
    EXPECT_TRUE(screen->isLoading());
    // The skeleton ends by a timer on the fake clock, so it stays until the clock is moved.
    advance(ExamCountdownScreen::kPullSkeletonMs);
    EXPECT_FALSE(screen->isLoading());
    EXPECT_EQ(api.count("GET", "/exams"), gets);
}

TEST_F(ExamScreenTest, DaysAndHoursAreRepaintedEveryMinute) {
    // 3 days, 5 hours and 59 minutes show as "3" and "5h", as parts of an hour are cut off. An
    // hour later 3 days, 4 hours and 59 minutes remain, which shows as "4h". The spare 59 minutes
    // keep both readings away from the edge of an hour.
    cache(Json::array({exam("soon", "GATE 2027", 3 * kDayMs + 5 * kHourMs + 59 * 60'000), exam("past", "Old", -kDayMs)}));
    api.on("GET", "/exams", Reply::held());
    ExamCountdownScreen* screen = open();
    EXPECT_EQ(text(card(screen, "soon"), "examDays"), "3");
    EXPECT_EQ(text(card(screen, "soon"), "examHoursLeft"), "days 5h left");
    // An exam a day in the past stops at zero days and hours rather than counting below it.
    EXPECT_EQ(text(card(screen, "past"), "examDays"), "0");
    EXPECT_EQ(text(card(screen, "past"), "examHoursLeft"), "days 0h left");
    EXPECT_EQ(card(screen, "past")->findChild<ui::ProgressBar*>("examProgressBar")->color(), QColor(0xEF4444));

    // An hour later the card changes with the next repaint, not before.
    clock.clock.advance(kHourMs);
    testsupport::settle();
    EXPECT_EQ(text(card(screen, "soon"), "examHoursLeft"), "days 5h left");
    ClockTimer::fireDue();
    testsupport::settle();
    EXPECT_EQ(text(card(screen, "soon"), "examHoursLeft"), "days 4h left");
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.heldCount("GET", "/exams") == 1; }));
    api.release("GET", "/exams", Reply::json(Json::array()));
}

// Covers the whole add flow on one page: a refused name, the subject chips, the request, the new
// order of the rows, and a refusal by the server.
TEST_F(ExamScreenTest, AddingAnExamChecksTheNameKeepsSubjectsOnceAndSortsTheRows) {
    cache(Json::array({exam("a", "SSC CGL", 90 * kDayMs, true)}));
    api.on("GET", "/exams", Reply::json(Json::array({exam("a", "SSC CGL", 90 * kDayMs, true)})));
    // The reply echoes what the page sent and adds an id and a progress, so the new row shows the
    // values entered in the dialog.
    api.on("POST", "/exams", [this](const testsupport::RecordedRequest& r) {
        Json made = r.json();
        made["id"] = "new1";
        made["syllabusProgress"] = 0;
        return Reply::json(made, 201);
    });
    ExamCountdownScreen* screen = open();
    // The first list must be in before the exam is added, or its late reply could replace the rows
    // under test.
    testsupport::waitForReplies();

    screen->showAddExamDialog();
    testsupport::settle();
    inRoute<ui::TextField>("examNameField")->setText("   ");
    press("addExamDialogActionSave");
    ASSERT_NE(navigator->topRoute(), nullptr) << "a blank name keeps the dialog";
    inRoute<ui::TextField>("examNameField")->setText(" GATE 2027 ");
    // Four entries leave two chips: " Maths " is trimmed and equals the first, and the blank one
    // is ignored.
    for (const char* subject : {"Maths", " Maths ", "  ", "Reasoning"}) {
        inRoute<ui::TextField>("examSubjectField")->setText(subject);
        press("examSubjectAdd");
    }
    EXPECT_EQ(inRoute<ui::TextField>("examSubjectField")->text(), "") << "the last one was added";
    // Enter in the subject field neither adds it nor saves the exam.
    inRoute<ui::TextField>("examSubjectField")->setText("History");
    // The key goes to the line edit inside the field, where a real key press would arrive.
    QTest::keyClick(inRoute<ui::TextField>("examSubjectField")->lineEdit(), Qt::Key_Return);
    testsupport::settle();
    ASSERT_NE(inRoute<QWidget>("examSubjectChips"), nullptr) << "the dialog stays";
    EXPECT_EQ(inRoute<ui::TextField>("examSubjectField")->text(), "History");
    // Emptied so that the subjects in the request can come from the two chips alone.
    inRoute<ui::TextField>("examSubjectField")->setText("");
    EXPECT_EQ(inRoute<QWidget>("examSubjectChips")->findChildren<ui::Chip*>().size(), 2);
    inRoute<ui::Switch>("examPrimarySwitch")->setChecked(true);
    press("addExamDialogActionSave");
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->rows().size() == 2; }));

    const Json body = api.requests("POST", "/exams")[0].json();
    EXPECT_EQ(body["title"], "GATE 2027");
    // The date was left as the dialog proposed it, so the colour follows from that date and not
    // from a choice in this test.
    EXPECT_EQ(body["color"], "#F97316") << "30 days ahead";
    EXPECT_EQ(body["subjects"], Json::array({"Maths", "Reasoning"}));
    EXPECT_EQ(body["isPrimary"], true);
    EXPECT_TRUE(QString::fromStdString(body["examDate"].get<std::string>()).endsWith('Z'));
    // The new exam is 30 days away and "a" 90, so the later addition goes first.
    EXPECT_EQ(ids(screen), (QStringList{"new1", "a"})) << "in date order";
    // "a" was loaded as primary. It loses the mark on the page as the new exam takes it, without
    // the list being loaded again.
    EXPECT_FALSE(screen->rows()[1].isPrimary) << "one primary on the page";
    EXPECT_NE(card(screen, "new1")->findChild<QWidget*>("examPrimary"), nullptr);
    EXPECT_EQ(card(screen, "a")->findChild<QWidget*>("examPrimary"), nullptr);
    EXPECT_TRUE(allSnacks().contains("Added \"GATE 2027\" countdown ✓"));

    // A refusal adds nothing.
    api.on("POST", "/exams", Reply::json({{"message", "Exam date must be in the future"}}, 400));
    screen->showAddExamDialog();
    testsupport::settle();
    inRoute<ui::TextField>("examNameField")->setText("Past");
    press("addExamDialogActionSave");
    // The refusal has to be handled before the rows are counted, or the count would be 2 simply
    // because no answer had come.
    testsupport::waitForReplies();
    EXPECT_EQ(screen->rows().size(), 2);
    EXPECT_TRUE(allSnacks().contains("Could not add exam. The date must be in the future."));
}

// Edits and deletions show on the page at once. The rows are checked straight after the press, and
// the requests are waited for afterwards.
TEST_F(ExamScreenTest, EditingKeepsThePlaceAndDeletingFromCardOrDialogAsksFirst) {
    const Json list = Json::array({exam("a", "SSC CGL", 20 * kDayMs, true), exam("b", "GATE 2027", 40 * kDayMs),
                                   exam("c", "SBI Clerk", 60 * kDayMs)});
    api.on("GET", "/exams", Reply::json(list));
    api.on("PATCH", "/exams/b", Reply::json(Json::object()));
    api.on("DELETE", "/exams/a", Reply::empty());
    api.on("DELETE", "/exams/c", Reply::empty());
    ExamCountdownScreen* screen = open();
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->rows().size() == 3; }));

    click(card(screen, "b"), "examEdit");
    EXPECT_EQ(inRoute<ui::TextField>("examTitleField")->text(), "GATE 2027");
    inRoute<ui::TextField>("examTitleField")->setText(" GATE 2028 ");
    inRoute<ui::Switch>("examPrimarySwitch")->setChecked(true);
    press("editExamDialogActionSave");
    // A new title and primary mark do not move the exam: the order goes by date, and the date was
    // not changed.
    EXPECT_EQ(ids(screen), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(screen->rows()[1].title, "GATE 2028");
    EXPECT_TRUE(screen->rows()[1].isPrimary);
    // The primary mark moves from "a" to "b" on the page, while the one PATCH stubbed here is for
    // "b".
    EXPECT_FALSE(screen->rows()[0].isPrimary);
    EXPECT_TRUE(allSnacks().contains("Exam details updated ✓"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.count("PATCH", "/exams/b") == 1; }));
    const Json patch = api.requests("PATCH", "/exams/b")[0].json();
    EXPECT_EQ(patch["title"], "GATE 2028");
    EXPECT_EQ(patch["isPrimary"], true);

    click(card(screen, "a"), "examDelete");
    EXPECT_EQ(inRoute<QLabel>("confirmDeleteTitle")->text(), "Delete Exam \"SSC CGL\"?");
    // Cancelling keeps all three rows. The card's button then has to be pressed again, which asks
    // anew.
    press("confirmDeleteCancel");
    EXPECT_EQ(screen->rows().size(), 3);
    click(card(screen, "a"), "examDelete");
    press("confirmDeleteButton");
    EXPECT_EQ(ids(screen), (QStringList{"b", "c"}));
    EXPECT_TRUE(allSnacks().contains("Removed \"SSC CGL\" ✓"));

    click(card(screen, "c"), "examEdit");
    // Here the question is asked from within the edit dialog. Confirming deletes the exam, and the
    // message says "Deleted" where the card's own button says "Removed".
    press("editExamDelete");
    press("confirmDeleteButton");
    testsupport::settle();
    EXPECT_EQ(ids(screen), (QStringList{"b"}));
    EXPECT_TRUE(allSnacks().contains("Deleted \"SBI Clerk\" ✓"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.count("DELETE", "/exams/a") == 1 && api.count("DELETE", "/exams/c") == 1; }));
}

// The checklist belongs to an exam and not to a position in the list, so it must survive the cards
// being reordered.
TEST_F(ExamScreenTest, AnOpenChecklistStaysWithItsExamAndMovesTheCardsPercentage) {
    const Json list = Json::array({exam("a", "SSC CGL", 20 * kDayMs), exam("b", "GATE 2027", 40 * kDayMs)});
    api.on("GET", "/exams", Reply::json(list));
    api.on("POST", "/syllabus-tracker", Reply::json(Json::object()));
    ExamCountdownScreen* screen = open();
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->rows().size() == 2; }));

    click(card(screen, "b"), "examChecklistToggle");
    ExamChecklistWidget* checklist = screen->checklistOf("b");
    ASSERT_NE(checklist, nullptr);
    EXPECT_EQ(checklist->examTitle(), "GATE 2027");
    // Items are added after the load has ended, so that its reply cannot interfere with them.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !checklist->isLoading(); }));
    checklist->addItem("Mock 1");
    checklist->addItem("Mock 2");
    checklist->toggleItem(0);
    testsupport::settle();
    // One of two items is done, so the card shows 50% in place of the server's 42. The other card
    // keeps its 42.
    EXPECT_EQ(text(card(screen, "b"), "examProgressPercent"), "50%");
    EXPECT_EQ(text(card(screen, "a"), "examProgressPercent"), "42%");

    // A new exam dated first moves the cards; the view stays with its exam.
    screen->showAddExamDialog();
    testsupport::settle();
    // Two days ahead puts "Early" before the exams at 20 and 40 days, which moves "b" from second
    // to third place.
    api.on("POST", "/exams", Reply::json(exam("n", "Early", 2 * kDayMs), 201));
    inRoute<ui::TextField>("examNameField")->setText("Early");
    press("addExamDialogActionSave");
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->rows().size() == 3; }));
    // The same widget is expected, not an equal one. A rebuilt checklist would lose state such as
    // its opened panels.
    EXPECT_EQ(screen->checklistOf("b"), checklist);
    EXPECT_EQ(card(screen, "b")->findChild<ExamChecklistWidget*>(), checklist);
    EXPECT_EQ(card(screen, "n")->findChild<ExamChecklistWidget*>(), nullptr);

    // The same button closes the checklist. Its exam then leaves the set of open ones, so nothing
    // is left to carry over.
    click(card(screen, "b"), "examChecklistToggle");
    EXPECT_EQ(screen->checklistOf("b"), nullptr);
    EXPECT_TRUE(screen->openChecklists().isEmpty());
}

// In a zone ahead of UTC a local day begins on the previous UTC date, so any step that used the
// UTC date would be a day early.
TEST_F(ExamScreenTest, DatesShowAndArePickedInLocalTimeEastOfUtc) {
    // Set before the page is opened, so that all its date conversions use India's time, 5 hours 30
    // minutes ahead of UTC.
    testsupport::TimeZoneScope zone("Asia/Kolkata");
    // 00:30 on 1 February in India, sent in UTC.
    Json late = exam("k", "SSC CGL", 30 * kDayMs);
    // 19:00 UTC on 31 January plus 5:30 is 00:30 on 1 February. The card, the dialog and the
    // picker must all show the February date.
    late["examDate"] = "2027-01-31T19:00:00.000Z";
    api.on("GET", "/exams", Reply::json(Json::array({late})));
    api.on("PATCH", "/exams/k", Reply::json(Json::object()));
    ExamCountdownScreen* screen = open();
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen->rows().size() == 1; }));
    EXPECT_EQ(text(card(screen, "k"), "examDate"), "Monday, February 1, 2027");

    click(card(screen, "k"), "examEdit");
    EXPECT_EQ(inRoute<ui::Label>("examDateText")->text(), "Monday, February 1, 2027");
    inRoute<QAbstractButton>("examDateBox")->click();
    testsupport::settle();
    // Looked up by type alone, as the picker is now the topmost route above the edit dialog.
    auto* picker = inRoute<ui::DatePicker>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selectedDate(), QDate(2027, 2, 1));
    ASSERT_TRUE(picker->pickForTesting(QDate(2027, 2, 3)));
    testsupport::settle();
    EXPECT_EQ(inRoute<ui::Label>("examDateText")->text(), "Wednesday, February 3, 2027");
    press("editExamDialogActionSave");
    EXPECT_EQ(text(card(screen, "k"), "examDate"), "Wednesday, February 3, 2027");
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.count("PATCH", "/exams/k") == 1; }));
    // 3 February 00:00 in India less 5:30 is 18:30 UTC on 2 February. Picking a day also replaces
    // the old time of 00:30 with midnight.
    EXPECT_EQ(api.requests("PATCH", "/exams/k")[0].json()["examDate"], "2027-02-02T18:30:00.000Z") << "local midnight in UTC";
}
