/*
 * Keeps the registered kinds and matches queued requests against them with patterns built from
 * each kind's collection. kindOfCreate() recognises a create and referencesOf() finds the local
 * ids a change names. After the create, serverIdOf() reads the new id from the reply and
 * readdressed() writes it into paths. Lookups return pointers into the registry, which a later
 * registration can move, so kinds must be registered before such pointers are kept.
 */
#include "core/local_id_kinds.h"

#include "core/api_client.h"

#include <QHash>
#include <QRegularExpression>

namespace localid {

namespace {

std::vector<LocalIdKind>& registry() {
    static std::vector<LocalIdKind> kinds;
    return kinds;
}

bool isBoundary(const QString& text, qsizetype at) {
    // The end test comes first because at() may not be called with the text's size.
    return at == text.size() || text.at(at) == QLatin1Char('/') || text.at(at) == QLatin1Char('?');
}

// What follows an id in a path: the path goes on, a query starts, or it ends.
const QString kIdEnd = QStringLiteral("(?=[/?]|$)");

// The kind's collection as a pattern: its segments as they are, "*" any one
// segment.
QString collectionPattern(const LocalIdKind& kind) {
    QStringList parts;
    for (const QString& segment : kind.createEndpoint.split(QLatin1Char('/'))) {
        parts << (segment == QLatin1String("*") ? QStringLiteral("[^/?]+") : QRegularExpression::escape(segment));
    }
    return parts.join(QLatin1Char('/'));
}

// Compiled once per pattern (the outbox asks the same few again and again).
const QRegularExpression& compiled(const QString& pattern) {
    // One cache per thread needs no lock. A returned reference holds only until the next insert,
    // which may move the entries, so use it before asking for another pattern.
    thread_local QHash<QString, QRegularExpression> cache;
    auto it = cache.constFind(pattern);
    if (it == cache.constEnd()) it = cache.insert(pattern, QRegularExpression(pattern));
    return *it;
}

// Matches the path of `id` of `kind` (its collection, "/", the id) where a
// path segment ends.
const QRegularExpression& addressOf(const LocalIdKind& kind, const QString& id) {
    // Group 1 captures the collection as it stands in the path, which readdressed() puts back.
    return compiled(QLatin1Char('(') + collectionPattern(kind) + QStringLiteral(")/") + QRegularExpression::escape(id) +
                    kIdEnd);
}

}  // namespace

void registerKind(LocalIdKind kind) {
    // An empty prefix would match every id in the lookups.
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
        if (!localId->startsWith(kind.prefix)) continue;
        // The plain comparison settles most collections; the anchored pattern is needed for "*",
        // as in "/timetables/7/slots".
        if (endpoint == kind.createEndpoint ||
            compiled(QLatin1Char('^') + collectionPattern(kind) + QLatin1Char('$')).match(endpoint).hasMatch()) {
            return &kind;
        }
    }
    return nullptr;
}

std::vector<Reference> referencesOf(const QString& endpoint, const std::optional<Json>& payload) {
    std::vector<Reference> out;
    for (const auto& kind : registry()) {
        const QRegularExpression& re = compiled(collectionPattern(kind) + QStringLiteral("/(") +
                                                QRegularExpression::escape(kind.prefix) + QStringLiteral("[^/?]*)") + kIdEnd);
        const QRegularExpressionMatch found = re.match(endpoint);
        if (!found.hasMatch()) continue;
        out.push_back({&kind, found.captured(1)});
        // The path gives at most one reference, from the first registered kind that matches.
        break;
    }
    if (!payload || !payload->is_object()) return out;
    for (const auto& kind : registry()) {
        for (const auto& field : kind.payloadFields) {
            const Json* value = json::member(*payload, field);
            if (!value || !value->is_string()) continue;
            const QString id = json::toText(*value);
            // A field's value counts only with the kind's prefix, so an id the server gave is no
            // dependency.
            if (id.startsWith(kind.prefix)) out.push_back({&kind, id});
        }
    }
    return out;
}

bool addresses(const QString& endpoint, const LocalIdKind& kind, const QString& id) {
    return !id.isEmpty() && addressOf(kind, id).match(endpoint).hasMatch();
}

QString readdressed(const QString& endpoint, const LocalIdKind& kind, const QString& localId, const QString& serverId) {
    if (localId.isEmpty()) return endpoint;
    QString out;
    qsizetype from = 0;
    auto matches = addressOf(kind, localId).globalMatch(endpoint);
    while (matches.hasNext()) {
        const QRegularExpressionMatch m = matches.next();
        out += endpoint.mid(from, m.capturedStart() - from);
        // Uses the captured collection, not createEndpoint, so a "*" segment keeps its real value.
        out += m.captured(1) + QLatin1Char('/') + ApiClient::segment(serverId);
        from = m.capturedEnd();
    }
    out += endpoint.mid(from);
    return out;
}

QString replacePathPart(const QString& text, const QString& needle, const QString& replacement) {
    // An empty needle would be found at the same place forever.
    if (needle.isEmpty()) return text;
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(needle, from);
        if (at < 0) break;
        const qsizetype end = at + needle.size();
        out += text.mid(from, at - from);
        // In "/mocks/mock_12" the needle "/mocks/mock_1" ends at 13, before "2", which is no
        // boundary, so it is copied unchanged.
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
            // The first member holding an object decides, even if it has no id; the result is then
            // empty.
            break;
        }
    }
    const Json* id = json::firstOf(*record, {"id", "_id"});
    return id ? json::toText(*id) : QString();
}

std::optional<Json> withClientRequestId(const std::optional<Json>& payload, const QString& localId) {
    if (localId.isEmpty()) return payload;
    // A missing or null payload becomes an empty object, so the create for td_1 still carries
    // {"clientRequestId":"td_1"}.
    Json body = payload && !payload->is_null() ? *payload : Json::object();
    if (!body.is_object()) return payload;
    if (!json::member(body, "clientRequestId")) body["clientRequestId"] = json::ss(localId);
    return body;
}

}  // namespace localid
