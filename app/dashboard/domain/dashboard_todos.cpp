// The to-do operations of DashboardService: a day's fetch, and adding,
// editing, ticking and deleting, each written to the store at once and sent
// through the outbox.
#include "core/api_client.h"
#include "base/clock.h"
#include "core/data_owner.h"
#include "core/local_storage_service.h"
#include "base/log.h"
#include "core/sync_service.h"
#include "dashboard/domain/dashboard_rules.h"
#include "dashboard/domain/dashboard_service.h"
#include "dashboard/domain/read_values.h"
#include "dashboard/domain/todo_store.h"
#include "base/iso_time.h"

#include <QPointer>
#include <QSet>

namespace {

const QString kTodos = QString::fromLatin1(DashboardService::kTodosKey);
const QString kLocalPrefix = QString::fromLatin1(DashboardService::kTodoLocalIdPrefix);

LocalStorageService& todoStore() { return LocalStorageService::instance(); }

QString todoPath(const QString& id) { return QStringLiteral("/todos/") + ApiClient::segment(id); }

// The list of a GET /todos reply: bare, under "todos", else under "data";
// nothing when the reply holds none.
std::optional<Json> todoListOf(const Json& reply) {
    if (reply.is_array()) return reply;
    if (const Json* list = dashread::array(reply, "todos")) return *list;
    if (const Json* list = dashread::array(reply, "data")) return *list;
    return std::nullopt;
}

// The signed-in student's queued changes (and those not yet claimed by one).
std::vector<SyncAction> queuedActions() {
    const QString owner = DataOwner::current();
    std::vector<SyncAction> mine;
    for (SyncAction& a : todoStore().getOutbox()) {
        // An action whose owner is absent or empty is kept too, so an unclaimed change still
        // counts when fetchTodosForDate merges a day.
        if (!a.ownerId || a.ownerId->isEmpty() || *a.ownerId == owner) mine.push_back(std::move(a));
    }
    return mine;
}

// Entries that are not objects are skipped, so the result can be shorter than `records` and its
// positions must not be used as positions in the store.
QList<TodoModel> modelsOf(const Json& records) {
    QList<TodoModel> out;
    for (const Json& record : records) {
        if (record.is_object()) out.append(TodoModel::fromJson(record));
    }
    return out;
}

// The position of the first record with this id, or -1. It holds only for this array, so look it
// up again after the store is read anew.
int indexOfId(const Json& records, const QString& id) {
    for (size_t i = 0; i < records.size(); ++i) {
        if (json::idOf(records[i]) == id) return static_cast<int>(i);
    }
    return -1;
}

// Writes `records` back after a failed step, keeping the step's own failure.
void restore(const Json& records) {
    // Callers run this inside their own catch block and then rethrow with a bare `throw;`. A
    // failed write is logged and swallowed here, because an exception leaving this function would
    // replace the one the caller means to report.
    try {
        todoStore().saveEntityList(kTodos, records);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Todo Store Restore Error"), e);
    }
}

// A local id no stored to-do carries yet.
QString freshLocalId(const Json& stored) {
    // Ids are gathered from the records as stored, so a clash with any of them draws another id.
    // Two to-dos sharing an id would be changed or deleted as one.
    QSet<QString> taken;
    for (const Json& record : stored) taken.insert(json::idOf(record));
    QString id = TodoModel::newLocalId(kLocalPrefix);
    while (taken.contains(id)) id = TodoModel::newLocalId(kLocalPrefix);
    return id;
}

// Only builds the model; storing and queueing are left to the caller. The title is trimmed here so
// that the stored record and the create payload, both made from this model, carry the same text.
TodoModel newTodo(const QString& id, const QString& title, TodoPriority priority,
                  const std::optional<QString>& customPriority, const std::optional<QDateTime>& dueDate) {
    TodoModel todo;
    todo.id = id;
    todo.title = title.trimmed();
    todo.priority = priority;
    todo.customPriority = customPriority;
    todo.completed = false;
    todo.dueDate = dueDate;
    todo.createdAt = Clock::current().now();
    return todo;
}

// The day a new to-do is filed under: its due date in local time, else today. At five and a half
// hours ahead of UTC, a due time of 20:00 UTC on 5 March is 01:30 on 6 March, so it belongs to the
// 6th.
QDate dayOfNew(const TodoModel& todo) {
    return todo.dueDate ? isodate::toLocal(*todo.dueDate).date() : Clock::current().today();
}

// The creation of a new to-do for the outbox; the local id goes as
// clientRequestId (last), so a create whose reply was lost and that is sent
// again makes no second to-do.
SyncService::Mutation createOf(const TodoModel& todo) {
    Json payload = Json::object();
    payload["title"] = todo.title.toStdString();
    payload["date"] = dashboard::dayKey(dayOfNew(todo)).toStdString();
    payload["priority"] = todo.priorityString().toUpper().toStdString();
    // An absent due date goes out as an explicit null, while "date" above has a day in either
    // case.
    payload["dueDate"] = todo.dueDate ? Json(isoWithLocalOffset(*todo.dueDate).toStdString()) : Json();
    payload["clientRequestId"] = todo.id.toStdString();
    return SyncService::Mutation{QStringLiteral("/todos"), QStringLiteral("POST"), payload, todo.id};
}

}  // namespace

QList<TodoModel> DashboardService::defaultFallbackTodos() {
    const QDateTime now = Clock::current().now();
    const auto sample = [&](const char* id, TodoPriority priority, const char* title) {
        TodoModel t;
        t.id = QString::fromLatin1(id);
        t.title = QString::fromUtf8(title);
        t.priority = priority;
        t.createdAt = now;
        return t;
    };
    return {
        sample("t_demo_1", TodoPriority::high, "Mathematics: Quadratic Equations Set 3"),
        sample("t_demo_2", TodoPriority::medium, "English: Vocabulary Flashcards (50 words)"),
        sample("t_demo_3", TodoPriority::high, "Reasoning: Coding-Decoding Mock PYQ"),
        sample("t_demo_4", TodoPriority::low, "General Studies: Modern History Summary"),
    };
}

QList<TodoModel> DashboardService::loadCachedTodos() const { return modelsOf(todoStore().getEntityList(kTodos)); }

// Follows the renames recorded in this run; an id never renamed comes back as it is. With td_a
// renamed to 57, the first step moves to 57, the second finds no entry for 57, and 57 is returned.
QString DashboardService::resolveTodoId(const QString& id) const {
    QString current = id;
    // A chain of renames ends within a few steps; the bound guards a loop.
    for (int step = 0; step < 8; ++step) {
        const auto it = m_renamed.constFind(current);
        if (it == m_renamed.constEnd() || *it == current) break;
        current = *it;
    }
    return current;
}

void DashboardService::onLocalIdReplaced(const QString& kind, const QString& oldId, const QString& newId) {
    if (kind != QLatin1String(DashboardService::kTodoKind) || oldId.isEmpty() || newId.isEmpty() || oldId == newId) return;
    // Recorded before the store is touched, so old ids resolve even if the tidying below fails.
    // The map answers resolveTodoId; the log keeps the order that renamedSince needs.
    m_renamed.insert(oldId, newId);
    m_renameLog.append({oldId, newId});
    // A day fetched before the creation's reply came back may already hold the
    // server's copy: one record per id stays, the renamed one.
    try {
        const Json stored = todoStore().getEntityList(kTodos);
        Json unique = Json::array();
        bool seen = false;
        bool changed = false;
        for (const Json& record : stored) {
            if (json::idOf(record) == newId) {
                // The first record with the new id stays and later ones go: ids 57, 12, 57 become
                // 57, 12.
                if (seen) {
                    changed = true;
                    continue;
                }
                seen = true;
            }
            unique.push_back(record);
        }
        // Written only when a copy was dropped, so an ordinary rename costs no write here.
        if (changed) todoStore().saveEntityList(kTodos, unique);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Todo Rename Info"), e);
    }
    // Outside the try block, so listeners learn the new id even when the store could not be read
    // or written.
    Q_EMIT todoIdReplaced(oldId, newId);
}

// The mark is the length of the log at an earlier moment. Entries are only ever appended, so it
// stays valid: with a mark of 3 and five entries now, entries 3 and 4 count. The set holds the new
// ids, not the local ones.
QSet<QString> DashboardService::renamedSince(int mark) const {
    QSet<QString> ids;
    for (int i = std::max(0, mark); i < m_renameLog.size(); ++i) ids.insert(m_renameLog.at(i).second);
    return ids;
}

// Asks the server, merges its list into the store and returns the merged day; every failure ends
// in the stored day instead. `date` is taken by value because the coroutine outlives the call that
// started it.
QCoro::Task<QList<TodoModel>> DashboardService::fetchTodosForDate(QDateTime date) {
    // The service may be destroyed while the request is out. The pointer then turns null, and it
    // is tested after the wait before any member is used.
    QPointer<DashboardService> self(this);
    const QDate day = isodate::toLocal(date).date();
    const QString dayText = dashboard::dayKey(day);
    // Taken before the request goes out. A to-do whose creation completes during the wait may be
    // missing from the reply, so the merge is told which ids were renamed since this point.
    const int renameMark = static_cast<int>(m_renameLog.size());
    // Both a thrown error and a reply without a list leave their text here and run on to the
    // fallback below.
    QString failure;
    try {
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/todos?date=") + dayText);
        if (!self) co_return {};
        if (const auto list = todoListOf(reply)) {
            // Read after the wait, not before it, so to-dos added, ticked or deleted while the
            // request was out are part of the merge. Nothing suspends between this read and the
            // save, so no other coroutine on this thread can slip a change in between.
            const Json stored = todoStore().getEntityList(kTodos);
            const auto merged = todostore::mergeFetchedDay(stored, *list, day,
                                                           todostore::QueuedTodoChanges::of(queuedActions()),
                                                           renamedSince(renameMark));
            if (merged.store != stored) todoStore().saveEntityList(kTodos, merged.store);
            co_return modelsOf(merged.day);
        }
        failure = QStringLiteral("the reply holds no to-do list");
    } catch (...) {
        // This also catches a failed merge or save. The server's list is then given up and the
        // stored day is returned.
        failure = vlog::describeCurrent();
    }
    if (!self) co_return {};
    vlog::debug(QStringLiteral("Todos Fetch for ") + dayText + QStringLiteral(" Info"), failure);
    QList<TodoModel> cached;
    try {
        for (const Json& record : todoStore().getEntityList(kTodos)) {
            if (todostore::showsOn(record, day)) cached.append(TodoModel::fromJson(record));
        }
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Todos Fetch for ") + dayText + QStringLiteral(" Info"), e);
    }
    co_return cached;
}

TodoModel DashboardService::addTodo(const QString& title, TodoPriority priority,
                                    const std::optional<QString>& customPriority,
                                    const std::optional<QDateTime>& dueDate) {
    // Serves twice: to find an unused id, and as the state to go back to when queueing fails.
    const Json before = todoStore().getEntityList(kTodos);
    const TodoModel todo = newTodo(freshLocalId(before), title, priority, customPriority, dueDate);
    // The new record goes in front of the old ones, which keep their order.
    Json stored = Json::array({todostore::storedForm(todo, dayOfNew(todo))});
    for (const Json& record : before) stored.push_back(record);
    // The store is written before the outbox. If this throws, nothing has been queued and there is
    // nothing to undo.
    todoStore().saveEntityList(kTodos, stored);
    try {
        const auto create = createOf(todo);
        SyncService::instance().recordMutation(create.endpoint, create.method, create.payload, create.localId);
    } catch (...) {
        // Not queued, so not kept: a to-do that would never reach the server.
        restore(before);
        throw;
    }
    return todo;
}

QList<TodoModel> DashboardService::addRepeatedTodo(const QString& title, TodoPriority priority,
                                                   const std::optional<QString>& customPriority, QDate firstDay,
                                                   QDate lastDay) {
    const QList<QDate> days = dashboard::repeatDays(firstDay, lastDay);
    if (days.isEmpty()) return {};
    const Json before = todoStore().getEntityList(kTodos);
    // Grows with each id handed out below, so days of the same batch cannot share an id either.
    QSet<QString> taken;
    for (const Json& record : before) taken.insert(json::idOf(record));

    QList<TodoModel> added;
    std::vector<SyncService::Mutation> creates;
    Json stored = Json::array();
    for (const QDate& day : days) {
        QString id = TodoModel::newLocalId(kLocalPrefix);
        while (taken.contains(id)) id = TodoModel::newLocalId(kLocalPrefix);
        taken.insert(id);
        const TodoModel todo = newTodo(id, title, priority, customPriority, isodate::startOfDay(day));
        // `added` and `creates` run in day order, while the store gets the reverse. For Monday to
        // Wednesday over a stored A, the caller receives Mon, Tue, Wed and the store holds Wed,
        // Tue, Mon, A.
        added.append(todo);
        creates.push_back(createOf(todo));
    }
    // Stored newest first, as one add after the other would leave them.
    for (auto it = added.crbegin(); it != added.crend(); ++it) stored.push_back(todostore::storedForm(*it, dayOfNew(*it)));
    for (const Json& record : before) stored.push_back(record);
    // One write of the store and one of the outbox: a year of days in one go.
    todoStore().saveEntityList(kTodos, stored);
    try {
        // The whole batch is handed over in one call, so a failure takes back every day and not
        // just the later ones.
        SyncService::instance().recordMutations(creates);
    } catch (...) {
        restore(before);
        throw;
    }
    return added;
}

// Shared by updateTodo and toggleTodo; an argument without a value leaves that field alone. The id
// is resolved first, so a screen still holding the local id reaches the renamed record.
std::optional<TodoModel> DashboardService::changeStored(const QString& id, const std::optional<QString>& title,
                                                        std::optional<TodoPriority> priority,
                                                        std::optional<bool> completed) {
    const QString current = resolveTodoId(id);
    Json stored = todoStore().getEntityList(kTodos);
    const int index = indexOfId(stored, current);
    if (index < 0) return std::nullopt;
    // A full copy, needed to undo the write. `previous` refers into it, so it still shows the old
    // record after `stored` is overwritten.
    const Json before = stored;
    const Json& previous = before[static_cast<size_t>(index)];
    const TodoModel changed = TodoModel::fromJson(previous).copyWith(title, priority, completed);
    // The day is taken from the old record, so an edit or tick leaves the to-do filed where it
    // was.
    stored[static_cast<size_t>(index)] = todostore::storedForm(changed, todostore::dateOf(previous));
    todoStore().saveEntityList(kTodos, stored);

    Json payload = Json::object();
    // Only what was asked for is sent. A tick sends "completed" alone and so cannot overwrite a
    // title changed elsewhere; an edit sends title and priority together.
    if (title || priority) {
        payload["title"] = changed.title.toStdString();
        payload["priority"] = changed.priorityString().toUpper().toStdString();
    }
    if (completed) payload["completed"] = *completed;
    try {
        // While the creation is still waiting, `current` is the local id, and the path carries
        // that one.
        SyncService::instance().recordMutation(todoPath(current), QStringLiteral("PATCH"), payload);
    } catch (...) {
        restore(before);
        throw;
    }
    return changed;
}

std::optional<TodoModel> DashboardService::updateTodo(const QString& id, const QString& title, TodoPriority priority) {
    return changeStored(id, title, priority, std::nullopt);
}

std::optional<TodoModel> DashboardService::toggleTodo(const QString& id, bool completed) {
    return changeStored(id, std::nullopt, std::nullopt, completed);
}

void DashboardService::deleteTodo(const QString& id) {
    const QString current = resolveTodoId(id);
    const Json stored = todoStore().getEntityList(kTodos);
    Json kept = Json::array();
    for (const Json& record : stored) {
        // Drops every record with this id, unlike changeStored, which alters only the first.
        if (json::idOf(record) != current) kept.push_back(record);
    }
    // Tells whether the store was changed at all. If not, it is neither written nor restored, yet
    // the deletion is still queued.
    const bool removed = kept.size() != stored.size();
    if (removed) todoStore().saveEntityList(kTodos, kept);
    try {
        SyncService::instance().recordMutation(todoPath(current), QStringLiteral("DELETE"));
    } catch (...) {
        if (removed) restore(stored);
        throw;
    }
}
