#include "timer/domain/session_replay.h"

#include "base/clock.h"
#include "base/json.h"
#include "core/api_client.h"
#include "core/sync_service.h"

namespace timer {

namespace {

std::optional<QString> textOf(const Json& object, std::string_view key) {
    const Json* v = json::member(object, key);
    if (!v) return std::nullopt;
    return json::toText(*v);
}

}  // namespace

QCoro::Task<void> replayQueuedSession(SyncAction action) {
    const Json p = action.payload.value_or(Json::object());
    const QString type = textOf(p, "type").value_or(QStringLiteral("POMODORO")).toUpper();
    std::optional<QString> clientRequestId = textOf(p, "clientRequestId");
    if (!clientRequestId && action.localId) clientRequestId = action.localId;
    // Seconds; a number outside a qint64 reads as no length (no completion is sent).
    const qint64 duration = json::optInteger(p, {"duration"}).value_or(0);
    const QString mood = textOf(p, "mood").value_or(QString());
    const QString notes = textOf(p, "notes").value_or(QString());

    Json body = Json::object();
    body["subject"] = textOf(p, "subject").value_or(QStringLiteral("General Study")).toStdString();
    body["type"] = type.toStdString();
    body["startedAt"] =
        textOf(p, "startedAt").value_or(Clock::current().now().toUTC().toString(Qt::ISODateWithMs)).toStdString();
    // The server recognises a session it already created by this id.
    if (clientRequestId) body["clientRequestId"] = clientRequestId->toStdString();

    auto& api = ApiClient::instance();
    const Json reply = co_await api.post(QStringLiteral("/study-sessions"), body);
    QString id;
    if (reply.is_object()) {
        const Json session = json::unwrapObject(reply, {"data", "session"});
        if (const Json* v = json::firstOf(session, {"id", "_id"})) id = json::toText(*v);
    }
    // A session made on this device takes the server's id in its stores
    // before the completion: deleting it from now on reaches the server.
    if (action.localId) SyncService::instance().adoptServerId(*action.localId, id);
    if (id.isEmpty() || duration <= 0) co_return;

    Json completion = Json::object();
    completion["duration"] = duration;
    if (!notes.isEmpty()) completion["notes"] = notes.toStdString();
    if (!mood.isEmpty()) completion["mood"] = mood.toStdString();
    if (type == QLatin1String("POMODORO")) completion["pomodoroCount"] = 1;
    const QString path = QStringLiteral("/study-sessions/") + ApiClient::segment(id) + QStringLiteral("/complete");

    std::exception_ptr failure;
    try {
        co_await api.patch(path, completion);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    // Only the completion is left: sending the creation again would make a
    // second session on the server.
    PartlySent partly;
    partly.remaining = action;
    partly.remaining.endpoint = path;
    partly.remaining.method = QStringLiteral("PATCH");
    partly.remaining.payload = completion;
    partly.remaining.localId.reset();
    partly.cause = failure;
    throw partly;
}

}  // namespace timer
