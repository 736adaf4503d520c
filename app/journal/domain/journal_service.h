#pragma once
// The study journal's entries: one a day, fetched from the server and kept in
// the local cache (vlr_cached_journal_list), one entry per day key. Reads
// fall back to the cache and never fail.
//
// Saves go through the outbox's one write rule (SyncService::sendOrQueue):
// sent, queued for later when the server cannot be reached, or refused by
// the server (nothing queued); the caller learns which. Deleting a day
// withdraws its waiting saves and, when no request reaches the server,
// queues the deletion, so the day stays deleted. Fetched entries have the
// saves and deletions still waiting in the outbox laid over them.

#include "base/json.h"
#include "base/singleton.h"
#include "core/sync_service.h"
#include "journal/domain/study_journal_entry_model.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <optional>
#include <qcoro/qcorotask.h>

// What became of a save: the entry as it is now kept (the server's version
// when it replied with one) and whether the server took it.
struct JournalSaveResult {
    StudyJournalEntryModel entry;
    WriteResult::Outcome outcome = WriteResult::Outcome::Queued;
    // Queued: the note that it waits; refused: the server's message.
    QString message;
    bool savedToServer() const { return outcome == WriteResult::Outcome::Sent; }
};

class JournalService : public QObject, public Singleton<JournalService> {
    Q_OBJECT
    friend class Singleton<JournalService>;

public:
    static constexpr const char* kCacheKey = "vlr_cached_journal_list";

    // The cached entry of today / of the local day of `date`; no network.
    std::optional<StudyJournalEntryModel> getCachedTodayJournal() const;
    std::optional<StudyJournalEntryModel> getCachedJournalForDate(const QDateTime& date) const;
    // Every cached entry in stored order (an element that cannot be read is
    // left out); no network.
    QList<StudyJournalEntryModel> getCachedJournalList() const;

    // GET /journal?date=<day key>: the server's entry, cached; otherwise (no
    // entry in the reply, or any failure) the cached entry of that day.
    QCoro::Task<std::optional<StudyJournalEntryModel>> fetchTodayJournal();
    QCoro::Task<std::optional<StudyJournalEntryModel>> fetchJournalForDate(QDateTime date);
    // GET /journal/list?page=1&limit=50: the server's entries (bare or
    // wrapped), which replace the cache; the cached list when the reply holds
    // none or anything fails.
    QCoro::Task<QList<StudyJournalEntryModel>> fetchJournalList();

    // Caches the entry, then PUT /journal. Throws only when the local store
    // does (the entry is then not kept).
    QCoro::Task<JournalSaveResult> saveJournalEntry(StudyJournalEntryModel entry);
    // Removes the day from the cache and from the server: DELETE by day,
    // then by the server's id; a server that has neither gets nothing more;
    // one that refuses both gets the "Cleared" placeholder; one out of reach
    // gets the deletion from the outbox later. Always true.
    QCoro::Task<bool> deleteJournalEntry(QString id, QString dayKey);

private:
    JournalService() = default;

    QList<StudyJournalEntryModel> loadCachedJournalList() const;
    // Puts the entry in the cache in place of the cached entry of its day
    // (first, when the day is new). A failed write is logged.
    void cacheSingleEntry(const StudyJournalEntryModel& entry);
    // Removes every cached entry of the day.
    void removeCachedEntry(const QString& dayKey);
};
