#pragma once
// The student's revision trackers: the working copy in the local store
// (vlr_store_revision), which every screen reads, and the server's copy.
// Every change is written to the store first, then sent through the outbox's
// one write rule (SyncService::sendOrQueue): sent, queued for later, or
// refused by the server (nothing queued; `refused` says why).
//
// A tracker made on this device has the local id "local_rev_<ms>" (a kind of
// record the outbox knows, see journal_domain.cpp). Its create carries that
// id as clientRequestId, and once the create has gone through the outbox
// gives the tracker the server's id in the store. Topic changes made before
// then wait in the outbox as "PATCH /revision-tracker/<local id>", and the
// outbox sends them under the server's id; deleting such a tracker takes its
// create and its changes out of the outbox and sends nothing.
//
// A fetch lays the changes still waiting in the outbox over the server's list
// (core/pending_overlay.h): a tracker whose topics or deletion wait keeps its
// cached topics, or stays deleted, until the change is sent.

#include "base/singleton.h"
#include "core/sync_service.h"
#include "journal/domain/revision_models.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

// What a tap on a stage does: a refusal message with the topic unchanged, or
// no message and the changed topic.
struct StageToggle {
    std::optional<QString> message;
    RevisionTopic topic;
};

// A tracker made by createTracker, and what became of its create.
struct CreatedTracker {
    RevisionTracker tracker;
    WriteResult write;
};

class RevisionService : public QObject, public Singleton<RevisionService> {
    Q_OBJECT
    friend class Singleton<RevisionService>;

public:
    static constexpr const char* kLocalIdPrefix = "local_rev_";
    // How the outbox names the kind when a local id is replaced.
    static constexpr const char* kKindName = "revision-tracker";
    static constexpr const char* kCollection = "/revision-tracker";

    static bool isLocalId(const QString& id);
    // "/revision-tracker/<id>", the id encoded as one path segment.
    static QString trackerPath(const QString& id);

    // GET /revision-tracker: the server's trackers (a bare list only) with
    // the waiting changes laid over, then the trackers made here that the
    // server does not have yet; stored and returned. Anything else, and any
    // failure, gives the stored trackers unchanged.
    QCoro::Task<QList<RevisionTracker>> fetch();
    // The stored trackers; an unreadable store reads as none.
    QList<RevisionTracker> getCached() const;

    // Stores a new tracker (exam, subject and parent trimmed) under a local
    // id and sends it; the server's tracker when it answered with one.
    QCoro::Task<CreatedTracker> createTracker(QString exam, QString subject, QString parentSubject,
                                              QList<RevisionTopic> topics);
    // Adds a topic (name trimmed, no ticks) to the tracker `trackerId`, else
    // to the stored tracker of the same exam, subject and parent (trimmed,
    // any case), else to a new tracker made for it.
    QCoro::Task<WriteResult> addTopic(QString exam, QString subject, QString parentSubject, QString topicName,
                                      QString confidence, std::optional<QString> trackerId = std::nullopt);
    // Replaces a tracker's topics (the progress follows). An empty id changes
    // the store only.
    QCoro::Task<WriteResult> updateTrackerTopics(QString trackerId, QList<RevisionTopic> topics);
    // Removes a tracker from the store and from the server.
    QCoro::Task<WriteResult> deleteTracker(QString trackerId);

    // What tapping `stageKey` does to the topic, or to its subtopic at
    // `subtopicIndex` (an index outside the list acts on the topic): ticking
    // R2 needs R1 and R3 needs R2; unticking a revision unticks the later
    // ones. Every date set is `now` as local ISO text.
    static StageToggle applyStageToggle(const QString& stageKey, std::optional<int> subtopicIndex,
                                        const RevisionTopic& topic);
    static StageToggle applyStageToggle(const QString& stageKey, std::optional<int> subtopicIndex,
                                        const RevisionTopic& topic, const QDateTime& now);

    // The id a tracker has now: a local id that has been replaced by the
    // server's gives the server's.
    QString currentId(const QString& id) const;

signals:
    // A tracker made here got the server's id (in the store already).
    void trackerIdReplaced(const QString& oldId, const QString& newId);
    // The server refused a change; the student is told `message`.
    void refused(const QString& message);

private:
    RevisionService();

    void onLocalIdReplaced(const QString& kind, const QString& oldId, const QString& newId);
    void noteReplaced(const QString& oldId, const QString& newId);
    QString freshLocalId(const QList<RevisionTracker>& stored) const;
    // Sends a change through the outbox's rule; a refusal is announced.
    QCoro::Task<WriteResult> send(ServerChange change);

    // Local ids replaced by the server's, and local trackers deleted before
    // their create went through (their server copy is deleted when it comes).
    QHash<QString, QString> m_replaced;
    QSet<QString> m_deletedLocal;
};
