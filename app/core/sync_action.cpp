/*
 * Turns a queued change into a JSON object and back. Reading is strict about the text fields: a
 * wrong type throws SyncActionFormatError instead of yielding a half-filled action. Both
 * directions spell out the same keys by hand, so a new field must be added to each or it is lost
 * in storage.
 */
#include "core/sync_action.h"
#include "base/iso_time.h"

namespace {

QString requiredText(const Json& object, const char* key) {
    const Json* v = json::member(object, key);
    if (!v) throw SyncActionFormatError(std::string("missing ") + key);
    if (!v->is_string()) throw SyncActionFormatError(std::string(key) + " is not text");
    return json::qs(v->get<std::string>());
}

std::optional<QString> optionalText(const Json& object, const char* key) {
    const Json* v = json::member(object, key);
    if (!v) return std::nullopt;
    // A wrong type is an error, not an absence: an ownerId of 7 throws rather than leaving the
    // action without an owner.
    if (!v->is_string()) throw SyncActionFormatError(std::string(key) + " is not text");
    return json::qs(v->get<std::string>());
}

// Only an unset value becomes null; a set but empty text stays "".
Json textOrNull(const std::optional<QString>& value) { return value ? Json(value->toStdString()) : Json(); }

}  // namespace

Json SyncAction::toJson() const {
    Json out = Json::object();
    out["id"] = id.toStdString();
    out["endpoint"] = endpoint.toStdString();
    out["method"] = method.toStdString();
    out["payload"] = payload ? *payload : Json();
    out["createdAt"] = isodate::toLocalText(createdAt).toStdString();
    out["localId"] = textOrNull(localId);
    out["attempts"] = attempts;
    out["lastError"] = textOrNull(lastError);
    out["ownerId"] = textOrNull(ownerId);
    return out;
}

SyncAction SyncAction::fromJson(const Json& object) {
    if (!object.is_object()) throw SyncActionFormatError("not an object");
    SyncAction a;
    a.id = requiredText(object, "id");
    a.endpoint = requiredText(object, "endpoint");
    a.method = requiredText(object, "method");
    const QString created = requiredText(object, "createdAt");
    // Text without an offset is read as local time. A failed parse gives an invalid QDateTime
    // rather than an exception, hence the check that follows.
    a.createdAt = QDateTime::fromString(created, Qt::ISODateWithMs);
    if (!a.createdAt.isValid()) throw SyncActionFormatError("createdAt is no date-time");
    // Features queue JSON objects; any other value is kept as it was queued.
    if (const Json* p = json::member(object, "payload")) a.payload = *p;
    a.localId = optionalText(object, "localId");
    if (const Json* n = json::member(object, "attempts")) {
        // Text such as "2" is rejected, while a missing key leaves the default of 0.
        if (!n->is_number()) throw SyncActionFormatError("attempts is not a number");
        // A count outside an int's range reads as none made yet.
        a.attempts = json::fitInt(json::asInteger(*n)).value_or(0);
    }
    a.lastError = optionalText(object, "lastError");
    a.ownerId = optionalText(object, "ownerId");
    return a;
}
