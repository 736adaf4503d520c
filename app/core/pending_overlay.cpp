/*
 * Turns queued calls into changes of a fetched JSON array. The builder methods all end in add(),
 * which stores a rule with its pattern already split, and apply() passes every action through
 * match() to learn which rule it falls under and which record it names. The rule's kind then
 * decides how the array changes. Each action works on the result of the ones before it, so an edit
 * queued after a create can reach the record just inserted. The first matching rule wins, which
 * makes the order of the builder calls significant when patterns overlap.
 */
#include "core/pending_overlay.h"

#include "base/log.h"
#include "core/sync_service.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

const QString kIdSegment = QStringLiteral("{id}");

QStringList pathSegments(const QString& path) {
    const QString bare = path.section(QLatin1Char('?'), 0, 0);
    return bare.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The members of an object body over the record's.
void mergeBody(Json& record, const Json& payload) {
    // A call without a body arrives as null and leaves the record untouched.
    if (!payload.is_object()) return;
    // The merge is shallow: a nested object is replaced whole, and a null is stored rather than
    // removing the member. {"a":1,"b":2} with {"b":null} becomes {"a":1,"b":null}.
    for (auto it = payload.begin(); it != payload.end(); ++it) record[it.key()] = it.value();
}

// The query item of a pattern whose value is "{id}" ("date" in "/journal?date={id}").
QString idQueryItemOf(const QString& pattern) {
    // An empty result means that no query item names the record; match() then ignores the query
    // altogether.
    const qsizetype at = pattern.indexOf(QLatin1Char('?'));
    if (at < 0) return {};
    for (const auto& item : QUrlQuery(pattern.mid(at + 1)).queryItems()) {
        if (item.second == kIdSegment) return item.first;
    }
    return {};
}

}  // namespace

PendingOverlay& PendingOverlay::add(Kind kind, const QString& method, const QString& pattern, Edit edit,
                                    Create create, Upsert upsert, Placement placement) {
    // The method is stored in upper case and match() does the same to the action's, so "patch" and
    // "PATCH" are equal. The pattern is parsed once here, not for every action.
    m_rules.push_back({kind, method.toUpper(), pathSegments(pattern), idQueryItemOf(pattern), std::move(edit),
                       std::move(create), std::move(upsert), placement});
    return *this;
}

PendingOverlay& PendingOverlay::keyedBy(Key key) {
    m_key = std::move(key);
    return *this;
}

QString PendingOverlay::keyOf(const Json& record) const { return m_key ? m_key(record) : json::idOf(record); }

PendingOverlay& PendingOverlay::upserts(const QString& method, const QString& pattern, Upsert upsert) {
    if (!upsert) {
        // Starts from a copy of the existing record, so members the body lacks survive. With no
        // existing record the argument is null and the result holds the body's members alone.
        upsert = [](const Json& existing, const Json& payload) -> std::optional<Json> {
            if (!payload.is_object()) return std::nullopt;
            Json record = existing.is_object() ? existing : Json::object();
            mergeBody(record, payload);
            return record;
        };
    }
    return add(Kind::Upsert, method, pattern, {}, {}, std::move(upsert));
}

PendingOverlay& PendingOverlay::edits(const QString& method, const QString& pattern, Edit edit) {
    // Calling an empty std::function throws, so a missing edit is replaced by the plain merge
    // before the rule is stored.
    return add(Kind::Edit, method, pattern, edit ? std::move(edit) : Edit(mergeBody), {});
}

PendingOverlay& PendingOverlay::editsAll(const QString& method, const QString& pattern, Edit edit) {
    return add(Kind::EditAll, method, pattern, std::move(edit), {});
}

PendingOverlay& PendingOverlay::deletes(const QString& method, const QString& pattern) {
    return add(Kind::Delete, method, pattern, {}, {});
}

PendingOverlay& PendingOverlay::creates(const QString& method, const QString& pattern, Create create,
                                        Placement placement) {
    if (!create) {
        create = [](const Json& payload, const QString& localId) -> std::optional<Json> {
            if (!payload.is_object()) return std::nullopt;
            Json record = payload;
            // Written after the body is copied, so the local id replaces any id the body carries.
            // Later queued calls that name the local id can then find this record.
            record["id"] = localId.toStdString();
            return record;
        };
    }
    return add(Kind::Create, method, pattern, {}, std::move(create), {}, placement);
}

std::optional<PendingOverlay::Match> PendingOverlay::match(const SyncAction& action) const {
    const QString method = action.method.toUpper();
    const QStringList segments = pathSegments(action.endpoint);
    for (const Rule& rule : m_rules) {
        if (rule.method != method || rule.segments.size() != segments.size()) continue;
        Match found{&rule, {}};
        bool same = true;
        for (qsizetype i = 0; i < segments.size() && same; ++i) {
            if (rule.segments.at(i) == kIdSegment) {
                // Decoding comes after the split, so an encoded slash stays inside its segment:
                // "a%2Fb" is one segment and names the record "a/b".
                found.id = QUrl::fromPercentEncoding(segments.at(i).toUtf8());
            } else {
                same = rule.segments.at(i) == segments.at(i);
            }
        }
        if (!same) continue;
        // For "/journal?date={id}" the path alone is not enough: an endpoint without a "date" item
        // moves on to the next rule, and one with "date=2024-05-01" names the record "2024-05-01".
        if (!rule.idQueryItem.isEmpty()) {
            const qsizetype at = action.endpoint.indexOf(QLatin1Char('?'));
            const QUrlQuery query(at < 0 ? QString() : action.endpoint.mid(at + 1));
            if (!query.hasQueryItem(rule.idQueryItem)) continue;
            found.id = query.queryItemValue(rule.idQueryItem, QUrl::FullyDecoded);
        }
        return found;
    }
    return std::nullopt;
}

std::vector<SyncAction> PendingOverlay::matching(const std::vector<SyncAction>& actions) const {
    std::vector<SyncAction> out;
    for (const auto& a : actions) {
        if (match(a)) out.push_back(a);
    }
    return out;
}

// Narrowed to this overlay's rules, so callers see only the queued calls that concern their list.
std::vector<SyncAction> PendingOverlay::pending() const { return matching(SyncService::queuedForSession()); }

Json PendingOverlay::apply(Json records, const std::vector<SyncAction>& actions) const {
    if (!records.is_array()) return records;
    for (const SyncAction& action : actions) {
        const auto found = match(action);
        if (!found) continue;
        const Rule& rule = *found->rule;
        const Json payload = action.payload.value_or(Json());
        // The try block covers one action, so a change that throws does not keep the later ones
        // from being applied.
        try {
            switch (rule.kind) {
            case Kind::Edit:
                // The loop does not stop at the first hit, so duplicates of a record are all
                // edited.
                for (auto& record : records) {
                    if (record.is_object() && keyOf(record) == found->id) rule.edit(record, payload);
                }
                break;
            case Kind::EditAll:
                for (auto& record : records) {
                    if (record.is_object()) rule.edit(record, payload);
                }
                break;
            case Kind::Delete: {
                // The survivors are moved into a new array, which avoids erasing while iterating.
                // Entries that are not objects have no key and are kept.
                Json rest = Json::array();
                for (auto& record : records) {
                    if (!record.is_object() || keyOf(record) != found->id) rest.push_back(std::move(record));
                }
                records = std::move(rest);
                break;
            }
            case Kind::Create: {
                const QString localId = action.localId.value_or(QString());
                // Without a local id the new record could be neither named nor recognised in a
                // later fetch, so nothing is added.
                if (localId.isEmpty()) break;
                bool known = false;
                for (const auto& record : records) {
                    // This test uses json::idOf even when keyedBy set another key, because local
                    // ids are compared with ids.
                    const Json* requestId = json::member(record, "clientRequestId");
                    known = known || json::idOf(record) == localId ||
                            (requestId && requestId->is_string() && json::toText(*requestId) == localId);
                }
                if (known) break;
                if (auto record = rule.create(payload, localId)) {
                    if (rule.placement == Placement::Last) records.push_back(std::move(*record));
                    else records.insert(records.begin(), std::move(*record));
                }
                break;
            }
            case Kind::Upsert: {
                // The record is named by the body, not by the endpoint; a body without a key
                // changes nothing.
                const QString key = keyOf(payload);
                if (key.isEmpty()) break;
                Json* existing = nullptr;
                for (auto& record : records) {
                    if (record.is_object() && keyOf(record) == key) {
                        existing = &record;
                        break;
                    }
                }
                auto made = rule.upsert(existing ? *existing : Json(), payload);
                if (!made) break;
                // The pointer into the array is still valid here, since an insertion happens only
                // when no record was found.
                if (existing) *existing = std::move(*made);
                else records.insert(records.begin(), std::move(*made));
                break;
            }
            }
        } catch (const std::exception& e) {
            // A queued body of an unexpected kind: that change is not shown.
            vlog::debug(QStringLiteral("Pending change not shown"), e);
        }
    }
    return records;
}

Json PendingOverlay::apply(Json records) const { return apply(std::move(records), pending()); }
