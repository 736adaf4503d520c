#include "content/domain/assistant_service.h"

#include "base/log.h"
#include "core/api_client.h"

namespace content {

QString cutToUnits(const QString& text, int units) {
    if (text.size() <= units) return text;
    int end = units;
    if (end > 0 && text.at(end - 1).isHighSurrogate()) --end;
    return text.left(end);
}

}  // namespace content

Json AssistantTurn::toJson() const {
    return Json{{"role", json::ss(role)}, {"text", json::ss(content::cutToUnits(text, AssistantService::kMaxTurnUnits))}};
}

QString AssistantService::messageForStatus(const ApiException& exception) {
    switch (exception.statusCode) {
    case 401: return QStringLiteral("Your session expired. Please sign in again.");
    case 429: return QStringLiteral("You're sending messages too quickly. Please wait a minute and try again.");
    case 503: return QStringLiteral("The AI Study Coach is temporarily unavailable. Please try again later.");
    default: break;
    }
    if (!exception.message.isEmpty()) return exception.message;
    return QStringLiteral("Could not reach the AI Study Coach. Please try again.");
}

AssistantReply AssistantService::replyOf(const Json& body) {
    const Json* reply = json::member(body, "reply");
    const QString text = reply ? json::toText(*reply).trimmed() : QString();
    if (text.isEmpty()) throw AssistantException(QStringLiteral("The assistant returned an empty response."));
    AssistantReply out{text, {}};
    if (const Json* actions = json::member(body, "actions"); actions && actions->is_array()) {
        for (const Json& action : *actions) {
            if (action.is_null()) continue;
            const QString line = json::toText(action);
            if (!line.isEmpty()) out.actions << line;
        }
    }
    return out;
}

QCoro::Task<AssistantReply> AssistantService::send(QList<AssistantTurn> history, QString text) {
    const QString question = text.trimmed();
    if (question.isEmpty()) throw AssistantException(QStringLiteral("Please type a question first."));
    if (question.size() > kMaxQuestionUnits)
        throw AssistantException(QStringLiteral("Please shorten your question to 250 characters or less."));
    if (history.size() > kMaxTurns) history = history.mid(history.size() - kMaxTurns);
    Json turns = Json::array();
    for (const AssistantTurn& turn : history) turns.push_back(turn.toJson());
    Json body = Json::object();
    body["message"] = json::ss(question);
    body["history"] = std::move(turns);
    Json reply;
    try {
        reply = co_await ApiClient::instance().post(QStringLiteral("/assistant/chat"), body);
    } catch (const ApiException& e) {
        vlog::line(QStringLiteral("[Assistant error %1]: %2").arg(e.statusCode).arg(e.message));
        throw AssistantException(messageForStatus(e));
    }
    co_return replyOf(reply);
}
