#pragma once
// What the study coach's service sends and reads: the turns of the
// conversation, the coach's answer with its action lines, and the failure
// of a question. Lengths are UTF-16 code units (QString::size()).

#include "base/json.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

// One turn of the conversation as the server gets it: "user" for the
// student's, "model" for every other.
struct AssistantTurn {
    static constexpr int kMaxUnits = 4000;
    QString role;
    QString text;
    // {"role", "text"}, the text cut to its first kMaxUnits units (never
    // inside a surrogate pair).
    Json toJson() const;
};

struct AssistantReply {
    QString reply;         // trimmed, never empty
    QStringList actions;   // in the server's order, none empty

    // The answer of a 2xx reply's body: its "reply" as text, and the
    // non-empty texts of an "actions" list. Throws AssistantException when
    // there is no answer.
    static AssistantReply fromJson(const Json& body);
};

// A question that failed: the sentence for the student.
struct AssistantException : std::runtime_error {
    explicit AssistantException(const QString& message)
        : std::runtime_error(message.toStdString()), message(message) {}
    QString message;
};

namespace content {
// `text` cut to at most `units` UTF-16 units, never keeping half of a
// surrogate pair at the cut.
QString cutToUnits(const QString& text, int units);
}  // namespace content
