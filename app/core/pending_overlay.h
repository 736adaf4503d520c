#pragma once
// Queued changes laid over fetched lists.
//
// A list fetched from the server is the server's copy: it does not know the
// changes the signed-in student made on this device that still wait in the
// outbox (a read mark, an edit, a deletion, a record created offline). Shown
// as fetched, such a change would look undone until the outbox has sent it,
// and a cache written from the fetch would lose it. A feature describes once
// which queued calls change its list and how, and lays the student's queued
// changes over every list it fetches before it shows or caches it:
//
//   const PendingOverlay overlay = PendingOverlay()
//       .edits("PATCH", "/todos/{id}")                 // the body's members
//       .deletes("DELETE", "/todos/{id}")
//       .creates("POST", "/todos");                    // the body, under its local id
//   const Json shown = overlay.apply(fetchedTodos);
//
// Records are JSON objects identified by json::idOf, or by a key of the
// feature's (keyedBy: a journal entry by its day). An endpoint pattern is a
// path below the REST base, as SyncAction::endpoint holds it; "{id}" stands
// for one path segment naming the record (compared percent-decoded, the way
// ApiClient::segment encoded it), or for the value of one query item
// ("/journal?date={id}"). Rules match the method and the whole path (any
// other query is ignored). Changes apply in queue order; changes of other
// students are never applied.

#include "base/json.h"
#include "core/sync_action.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class PendingOverlay {
public:
    // What a queued call does to one record; `payload` is the queued body
    // (null when the call has none).
    using Edit = std::function<void(Json& record, const Json& payload)>;
    // The record a queued create adds, from its body and the local id the
    // feature gave it; nullopt adds nothing.
    using Create = std::function<std::optional<Json>(const Json& payload, const QString& localId)>;
    // What a queued create-or-replace makes of the record of the same key
    // (null when the list has none) and its body; nullopt changes nothing.
    using Upsert = std::function<std::optional<Json>(const Json& existing, const Json& payload)>;
    // How a record, or a body, names its record.
    using Key = std::function<QString(const Json& record)>;

    // Records (and upsert bodies) are identified by `key` instead of their id.
    PendingOverlay& keyedBy(Key key);

    // A queued call on `pattern` (with "{id}") changes the record it names.
    // Without `edit` the members of an object body replace the record's.
    PendingOverlay& edits(const QString& method, const QString& pattern, Edit edit = {});
    // A queued call on `pattern` (without "{id}") changes every record.
    PendingOverlay& editsAll(const QString& method, const QString& pattern, Edit edit);
    // A queued call on `pattern` (with "{id}") removes the record it names.
    PendingOverlay& deletes(const QString& method, const QString& pattern);
    // A queued call on `pattern` creates a record under the action's local
    // id; it is put first (or last) unless the list already holds it: a
    // record with that id, or the server's copy of a create that reached it
    // already (its clientRequestId is the local id). Without `create` the
    // record is the object body with the local id as `id`.
    enum class Placement { First, Last };
    PendingOverlay& creates(const QString& method, const QString& pattern, Create create = {},
                            Placement placement = Placement::First);
    // A queued call on `pattern` creates or replaces the record its body
    // names (by the key): in place, or first when the list has none. Without
    // `upsert` the body's members go over the existing record's.
    PendingOverlay& upserts(const QString& method, const QString& pattern, Upsert upsert = {});

    // `records` with `actions` laid over in their order. A value that is no
    // array comes back unchanged; an edit's failure (a body of an unexpected
    // kind) leaves that record as it was.
    Json apply(Json records, const std::vector<SyncAction>& actions) const;
    // The same with the signed-in student's queued changes.
    Json apply(Json records) const;

    // The actions a rule of this overlay matches, in their order.
    std::vector<SyncAction> matching(const std::vector<SyncAction>& actions) const;
    // The same among the signed-in student's queued changes.
    std::vector<SyncAction> pending() const;

private:
    enum class Kind { Edit, EditAll, Delete, Create, Upsert };
    struct Rule {
        Kind kind;
        QString method;
        QStringList segments;  // the pattern's path segments; "{id}" marks the record's
        QString idQueryItem;   // the query item naming the record ("date"), when it is there
        Edit edit;
        Create create;
        Upsert upsert;
        Placement placement = Placement::First;
    };
    struct Match {
        const Rule* rule = nullptr;
        QString id;  // the record the call names (decoded)
    };
    PendingOverlay& add(Kind kind, const QString& method, const QString& pattern, Edit edit, Create create,
                        Upsert upsert = {}, Placement placement = Placement::First);
    std::optional<Match> match(const SyncAction& action) const;
    QString keyOf(const Json& record) const;

    std::vector<Rule> m_rules;
    Key m_key;
};
