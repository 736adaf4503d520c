#pragma once
// The to-do store's rules as pure functions: which day a stored to-do is on,
// and how a day fetched from the server is laid into the store together with
// the student's changes that still wait in the outbox.
//
// A stored element is the to-do's JSON form (TodoModel::toJson) with one more
// key, "date": the day key of the day it is on (the server's "date", else the
// day of its due date). The server lists a day's to-dos by that day or by the
// day of their due date, and so does the store.

#include "base/json.h"
#include "core/sync_action.h"
#include "dashboard/domain/todo_model.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace todostore {

// The stored element of a to-do on `day` (none: no day).
Json storedForm(const TodoModel& todo, const std::optional<QDate>& day);

// Whether a stored or fetched to-do is on `day`: its "date" is that day, or
// its due date falls on it in local time.
bool isOnDay(const Json& record, QDate day);
// The day its "date" names, when it names one.
std::optional<QDate> dateOf(const Json& record);
// Whether it names any day at all.
bool hasDay(const Json& record);
// Whether it shows on `day`: it is on that day, or it names no day.
bool showsOn(const Json& record, QDate day);

// The to-do changes of the outbox, as a fetch needs them: queued creates by
// their local id, and the ids that queued edits, ticks and deletions name
// (with the bodies of the edits in queue order).
struct QueuedTodoChanges {
    QSet<QString> creates;
    QSet<QString> deleted;
    QHash<QString, QList<Json>> edits;

    // Reads the queued actions on "/todos" (a create carrying a local id) and
    // "/todos/<id>" (PATCH, DELETE).
    static QueuedTodoChanges of(const std::vector<SyncAction>& actions);
    bool isPending(const QString& id) const { return creates.contains(id) || edits.contains(id) || deleted.contains(id); }
};

// A day fetched from the server laid into the store.
struct FetchedDay {
    Json store = Json::array();  // the whole store afterwards
    Json day = Json::array();    // the day's to-dos as they are now shown
};

// `fetched` (the server's to-do objects of `day`, in its order) replaces the
// stored to-dos of that day, while:
//  - a to-do with a queued create, edit or tick stays as stored (one whose
//    edits find no stored copy gets the queued bodies laid over the server's);
//  - a to-do with a queued deletion does not come back;
//  - the server's copy of a queued create (same clientRequestId) is left out
//    until the create's reply renames the local one;
//  - to-dos in `keep` (renamed by the outbox while the fetch ran) stay;
//  - other days' to-dos, and those naming no day, stay as they are.
// An empty `fetched` leaves the store as it was. The day's list is the
// queued creates of that day first (newest first), then the server's to-dos
// in its order, then the day's other to-dos that stayed.
FetchedDay mergeFetchedDay(const Json& stored, const Json& fetched, QDate day, const QueuedTodoChanges& queued,
                           const QSet<QString>& keep = {});

}  // namespace todostore
