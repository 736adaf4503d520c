// The home's to-do card: adding, ticking, editing and deleting online and
// offline, an update that finds nothing, a row renamed by the outbox, the
// daily repeat, the priority menu and its custom labels, the day arrows and
// the picker, and the list's scrollbar. Dialogs and pickers are answered
// through the navigator's routes.
#include "dashboard/views/home_todo_card.h"
#include "ui/badge.h"
#include "home_fixture.h"
#include "ui/date_picker.h"
#include "ui/text_field.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

using namespace dashtest;

namespace {

// Tests drive one HomeTodoCard through its named child widgets and answer its dialogs through the
// navigator's top route. They then compare four views of the same change: the card's list, the
// requests the fake api recorded, the stored to-dos and the outbox. Where the network matters, a
// test calls online() or offline() before mounting the card. Literal dates in the expectations
// hold while today() gives 7 January 2026, so "2026-01-08" stands for tomorrow.
class TodoCardTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        signIn();
        sync().init();
    }

    // The card is created without a parent and handed to the navigator, so tests keep a plain
    // pointer and don't delete it. The list is set after mounting, and settle() lets the rows be
    // built before the caller looks them up by name.
    HomeTodoCard* mountCard(const QList<TodoModel>& todos = {}) {
        auto* card = new HomeTodoCard;
        navigator->setHome(card);
        card->setTodos(todos);
        testsupport::settle();
        return card;
    }
    // Goes through the model's own JSON parser, so a row made here has the form of a server row.
    // No "completed" or "date" is given; a test that depends on either must build its own JSON.
    static TodoModel todoOf(const QString& id, const QString& title) {
        return TodoModel::fromJson(Json{{"id", id.toStdString()}, {"title", title.toStdString()}, {"priority", "HIGH"}});
    }
    // Both report to the one shared ConnectivityService rather than changing the fake api. A
    // request missing while offline was therefore held back by the app's own code, not refused by
    // the fake.
    void online() { ConnectivityService::instance().reportReachable(); }
    void offline() { ConnectivityService::instance().reportUnreachable(); }

    // The title is passed on untouched, so padding and blanks reach the card and its own trimming
    // is what gets tested.
    void add(HomeTodoCard* card, const QString& title) {
        card->input()->setText(title);
        clickIn(card, "todoAdd");
    }
    // gtest's fatal assertions expand to a bare return, so a helper using them must return void.
    // That return leaves just this helper: after a missing button is reported, the test body still
    // runs on.
    static void clickIn(QWidget* root, const QString& name) {
        auto* button = root->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        testsupport::settle();
    }
    // The first of the shown rows' parts named `name` (the tick, the edit
    // button, the bin) of the row of `id`.
    static void clickRow(HomeTodoCard* card, const QString& id, const QString& name) {
        // Rows are named after the to-do's current id. Once the server has renamed a row, the
        // caller must pass the new id, as the old name finds nothing.
        QWidget* row = card->findChild<QWidget*>(QStringLiteral("todoRow_") + id);
        ASSERT_NE(row, nullptr) << id.toStdString();
        clickIn(row, name);
    }
    // A widget inside the dialog, sheet or picker on top.
    template <typename T = QWidget>
    T* inRoute(const QString& name = {}) const {
        // An empty name makes findChild match on type alone, which is how
        // inRoute<ui::DatePicker>() finds an unnamed picker. The result is null both when no route
        // is open and when the top route has no such child.
        ui::Route* route = topRoute();
        return route ? route->findChild<T*>(name) : nullptr;
    }
    // Searches the top route alone. With the delete question lying over the edit dialog, it
    // reaches the question's buttons, and the edit dialog's own come within reach again once the
    // question closes.
    void press(const QString& name) {
        auto* button = inRoute<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
        testsupport::settle();
    }
    void pick(QDate day) {
        auto* picker = inRoute<ui::DatePicker>();
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(picker->pickForTesting(day));
        testsupport::settle();
    }
    QStringList queued() {
        QStringList out;
        for (const auto& a : outbox()) out << a.method + QLatin1Char(' ') + a.endpoint;
        return out;
    }
};

}  // namespace

TEST_F(TodoCardTest, AddTickEditAndDeleteOnline) {
    online();
    // The reply's id differs from the one the card gives a new row. The PATCH and DELETE routes
    // below exist under srv-1 alone, so the later steps work only if the card takes over that id.
    api.on("POST", "/todos", Reply::json({{"data", {{"id", "srv-1"}, {"title", "Polity"}}}}, 201));
    api.on("PATCH", "/todos/srv-1", Reply::json({{"ok", true}}));
    api.on("DELETE", "/todos/srv-1", Reply::json({{"ok", true}}));
    auto* card = mountCard();
    EXPECT_EQ(card->dateText(), "Today  0/0");

    add(card, "  Polity  ");
    ASSERT_EQ(card->todos().size(), 1);
    EXPECT_EQ(card->todos()[0].title, "Polity");
    EXPECT_EQ(card->input()->text(), "") << "the field is cleared";
    // The row is shown before the server has answered, so its first id is a local one. The id is
    // read afresh on each poll because the rename arrives with the reply.
    ASSERT_TRUE(testsupport::waitUntil([&] { return card->todos()[0].id == "srv-1"; })) << "renamed once created";
    EXPECT_NE(card->findChild<QWidget*>("todoRow_srv-1"), nullptr);
    EXPECT_EQ(api.requests("POST", "/todos").value(0).json()["priority"], "HIGH");

    clickRow(card, "srv-1", "todoTick");
    EXPECT_TRUE(card->todos()[0].completed);
    // The label counts done tasks before the total: 0/0 when empty, 1/1 once the single task is
    // ticked.
    EXPECT_EQ(card->dateText(), "Today  1/1");
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.count("PATCH", "/todos/srv-1") == 1; }));
    // A tick sends its own field and nothing else, so it can't overwrite a title or priority
    // changed elsewhere.
    EXPECT_EQ(api.requests("PATCH", "/todos/srv-1")[0].json(), (Json{{"completed", true}}));

    card->openEditTodoDialog(0);
    testsupport::settle();
    auto* title = inRoute<ui::TextField>("editTodoTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "Polity");
    EXPECT_TRUE(inRoute<QAbstractButton>("editTodoChip_High")->isChecked());
    title->setText("Polity revision");
    // The priority chips exclude one another: choosing Low must clear High, which was checked from
    // the to-do's stored priority.
    press("editTodoChip_Low");
    EXPECT_FALSE(inRoute<QAbstractButton>("editTodoChip_High")->isChecked());
    press("editTodoDialogActionSave");
    EXPECT_EQ(topRoute(), nullptr);
    EXPECT_EQ(snackText(), "Task updated successfully ✓");
    EXPECT_EQ(snackKind(), ui::SnackBar::Kind::Success);
    EXPECT_EQ(card->todos()[0].title, "Polity revision");
    EXPECT_EQ(card->todos()[0].priority, TodoPriority::low);
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.count("PATCH", "/todos/srv-1") == 2; }));
    // Index 1 is the edit, index 0 being the tick above. The body holds the two edited fields;
    // "completed" is left out although the task is ticked.
    EXPECT_EQ(api.requests("PATCH", "/todos/srv-1")[1].json(), (Json{{"title", "Polity revision"}, {"priority", "LOW"}}));

    clickRow(card, "srv-1", "todoDelete");
    ASSERT_NE(inRoute("deleteTodoDialog"), nullptr);
    press("deleteTodoDialogActionDelete");
    EXPECT_TRUE(card->todos().isEmpty());
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.count("DELETE", "/todos/srv-1") == 1; }));
    // Lets outstanding work finish before the final checks. Without it, a late request or message
    // could arrive after the lists below had been compared.
    drain();
    EXPECT_EQ(snacks(), QStringList({"Task updated successfully ✓"})) << "a row's bin says nothing";
    EXPECT_EQ(sent("/todos"), QStringList({"POST /todos", "PATCH /todos/srv-1", "PATCH /todos/srv-1", "DELETE /todos/srv-1"}));
    EXPECT_TRUE(outbox().empty());
    EXPECT_TRUE(storedTodos().empty());
}

// Follows two to-dos made offline from the local store through the outbox to the server. Essay is
// added first and Maps second, and that order later decides which server id each one gets.
TEST_F(TodoCardTest, OfflineEveryChangeIsStoredAndQueued) {
    offline();
    auto* card = mountCard();
    add(card, "Essay");
    add(card, "Maps");
    ASSERT_EQ(titles(card->todos()), QStringList({"Maps", "Essay"})) << "the newest on top";
    // The local ids are kept now because the queue is checked against them after Maps has left the
    // list. New rows go on top, so index 0 is Maps and index 1 is Essay.
    const QString maps = card->todos()[0].id, essay = card->todos()[1].id;
    EXPECT_TRUE(maps.startsWith("td_"));
    EXPECT_NE(maps, essay);

    clickRow(card, essay, "todoTick");
    EXPECT_TRUE(card->todos()[1].completed);

    // Deleting from the edit dialog asks over it, then names the task; a no
    // leaves the dialog open with what was typed.
    card->openEditTodoDialog(0);
    testsupport::settle();
    inRoute<ui::TextField>("editTodoTitle")->setText("Maps of India");
    // Two routes are open from here: the edit dialog and the question above it. The typed "Maps of
    // India" is never saved, which is why the final message still names the task "Maps".
    press("editTodoDelete");
    ASSERT_NE(inRoute("deleteTodoDialog"), nullptr);
    EXPECT_EQ(navigator->routes().size(), 2) << "asked over the open edit dialog";
    press("deleteTodoDialogActionCancel");
    ASSERT_NE(inRoute("editTodoDialog"), nullptr) << "cancelled: the edit dialog stays";
    EXPECT_EQ(inRoute<ui::TextField>("editTodoTitle")->text(), "Maps of India");
    EXPECT_EQ(titles(card->todos()), QStringList({"Maps", "Essay"})) << "cancelled: nothing happens";
    press("editTodoDelete");
    press("deleteTodoDialogActionDelete");
    // The list is polled rather than read at once, since this deletion passes through two dialogs
    // that both have to close first.
    ASSERT_TRUE(testsupport::waitUntil([&] { return titles(card->todos()) == QStringList({"Essay"}); }));
    EXPECT_EQ(topRoute(), nullptr);
    EXPECT_EQ(snackText(), "Deleted \"Maps\"");

    drain();
    EXPECT_TRUE(api.requests("POST", "/todos").isEmpty());
    // The queue is a log of actions, not a merged result. Maps keeps both its POST and its DELETE,
    // four entries in all, although the two cancel out.
    EXPECT_EQ(queued(), QStringList({"POST /todos", "POST /todos", "PATCH /todos/" + essay, "DELETE /todos/" + maps}));
    QStringList stored;
    for (const Json& r : storedTodos()) stored << QString::fromStdString(r.value("title", "")) + (r.value("completed", false) ? "✓" : "");
    // The store already shows the end state while the queue still waits: Maps is gone and Essay is
    // ticked before the server has heard of either.
    EXPECT_EQ(stored, QStringList({"Essay✓"}));

    // Back online: the essay is created once and ticked under its new id; the
    // map is created and deleted.
    int created = 0;
    // Ids are given in order of arrival, so Essay, queued first, becomes srv-1 and Maps srv-2. The
    // handler holds a reference to the local counter, so the replay must be finished before this
    // test returns.
    api.on("POST", "/todos", [&created](const testsupport::RecordedRequest&) {
        ++created;
        return Reply::json({{"data", {{"id", QStringLiteral("srv-%1").arg(created).toStdString()}}}}, 201);
    });
    api.on("PATCH", "/todos/*", Reply::json({{"ok", true}}));
    api.on("DELETE", "/todos/*", Reply::json({{"ok", true}}));
    online();
    ASSERT_TRUE(testsupport::waitUntil([&] { return outbox().empty(); }));
    drain();
    EXPECT_EQ(sent("/todos"), QStringList({"POST /todos", "POST /todos", "PATCH /todos/srv-1", "DELETE /todos/srv-2"}));
    EXPECT_EQ(ids(card->todos()), QStringList({"srv-1"}));
}

TEST_F(TodoCardTest, AnUpdateThatFindsNothingSaysSoAndReloadsTheDay) {
    online();
    seed(QString::fromLatin1(DashboardService::kTodosKey),
         Json::array({{{"id", "t1"}, {"title", "Gone elsewhere"}, {"date", todayKey().toStdString()}}}));
    // The order matters: the card must read t1 from the store before the store is emptied below.
    // That leaves a row on screen with nothing behind it, which is the case under test.
    auto* card = mountCard(service().loadCachedTodos());
    // Meanwhile the to-do left this device (another session deleted it).
    seed(QString::fromLatin1(DashboardService::kTodosKey), Json::array());
    api.on("GET", "/todos", Reply::json(Json::array()));
    card->openEditTodoDialog(0);
    testsupport::settle();
    inRoute<ui::TextField>("editTodoTitle")->setText("Renamed");
    press("editTodoDialogActionSave");
    // Waits for both conditions, because either alone could hold too early: the card isn't loading
    // before the reload starts, and its list might be cleared before the answer is in.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !card->isLoadingTodos() && card->todos().isEmpty(); }));
    EXPECT_EQ(shownSnacks, QStringList({"Could not update the task on this device"}));
    EXPECT_EQ(snackKind(), ui::SnackBar::Kind::Failure);
    EXPECT_EQ(api.count("GET", "/todos"), 1) << "the day is shown as stored";
    // An update that found no stored row must not be sent either, or the server would be asked to
    // change a to-do this device no longer has.
    EXPECT_EQ(api.count("PATCH", "/todos/t1"), 0);

    // A sample to-do is never stored: it changes on screen only, as before.
    card->setTodos(DashboardService::defaultFallbackTodos());
    const QString sample = card->todos()[0].id;
    // The t_demo_ prefix marks a sample row. The save below meets the same empty store as before
    // but must succeed, so this guards that the row really is a sample.
    ASSERT_TRUE(sample.startsWith("t_demo_"));
    card->openEditTodoDialog(0);
    testsupport::settle();
    inRoute<ui::TextField>("editTodoTitle")->setText("My own first task");
    press("editTodoDialogActionSave");
    EXPECT_EQ(card->todos()[0].title, "My own first task");
    // Reads the last message because the failure from the first half of the test is still in the
    // list.
    EXPECT_EQ(snacks().last(), "Task updated successfully ✓");
}

TEST_F(TodoCardTest, ABlankTitleKeepsTheEditDialogOpenAndCancelChangesNothing) {
    offline();
    auto* card = mountCard();
    add(card, "Current affairs");
    card->openEditTodoDialog(0);
    testsupport::settle();
    // Spaces rather than an empty string, so the check covers trimming too. The dialog stays open
    // on Save, and Cancel then has to leave the old title in place.
    inRoute<ui::TextField>("editTodoTitle")->setText("   ");
    press("editTodoDialogActionSave");
    EXPECT_NE(topRoute(), nullptr) << "a blank title is ignored";
    press("editTodoDialogActionCancel");
    EXPECT_EQ(topRoute(), nullptr);
    EXPECT_EQ(titles(card->todos()), QStringList({"Current affairs"}));
    EXPECT_TRUE(snacks().isEmpty());
    add(card, "   ");
    EXPECT_EQ(card->todos().size(), 1) << "a blank task is not added";
}

// Here the tick and the deletion come after the rename, unlike the offline test above, where they
// were queued before it. Both must go straight to srv-9, the one id that has PATCH and DELETE
// routes.
TEST_F(TodoCardTest, ARowRenamedByTheOutboxIsTickedAndDeletedUnderTheServerId) {
    offline();
    auto* card = mountCard();
    add(card, "Made offline");
    const QString local = card->todos()[0].id;
    ASSERT_TRUE(local.startsWith("td_"));
    api.on("POST", "/todos", Reply::json({{"data", {{"id", "srv-9"}}}}, 201));
    api.on("PATCH", "/todos/srv-9", Reply::json({{"ok", true}}));
    api.on("DELETE", "/todos/srv-9", Reply::json({{"ok", true}}));
    online();
    ASSERT_TRUE(testsupport::waitUntil([&] { return card->todos()[0].id == "srv-9"; }));
    // The row widget is named by id, so the rename has to replace or rename it. A leftover row
    // under the local id would let a click act on an id the server doesn't know.
    EXPECT_EQ(card->findChild<QWidget*>("todoRow_" + local), nullptr);

    clickRow(card, "srv-9", "todoTick");
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.count("PATCH", "/todos/srv-9") == 1; }));
    clickRow(card, "srv-9", "todoDelete");
    press("deleteTodoDialogActionDelete");
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.count("DELETE", "/todos/srv-9") == 1; }));
    drain();
    EXPECT_EQ(sent("/todos"), QStringList({"POST /todos", "PATCH /todos/srv-9", "DELETE /todos/srv-9"}));
    EXPECT_TRUE(outbox().empty()) << "nothing waits for a local id";
}

TEST_F(TodoCardTest, RepeatTillAddsOneADayAndShowsTheFirst) {
    offline();
    auto* card = mountCard();
    card->toggleRepeatTill();
    testsupport::settle();
    auto* picker = inRoute<ui::DatePicker>();
    ASSERT_NE(picker, nullptr);
    // The range starts tomorrow because the chosen day gets its copy anyway. With today at 7
    // January 2026 it runs from 8 January 2026 to 7 January 2027.
    EXPECT_EQ(picker->range().first, today().addDays(1));
    EXPECT_EQ(picker->range().last, today().addDays(365));
    EXPECT_EQ(picker->selectedDate(), today().addDays(1));
    pick(today().addDays(3));
    EXPECT_TRUE(card->repeatTillEnabled());
    EXPECT_EQ(card->repeatText(), "Repeat till 10 Jan");

    add(card, "Newspaper");
    EXPECT_FALSE(card->repeatTillEnabled());
    EXPECT_EQ(card->repeatText(), "Repeat till");
    EXPECT_EQ(titles(card->todos()), QStringList({"Newspaper"})) << "only the chosen day's is shown";
    // Both ends count: from 7 January to 10 January gives the 7th, 8th, 9th and 10th, so picking
    // three days ahead makes four tasks.
    EXPECT_EQ(snackText(), "Added task across 4 days until 10 Jan!");
    QStringList days;
    for (const Json& r : storedTodos()) days << QString::fromStdString(r.value("date", ""));
    // Sorting makes the check independent of the order in the store. ISO dates sort as text in
    // calendar order.
    days.sort();
    EXPECT_EQ(days, QStringList({"2026-01-07", "2026-01-08", "2026-01-09", "2026-01-10"}));
    // Each day is a to-do of its own with its own POST, so one day's copy can later be ticked or
    // deleted without touching the others.
    EXPECT_EQ(queued().count("POST /todos"), 4);

    // A tap on the row while it is on switches it off without a picker.
    card->toggleRepeatTill();
    testsupport::settle();
    pick(today().addDays(1));
    ASSERT_TRUE(card->repeatTillEnabled());
    card->toggleRepeatTill();
    testsupport::settle();
    EXPECT_EQ(topRoute(), nullptr);
    EXPECT_FALSE(card->repeatTillEnabled());

    // The chosen day moved past the end date: nothing is added, the field is
    // cleared and the repeat goes off, without a message.
    card->toggleRepeatTill();
    testsupport::settle();
    pick(today().addDays(1));
    api.on("GET", "/todos", Reply::json(Json::array()));
    // The repeat ends on 8 January while the chosen day moves to the 9th, so the span from chosen
    // day to end date is empty.
    card->changeTodoDate(today().addDays(2));
    testsupport::settle();
    // Counts are taken just before the add because the store and the message list still hold what
    // the four-day repeat left there.
    const int before = int(storedTodos().size());
    const int shown = int(snacks().size());
    add(card, "Too late");
    EXPECT_EQ(int(storedTodos().size()), before);
    EXPECT_EQ(card->input()->text(), "");
    EXPECT_FALSE(card->repeatTillEnabled());
    EXPECT_EQ(int(snacks().size()), shown);
}

TEST_F(TodoCardTest, ThePriorityMenuTakesLabelsOfTheStudentsOwn) {
    offline();
    auto* card = mountCard();
    card->openPriorityMenu();
    testsupport::settle();
    ui::MenuRoute* menu = card->priorityMenu();
    ASSERT_NE(menu, nullptr);
    for (const char* name : {"priorityOption_High", "priorityOption_Medium", "priorityOption_Low", "priorityCustom"})
        EXPECT_NE(menu->findChild<QWidget*>(name), nullptr) << name;
    // A removable label has a button named after its option plus "Remove". Its absence here shows
    // that High can't be deleted; the same pattern finds Urgent's button further down.
    EXPECT_EQ(menu->findChild<QWidget*>("priorityOption_HighRemove"), nullptr) << "the built-in three stay";
    QWidget* custom = menu->findChild<QWidget*>("priorityCustom");
    QTest::mouseClick(custom, Qt::LeftButton, {}, custom->rect().center());
    testsupport::settle();
    ASSERT_NE(inRoute("customPriorityDialog"), nullptr);
    press("customPriorityDialogActionAdd");
    EXPECT_NE(topRoute(), nullptr) << "nothing typed: the dialog stays";
    inRoute<ui::TextField>("customPriorityField")->setText("  Urgent ");
    press("customPriorityDialogActionAdd");
    EXPECT_EQ(topRoute(), nullptr);
    // The padding typed around the label is gone, and adding a label also selects it, so the next
    // task gets it without another choice.
    EXPECT_EQ(card->selectedPriority(), "Urgent");
    EXPECT_EQ(card->priorityOptions(), QStringList({"High", "Medium", "Low", "Urgent"}));

    // Urgent is a high priority under its own green badge.
    add(card, "Form fill-up");
    // The label and the priority are kept apart: the to-do counts as high, while the badge shows
    // the custom label in capitals.
    EXPECT_EQ(card->todos()[0].priority, TodoPriority::high);
    auto* badge = card->findChild<ui::Badge*>("todoBadge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), "URGENT");
    EXPECT_EQ(badge->textColor(), QColor::fromRgba(0xFF34D399)) << "the last (green) badge colours, dark look";

    // The same label again only selects it.
    card->choosePriority("Low");
    card->choosePriority(HomeTodoCard::kCustomValue);
    testsupport::settle();
    inRoute<ui::TextField>("customPriorityField")->setText("Urgent");
    press("customPriorityDialogActionAdd");
    EXPECT_EQ(card->priorityOptions(), QStringList({"High", "Medium", "Low", "Urgent"}));
    EXPECT_EQ(card->selectedPriority(), "Urgent");

    // Removing the chosen label chooses "High" again.
    card->openPriorityMenu();
    testsupport::settle();
    auto* remove = card->priorityMenu()->findChild<QAbstractButton*>("priorityOption_UrgentRemove");
    ASSERT_NE(remove, nullptr);
    remove->click();
    testsupport::settle();
    EXPECT_EQ(card->priorityOptions(), QStringList({"High", "Medium", "Low"}));
    EXPECT_EQ(card->selectedPriority(), "High");
    EXPECT_EQ(snackText(), "Deleted priority \"Urgent\"");
}

TEST_F(TodoCardTest, DaysMoveByCalendarDaysAndOnlyTheLatestChangeFillsTheCard) {
    online();
    // Held replies stay pending until released, so two days' loads can be in flight at once and be
    // answered at chosen moments.
    api.on("GET", "/todos", Reply::held());
    auto* card = mountCard();
    clickIn(card, "todoNextDay");
    EXPECT_EQ(card->selectedDate(), today().addDays(1));
    EXPECT_TRUE(card->isLoadingTodos());
    EXPECT_NE(card->findChild<QWidget*>("todoSpinner"), nullptr);
    EXPECT_TRUE(card->dateText().startsWith("Tomorrow"));
    clickIn(card, "todoNextDay");
    EXPECT_TRUE(card->dateText().startsWith("9 Jan"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.heldCount("GET", "/todos") == 2; }));
    EXPECT_EQ(api.requests("GET", "/todos")[0].queryItem("date"), "2026-01-08");
    EXPECT_EQ(api.requests("GET", "/todos")[1].queryItem("date"), "2026-01-09");

    // The earlier day's answer, come after the later day was chosen, is dropped.
    api.on("GET", "/todos", Reply::json(Json::array()));
    const int open = testsupport::openReplies();
    ASSERT_TRUE(api.release("GET", "/todos", Reply::json(Json::array({{{"id", "a"}, {"title", "For the 8th"}, {"date", "2026-01-08"}}}))));
    // One open reply fewer proves that the answer for the 8th has arrived. Without this wait, the
    // checks below would pass simply because it was still on its way.
    ASSERT_TRUE(testsupport::waitUntil([&] { return testsupport::openReplies() == open - 1; }));
    testsupport::settle();
    // The dropped answer must not end the loading state either, since the card is still waiting
    // for the 9th.
    EXPECT_TRUE(card->isLoadingTodos());
    EXPECT_FALSE(titles(card->todos()).contains("For the 8th"));
    ASSERT_TRUE(api.release("GET", "/todos", Reply::json(Json::array({{{"id", "b"}, {"title", "For the 9th"}, {"date", "2026-01-09"}}}))));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !card->isLoadingTodos(); }));
    ASSERT_TRUE(testsupport::waitForIdle());
    EXPECT_EQ(titles(card->todos()), QStringList({"For the 9th"}));
    EXPECT_EQ(card->dateText(), "9 Jan  0/1");

    // Three steps back from 9 January reach the 6th, the day before today, so the label passes
    // through Today and ends on Yesterday.
    clickIn(card, "todoPreviousDay");
    clickIn(card, "todoPreviousDay");
    clickIn(card, "todoPreviousDay");
    EXPECT_EQ(card->selectedDate(), today().addDays(-1));
    EXPECT_TRUE(card->dateText().startsWith("Yesterday"));
}

TEST_F(TodoCardTest, ThePickerOpensOnTheChosenDayKeptInsideItsRange) {
    online();
    api.on("GET", "/todos", Reply::json(Json::array()));
    auto* card = mountCard();
    clickIn(card, "todoDateLabel");
    auto* picker = inRoute<ui::DatePicker>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selectedDate(), today());
    EXPECT_EQ(picker->range().first, QDate(2024, 1, 1));
    EXPECT_EQ(picker->range().last, QDate(2030, 1, 1));
    pick(QDate(2026, 3, 5));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !card->isLoadingTodos(); }));
    EXPECT_EQ(card->selectedDate(), QDate(2026, 3, 5));
    EXPECT_TRUE(card->dateText().startsWith("5 Mar"));

    // Setting the date directly goes round the picker's limits. The picker then has to open on its
    // last day, 1 January 2030, as 1 June 2031 lies outside its range.
    card->changeTodoDate(QDate(2031, 6, 1));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !card->isLoadingTodos(); }));
    clickIn(card, "todoDateLabel");
    ASSERT_NE(inRoute<ui::DatePicker>(), nullptr);
    EXPECT_EQ(inRoute<ui::DatePicker>()->selectedDate(), QDate(2030, 1, 1));
    press("datePickerCancel");
}

TEST_F(TodoCardTest, TheScrollbarStaysInSightFromThreeToDos) {
    QList<TodoModel> todos;
    for (int i = 0; i < 3; ++i) todos << TodoModel::fromJson({{"id", "t" + std::to_string(i)}, {"title", "Task"}});
    // Starts with two of the three rows, one below the limit, so the same card is seen on both
    // sides: as needed at two, always on at three.
    auto* card = mountCard(todos.mid(0, 2));
    EXPECT_EQ(card->listArea()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    card->setTodos(todos);
    EXPECT_EQ(card->listArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    card->setTodos({});
    EXPECT_NE(card->findChild<QWidget*>("todoEmpty"), nullptr) << "No tasks for this day";
    EXPECT_EQ(card->listArea()->height(), 54);
}

// Runs the whole home screen rather than a lone card, since the refresh comes from the screen and
// the card has to decide whether to take it.
TEST_F(TodoCardTest, TheHomesRefreshReplacesTheListOnlyWhileTodayIsChosen) {
    serveHistory();
    api.on("GET", "/todos", Reply::json(Json::array({{{"id", "s1"}, {"title", "From the server"},
                                                      {"date", todayKey().toStdString()}}})));
    online();
    auto* screen = open();
    ASSERT_TRUE(refreshed(screen));
    HomeTodoCard* card = screen->todoCard();
    EXPECT_EQ(titles(card->todos()), QStringList({"From the server"}));

    api.on("GET", "/todos", Reply::json(Json::array()));
    card->changeTodoDate(today().addDays(1));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !card->isLoadingTodos(); }));
    EXPECT_TRUE(card->todos().isEmpty());
    // The server offers today's task again, so a card that wrongly took the refresh would show it.
    // With an empty answer here, the final check couldn't tell the two cases apart.
    api.on("GET", "/todos", Reply::json(Json::array({{{"id", "s1"}, {"title", "From the server"},
                                                      {"date", todayKey().toStdString()}}})));
    testsupport::run(screen->loadDashboardData());
    // The first load counts as one and this one as two, which proves that the refresh ran and the
    // card's empty list isn't due to a skipped load.
    EXPECT_EQ(screen->refreshCount(), 2);
    EXPECT_TRUE(card->todos().isEmpty()) << "tomorrow stays chosen and shown";
    EXPECT_EQ(card->selectedDate(), today().addDays(1));
}

namespace {

TEST_F(TodoCardTest, ThePriorityMenuIsTheKitsMenuInsideTheCard) {
    offline();
    // Fixed sizes leave room around the card: it is 560 wide in a window of 1280. A menu placed by
    // the window instead of the card could then be caught outside it.
    navigator->resize(1280, 720);
    auto* card = mountCard();
    card->setFixedCardHeight(340);
    card->resize(560, 340);
    testsupport::settle();
    QAbstractButton* button = card->findChild<QAbstractButton*>("todoPriorityButton");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    testsupport::settle();
    ui::MenuRoute* menu = card->priorityMenu();
    ASSERT_NE(menu, nullptr) << "a route of the kit, not a native pop-up";
    EXPECT_EQ(navigator->topRoute(), menu);
    // The card and the button are mapped into the navigator's coordinates so they can be compared
    // with the menu's box.
    const QRect cardBox(card->mapTo(navigator, QPoint(0, 0)), card->size());
    EXPECT_GE(menu->boxRect().left(), cardBox.left()) << "no wider than the card";
    EXPECT_LE(menu->boxRect().right(), cardBox.right());
    // The point at y = height() is the first one below the button, so a menu starting exactly
    // there still passes.
    EXPECT_GE(menu->boxRect().top(), button->mapTo(navigator, QPoint(0, button->height())).y()) << "under the button";
    // The chosen label reads as chosen; a click on another chooses it.
    QAbstractButton* medium = menu->row("Medium");
    ASSERT_NE(medium, nullptr);
    QTest::mouseClick(medium, Qt::LeftButton);
    testsupport::settle();
    EXPECT_EQ(card->selectedPriority(), "Medium");
    EXPECT_EQ(navigator->topRoute(), nullptr);
}

TEST_F(TodoCardTest, ATaskAddedWhileTheListIsScrolledComesIntoView) {
    offline();
    QList<TodoModel> many;
    for (int i = 0; i < 8; ++i) many.append(todoOf(QStringLiteral("t%1").arg(i), QStringLiteral("Task %1").arg(i)));
    auto* card = mountCard(many);
    QScrollArea* list = card->listArea();
    // Guards the premise: eight rows must overflow the list. Otherwise it couldn't be scrolled,
    // and the new row would be in view without the card doing anything.
    ASSERT_GT(list->verticalScrollBar()->maximum(), 0);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    add(card, "Fresh task");
    ASSERT_EQ(card->todos()[0].title, "Fresh task");
    QWidget* row = card->findChild<QWidget*>(QStringLiteral("todoRow_") + card->todos()[0].id);
    ASSERT_NE(row, nullptr);
    // New tasks go on top while the list stands at its bottom, so the card has to scroll back. The
    // position is polled because the scroll may not be finished when add() returns, and the whole
    // row must fit in the viewport, not just an edge.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const QRect shown(row->mapTo(list->viewport(), QPoint(0, 0)), row->size());
        return list->viewport()->rect().contains(shown);
    })) << "the new row stands whole in the list";
}

TEST_F(TodoCardTest, SaveChangesIsTwiceAsWideAsCancel) {
    offline();
    auto* card = mountCard({todoOf("t1", "Essay")});
    card->openEditTodoDialog(0);
    testsupport::settle();
    auto* cancel = inRoute<QAbstractButton>("editTodoDialogActionCancel");
    auto* save = inRoute<QAbstractButton>("editTodoDialogActionSave");
    ASSERT_TRUE(cancel && save);
    // The tolerance of two pixels absorbs rounding in the layout: with Cancel at 100 wide, Save
    // may be from 98 + 100 to 202.
    EXPECT_NEAR(save->width(), 2.0 * cancel->width(), 2.0);
    EXPECT_EQ(save->y(), cancel->y()) << "side by side";
}

}  // namespace
