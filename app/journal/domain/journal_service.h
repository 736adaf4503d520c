#pragma once
// The study journal's entries: one a day, fetched from the server and kept in
// the local cache (vlr_cached_journal_list), one entry per day key. Reads
// fall back to the cache and never fail.

#include "base/json.h"
#include "base/singleton.h"
#include "journal/domain/study_journal_entry_model.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <optional>
#include <qcoro/qcorotask.h>

class JournalService : public QObject, public Singleton<JournalService> {
    Q_OBJECT
    friend class Singleton<JournalService>;

public:
    static constexpr const char* kCacheKey = "vlr_cached_journal_list";

    // The cached entry of today / of the local day of `date`; no network.
    std::optional<StudyJournalEntryModel> getCachedTodayJournal() const;
    std::optional<StudyJournalEntryModel> getCachedJournalForDate(const QDateTime& date) const;

    // GET /journal?date=<day key>: the server's entry, cached; otherwise (no
    // entry in the reply, or any failure) the cached entry of that day.
    QCoro::Task<std::optional<StudyJournalEntryModel>> fetchTodayJournal();
    QCoro::Task<std::optional<StudyJournalEntryModel>> fetchJournalForDate(QDateTime date);

private:
    JournalService() = default;

    QList<StudyJournalEntryModel> loadCachedJournalList() const;
    // Puts the entry in the cache in place of the cached entry of its day
    // (first, when the day is new). A failed write is logged.
    void cacheSingleEntry(const StudyJournalEntryModel& entry);
};
