#pragma once
// The syllabus tracker's data: the student's subjects with their topics, read
// from and saved to the server's /syllabus-tracker and kept in the local store
// (vlr_store_syllabus) with the topics' yield labels and notes, which exist on
// this device only; and the catalogues the add-subject dialog offers (the
// exam master catalogue and the names the student typed in before).
//
// Nothing here fails towards the caller over the network: reads fall back to
// the cache or an empty list, a save that cannot be sent waits in the outbox
// (one queued save per exam, parent and subject: the latest).

#include "base/json.h"
#include "base/singleton.h"
#include "exams/domain/syllabus_subject.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

class SyllabusService : public QObject, public Singleton<SyllabusService> {
    Q_OBJECT
    friend class Singleton<SyllabusService>;

public:
    static constexpr const char* kStoreKey = "vlr_store_syllabus";
    // Subjects made on this device carry this prefix until a save's reply or
    // a fetch brings the server's entry.
    static constexpr const char* kLocalIdPrefix = "sy_";

    // GET /syllabus-tracker (a bare list only), each subject merged with its
    // cached twin as the cache stands when the reply arrives (by id, else by
    // exam, parent and subject); queued saves laid over the server's copy,
    // and a cached subject whose save still waits kept at the end. Replaces
    // the store. The cached list on any failure or another reply.
    QCoro::Task<QList<SyllabusSubject>> fetch();
    // The stored subjects in stored order; empty when none can be read.
    QList<SyllabusSubject> getCached() const;

    // Stores the whole subject, then POSTs it. The result is the server's
    // entry with the device's yield labels and notes (stored in place of the
    // given one), or the given subject when the server gave no entry back,
    // could not be reached (the save is queued) or refused it.
    QCoro::Task<SyllabusSubject> saveSubject(SyllabusSubject subject);

    // A name typed in by hand, so the catalogue offers it again ("exam",
    // "subject", "subsubject"). Not queued when it fails.
    QCoro::Task<void> saveCustomEntry(QString type, QString name, QString examName = {}, QString parentName = {});
    QCoro::Task<QStringList> fetchCustomExams();
    // Empty without a request for a blank name.
    QCoro::Task<QStringList> fetchCustomSubjects(QString examName);
    QCoro::Task<QList<Json>> fetchMasterExams();
    QCoro::Task<QList<Json>> fetchMasterSubjects(QString examId);
    QCoro::Task<QList<Json>> fetchMasterSubSubjects(QString examId, QString subjectId);
    QCoro::Task<QStringList> fetchMasterTopics(QString examId, QString subjectId);

    // Puts `subject` in the store in place of the entry with `replacingId`
    // (else its own id), else of the entry with its exam, parent and subject,
    // else at the end. A subject still under its local id that meets its
    // entry under the server's id takes that id. Returns what was stored.
    SyllabusSubject cacheUpsert(SyllabusSubject subject, const std::optional<QString>& replacingId = std::nullopt);

    // The reading rules of a GET /syllabus-tracker reply and of the store.
    static QList<SyllabusSubject> readList(const Json& list);

private:
    SyllabusService() = default;
    QCoro::Task<QList<Json>> fetchObjects(QString path, QString tag);
    QCoro::Task<QStringList> fetchNames(Json query, QString tag);
};
