#include "journal/domain/journal_service.h"

#include "core/api_client.h"
#include "base/clock.h"
#include "core/local_storage_service.h"
#include "base/log.h"
#include "base/iso_time.h"

#include <QPointer>

namespace {

const QString kCache = QString::fromLatin1(JournalService::kCacheKey);

// The entry a reply carries: its "data" object, else its "entry" object, else
// the reply itself; nothing when that holds none of the entry's keys.
std::optional<Json> entryOf(const Json& reply) {
    if (!reply.is_object()) return std::nullopt;
    const Json entry = json::unwrapObject(reply, {"data", "entry"});
    if (entry.empty()) return std::nullopt;
    if (!json::firstOf(entry, {"id", "_id", "date", "reflection", "content", "mood"})) return std::nullopt;
    return entry;
}

bool hasReadableDate(const Json& entry) {
    const Json* date = json::member(entry, "date");
    return date && date->is_string() && isodate::parse(json::qs(date->get<std::string>()));
}

}  // namespace

QList<StudyJournalEntryModel> JournalService::loadCachedJournalList() const {
    QList<StudyJournalEntryModel> out;
    for (const Json& element : LocalStorageService::instance().getEntityList(kCache)) {
        out.append(StudyJournalEntryModel::fromJson(element));
    }
    return out;
}

std::optional<StudyJournalEntryModel> JournalService::getCachedJournalForDate(const QDateTime& date) const {
    const QString key = journalDayKey(date);
    try {
        for (const StudyJournalEntryModel& entry : loadCachedJournalList()) {
            if (entry.dayKey() == key) return entry;
        }
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Journal Cache Read Info"), e);
    }
    return std::nullopt;
}

std::optional<StudyJournalEntryModel> JournalService::getCachedTodayJournal() const {
    return getCachedJournalForDate(Clock::current().now());
}

void JournalService::cacheSingleEntry(const StudyJournalEntryModel& entry) {
    try {
        auto& store = LocalStorageService::instance();
        Json list = store.getEntityList(kCache);
        const QString key = entry.dayKey();
        bool replaced = false;
        for (Json& element : list) {
            if (StudyJournalEntryModel::fromJson(element).dayKey() == key) {
                element = entry.toJson();
                replaced = true;
                break;
            }
        }
        if (!replaced) list.insert(list.begin(), entry.toJson());
        store.saveEntityList(kCache, list);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Journal Cache Write Info"), e);
    }
}

QCoro::Task<std::optional<StudyJournalEntryModel>> JournalService::fetchTodayJournal() {
    co_return co_await fetchJournalForDate(Clock::current().now());
}

QCoro::Task<std::optional<StudyJournalEntryModel>> JournalService::fetchJournalForDate(QDateTime date) {
    QPointer<JournalService> self(this);
    const QString key = journalDayKey(date);
    QString failure;
    bool failed = false;
    try {
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/journal?date=") + key);
        if (!self) co_return std::nullopt;
        if (auto found = entryOf(reply)) {
            // An entry without a readable date is the day it was asked for.
            if (!hasReadableDate(*found)) (*found)["date"] = key.toStdString();
            const StudyJournalEntryModel entry = StudyJournalEntryModel::fromJson(*found);
            cacheSingleEntry(entry);
            if (entry.dayKey() == key) co_return entry;
        }
    } catch (...) {
        failed = true;
        failure = vlog::describeCurrent();
    }
    if (!self) co_return std::nullopt;
    if (failed) vlog::debug(QStringLiteral("Journal For Date Fetch Info"), failure);
    co_return getCachedJournalForDate(date);
}
