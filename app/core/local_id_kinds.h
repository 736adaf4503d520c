#pragma once
// The kinds of records a student can create while the server is out of
// reach. Such a record carries a local id (its kind's prefix and a unique
// rest: "td_1772668800000_1", "s_1767600000000") until its create has gone
// through; each kind is registered once, at start-up, by its feature.
//
// The outbox treats every registered kind alike (see SyncService):
//  - a queued change that addresses a local id, in its path ("/todos/td_1",
//    "/mocks/mock_1/finalize") or in one of the kind's payload fields
//    ("mockTestId"), waits until the record's create has gone through;
//  - the create carries the local id as clientRequestId, so the server knows
//    a create that reaches it twice;
//  - the server's id then replaces the local one in the kind's stores, in the
//    paths and payload fields of the queued changes, and is announced with
//    SyncService::localIdReplaced;
//  - a record deleted while it exists only on this device takes its create
//    and every change queued for it out of the outbox
//    (SyncService::removeQueuedByLocalId).

#include "base/json.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

struct LocalIdKind {
    // How localIdReplaced names the kind ("todo", "study-session").
    QString name;
    // What every local id of the kind starts with ("td_").
    QString prefix;
    // The collection: a POST here creates a record, "<collection>/<id>"
    // addresses one ("/todos"). A segment "*" stands for any one path
    // segment: "/timetables/*/slots" is the slots of every timetable.
    QString createEndpoint;
    // Store keys holding the kind's records as a JSON list of objects with an
    // "id", and prefixes of such keys ("vlr_cached_habits_" + a month).
    QStringList listKeys;
    QStringList listKeyPrefixes;
    // Prefixes of keys that hold one record's data under its id
    // ("vlr_store_mock_analysis_" + id).
    QStringList recordKeyPrefixes;
    // Payload members of other changes that name a record of the kind.
    std::vector<std::string> payloadFields;
    // Members of a create reply that may hold the record, tried in order
    // before the reply itself ({"data", "todo"}).
    std::vector<std::string> replyMembers{"data"};
};

namespace localid {

// Adds a kind; a kind registered again under the same prefix replaces the
// earlier one. A kind without prefix or collection is ignored.
void registerKind(LocalIdKind kind);
const std::vector<LocalIdKind>& kinds();

// The kind a local id belongs to (the longest matching prefix), or null.
const LocalIdKind* kindOfId(const QString& id);
// The kind whose create a queued action is: a POST to its collection under a
// local id of the kind. Null for anything else.
const LocalIdKind* kindOfCreate(const QString& method, const QString& endpoint,
                                const std::optional<QString>& localId);

// A record a queued change depends on, by its local id.
struct Reference {
    const LocalIdKind* kind = nullptr;
    QString id;
};
// The local ids a change addresses: the one in its path below a collection
// ("/todos/td_1/…" gives td_1), then those in its kinds' payload fields.
std::vector<Reference> referencesOf(const QString& endpoint, const std::optional<Json>& payload);

// Whether `endpoint` addresses the record `id` of `kind` (its path or a path
// below it).
bool addresses(const QString& endpoint, const LocalIdKind& kind, const QString& id);

// `endpoint` with every path that addresses `localId` of `kind` (its path or
// one below it) addressing `serverId` instead (put in as a path segment).
QString readdressed(const QString& endpoint, const LocalIdKind& kind, const QString& localId,
                    const QString& serverId);

// `text` with every `needle` that ends at a path boundary ("/", "?" or the
// end) replaced, so that "/mocks/mock_1" does not match in "/mocks/mock_12".
QString replacePathPart(const QString& text, const QString& needle, const QString& replacement);

// The server's id in a create reply: under the first of the kind's reply
// members holding an object, else the reply's own "id" or "_id".
QString serverIdOf(const LocalIdKind& kind, const Json& reply);

// The create's body with the local id as clientRequestId (kept when the body
// has one already; a body that is no object is left as it is).
std::optional<Json> withClientRequestId(const std::optional<Json>& payload, const QString& localId);

}  // namespace localid
