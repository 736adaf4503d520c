// The to-do operations: each one's stored record and queued action, a day's
// fetch laid over the store, the offline fallback, renamed ids, and the
// daily repeat.
#include "core/local_id_kinds.h"
#include "dashboard_fixture.h"
#include "base/iso_time.h"

#include <QSet>
#include <QSignalSpy>

using namespace dashtest;
using testsupport::Reply;
using testsupport::run;
using testsupport::waitUntil;

namespace {


// Lists keys in iteration order, so comparing with a QStringList checks the order of a payload as
// well as its content.
QStringList keyList(const Json& object) {
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys << QString::fromStdString(it.key());
    return keys;
}

// Each operation can be judged by two results that stay put: the record in the store and the
// action left in the outbox.
class TodoOperationsTest : public DashboardTest {
protected:
    // Nothing goes out: the outbox keeps what the operations queue.
    void SetUp() override {
        DashboardTest::SetUp();
        ConnectivityService::instance().reportUnreachable();
    }
    // Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value. When
    // the outbox is empty the failure is recorded and a default action is returned, so front() is
    // not called on an empty list.
    SyncAction onlyAction() {
        const auto actions = outbox();
        EXPECT_EQ(actions.size(), 1u);
        return actions.empty() ? SyncAction{} : actions.front();
    }
};

}  // namespace

// One id ties everything together: the stored record, the action's localId and the payload's
// clientRequestId all carry the td_ id returned here.
TEST_F(TodoOperationsTest, AddStoresTheTrimmedToDoAndQueuesItsCreation) {
    const TodoModel t = service().addTodo("  Revise Polity  ", TodoPriority::low, QStringLiteral("Revision"), std::nullopt);
    EXPECT_TRUE(t.id.startsWith("td_"));
    EXPECT_EQ(t.title, "Revise Polity");
    EXPECT_EQ(t.createdAt, Clock::current().now());

    const Json stored = storedTodos();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["id"], t.id.toStdString());
    EXPECT_EQ(stored[0]["title"], "Revise Polity");
    // Without a due date the to-do belongs to today. The day is stored beside the model's own
    // fields under "date", a key that toJson does not write.
    EXPECT_EQ(stored[0]["date"], todayKey().toStdString());

    const SyncAction a = onlyAction();
    EXPECT_EQ(a.endpoint, "/todos");
    EXPECT_EQ(a.method, "POST");
    // The localId lets the server's id replace the local one once the create has been answered.
    EXPECT_EQ(a.localId, t.id);
    EXPECT_FALSE(a.id.startsWith("td_")) << "no custom id: every create is its own action";
    ASSERT_TRUE(a.payload);
    EXPECT_EQ(keyList(*a.payload), QStringList({"title", "date", "priority", "dueDate", "clientRequestId"}));
    EXPECT_EQ((*a.payload)["title"], "Revise Polity");
    EXPECT_EQ((*a.payload)["date"], todayKey().toStdString());
    // The label outranks the low priority here too, as it does in toJson.
    EXPECT_EQ((*a.payload)["priority"], "REVISION");
    EXPECT_TRUE((*a.payload)["dueDate"].is_null());
    // The server can send this value back with its own copy, which is how a later fetch recognises
    // that copy as the same to-do.
    EXPECT_EQ((*a.payload)["clientRequestId"], t.id.toStdString());
}

TEST_F(TodoOperationsTest, AddForAnotherDayCarriesThatDay) {
    // A day other than today, so that the due date and not the clock has to supply "date".
    const QDateTime due(QDate(2026, 2, 14), QTime(18, 30));
    const TodoModel t = service().addTodo("Essay", TodoPriority::high, std::nullopt, due);
    const SyncAction a = onlyAction();
    EXPECT_EQ((*a.payload)["date"], "2026-02-14");
    EXPECT_EQ((*a.payload)["priority"], "HIGH");
    // Compares instants, not texts, because the same moment can be written in more than one form.
    const auto sentDue = isodate::parse(json::str(*a.payload, {"dueDate"}));
    ASSERT_TRUE(sentDue);
    EXPECT_EQ(sentDue->toMSecsSinceEpoch(), due.toMSecsSinceEpoch());
    EXPECT_EQ(storedTodos()[0]["date"], "2026-02-14");
    EXPECT_TRUE(service().getCachedDashboardData().todos.isEmpty()) << "not today's";
    EXPECT_EQ(t.dueDate, due);
}

TEST_F(TodoOperationsTest, EditTickAndDeleteEachQueueOneChange) {
    const TodoModel t = service().addTodo("Maths", TodoPriority::low, QStringLiteral("Urgent"), std::nullopt);
    // Empties only the outbox. The record stays in the store, so each step below finds the to-do
    // and leaves exactly one action for onlyAction.
    store().writeOutbox({});

    const auto edited = service().updateTodo(t.id, "Maths: algebra", TodoPriority::high);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->title, "Maths: algebra");
    EXPECT_EQ(edited->customPriority, "Urgent") << "the custom label stays";
    SyncAction a = onlyAction();
    EXPECT_EQ(a.endpoint, "/todos/" + t.id);
    EXPECT_EQ(a.method, "PATCH");
    // An edit carries no localId, since it creates no record whose id would have to be replaced.
    // The to-do is named by the path alone.
    EXPECT_FALSE(a.localId);
    // The patch holds just the fields that were edited. The priority sent is "URGENT" although
    // high was passed, because the kept label is what gets written.
    EXPECT_EQ(*a.payload, (Json{{"title", "Maths: algebra"}, {"priority", "URGENT"}}));
    EXPECT_EQ(storedTodos()[0]["title"], "Maths: algebra");
    EXPECT_EQ(storedTodos()[0]["date"], todayKey().toStdString()) << "the day stays with the to-do";
    store().writeOutbox({});

    const auto ticked = service().toggleTodo(t.id, true);
    ASSERT_TRUE(ticked);
    EXPECT_TRUE(ticked->completed);
    a = onlyAction();
    EXPECT_EQ(a.endpoint, "/todos/" + t.id);
    EXPECT_EQ(a.method, "PATCH");
    // A tick sends one field, so it cannot overwrite a title or priority changed elsewhere.
    EXPECT_EQ(*a.payload, (Json{{"completed", true}}));
    EXPECT_EQ(storedTodos()[0]["completed"], true);
    store().writeOutbox({});

    service().deleteTodo(t.id);
    a = onlyAction();
    EXPECT_EQ(a.endpoint, "/todos/" + t.id);
    EXPECT_EQ(a.method, "DELETE");
    EXPECT_FALSE(a.payload);
    EXPECT_TRUE(storedTodos().empty());
}

TEST_F(TodoOperationsTest, ChangesToUnknownOrSampleToDosQueueNothing) {
    // An id that is not in the store gives an empty optional, and nothing is queued for a record
    // that does not exist.
    EXPECT_FALSE(service().updateTodo("nope", "x", TodoPriority::high));
    EXPECT_FALSE(service().toggleTodo("nope", true));
    EXPECT_FALSE(service().toggleTodo("t_demo_1", true));
    EXPECT_TRUE(outbox().empty());
    service().deleteTodo("t_demo_2");
    EXPECT_TRUE(outbox().empty()) << "the outbox drops a sample's deletion unsent";
    EXPECT_TRUE(storedTodos().empty());
}

TEST_F(TodoOperationsTest, IdsEnterPathsAsOneEscapedSegment) {
    // Put into the path unescaped, this id would add a segment at the slash and start a query at
    // the question mark. Escaped, it stays one segment, and the store's reading of the outbox
    // decodes it again.
    seed(kTodos, Json::array({{{"id", "a/b?c"}, {"title", "Odd id"}, {"date", todayKey().toStdString()}}}));
    ASSERT_TRUE(service().toggleTodo("a/b?c", true));
    EXPECT_EQ(onlyAction().endpoint, "/todos/a%2Fb%3Fc");
}

TEST_F(TodoOperationsTest, ARepeatOfAYearStoresAndQueuesEveryDay) {
    // Both ends are included: today plus 365 days makes 366 to-dos.
    const QList<TodoModel> added =
        service().addRepeatedTodo("Daily quiz", TodoPriority::medium, std::nullopt, today(), today().addDays(365));
    ASSERT_EQ(added.size(), 366);
    QSet<QString> ids;
    for (int i = 0; i < added.size(); ++i) {
        ids.insert(added[i].id);
        ASSERT_TRUE(added[i].dueDate);
        EXPECT_EQ(added[i].dueDate->date(), today().addDays(i));
        // A repeated to-do falls due at local midnight, so its due date names the day and no
        // particular hour.
        EXPECT_EQ(added[i].dueDate->time(), QTime(0, 0));
    }
    EXPECT_EQ(ids.size(), 366) << "every to-do has its own id, all taken in the same millisecond";
    EXPECT_EQ(storedTodos().size(), 366u);
    const auto actions = outbox();
    ASSERT_EQ(actions.size(), 366u);
    QSet<QString> actionIds, requestIds, days;
    for (const auto& a : actions) {
        actionIds.insert(a.id);
        requestIds.insert(json::str(*a.payload, {"clientRequestId"}));
        days.insert(json::str(*a.payload, {"date"}));
    }
    // Each create must have its own action id: if two days shared one, they could not be told
    // apart in the outbox.
    EXPECT_EQ(actionIds.size(), 366);
    // Equal sets of 366 show that each queued create names a stored to-do and that none is named
    // twice.
    EXPECT_EQ(requestIds, ids);
    EXPECT_EQ(days.size(), 366);
    // An end before the start is an empty range and gives no to-dos.
    EXPECT_TRUE(service().addRepeatedTodo("x", TodoPriority::low, std::nullopt, today(), today().addDays(-1)).isEmpty());
}

TEST_F(TodoOperationsTest, OfflineTheFetchGivesTheStoredToDosOfThatDay) {
    // Stops the server itself, so the request fails and the fetch has to answer from the store.
    api.stop();
    seed(kTodos, Json::array({{{"id", "a"}, {"title", "Today"}, {"date", todayKey().toStdString()}},
                              {{"id", "b"}, {"title", "Tomorrow"}, {"date", "2026-01-08"}},
                              {{"id", "c"}, {"title", "No day"}}}));
    // "No day" has neither a date nor a due date, so it shows on both days asked for, while
    // "Tomorrow" shows only on the 8th.
    EXPECT_EQ(titles(run(service().fetchTodosForDate(Clock::current().now()))), QStringList({"Today", "No day"}));
    EXPECT_EQ(titles(run(service().fetchTodosForDate(Clock::current().now().addDays(1)))),
              QStringList({"Tomorrow", "No day"}));
    EXPECT_TRUE(log.has("[Todos Fetch for 2026-01-08 Info]: "));
}

TEST_F(TodoOperationsTest, AReplyWithoutAListLosesNothing) {
    seed(kTodos, Json::array({{{"id", "a"}, {"title", "Kept"}, {"date", todayKey().toStdString()}}}));
    // A successful reply without a list is handled like a failed fetch. Read as an empty day, it
    // would hide the stored to-do.
    api.on("GET", "/todos", Reply::json({{"message", "maintenance"}}));
    EXPECT_EQ(titles(run(service().fetchTodosForDate(Clock::current().now()))), QStringList({"Kept"}));
    EXPECT_TRUE(log.has("[Todos Fetch for " + todayKey() + " Info]: the reply holds no to-do list"));

    // An empty list is a real answer, so the day shows nothing. The stored record still remains
    // for the offline fallback.
    api.on("GET", "/todos", Reply::json({{"data", Json::array()}}));
    EXPECT_TRUE(run(service().fetchTodosForDate(Clock::current().now())).isEmpty());
    EXPECT_EQ(storedTodos().size(), 1u) << "an empty day leaves the store as it was";

    api.on("GET", "/todos", Reply::json({{"todos", Json::array({{{"id", "s1"}, {"title", "One"}},
                                                                 {{"id", "s2"}, {"title", "Two"}},
                                                                 {{"id", "s3"}, {"title", "Three"}}})}}));
    EXPECT_EQ(titles(run(service().fetchTodosForDate(Clock::current().now()))), QStringList({"One", "Two", "Three"}));
    EXPECT_EQ(storedTodos().size(), 3u);
}

TEST_F(TodoOperationsTest, AFetchKeepsQueuedWorkAndOtherDays) {
    // Goes through the service so that a create is queued for it. The records added next are
    // written straight to the store and so have no action until they are ticked or deleted.
    const TodoModel made = service().addTodo("Made offline", TodoPriority::high, std::nullopt, std::nullopt);
    Json seeded = storedTodos();
    seeded.push_back({{"id", "s1"}, {"title", "Ticked here"}, {"date", todayKey().toStdString()}});
    seeded.push_back({{"id", "s2"}, {"title", "Deleted here"}, {"date", todayKey().toStdString()}});
    seeded.push_back({{"id", "s4"}, {"title", "Tomorrow"}, {"date", "2026-01-08"}});
    seed(kTodos, seeded);
    service().toggleTodo("s1", true);
    service().deleteTodo("s2");
    // The server's list is behind the student's work: s1 is unticked, s2 is still there and the
    // offline to-do is missing.
    api.on("GET", "/todos", Reply::json(Json::array({
                                {{"id", "s1"}, {"title", "Ticked here"}, {"completed", false}},
                                {{"id", "s2"}, {"title", "Deleted here"}},
                                {{"id", "s3"}, {"title", "From the web"}},
                            })));
    const auto day = run(service().fetchTodosForDate(Clock::current().now()));
    // The unsent to-do comes first and the rest follow in the server's order. s1 keeps its tick
    // and s2 stays deleted, because both changes are still queued.
    EXPECT_EQ(titles(day), QStringList({"Made offline", "Ticked here", "From the web"}));
    EXPECT_TRUE(day[1].completed);
    EXPECT_EQ(day[0].id, made.id);
    QStringList storedTitles;
    for (const Json& r : storedTodos()) storedTitles << json::str(r, {"title"});
    // The fetched day is written ahead of the records of other days, which are carried over
    // unchanged.
    EXPECT_EQ(storedTitles, QStringList({"Made offline", "Ticked here", "From the web", "Tomorrow"}));
}

TEST_F(TodoOperationsTest, RenamedToDosAreReachedUnderTheirServerId) {
    sync().init();
    signIn();
    // Goes offline again after signing in, so that the create waits under its local id until the
    // replies below are in place.
    ConnectivityService::instance().reportUnreachable();
    const TodoModel made = service().addTodo("Made offline", TodoPriority::high, std::nullopt, std::nullopt);
    drain();
    ASSERT_EQ(outbox().size(), 1u);
    // The dashboard brings the to-dos' kind to the outbox.
    const LocalIdKind* kind = localid::kindOfId(made.id);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->name, "todo");
    EXPECT_EQ(kind->listKeys, QStringList({"vlr_store_todos"}));

    // The spy has to exist before the connection returns, or the signal could be missed.
    QSignalSpy renamed(&service(), &DashboardService::todoIdReplaced);
    // Here the new id is nested under "data", while the next test returns it at the top level.
    // Both forms must lead to the rename.
    api.on("POST", "/todos", Reply::json({{"data", {{"id", "srv-1"}, {"title", "Made offline"}}}}, 201));
    api.on("PATCH", "/todos/srv-1", Reply::json({{"id", "srv-1"}}));
    api.on("DELETE", "/todos/srv-1", Reply::json({{"ok", true}}));
    ConnectivityService::instance().reportReachable();
    // The rename is signalled while the outbox is still at work, so the test waits for the signal
    // first and then drains what is left.
    ASSERT_TRUE(waitUntil([&] { return renamed.count() == 1; }));
    drain();
    EXPECT_EQ(renamed.at(0).at(0).toString(), made.id);
    EXPECT_EQ(renamed.at(0).at(1).toString(), "srv-1");
    // The service remembers the replacement, which lets a caller that still holds the old id reach
    // the record.
    EXPECT_EQ(service().resolveTodoId(made.id), "srv-1");

    // The card still shows the local id: the tick and the deletion reach the server's.
    const auto ticked = service().toggleTodo(made.id, true);
    ASSERT_TRUE(ticked);
    EXPECT_EQ(ticked->id, "srv-1");
    ASSERT_TRUE(waitUntil([&] { return api.count("PATCH", "/todos/srv-1") == 1; }));
    drain();
    // Waiting for the PATCH before deleting keeps the order of requests fixed, and the list of
    // sent requests below depends on that order.
    service().deleteTodo(made.id);
    ASSERT_TRUE(waitUntil([&] { return api.count("DELETE", "/todos/srv-1") == 1; }));
    drain();
    // No request goes to the local id: after the rename every path names srv-1.
    EXPECT_EQ(sent("/todos"), QStringList({"POST /todos", "PATCH /todos/srv-1", "DELETE /todos/srv-1"}));
    EXPECT_TRUE(outbox().empty());
    EXPECT_TRUE(storedTodos().empty());
    EXPECT_EQ(api.requests("POST", "/todos").value(0).json()["clientRequestId"], made.id.toStdString());
}

TEST_F(TodoOperationsTest, ARenameKeepsOneRecordWhenTheServersCopyWasFetchedFirst) {
    sync().init();
    signIn();
    ConnectivityService::instance().reportUnreachable();
    const TodoModel made = service().addTodo("Made offline", TodoPriority::high, std::nullopt, std::nullopt);
    drain();
    // The create went through once but its reply was lost: the server lists it.
    Json both = storedTodos();
    // This copy has no clientRequestId, so nothing in the store links it to the local to-do. Only
    // the reply to the repeated create shows that the two are one.
    both.push_back({{"id", "srv-1"}, {"title", "Made offline"}, {"date", todayKey().toStdString()}});
    seed(kTodos, both);

    // The reply gives the local to-do an id that another record already has. Changing the id alone
    // would leave two records called srv-1, so one of them must go.
    api.on("POST", "/todos", Reply::json({{"id", "srv-1"}}));
    ConnectivityService::instance().reportReachable();
    ASSERT_TRUE(waitUntil([&] { return api.count("POST", "/todos") == 1; }));
    drain();
    ASSERT_EQ(storedTodos().size(), 1u);
    EXPECT_EQ(storedTodos()[0]["id"], "srv-1");
}
