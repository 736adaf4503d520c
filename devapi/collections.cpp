// Generic JSON collections of the student's own records. A feature that needs
// plain create/list/get/patch/delete adds its collection in one line below,
// with the key of the server pull that lists it when the pull carries it; a
// feature with its own rules adds routes of its own before this fallback (and
// registers its part of the pull with pulled()).
#include "security.h"
#include "server.h"

namespace {

using M = QHttpServerRequest::Method;

// Keys the server owns: a client cannot set them.
const char* const kServerKeys[] = {"id", "_id", "userId", "ownerId", "createdAt", "updatedAt"};

// Drops the server's keys in silence instead of refusing the request: {"id": "x", "title": "Read"}
// becomes {"title": "Read"}. Only top-level names are compared, and exactly. Create and patch both
// pass their body through here.
Json clientFields(const Json& body) {
    Json out = Json::object();
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (std::find_if(std::begin(kServerKeys), std::end(kServerKeys),
                         [&](const char* k) { return it.key() == k; }) != std::end(kServerKeys))
            continue;
        out[it.key()] = it.value();
    }
    return out;
}

}  // namespace

// The owner is part of the lookup, so another student's record looks just like a missing one. Null
// stands for both, and for stored text that does not parse to a JSON object; callers test
// is_null().
Json DevApiServer::record(const QString& collection, const QString& id, const QString& owner) const {
    auto row = const_cast<Database&>(m_db).query(
        "SELECT data FROM records WHERE collection = ?1 AND id = ?2 AND owner = ?3", collection, id, owner);
    if (!row.next()) return nullptr;
    Json data = Json::parse(row.text(0).toStdString(), nullptr, false);
    return data.is_object() ? data : Json();
}

// Newest first; rowid settles the order of records created in the same millisecond. A row whose
// data is not a JSON object is left out rather than failing the whole list.
std::vector<Json> DevApiServer::records(const QString& collection, const QString& owner) const {
    auto rows = const_cast<Database&>(m_db).query(
        "SELECT data FROM records WHERE collection = ?1 AND owner = ?2 ORDER BY created_at DESC, rowid DESC",
        collection, owner);
    std::vector<Json> out;
    while (rows.next()) {
        Json data = Json::parse(rows.text(0).toStdString(), nullptr, false);
        if (data.is_object()) out.push_back(std::move(data));
    }
    return out;
}

// One clock reading gives both the ISO texts in the JSON and the millisecond columns, so they
// agree. `data` must not carry an id: the loop would copy it over the generated one, and the JSON
// would then disagree with the row's key.
Json DevApiServer::insertRecord(const QString& collection, const QString& owner, Json data) {
    const QString id = security::newId();
    const qint64 now = api::nowMs();
    Json rec = Json{{"id", id.toStdString()}};
    for (auto it = data.begin(); it != data.end(); ++it) rec[it.key()] = it.value();
    rec["createdAt"] = api::isoUtc(now).toStdString();
    rec["updatedAt"] = rec["createdAt"];
    m_db.run("INSERT INTO records (collection, id, owner, data, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?5)",
             collection, id, owner, QString::fromStdString(rec.dump()), now);
    return rec;
}

// Replaces the stored JSON as a whole, so `data` must be the full record, not just the changes.
// When no row matches, nothing is written and nothing is thrown.
void DevApiServer::updateRecord(const QString& collection, const QString& id, const QString& owner, const Json& data) {
    Json rec = data;
    const qint64 now = api::nowMs();
    rec["updatedAt"] = api::isoUtc(now).toStdString();
    m_db.run("UPDATE records SET data = ?1, updated_at = ?2 WHERE collection = ?3 AND id = ?4 AND owner = ?5",
             QString::fromStdString(rec.dump()), now, collection, id, owner);
}

void DevApiServer::addCollection(const QString& name, const char* pullKey) {
    const QString base = QLatin1Char('/') + name;
    const QString one = base + QStringLiteral("/:id");
    if (pullKey) {
        pulled(pullKey, [this, name](const QString& userId) {
            Json out = Json::array();
            for (Json& rec : records(name, userId)) out.push_back(std::move(rec));
            return out;
        });
    }

    route(M::Get, base, Access::Student, [this, name](Request& r) {
        Json out = Json::array();
        for (Json& rec : records(name, r.userId)) out.push_back(std::move(rec));
        return Reply{200, out};
    });
    route(M::Post, base, Access::Student,
          [this, name](Request& r) { return Reply{201, insertRecord(name, r.userId, clientFields(r.object()))}; });
    route(M::Get, one, Access::Student, [this, name](Request& r) {
        const Json rec = record(name, r.params.value(0), r.userId);
        if (rec.is_null()) api::notFound();
        return Reply{200, rec};
    });
    route(M::Patch, one, Access::Student, [this, name](Request& r) {
        const Json changes = clientFields(r.object());
        Json rec = record(name, r.params.value(0), r.userId);
        if (rec.is_null()) api::notFound();
        // A shallow merge: keys not sent keep their value, a nested object is replaced whole, and
        // a null is stored as null rather than removing the key.
        for (auto it = changes.begin(); it != changes.end(); ++it) rec[it.key()] = it.value();
        updateRecord(name, r.params.value(0), r.userId, rec);
        // Read again because updateRecord() stamps updatedAt in its own copy; `rec` still has the
        // old time.
        return Reply{200, record(name, r.params.value(0), r.userId)};
    });
    route(M::Delete, one, Access::Student, [this, name](Request& r) {
        m_db.run("DELETE FROM records WHERE collection = ?1 AND id = ?2 AND owner = ?3", name, r.params.value(0),
                 r.userId);
        // Has to follow the DELETE directly, as changes() speaks for the last statement. Rows
        // touched by the delete trigger are not counted.
        if (m_db.changes() == 0) api::notFound();
        return Reply{200, {{"ok", true}}};
    });
}

void DevApiServer::addCollectionRoutes() {
    struct Collection {
        const char* name;
        const char* pullKey;  // the server pull's list of it; nullptr: not pulled
    };
    // Timetables, habits and study goals have routes of their own
    // (routes_planner.cpp).
    constexpr Collection kCollections[] = {
        {"todos", nullptr},
        {"mocks", "mocks"},
    };
    for (const Collection& c : kCollections) addCollection(QString::fromLatin1(c.name), c.pullKey);
}
