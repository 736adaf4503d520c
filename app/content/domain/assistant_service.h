#pragma once
// The study coach on the network: one question of the student with the recent
// conversation to POST /assistant/chat, and the coach's answer with its
// action lines. Nothing is cached and nothing is queued: a question that
// cannot be answered now fails with a sentence ready for the chat.
//
// Lengths are UTF-16 code units (QString::size()).

#include "base/singleton.h"
#include "content/domain/assistant_records.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

class ApiException;

class AssistantService : public QObject, public Singleton<AssistantService> {
    Q_OBJECT
    friend class Singleton<AssistantService>;

public:
    static constexpr int kMaxQuestionUnits = 250;
    static constexpr int kMaxTurns = 20;
    static constexpr int kMaxTurnUnits = AssistantTurn::kMaxUnits;

    // The coach's answer to `text` after `history` (oldest first, without
    // the question; the newest kMaxTurns are sent). Throws
    // AssistantException, or the client's transport failure unchanged.
    QCoro::Task<AssistantReply> send(QList<AssistantTurn> history, QString text);

    // What the student reads for a refusal of the server.
    static QString messageForStatus(const ApiException& exception);

private:
    AssistantService() = default;
};
