/*
 * Works out which day a to-do record is on and merges one fetched day into the stored list without
 * losing changes that still wait in the outbox. The queued actions are first condensed into
 * creates, deletions and edits; mergeFetchedDay then walks the server's objects, noting the ids it
 * takes, and after that the stored records, which are judged against those ids. The functions keep
 * no state between calls and hand back new values, so a caller has to save the returned store
 * itself.
 */
#include "dashboard/domain/todo_store.h"

#include "dashboard/domain/dashboard_rules.h"
#include "dashboard/domain/read_values.h"

#include <QUrl>

namespace todostore {

namespace {

const QString kCollection = QStringLiteral("/todos");

std::optional<QDate> dateKeyOf(const Json& record) {
    const Json* v = json::member(record, "date");
    if (!v || !v->is_string()) return std::nullopt;
    return dashboard::parseDayKey(json::qs(v->get<std::string>()));
}

std::optional<QDate> dueDayOf(const Json& record) {
    const Json* v = json::member(record, "dueDate");
    if (!v || !v->is_string()) return std::nullopt;
    return dashboard::localDayOf(json::qs(v->get<std::string>()));
}

// The record a queued edit body makes of a server copy.
Json withEdits(Json record, const QList<Json>& edits) {
    for (const Json& body : edits) {
        if (!body.is_object()) continue;
        for (const char* key : {"title", "priority", "customPriority", "completed", "dueDate"}) {
            if (body.contains(key)) record[key] = body[key];
        }
    }
    return record;
}

}  // namespace

Json storedForm(const TodoModel& todo, const std::optional<QDate>& day) {
    Json element = todo.toJson();
    // Without a valid day the key is left as toJson gave it, so no unreadable day is written.
    if (day && day->isValid()) element["date"] = dashboard::dayKey(*day).toStdString();
    return element;
}

std::optional<QDate> dateOf(const Json& record) { return dateKeyOf(record); }

bool isOnDay(const Json& record, QDate day) {
    // A differing date does not settle it, as the due day is still tried: a record dated 3 May and
    // due 5 May is on both days.
    if (const auto date = dateKeyOf(record); date && *date == day) return true;
    const auto due = dueDayOf(record);
    return due && *due == day;
}

bool hasDay(const Json& record) { return dateKeyOf(record) || dueDayOf(record); }

bool showsOn(const Json& record, QDate day) { return isOnDay(record, day) || !hasDay(record); }

QueuedTodoChanges QueuedTodoChanges::of(const std::vector<SyncAction>& actions) {
    QueuedTodoChanges out;
    const QString prefix = kCollection + QLatin1Char('/');
    for (const SyncAction& a : actions) {
        const QString path = a.endpoint.section(QLatin1Char('?'), 0, 0);
        if (path == kCollection) {
            if (a.method == QLatin1String("POST") && a.localId && !a.localId->isEmpty()) out.creates.insert(*a.localId);
            continue;
        }
        if (!path.startsWith(prefix)) continue;
        const QString rest = path.mid(prefix.size());
        if (rest.isEmpty() || rest.contains(QLatin1Char('/'))) continue;
        // Ids are compared in plain form later, so "a%20b" has to become "a b" here.
        const QString id = QUrl::fromPercentEncoding(rest.toUtf8());
        if (a.method == QLatin1String("DELETE")) {
            out.deleted.insert(id);
        } else if (a.method == QLatin1String("PATCH") || a.method == QLatin1String("PUT")) {
            // An action without a payload still adds a null body. That marks the id as edited,
            // which keeps its stored record, while withEdits skips the body.
            out.edits[id].append(a.payload.value_or(Json()));
        }
    }
    return out;
}

FetchedDay mergeFetchedDay(const Json& stored, const Json& fetched, QDate day, const QueuedTodoChanges& queued,
                           const QSet<QString>& keep) {
    FetchedDay out;
    // Decided on the raw answer: if every fetched object is then left out, say by queued
    // deletions, the day is still replaced.
    const bool replaces = fetched.is_array() && !fetched.empty();

    // The server's to-dos of the day, with the student's queued changes.
    Json serverDay = Json::array();
    QSet<QString> listed;
    if (fetched.is_array()) {
        for (const Json& object : fetched) {
            if (!object.is_object()) continue;
            const TodoModel todo = TodoModel::fromJson(object);
            if (queued.deleted.contains(todo.id) || listed.contains(todo.id)) continue;
            // Skipped before its id is listed, so the stored record under the local id survives
            // the second pass and the to-do does not appear twice.
            const auto requestId = dashread::text(object, {"clientRequestId"});
            if (requestId && queued.creates.contains(*requestId)) continue;  // the local one stands for it
            // An object the server lists for its due date keeps its own date; the fetched day only
            // fills in when it has none.
            const std::optional<QDate> itsDay = dateKeyOf(object).value_or(day);
            Json element = storedForm(todo, itsDay);
            if (const auto edits = queued.edits.constFind(todo.id); edits != queued.edits.constEnd()) {
                element = storedForm(TodoModel::fromJson(withEdits(element, *edits)), itsDay);
            }
            listed.insert(todo.id);
            serverDay.push_back(std::move(element));
        }
    }

    // The stored to-dos: those of other days stay; of this day, those the
    // student still has queued work on stay, the rest give way to the server's.
    Json creates = Json::array();
    Json kept = Json::array();  // this day's, kept beside the server's
    Json others = Json::array();
    if (stored.is_array()) {
        for (const Json& record : stored) {
            if (!record.is_object()) continue;
            const QString id = json::idOf(record);
            // Listed ids are dropped before the day is checked, so a to-do that was stored under
            // another day and is now fetched for this one is not stored twice.
            if (queued.deleted.contains(id) || listed.contains(id)) continue;
            if (!isOnDay(record, day)) {
                others.push_back(record);
            } else if (queued.creates.contains(id)) {
                creates.push_back(record);
            } else if (queued.edits.contains(id) || keep.contains(id)) {
                kept.push_back(record);
            }
        }
    }

    for (const Json& part : {creates, serverDay, kept}) {
        for (const Json& record : part) out.day.push_back(record);
    }
    if (!replaces) {
        // Nothing from the server: the store stays as it was.
        out.store = stored.is_array() ? stored : Json::array();
        return out;
    }
    out.store = out.day;
    for (const Json& record : others) out.store.push_back(record);
    return out;
}

}  // namespace todostore
