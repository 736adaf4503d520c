#pragma once
// Logs finished study sessions, lists them, computes and fetches today's
// totals, keeps the student's subjects, and deletes sessions.
//
// Works offline: every change goes to the local caches first, then to the
// server; a call that fails is queued in the outbox. Reads merge the server's
// data with the caches, or answer from the caches alone. No operation throws
// for a server, network or store failure; each fallback logs one line.
//
// Sessions logged on this device carry a local id "s_<ms>" until the server
// knows them. Such a session is never created twice on the server (its
// queued create carries the local id as clientRequestId, and a session the
// server created is only ever completed again), and deleting it before it
// was sent drops its queued create instead of calling the server.

#include "base/json.h"
#include "base/singleton.h"
#include "timer/domain/study_session_model.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

class FocusTimerService : public QObject, public Singleton<FocusTimerService> {
    Q_OBJECT
    friend class Singleton<FocusTimerService>;

public:
    static constexpr const char* kSessionsKey = "vlr_cached_study_sessions";
    static constexpr const char* kTodaySummaryKey = "vlr_cached_today_summary";
    static constexpr const char* kSubjectsKey = "vlr_cached_user_subjects";

    // Offered while the student has no subjects of their own.
    static QStringList builtInSubjects();

    // The server's record when it created, completed and returned the session;
    // otherwise the given record (with the server's id once the server knows it).
    QCoro::Task<StudySessionModel> logSession(StudySessionModel session);
    // Logs a session while it cannot be sent (its student's session has
    // ended): into the cache and the outbox under the device's student, as a
    // failed logSession would, without calling the server.
    void keepSessionForLater(const StudySessionModel& session);
    // Newest first; the timer screen asks for 30, the history for 50.
    QCoro::Task<QList<StudySessionModel>> fetchSessions(int limit);
    QCoro::Task<TodaySessionSummaryModel> fetchTodaySummary();
    QCoro::Task<QStringList> fetchUserSubjects();
    // False only for a blank name.
    QCoro::Task<bool> addUserSubject(QString name);
    QCoro::Task<bool> deleteUserSubject(QString name);
    QCoro::Task<bool> deleteSession(QString id);
    QCoro::Task<bool> bulkDeleteSessions(QStringList ids);
    QCoro::Task<bool> clearAllSessions();

    // Synchronous readers of the caches.
    QList<StudySessionModel> getCachedSessions() const;
    // Reads a long stored session list on the thread pool, so that the next
    // getCachedSessions finds it read (the store's writes here do it too).
    void readCacheAhead();
    TodaySessionSummaryModel getCachedTodaySummary() const;
    QStringList getCachedUserSubjects() const;

    // Whether two records are one session: the same id, or the same subject
    // (trimmed, any case) and type, lengths within 2 s, finished < 90 s apart.
    static bool isSameSession(const StudySessionModel& a, const StudySessionModel& b);
    // Keeps the first of every group of matching records, in order.
    static QList<StudySessionModel> deduplicateSessions(const QList<StudySessionModel>& sessions);
    // A session that exists only on this device.
    static constexpr const char* kLocalIdPrefix = "s_";
    static bool isLocalId(const QString& id) { return id.startsWith(QLatin1String(kLocalIdPrefix)); }

private:
    FocusTimerService() = default;

    // The server's sessions of a list reply merged into the cache, which is
    // rewritten; throws when an element cannot be read.
    QList<StudySessionModel> mergeFetchedSessions(const Json& reply);
    // The same away from the UI thread (the store is written back here).
    QCoro::Task<QList<StudySessionModel>> mergeFetchedSessionsInBackground(Json reply);
    void writeSessions(const QList<StudySessionModel>& sessions);
    // Queues the whole session's create (with its completion) under its local id.
    void queueCreate(const StudySessionModel& session);
    void cacheSingleSession(const StudySessionModel& session);
    void replaceCachedSession(const QString& localId, const StudySessionModel& server);
    void removeCachedSession(const QString& id);
    void writeTodaySummary(const TodaySessionSummaryModel& summary);
    void writeSubjects(const QStringList& names);

    // The session cache as last read or written: reading thousands of records
    // again is skipped while the stored text is unchanged.
    mutable QString m_memoText;
    mutable QList<StudySessionModel> m_memoSessions;
    mutable bool m_memoValid = false;
    // The stored text being read ahead, if any.
    QString m_readingAhead;
    QCoro::Task<void> readCacheAheadOf(QString text);
    // Counts writes of the session cache: a merge that ran elsewhere is
    // stored only when nothing was written meanwhile.
    quint64 m_sessionWrites = 0;
};
