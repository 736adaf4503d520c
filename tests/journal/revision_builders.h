#pragma once
// Revision records as the tests build them: a topic with some stages
// ticked, and a tracker as the server sends it.

#include "journal/domain/revision_models.h"

#include <initializer_list>

namespace journaltest {

inline RevisionTopic topicNamed(const QString& name, std::initializer_list<RevisionStage> ticked = {},
                                const QString& confidence = QStringLiteral("medium")) {
    RevisionTopic t;
    t.name = name;
    t.confidence = confidence;
    for (RevisionStage s : ticked) t.tick(s) = true;
    return t;
}

// Its progress worked out from the topics.
inline Json trackerJson(const QString& id, const QString& exam, const QString& subject,
                        const QList<RevisionTopic>& topics = {}, const QString& parent = {}) {
    RevisionTracker t;
    t.id = id;
    t.exam = exam;
    t.subject = subject;
    t.parentSubject = parent;
    return t.copyWith(topics).toJson();
}

}  // namespace journaltest
