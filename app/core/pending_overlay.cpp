#include "core/pending_overlay.h"

#include "base/log.h"
#include "core/sync_service.h"

#include <QUrl>

namespace {

const QString kIdSegment = QStringLiteral("{id}");

QStringList pathSegments(const QString& path) {
    const QString bare = path.section(QLatin1Char('?'), 0, 0);
    return bare.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The members of an object body over the record's.
void mergeBody(Json& record, const Json& payload) {
    if (!payload.is_object()) return;
    for (auto it = payload.begin(); it != payload.end(); ++it) record[it.key()] = it.value();
}

}  // namespace

PendingOverlay& PendingOverlay::add(Kind kind, const QString& method, const QString& pattern, Edit edit,
                                    Create create, Placement placement) {
    m_rules.push_back({kind, method.toUpper(), pathSegments(pattern), std::move(edit), std::move(create), placement});
    return *this;
}

PendingOverlay& PendingOverlay::edits(const QString& method, const QString& pattern, Edit edit) {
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
            record["id"] = localId.toStdString();
            return record;
        };
    }
    return add(Kind::Create, method, pattern, {}, std::move(create), placement);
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
                found.id = QUrl::fromPercentEncoding(segments.at(i).toUtf8());
            } else {
                same = rule.segments.at(i) == segments.at(i);
            }
        }
        if (same) return found;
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

std::vector<SyncAction> PendingOverlay::pending() const { return matching(SyncService::queuedForSession()); }

Json PendingOverlay::apply(Json records, const std::vector<SyncAction>& actions) const {
    if (!records.is_array()) return records;
    for (const SyncAction& action : actions) {
        const auto found = match(action);
        if (!found) continue;
        const Rule& rule = *found->rule;
        const Json payload = action.payload.value_or(Json());
        try {
            switch (rule.kind) {
            case Kind::Edit:
                for (auto& record : records) {
                    if (record.is_object() && json::idOf(record) == found->id) rule.edit(record, payload);
                }
                break;
            case Kind::EditAll:
                for (auto& record : records) {
                    if (record.is_object()) rule.edit(record, payload);
                }
                break;
            case Kind::Delete: {
                Json rest = Json::array();
                for (auto& record : records) {
                    if (!record.is_object() || json::idOf(record) != found->id) rest.push_back(std::move(record));
                }
                records = std::move(rest);
                break;
            }
            case Kind::Create: {
                const QString localId = action.localId.value_or(QString());
                if (localId.isEmpty()) break;
                bool known = false;
                for (const auto& record : records) {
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
            }
        } catch (const std::exception& e) {
            // A queued body of an unexpected kind: that change is not shown.
            vlog::debug(QStringLiteral("Pending change not shown"), e);
        }
    }
    return records;
}

Json PendingOverlay::apply(Json records) const { return apply(std::move(records), pending()); }
