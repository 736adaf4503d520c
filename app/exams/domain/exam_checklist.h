#pragma once
// An exam's checklist: items (topics) that may be split into sub-items
// (subtopics), ticked off one by one. Kept on the device under a key of the
// exam's own and on the server as the exam's /syllabus-tracker entry with the
// subject "Checklist" and no parent subject. The rules of a change and of the
// completion figure are plain functions over the list.

#include "base/json.h"

#include <QList>
#include <QString>
#include <optional>

struct ChecklistSubtopic {
    QString name;
    bool isCompleted = false;

    // "isCompleted" that is no boolean fails the read (json::TypeError).
    static ChecklistSubtopic fromJson(const Json& map);
    Json toJson() const;
    bool operator==(const ChecklistSubtopic&) const = default;
};

struct ChecklistTopic {
    QString name;
    bool isCompleted = false;
    QList<ChecklistSubtopic> subtopics;

    // "isCompleted" that is no boolean or "subtopics" that is no list fails
    // the read (json::TypeError); elements that are no objects are skipped.
    static ChecklistTopic fromJson(const Json& map);
    Json toJson() const;
    bool operator==(const ChecklistTopic&) const = default;
};

using Checklist = QList<ChecklistTopic>;

namespace checklist {

inline constexpr const char* kKeyPrefix = "vlr_exam_checklist_";
inline constexpr const char* kSubject = "Checklist";

// "vlr_exam_checklist_" and the title trimmed and in lower case.
QString storeKey(const QString& examTitle);

// The topics of a JSON list (elements that are no objects skipped); throws
// json::TypeError for a topic that cannot be read.
Checklist fromJsonList(const Json& list);
Json toJsonList(const Checklist& topics);

// What POST /syllabus-tracker stores for the exam (its title exactly as given).
Json saveBody(const QString& examTitle, const Checklist& topics);

// The checklist in a GET /syllabus-tracker?exam= reply: the topics of the
// first entry with the subject "Checklist" and no parent subject; none when
// the reply is no list or holds no such entry with a list of topics.
std::optional<Checklist> fromReply(const Json& reply);

// Completion in whole percent: a topic with subtopics counts each subtopic,
// one without counts itself; rounded half away from zero; 0 for nothing.
int percent(const Checklist& topics);

// The changes. Each returns whether it changed the list.
bool addTopic(Checklist& topics, const QString& text);
bool toggleTopic(Checklist& topics, qsizetype index);
bool removeTopic(Checklist& topics, qsizetype index);
bool addSubtopic(Checklist& topics, qsizetype index, const QString& text);
bool toggleSubtopic(Checklist& topics, qsizetype index, qsizetype sub);
bool removeSubtopic(Checklist& topics, qsizetype index, qsizetype sub);

}  // namespace checklist
