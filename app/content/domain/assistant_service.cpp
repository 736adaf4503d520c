/*
 * Checks the question, limits the history, posts both and turns the answer or the refusal into
 * what the chat can show. send() is a coroutine, so its exceptions, even the one for a blank
 * question, reach the caller when the task is awaited.
 */
#include "content/domain/assistant_service.h"

#include "base/log.h"
#include "core/api_client.h"

QString AssistantService::messageForStatus(const ApiException& exception) {
    switch (exception.statusCode) {
    case 401: return QStringLiteral("Your session expired. Please sign in again.");
    case 429: return QStringLiteral("You're sending messages too quickly. Please wait a minute and try again.");
    case 503: return QStringLiteral("The AI Study Coach is temporarily unavailable. Please try again later.");
    default: break;
    }
    // The statuses above have fixed sentences that win over the server's own message; for others
    // that message is shown when there is one.
    if (!exception.message.isEmpty()) return exception.message;
    return QStringLiteral("Could not reach the AI Study Coach. Please try again.");
}

QCoro::Task<AssistantReply> AssistantService::send(QList<AssistantTurn> history, QString text) {
    const QString question = text.trimmed();
    if (question.isEmpty()) throw AssistantException(QStringLiteral("Please type a question first."));
    // Measured after trimming. The sentence below spells out the 250, so it must change together
    // with kMaxQuestionUnits.
    if (question.size() > kMaxQuestionUnits)
        throw AssistantException(QStringLiteral("Please shorten your question to 250 characters or less."));
    // Drops from the front: 25 turns give mid(5), which leaves the newest 20.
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
    co_return AssistantReply::fromJson(reply);
}
