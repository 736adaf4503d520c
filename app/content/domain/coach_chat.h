#pragma once
// The study coach's conversation as data: the bubbles, the personas with
// their suggested prompts, the welcome message, the notices the chat adds
// itself, and what a question sends along (the history). The conversation
// lives in the chat page alone; nothing here is stored.

#include "base/color_role.h"
#include "content/domain/assistant_records.h"

#include <QList>
#include <QString>
#include <QStringList>

struct ChatMessage {
    QString text;
    bool isUser = false;  // the student's question; false for the coach's side
    bool operator==(const ChatMessage&) const = default;
};

struct CoachPersona {
    QString id;
    QString title;
    QString sub;
    ColorRole color;
};

namespace coach {

// The four personas, in their order; the first is selected at the start.
const QList<CoachPersona>& personas();
const CoachPersona& persona(const QString& id);
// The three suggested prompts of a persona (none for an unknown id).
QStringList prompts(const QString& personaId);

QString welcomeText();
QString offlineNotice();
// "⚠️ " and the failure's text.
QString failureNotice(const QString& message);
// What any failure that is no refusal of the coach shows.
QString unreachableText();
// The coach's bubble for an answer: the reply, then, when there are action
// lines, a blank line and one "✅ " line per action.
QString replyText(const AssistantReply& reply);

// The turns a question sends: every bubble before it whose text is not
// blank, "user" for the student's, "model" for the rest (the welcome message
// and the chat's own notices too).
QList<AssistantTurn> historyOf(const QList<ChatMessage>& messages);

}  // namespace coach
