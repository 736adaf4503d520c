// A fetched day laid into the to-do store with the student's queued changes.
#include "dashboard/domain/todo_store.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace todostore;

namespace {

// The day handed to each merge. Records dated the 7th are on it, and those of the 6th or 8th are
// not.
const QDate kDay(2026, 1, 7);

// An empty date leaves the key out altogether. As dueDate is null as well, such a record names no
// day, and its createdAt is not taken for one.
Json todo(const QString& id, const QString& title, const QString& date, bool completed = false) {
    Json t{{"id", id.toStdString()},           {"title", title.toStdString()}, {"priority", "HIGH"},
           {"customPriority", nullptr},         {"completed", completed},       {"dueDate", nullptr},
           {"createdAt", "2026-01-01T08:00:00.000"}};
    if (!date.isEmpty()) t["date"] = date.toStdString();
    return t;
}

// The id is made from the endpoint and method, so two patches of one to-do share it. The merge
// must therefore apply every action and not drop repeated ids.
SyncAction action(const QString& method, const QString& endpoint, std::optional<Json> payload = std::nullopt,
                  std::optional<QString> localId = std::nullopt) {
    SyncAction a;
    a.id = endpoint + method;
    a.method = method;
    a.endpoint = endpoint;
    a.payload = std::move(payload);
    a.localId = std::move(localId);
    return a;
}

// Keeps the order of the list, so comparisons also check where the merge puts each record.
QStringList ids(const Json& list) {
    QStringList out;
    for (const Json& r : list) out << json::idOf(r);
    return out;
}

// Returns a pointer into the caller's list, valid only while that list lives and is unchanged, or
// null when the id is absent.
const Json* find(const Json& list, const QString& id) {
    for (const Json& r : list) {
        if (json::idOf(r) == id) return &r;
    }
    return nullptr;
}

}  // namespace

TEST(TodoStore, DayMembership) {
    EXPECT_TRUE(isOnDay(todo("a", "A", "2026-01-07"), kDay));
    EXPECT_FALSE(isOnDay(todo("a", "A", "2026-01-08"), kDay));
    Json due = todo("b", "B", "");
    // Late evening shows the difference: one hour behind UTC, 23:30 on the 7th is written as 00:30
    // on the 8th. The text must be turned into local time before its day is taken.
    due["dueDate"] = QDateTime(kDay, QTime(23, 30)).toUTC().toString(Qt::ISODateWithMs).toStdString();
    EXPECT_TRUE(isOnDay(due, kDay)) << "the due date's local day";
    EXPECT_TRUE(showsOn(todo("c", "C", ""), kDay)) << "a to-do naming no day shows on every day";
    EXPECT_FALSE(showsOn(todo("d", "D", "2026-01-06"), kDay));
    // A date that cannot be parsed counts as no day at all.
    EXPECT_FALSE(hasDay(todo("e", "E", "not a day")));
}

TEST(TodoStore, QueuedChangesAreReadFromTheOutbox) {
    const auto q = QueuedTodoChanges::of({
        action("POST", "/todos", Json{{"title", "x"}}, QStringLiteral("td_1")),
        action("POST", "/todos", Json{{"title", "no local id"}}),
        action("PATCH", "/todos/td_1", Json{{"completed", true}}),
        action("PATCH", "/todos/a%20b", Json{{"title", "T"}}),
        action("DELETE", "/todos/s9"),
        action("PATCH", "/todos/s9/extra", Json::object()),
        action("DELETE", "/habits/h1"),
    });
    EXPECT_EQ(q.creates, QSet<QString>({"td_1"}));
    EXPECT_EQ(q.deleted, QSet<QString>({"s9"}));
    // td_1 is both a create and an edit, since a to-do made offline can be changed before it is
    // sent. "a%20b" is decoded so that it matches the id in the store.
    EXPECT_EQ(QSet<QString>(q.edits.keyBegin(), q.edits.keyEnd()), QSet<QString>({"td_1", "a b"}));
    EXPECT_TRUE(q.isPending("td_1"));
    EXPECT_FALSE(q.isPending("h1"));
}

TEST(TodoStore, AFetchReplacesOnlyThatDayAndKeepsQueuedWork) {
    const Json stored = Json::array({
        todo("td_new", "Made offline", "2026-01-07"),         // queued create
        todo("s1", "Ticked offline", "2026-01-07", true),     // queued tick
        todo("s2", "Gone on the server", "2026-01-07"),       // nothing queued: gives way
        todo("s4", "Tomorrow's", "2026-01-08"),               // another day
        todo("s5", "No day", ""),                             // names no day
    });
    const Json fetched = Json::array({
        todo("s1", "Ticked offline", "2026-01-07", false),  // the server has not seen the tick yet
        todo("s3", "Deleted offline", "2026-01-07"),        // queued deletion
        todo("s6", "New from the server", ""),
        Json{{"id", "s7"}, {"title", "Server copy of td_new"}, {"clientRequestId", "td_new"}},
        "not a to-do",
    });
    const auto queued = QueuedTodoChanges::of({
        action("POST", "/todos", Json{{"title", "Made offline"}}, QStringLiteral("td_new")),
        action("PATCH", "/todos/s1", Json{{"completed", true}}),
        action("DELETE", "/todos/s3"),
    });
    // The inputs cover each way a record can be kept or dropped: by a queued action, by its day,
    // by the server's list or by its clientRequestId.
    const FetchedDay merged = mergeFetchedDay(stored, fetched, kDay, queued);

    // From the server's five entries, s3 is held back by its queued deletion, s7 because it is the
    // copy of td_new, and the plain string because it is not an object. That leaves s1 and s6
    // after the unsent to-do.
    EXPECT_EQ(ids(merged.day), QStringList({"td_new", "s1", "s6"}));
    // s4 and s5 are not on the fetched day, so the server's list says nothing about them and they
    // follow unchanged. s5 stays in the store but is not part of the day returned.
    EXPECT_EQ(ids(merged.store), QStringList({"td_new", "s1", "s6", "s4", "s5"}));
    EXPECT_EQ((*find(merged.store, "s1"))["completed"], true) << "the queued tick is not overwritten";
    EXPECT_EQ((*find(merged.store, "s6"))["date"], "2026-01-07") << "the server's to-do is on the day fetched";
    EXPECT_FALSE(find(merged.store, "s2")) << "a to-do the server no longer lists on that day goes";
    EXPECT_FALSE(find(merged.store, "s3")) << "a to-do deleted offline does not come back";
    EXPECT_FALSE(find(merged.store, "s7")) << "the local to-do stands for its own server copy";
}

TEST(TodoStore, QueuedEditsOverTheServersCopyWhenTheStoreLacksIt) {
    const Json fetched = Json::array({todo("s1", "Old title", "2026-01-07")});
    // Both patches apply to the same to-do, one after the other, and each changes only its own
    // fields. The second must not undo the title and priority set by the first.
    const auto queued = QueuedTodoChanges::of({
        action("PATCH", "/todos/s1", Json{{"title", "New title"}, {"priority", "LOW"}}),
        action("PATCH", "/todos/s1", Json{{"completed", true}}),
    });
    // With an empty store there is no local version to prefer, so the queued payloads have to be
    // laid over the server's copy.
    const FetchedDay merged = mergeFetchedDay(Json::array(), fetched, kDay, queued);
    ASSERT_EQ(merged.day.size(), 1u);
    const TodoModel t = TodoModel::fromJson(merged.day[0]);
    EXPECT_EQ(t.title, "New title");
    EXPECT_EQ(t.priority, TodoPriority::low);
    EXPECT_TRUE(t.completed);
}

TEST(TodoStore, AnEmptyDayLeavesTheStoreAsItWas) {
    const Json stored = Json::array({todo("s1", "A", "2026-01-07"), todo("td_2", "B", "2026-01-07")});
    const auto queued = QueuedTodoChanges::of({action("POST", "/todos", Json::object(), QStringLiteral("td_2"))});
    const FetchedDay merged = mergeFetchedDay(stored, Json::array(), kDay, queued);
    // Nothing is removed, not even s1, which has no queued work. It is missing from the day shown
    // but is still there for later.
    EXPECT_EQ(merged.store, stored);
    EXPECT_EQ(ids(merged.day), QStringList({"td_2"})) << "only the student's own unsent to-do shows";
}

TEST(TodoStore, ARenameDuringTheFetchKeepsTheRenamedToDo) {
    // The create went out while the day was being fetched: the list the
    // server sent was made before it.
    const Json stored = Json::array({todo("s9", "Just created", "2026-01-07"), todo("s1", "Old", "2026-01-07")});
    const Json fetched = Json::array({todo("s2", "Other", "2026-01-07")});
    // The last argument lists ids renamed while the fetch was running. The create has left the
    // queue by then, so without this list s9 would look like s1: on that day, not listed by the
    // server, and dropped.
    const FetchedDay merged = mergeFetchedDay(stored, fetched, kDay, {}, {QStringLiteral("s9")});
    // The renamed to-do follows the server's entries, whereas an unsent one comes before them.
    EXPECT_EQ(ids(merged.day), QStringList({"s2", "s9"}));
    EXPECT_FALSE(find(merged.store, "s1"));
}
