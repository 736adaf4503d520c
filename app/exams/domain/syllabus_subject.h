#pragma once
// The syllabus tracker's records: a subject of one exam with its topics, as
// the server's /syllabus-tracker entries and the local store
// (vlr_store_syllabus) hold them. A topic's yield label and notes live on
// this device only; everything else comes from the server.

#include "base/json.h"

#include <QList>
#include <QString>

struct SyllabusTopic {
    static constexpr const char* kStandard = "\u2B50 Standard";

    QString name;
    bool isCompleted = false;
    QString yieldLabel = QString::fromUtf8(kStandard);
    QString notes;
    // The topic's other server fields (an exam checklist's "subtopics" …),
    // kept as received and sent back with every save.
    Json extra = Json::object();

    // "isCompleted" that is no boolean fails the read (json::TypeError);
    // texts take the text form of any value.
    static SyllabusTopic fromJson(const Json& map);
    // name, isCompleted, yieldLabel, notes, then the other fields.
    Json toJson() const;
    // What a save sends: name, isCompleted and the other fields.
    Json toSaveJson() const;
    SyllabusTopic copyWith(const QString& yield, const QString& topicNotes) const;

    bool operator==(const SyllabusTopic&) const = default;
};

struct SyllabusSubject {
    QString id;  // the server's, or "sy_<epoch ms>" for one made on this device
    QString exam;
    QString subject;
    QString parentSubject;
    int progress = 0;  // as the server reports it; never computed here
    QList<SyllabusTopic> topics;

    // "progress" that is no number, "topics" that is no list or a topic that
    // cannot be read fail the read (json::TypeError).
    static SyllabusSubject fromJson(const Json& map);
    // id, exam, subject, parentSubject, progress, topics.
    Json toJson() const;
    // The body of POST /syllabus-tracker: exam, subject, parentSubject and
    // the topics' save form.
    Json saveBody() const;
    // The outbox id a failed save waits under: one per exam, parent and subject.
    QString queueId() const;
    // Whether `other` names the same entry on the server (exam, parent and
    // subject, compared exactly).
    bool sameEntry(const SyllabusSubject& other) const;

    bool operator==(const SyllabusSubject&) const = default;
};
