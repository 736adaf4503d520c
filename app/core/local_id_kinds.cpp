#include "core/local_id_kinds.h"

namespace localid {

namespace {

std::vector<LocalIdKind>& registry() {
    static std::vector<LocalIdKind> kinds;
    return kinds;
}

bool isBoundary(const QString& text, qsizetype at) {
    return at == text.size() || text.at(at) == QLatin1Char('/') || text.at(at) == QLatin1Char('?');
}

QString collectionPath(const LocalIdKind& kind) { return kind.createEndpoint + QLatin1Char('/'); }

}  // namespace

void registerKind(LocalIdKind kind) {
    if (kind.prefix.isEmpty() || kind.createEndpoint.isEmpty()) return;
    auto& kinds = registry();
    for (auto& existing : kinds) {
        if (existing.prefix == kind.prefix) {
            existing = std::move(kind);
            return;
        }
    }
    kinds.push_back(std::move(kind));
}

const std::vector<LocalIdKind>& kinds() { return registry(); }

const LocalIdKind* kindOfId(const QString& id) {
    const LocalIdKind* best = nullptr;
    for (const auto& kind : registry()) {
        if (id.startsWith(kind.prefix) && (!best || kind.prefix.size() > best->prefix.size())) best = &kind;
    }
    return best;
}

const LocalIdKind* kindOfCreate(const QString& method, const QString& endpoint,
                                const std::optional<QString>& localId) {
    if (!localId || method.compare(QLatin1String("POST"), Qt::CaseInsensitive) != 0) return nullptr;
    for (const auto& kind : registry()) {
        if (endpoint == kind.createEndpoint && localId->startsWith(kind.prefix)) return &kind;
    }
    return nullptr;
}

std::vector<Reference> referencesOf(const QString& endpoint, const std::optional<Json>& payload) {
    std::vector<Reference> out;
    for (const auto& kind : registry()) {
        const QString needle = collectionPath(kind) + kind.prefix;
        const qsizetype at = endpoint.indexOf(needle);
        if (at < 0) continue;
        const qsizetype start = at + collectionPath(kind).size();
        qsizetype end = start;
        while (!isBoundary(endpoint, end)) ++end;
        out.push_back({&kind, endpoint.mid(start, end - start)});
        break;
    }
    if (!payload || !payload->is_object()) return out;
    for (const auto& kind : registry()) {
        for (const auto& field : kind.payloadFields) {
            const Json* value = json::member(*payload, field);
            if (!value || !value->is_string()) continue;
            const QString id = json::toText(*value);
            if (id.startsWith(kind.prefix)) out.push_back({&kind, id});
        }
    }
    return out;
}

bool addresses(const QString& endpoint, const LocalIdKind& kind, const QString& id) {
    const QString needle = collectionPath(kind) + id;
    for (qsizetype at = endpoint.indexOf(needle); at >= 0; at = endpoint.indexOf(needle, at + 1)) {
        if (isBoundary(endpoint, at + needle.size())) return true;
    }
    return false;
}

QString replacePathPart(const QString& text, const QString& needle, const QString& replacement) {
    if (needle.isEmpty()) return text;
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(needle, from);
        if (at < 0) break;
        const qsizetype end = at + needle.size();
        out += text.mid(from, at - from);
        out += isBoundary(text, end) ? replacement : needle;
        from = end;
    }
    out += text.mid(from);
    return out;
}

QString serverIdOf(const LocalIdKind& kind, const Json& reply) {
    if (!reply.is_object()) return {};
    const Json* record = &reply;
    for (const auto& member : kind.replyMembers) {
        const Json* v = json::member(reply, member);
        if (v && v->is_object()) {
            record = v;
            break;
        }
    }
    const Json* id = json::firstOf(*record, {"id", "_id"});
    return id ? json::toText(*id) : QString();
}

std::optional<Json> withClientRequestId(const std::optional<Json>& payload, const QString& localId) {
    if (localId.isEmpty()) return payload;
    Json body = payload && !payload->is_null() ? *payload : Json::object();
    if (!body.is_object()) return payload;
    if (!json::member(body, "clientRequestId")) body["clientRequestId"] = json::ss(localId);
    return body;
}

}  // namespace localid
