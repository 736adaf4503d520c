#pragma once
// The study coach on the network: one question of the student with the recent
// conversation to POST /assistant/chat, and the coach's answer with its
// action lines. Nothing is cached and nothing is queued: a question that
// cannot be answered now fails with a sentence ready for the chat.
//
// Lengths are UTF-16 code units (QString::size()).

#include "base/json.h"
#include "base/singleton.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>
#include <stdexcept>

class ApiException;

// One turn of the conversation as the server gets it: "user" for the
// student's, "model" for every other.
struct AssistantTurn {
    QString role;
    QString text;
    // {"role", "text"}, the text cut to its first kMaxTurnUnits units (never
    // inside a surrogate pair).
    Json toJson() const;
};

struct AssistantReply {
    QString reply;         // trimmed, never empty
    QStringList actions;   // in the server's order, none empty
};

// A question that failed: the sentence for the student.
struct AssistantException : std::runtime_error {
    explicit AssistantException(const QString& message)
        : std::runtime_error(message.toStdString()), message(message) {}
    QString message;
};

class AssistantService : public QObject, public Singleton<AssistantService> {
    Q_OBJECT
    friend class Singleton<AssistantService>;

public:
    static constexpr int kMaxQuestionUnits = 250;
    static constexpr int kMaxTurns = 20;
    static constexpr int kMaxTurnUnits = 4000;

    // The coach's answer to `text` after `history` (oldest first, without
    // the question; the newest kMaxTurns are sent). Throws
    // AssistantException, or the client's transport failure unchanged.
    QCoro::Task<AssistantReply> send(QList<AssistantTurn> history, QString text);

    // What the student reads for a refusal of the server.
    static QString messageForStatus(const ApiException& exception);
    // The reply of a 2xx answer; throws AssistantException when it holds no answer.
    static AssistantReply replyOf(const Json& body);

private:
    AssistantService() = default;
};

namespace content {
// `text` cut to at most `units` UTF-16 units, never keeping half of a
// surrogate pair at the cut.
QString cutToUnits(const QString& text, int units);
}  // namespace content
