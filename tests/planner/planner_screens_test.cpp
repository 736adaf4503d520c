// The planner's screens on a root navigator: the timetable's expansion with
// an overnight class, the add dialog at 11 PM, an edit that survives the
// screen being built again, the habits' tick rules, note and charts (probed
// on a rendered image), and the goals sheet's checks.
#include "planner/domain/goals_service.h"
#include "planner/domain/habits_service.h"
#include "planner/domain/timetable_service.h"
#include "planner/views/goals_screen.h"
#include "planner/views/habit_grid.h"
#include "planner/views/habits_screen.h"
#include "planner/views/slot_dialogs.h"
#include "planner/views/timetable_screen.h"
#include "planner_fixture.h"
#include "support/navigator.h"
#include "ui/app_theme.h"
#include "ui/buttons.h"
#include "ui/fraction_area_chart.h"
#include "ui/label.h"
#include "ui/layouts.h"
#include "ui/ring_chart.h"
#include "ui/snack_bar.h"
#include "ui/style.h"
#include "ui/text_field.h"

#include <QAbstractButton>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

using namespace plannertest;
using testsupport::Reply;
using testsupport::run;
using testsupport::waitUntil;

namespace {

// Adds a window to the planner's service set-up. Tests mount a screen as the navigator's home,
// reach dialogs and sheets through the top route, and read the messages gathered in snacks.
class PlannerScreens : public PlannerTest {
protected:
    ui::RootNavigator* navigator = nullptr;
    QStringList snacks;

    // The base comes first: it signs in, drains the sync and clears the recorded requests, so
    // tests count only their own. The theme is in place before the window is built, and the
    // brightness is fixed because one test reads pixel colours.
    void SetUp() override {
        PlannerTest::SetUp();
        ui::Theme::install();
        AppTheme::brightness().setValue(Brightness::Dark);
        navigator = testsupport::showNavigator({1280, 720});
        // The navigator is also the connection's context, so the listener goes away with it. A
        // message is recorded when it is shown; one that waits behind another is not in the list
        // yet.
        QObject::connect(navigator->messenger(), &ui::SnackBarMessenger::shown, navigator,
                         [this](const QString& text) { snacks << text; });
        // Nothing from the server unless a test says so.
        api.on("GET", "/timetables", Reply::json(Json::array()));
        // A test that sets the same method and path again replaces the answer given here, as the
        // add dialog's test does to hold this one back.
        api.on("GET", "/exams", Reply::json(Json::array()));
        api.on("GET", "/habits", Reply::json(Json::object()));
        api.on("GET", "/habits/analytics", Reply::json(Json::object()));
        api.on("GET", "/study-goals", Reply::json(Json::array()));
    }
    // The window closes before the base drains, because closing a page can itself start a save, as
    // the habits' note does. In the other order that request could still be open when the services
    // go.
    void TearDown() override {
        testsupport::closeNavigator(navigator);
        PlannerTest::TearDown();
    }
    // Setting a new home closes the screen before it, so a test that mounts twice must go on with
    // the new pointer and leave the old one alone.
    template <typename Screen>
    Screen* mount(Screen* screen) {
        navigator->setHome(screen);
        testsupport::settle();
        return screen;
    }
    // Searches the open dialog or sheet, not the home screen, and gives null when no route is
    // open. Without a name the first child of type T is taken.
    template <typename T = QWidget>
    T* inRoute(const QString& name = {}) const {
        ui::Route* route = navigator->topRoute();
        return route ? route->findChild<T*>(name) : nullptr;
    }
    void press(const QString& name) {
        auto* button = inRoute<QAbstractButton>(name);
        // A failed assertion here leaves only this helper; the calling test goes on, so its own
        // checks must still hold without the click.
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        testsupport::settle();
    }
    // Every snack bar shown so far, those still waiting brought forward.
    QStringList allSnacks() {
        ui::SnackBarMessenger* messenger = navigator->messenger();
        // Messages are shown one at a time, so each round ends the current one to let the next
        // appear and be recorded. The guard stops after 20 rounds if the queue never empties.
        for (int guard = 0; messenger->waiting() > 0 && guard < 20; ++guard) {
            messenger->expireCurrent();
            testsupport::settle();
        }
        return snacks;
    }
    // Writes straight to the store and tells no screen, so it is called before the screen is
    // mounted.
    void cacheSlots(const char* text) { store().saveEntityList(TimetableService::kSlotsKey, parsed(text)); }
};

}  // namespace

TEST_F(PlannerScreens, TheTimetableExpandsAnOvernightClassAcrossTwoDays) {
    // Wednesday 15 May 2024, 10:00; a Monday class 22:00 to 02:00.
    cacheSlots(R"([{"id": "n", "subject": "Night Maths", "dayOfWeek": 0, "startTime": "22:00", "endTime": "02:00",
                    "color": "#8B5CF6", "repeatWeekly": true}])");
    auto* screen = mount(new TimetableScreen);
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    // The single stored class repeats weekly, so the screen's window turns it into twelve entries.
    EXPECT_EQ(screen->classSlots().size(), 12u);
    EXPECT_EQ(screen->findChild<ui::Label*>("timetableSubtitle")->text(), "12 Total Sessions • 15 May 2024");

    // 13 May is a Monday, day 0 of the slot's week, so the class stands under its own id.
    screen->selectDate(QDateTime(QDate(2024, 5, 13), QTime(9, 0)));
    testsupport::settle();
    EXPECT_NE(screen->findChild<QWidget*>("matrixCard_n"), nullptr);
    screen->selectDate(QDateTime(QDate(2024, 5, 14), QTime(9, 0)));
    testsupport::settle();
    // On Tuesday the part after midnight is a card of its own, with "_next" after the id, and sits
    // in the row of hour 0 instead of the class's starting hour.
    QWidget* row0 = screen->findChild<QWidget*>("hourRow_0");
    ASSERT_NE(row0, nullptr);
    ASSERT_NE(row0->findChild<QWidget*>("matrixCard_n_next"), nullptr) << "the continuation stands at 12 AM";
    EXPECT_NE(row0->findChild<QWidget*>("overnightPill"), nullptr);
    auto* detail = row0->findChild<ui::Label*>("matrixDetail");
    EXPECT_EQ(detail->text(), "Class Session • Continued from yesterday (until 02:00 AM)");

    // The day view and the agenda say the same.
    screen->setWeekView(false);
    testsupport::settle();
    EXPECT_TRUE(screen->findChild<ui::Label*>("dayCardTime")->text().startsWith("Continued from yesterday until 02:00 AM"));
    EXPECT_EQ(screen->findChild<ui::Label*>("agendaTime")->text(), "Continued from yesterday until 02:00 AM");

    // A date far from the first window still shows its classes (the window follows).
    screen->selectDate(QDateTime(QDate(2024, 9, 2), QTime(9, 0)));
    testsupport::settle();
    // 2 September 2024 is a Monday as well. The class itself is the one entry; Sunday has no class
    // that could run on into this day.
    EXPECT_EQ(screen->agendaEntries().size(), 1u);
    // Steps keep the clock time.
    screen->stepDate(1);
    EXPECT_EQ(screen->selectedDate(), QDateTime(QDate(2024, 9, 3), QTime(9, 0)));
}

TEST_F(PlannerScreens, TheAddDialogAtElevenPmEndsTomorrowAndABlankSubjectStaysOpen) {
    // With an active timetable already stored, the new slot is posted to t1.
    store().prefs().setString(TimetableService::kActiveTimetableKey, "t1");
    api.on("POST", "/timetables/t1/slots",
           Reply::json(parsed(R"({"id": "s9", "subject": "Polity", "dayOfWeek": 2, "startTime": "23:00",
                                  "endTime": "00:00", "repeatWeekly": true, "activeFrom": "2024-05-15"})"), 201));
    // The screen's first load is still under way while the slot is added.
    api.on("GET", "/exams", Reply::held());
    auto* screen = mount(new TimetableScreen);
    // Waits until the exams request is really held, so the rest happens during the load and not
    // after it.
    ASSERT_TRUE(waitUntil([&] { return api.heldCount("GET", "/exams") == 1; }));
    // Hour 23 is the start and the end is one hour later. 12:00 AM lies before 11:00 PM on the
    // clock, so the form treats it as the next day and counts 60 minutes, not a negative span.
    screen->showAddSlotModal(screen->selectedDate(), 23);
    testsupport::settle();
    auto* form = inRoute<SlotForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->values().startLabel, "11:00 PM");
    EXPECT_EQ(form->values().endLabel, "12:00 AM");
    EXPECT_TRUE(form->isOvernight());
    // isVisibleTo asks whether the badge would show whenever the form does, so the check does not
    // hang on the state of the window.
    EXPECT_TRUE(form->nextDayBadge()->isVisibleTo(form));
    EXPECT_TRUE(form->overnightNotice()->isVisibleTo(form));
    EXPECT_EQ(form->durationPill()->text(), "Duration: 1h 00m (Ends Tomorrow)");

    // Spaces alone count as blank: the dialog stays open and no request goes out.
    inRoute<ui::TextField>("slotSubject")->setText("   ");
    press("addSlotDialogActionSave");
    EXPECT_NE(inRoute<SlotForm>(), nullptr) << "a blank subject keeps the dialog open";
    EXPECT_EQ(api.count("POST", "/timetables/t1/slots"), 0);

    inRoute<ui::TextField>("slotSubject")->setText("  Polity ");
    press("addSlotDialogActionSave");
    ASSERT_TRUE(waitUntil([&] { return snacks.contains("Scheduled \"Polity\" for 15 May 2024 ✓"); }));
    const Json sent = api.requests("POST", "/timetables/t1/slots").first().json();
    EXPECT_EQ(sent["startTime"], "23:00");
    EXPECT_EQ(sent["endTime"], "00:00");
    // The spaces typed around the subject are trimmed before it is sent, and the message uses the
    // trimmed text too.
    EXPECT_EQ(sent["subject"], "Polity");
    // The slot is in the list although the first load has not ended.
    EXPECT_EQ(screen->slotList().size(), 1);

    // The load ends after the save and keeps the new slot.
    ASSERT_TRUE(api.release("GET", "/exams", Reply::json(Json::array())));
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    ASSERT_EQ(screen->slotList().size(), 1);
    EXPECT_EQ(screen->slotList().front().id, "s9");
}

TEST_F(PlannerScreens, AnEditSurvivesTheScreenBeingBuiltAgain) {
    store().prefs().setString(TimetableService::kActiveTimetableKey, "t1");
    cacheSlots(R"([{"id": "s1", "subject": "Physics", "notes": "", "location": "", "dayOfWeek": 2,
                    "startTime": "14:00", "endTime": "15:00", "repeatWeekly": true,
                    "rangeStartDate": null, "rangeEndDate": null}])");
    // The reply holds no slot, so the new subject and room that the second screen shows can only
    // come from the copy kept locally.
    api.on("PATCH", "/timetables/t1/slots/s1", Reply::json({{"ok", true}}));
    api.on("GET", "/timetables", Reply::json(Json::array()));  // the server has nothing new to say
    auto* screen = mount(new TimetableScreen);
    // Read right after mounting, without waiting for the load: the cached slot must already be
    // there. Day 2 is Wednesday, the day of the test's clock.
    const auto entries = screen->agendaEntries();
    ASSERT_EQ(entries.size(), 1u);
    screen->openEditSlotModal(entries[0]);
    testsupport::settle();
    // The slot's own topic and room, the placeholders as hints only.
    EXPECT_EQ(inRoute<ui::TextField>("slotTopic")->text(), "");
    EXPECT_EQ(inRoute<ui::TextField>("slotRoom")->text(), "");
    inRoute<ui::TextField>("slotSubject")->setText("Physics II");
    inRoute<ui::TextField>("slotRoom")->setText("Lab 2");
    press("editSlotDialogActionSave");
    EXPECT_TRUE(snacks.contains("Timetable slot updated ✓"));
    ASSERT_TRUE(waitUntil([&] { return api.count("PATCH", "/timetables/t1/slots/s1") == 1; }));
    EXPECT_EQ(api.requests("PATCH", "/timetables/t1/slots/s1").first().json()["location"], "Lab 2");

    // A new screen object keeps nothing from the first one, so the edit has to come from the
    // store.
    auto* again = mount(new TimetableScreen);
    const auto shown = again->agendaEntries();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].subject, "Physics II");
    EXPECT_EQ(shown[0].room, "Lab 2");
    again->openEditSlotModal(shown[0]);
    testsupport::settle();
    EXPECT_EQ(inRoute<ui::TextField>("slotRoom")->text(), "Lab 2");
    // Closes the dialog so that it is not left open at the end of the test.
    press("editSlotDialogActionCancel");
}

TEST_F(PlannerScreens, HabitTicksFollowTheirRulesAndTheNoteIsSavedWhenThePageCloses) {
    // The key must name the month of the fixed clock, May 2024, or the screen would not find this
    // list. Day 8 starts ticked, so the refused tap below has to say "Completed".
    store().saveEntityList(HabitsService::cacheKey(2024, 5),
                           parsed(R"([{"id": "h1", "name": "Read", "color": "#10B981", "position": 0, "days": [8]},
                                      {"__note": true, "content": "", "id": null}])"));
    api.on("PUT", "/habits/entries", Reply::json({{"ok", true}}));
    api.on("PUT", "/habits/notes", Reply::json({{"ok", true}}));
    auto* screen = mount(new HabitsScreen);
    ASSERT_EQ(screen->habitList().size(), 1);
    // Today is the 15th, and the seven days that end there start at 9.
    EXPECT_EQ(screen->displayedDays(), QList<int>({9, 10, 11, 12, 13, 14, 15}));

    screen->onDayTap(0, 15);
    EXPECT_TRUE(screen->habitList()[0].isTicked(15));
    ASSERT_TRUE(waitUntil([&] { return api.count("PUT", "/habits/entries") == 1; }));
    // Both taps are refused, one as past and one as future. The second message may wait behind the
    // first, which is why allSnacks is used, and the request count stays at 1.
    screen->onDayTap(0, 8);
    screen->onDayTap(0, 16);
    EXPECT_TRUE(allSnacks().contains("📅 Day 8: Completed ✓. Only today (15) or yesterday (14) can be modified."));
    EXPECT_TRUE(allSnacks().contains("📅 Future dates are locked until that day arrives."));
    EXPECT_EQ(api.count("PUT", "/habits/entries"), 1);

    // The matrix taps the same rule.
    auto* days = screen->dayColumns();
    ASSERT_NE(days, nullptr);
    // The columns are days 9 to 15, so index 5 is the 14th, yesterday, which can still be changed.
    const QRectF cell = days->cellRect(0, 5);  // day 14
    // A real click at the cell's centre also checks that the grid turns a position into the right
    // habit and day.
    QTest::mouseClick(days, Qt::LeftButton, {}, cell.center().toPoint());
    EXPECT_TRUE(screen->habitList()[0].isTicked(14));

    // A note typed just before the page closes is saved.
    screen->noteField()->textEdit()->setPlainText("May: 2 mocks a week");
    // The save is delayed after typing. Without this check the test could pass on a save made
    // before the page closed.
    EXPECT_TRUE(screen->isNoteSavePending());
    // Replacing the home closes the page while the save is still waiting; closing has to send it,
    // not drop it.
    navigator->setHome(new QWidget);
    ASSERT_TRUE(waitUntil([&] { return api.count("PUT", "/habits/notes") == 1; }));
    EXPECT_EQ(api.requests("PUT", "/habits/notes").first().json(),
              (Json{{"content", "May: 2 mocks a week"}, {"month", 5}, {"year", 2024}}));
}

TEST_F(PlannerScreens, TheRingAndTheDailyChartArePainted) {
    // Read is ticked on all 15 days up to today and Run has no entries, which makes 15 of 30.
    api.on("GET", "/habits", Reply::json(parsed(R"({"habits": [{"id": "h1", "name": "Read", "color": "#10B981"},
                                                               {"id": "h2", "name": "Run"}],
                                                    "entries": {"h1": [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]}})")));
    // There is no monthlyProgress here, so the ring falls back to the ticks. The days give 0, 0.5,
    // 1 and 1.
    api.on("GET", "/habits/analytics", Reply::json(parsed(R"({"dailyCompletions": [
        {"count": 0, "total": 2}, {"count": 1, "total": 2}, {"count": 2, "total": 2}, {"count": 2, "total": 2}]})")));
    auto* screen = mount(new HabitsScreen);
    // The habits and the analytics are separate requests, so the test waits for the four days
    // before it draws anything.
    ASSERT_TRUE(waitUntil([&] { return screen->analytics().dailyCompletions.size() == 4; }));
    testsupport::settle();
    // Empty server figures: the ring shows the ticks' 50 %.
    ui::ProgressRing* ring = screen->progressRing();
    EXPECT_EQ(ring->value(), 0.5);
    const QImage ringImage = ring->grab().toImage();
    // Seven pixels in from the edge lies on the ring's stroke, not in the empty middle.
    const QPoint top(ringImage.width() / 2, 7);
    // Half a ring drawn clockwise from the top covers the right side. This point is just below the
    // middle on the right, so it also shows that the arc goes on past a quarter.
    const QPoint bottomRight(ringImage.width() - 7, ringImage.height() / 2 + 10);
    // Compares the channels instead of one exact colour, because smoothed edges blend the arc with
    // what lies behind it.
    const auto isGreen = [](QColor c) { return c.green() > 120 && c.green() > c.red() + 40; };
    EXPECT_TRUE(isGreen(ringImage.pixelColor(top))) << "the arc starts at the top";
    EXPECT_TRUE(isGreen(ringImage.pixelColor(bottomRight))) << "and runs clockwise";
    // The mirrored side must still be track. An arc drawn the other way round would colour this
    // point.
    const QPoint left(7, ringImage.height() / 2 - 10);
    EXPECT_FALSE(isGreen(ringImage.pixelColor(left))) << "half the ring is track";

    ui::FractionAreaChart* chart = screen->consistencyChart();
    const QImage chartImage = chart->grab().toImage();
    const QList<QPointF> points = chart->points();
    ASSERT_EQ(points.size(), 4);
    const auto isAccent = [](QColor c) { return c.blue() > 150 && c.blue() > c.red() + 60; };
    // The last two days are both at 100 %: the curve runs flat along the top.
    const QPointF between = (points[2] + points[3]) / 2;
    EXPECT_TRUE(isAccent(chartImage.pixelColor(between.toPoint()))) << "the curve between the last two days";
    EXPECT_FALSE(isAccent(chartImage.pixelColor(QPoint(int(between.x()), int(chart->plotRect().center().y())))))
        << "above the area's fill fades";
    // Pixel rows grow downwards, so 100 % is the top of the plot and the first day's 0 % its
    // bottom. Half a pixel is allowed for rounding.
    EXPECT_NEAR(points[3].y(), chart->plotRect().top(), 0.5);
    EXPECT_NEAR(points[0].y(), chart->plotRect().bottom(), 0.5);
}

TEST_F(PlannerScreens, TheGoalsSheetRefusesBadTargetsAndAddsTheMadeGoal) {
    api.on("POST", "/study-goals", Reply::json(parsed(R"({"id": "g1", "title": "Daily 2h", "targetValue": 1.5,
                                                          "unit": "hours", "type": "DAILY_HOURS",
                                                          "frequency": "DAILY"})"), 201));
    auto* screen = mount(new GoalsScreen);
    ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
    screen->showAddGoalSheet();
    testsupport::settle();
    auto* sheet = inRoute<GoalSheet>();
    ASSERT_NE(sheet, nullptr);
    sheet->titleField()->setText("Daily 2h");
    // The sheet must refuse what cannot be a target above zero, including text that some parsers
    // take for a number ("nan", "inf") and 1e400, which a double cannot hold.
    for (const char* bad : {"0", "-1", "abc", "nan", "inf", "1e400"}) {
        sheet->targetField()->setText(QString::fromLatin1(bad));
        sheet->createButton()->click();
        testsupport::settle();
        EXPECT_EQ(sheet->errorLabel()->text(), "Enter a title and a target above zero.") << bad;
    }
    // The message alone is not enough: none of the refused tries may have reached the server.
    EXPECT_EQ(api.count("POST", "/study-goals"), 0);
    sheet->targetField()->setText(" 1.5 ");
    sheet->createButton()->click();
    ASSERT_TRUE(waitUntil([&] { return screen->goals().size() == 1; }));
    // The field's text arrives trimmed and as a number, not as a string.
    EXPECT_EQ(api.requests("POST", "/study-goals").first().json()["targetValue"], 1.5);
    EXPECT_EQ(screen->goals()[0].id, "g1");
    // No top route means the sheet has closed itself after the goal was made.
    ASSERT_TRUE(waitUntil([&] { return navigator->topRoute() == nullptr; }));
}

TEST_F(PlannerScreens, TheNewGoalButtonKeepsClearOfTheBottomBarOnANarrowWindow) {
    auto* screen = mount(new GoalsScreen);
    ui::Button* fab = screen->newGoalButton();
    // The distance from the button's right and bottom edges to the screen's. It adds x and width
    // because QRect::right() is one less than that sum.
    const auto gaps = [&] {
        const QRect at = fab->geometry();
        return QPoint(screen->width() - (at.x() + at.width()), screen->height() - (at.y() + at.height()));
    };
    // Wide: the kit's inset from the corner.
    EXPECT_EQ(gaps(), QPoint(16, 16));
    // Narrow and portrait: above the bar's 74 and a gap of 14.
    screen->window()->resize(400, 800);
    // The resize does not take effect at once, so width and gaps are polled together. The expected
    // 88 is 74 + 14, while the side gap stays at 16.
    ASSERT_TRUE(waitUntil([&] { return screen->width() == 400 && gaps() == QPoint(16, 88); }))
        << gaps().x() << "," << gaps().y();
    EXPECT_TRUE(fab->isVisible());
}

TEST_F(PlannerScreens, TheWeeksMatrixFitsANarrowWindowBesideThePagesScrollBar) {
    Json month = Json::array();
    // Each habit adds a row to the page. The check below needs the page's scroll bar to be
    // visible, since that bar is what takes width from the seven days.
    for (int i = 0; i < 6; ++i) {
        month.push_back({{"id", "h" + std::to_string(i)}, {"name", "Habit " + std::to_string(i)}, {"days", Json::array()}});
    }
    store().saveEntityList(HabitsService::cacheKey(2024, 5), month);
    auto* screen = mount(new HabitsScreen);
    screen->window()->resize(370, 800);
    // The seven days fit beside the names: nothing of them is cut off by the
    // room the page's scroll bar takes.
    const auto fits = [&] {
        // The grid and its scroll area are fetched on every call and may be null, because the page
        // can rebuild them as its width changes.
        auto* days = screen->dayColumns();
        QScrollArea* scroll = screen->dayScroll();
        return screen->width() == 370 && screen->page()->verticalScrollBar()->isVisible() && days && scroll &&
               days->width() <= scroll->viewport()->width();
    };
    ASSERT_TRUE(waitUntil(fits));
    testsupport::waitForLayout(screen);
    // Checked again once the layout has come to rest, so a fit that held only for a moment during
    // the resize does not pass.
    EXPECT_TRUE(fits()) << screen->dayColumns()->width();
}

TEST_F(PlannerScreens, LongTextsStayInsideANarrowWindow) {
    // A text without spaces offers no place to wrap, so it could push the card wider. The second
    // title has plenty of spaces and would grow in height instead: 60 times 14 characters make
    // 840.
    const std::string unbroken(300, 'x');
    std::string words;
    for (int i = 0; i < 60; ++i) words += "revise polity ";
    store().saveEntityList(GoalsService::kGoalsKey,
                           Json::array({{{"id", "g1"}, {"title", unbroken}, {"targetValue", 2.0}},
                                        {{"id", "g2"}, {"title", words}, {"targetValue", 2.0}, {"status", "COMPLETED"}}}));
    // The server answers with the same goals, because the empty list from the set-up would replace
    // the cached ones on fetch.
    api.on("GET", "/study-goals", Reply::json(store().getEntityList(GoalsService::kGoalsKey)));
    auto* goals = mount(new GoalsScreen);
    goals->window()->resize(370, 800);
    ASSERT_TRUE(waitUntil([&] { return goals->width() == 370; }));
    testsupport::waitForLayout(goals);
    for (const char* id : {"goalCard_g1", "goalCard_g2"}) {
        auto* card = goals->findChild<QWidget*>(QString::fromLatin1(id));
        ASSERT_NE(card, nullptr) << id;
        // The card's position is turned into the screen's coordinates, as its own geometry is
        // relative to its parent.
        const QRect at(card->mapTo(goals, QPoint(0, 0)), card->size());
        EXPECT_LE(at.right(), goals->width()) << id;
        auto* title = card->findChild<ui::Label*>(QStringLiteral("goalTitle"));
        ASSERT_NE(title, nullptr);
        // Two lines at most, the rest cut with an ellipsis.
        EXPECT_LE(title->height(), title->fontMetrics().lineSpacing() * 2 + 4) << id;
        // The label's text itself ends with the ellipsis character, so the cut is made in the text
        // and not just in the painting.
        EXPECT_TRUE(title->text().endsWith(QChar(0x2026))) << id;
    }

    // A 20,000-character note scrolls inside its field.
    navigator->setHome(new QWidget);
    testsupport::settle();
    auto* habits = mount(new HabitsScreen);
    ASSERT_TRUE(waitUntil([&] { return habits->width() == 370; }));
    QPlainTextEdit* note = habits->noteField()->textEdit();
    // Taken before the long text is set, so the comparison shows whether the field grew with its
    // content.
    const int height = note->height();
    note->setPlainText(QString(20000, QLatin1Char('n')));
    testsupport::waitForLayout(habits);
    EXPECT_EQ(note->height(), height);
    // A range above zero means the text is longer than the view and can be scrolled to its end.
    EXPECT_GT(note->verticalScrollBar()->maximum(), 0);
    const QRect at(note->mapTo(habits, QPoint(0, 0)), note->size());
    EXPECT_LE(at.right(), habits->width());
}
