/*
 * Keeps one entry per day in step between the cached list in local storage, the server and the
 * outbox of waiting changes. A fetch lays the waiting saves and deletions over the server's reply
 * before caching it, and answers from the cache when the reply gives nothing usable. A save or a
 * deletion changes the cache first, then withdraws the day's waiting actions, and only then talks
 * to the server. Cache and outbox are matched by day key, not by id. The longer coroutines hold a
 * QPointer to the service and check it after a request before they use the service again.
 */
#include "journal/domain/journal_service.h"

#include "base/clock.h"
#include "base/iso_time.h"
#include "base/log.h"
#include "core/api_client.h"
#include "core/local_storage_service.h"
#include "core/pending_overlay.h"

#include <QPointer>

namespace {

const QString kCache = QString::fromLatin1(JournalService::kCacheKey);
// Waiting saves are recognised in the outbox by this exact text, so the PUT, the overlay and
// waitingForDay have to share it.
const QString kJournalPath = QStringLiteral("/journal");

// The entry a reply carries: the first of `members` holding an object, else
// the reply itself; nothing when that is empty or holds none of `keys`.
std::optional<Json> journalEntryOf(const Json& reply, std::initializer_list<std::string_view> members,
                                   std::initializer_list<std::string_view> keys) {
    if (!reply.is_object()) return std::nullopt;
    const Json entry = json::unwrapObject(reply, members);
    if (!entry.is_object() || entry.empty()) return std::nullopt;
    // A bare acknowledgement such as {"message": "ok"} is an object too; without this test it
    // would be taken for an entry.
    if (!json::firstOf(entry, keys)) return std::nullopt;
    return entry;
}

// False for a date that is missing, not a text or not parsable; fetchJournalForDate then puts the
// requested day in its place.
bool hasReadableDate(const Json& entry) {
    const Json* date = json::member(entry, "date");
    return date && date->is_string() && isodate::parse(json::qs(date->get<std::string>()));
}

// The list of a GET /journal/list reply: bare; under data, entries, journal
// or journals; else under data's entries, journals, journal, list or items.
Json journalItemsOf(const Json& reply) {
    if (reply.is_array()) return reply;
    if (!reply.is_object()) return Json::array();
    // A wrapper key counts only when it holds a list, so {"data": {"entries": [...]}} passes this
    // loop and is opened by the next step.
    for (const char* key : {"data", "entries", "journal", "journals"}) {
        if (const Json* v = json::member(reply, key); v && v->is_array()) return *v;
    }
    if (const Json* data = json::member(reply, "data"); data && data->is_object()) {
        for (const char* key : {"entries", "journals", "journal", "list", "items"}) {
            if (const Json* v = json::member(*data, key); v && v->is_array()) return *v;
        }
    }
    // An unknown shape ends as an empty list, which fetchJournalList treats as no entries and so
    // leaves the cache alone.
    return Json::array();
}

// The day a record or a save body belongs to; "" when it names none.
QString journalKeyOf(const Json& record) {
    // Tested before the model reads the record, so a record without a date gets the empty key
    // whatever the model would make of it.
    if (!json::member(record, "date")) return {};
    try {
        return StudyJournalEntryModel::fromJson(record).dayKey();
    } catch (const std::exception&) {
        // An unreadable record gets the empty key as well, so one bad cached element does not stop
        // the loops that compare keys.
        return {};
    }
}

// One text with three uses: the request path, the endpoint of a queued deletion and what
// waitingForDay compares. It also has to agree with the overlay's deletion pattern.
QString deletePathOf(const QString& dayKey) { return kJournalPath + QStringLiteral("?date=") + dayKey; }

// The saves and deletions of days still waiting in the outbox, laid over
// entries fetched from the server.
const PendingOverlay& journalOverlay() {
    // Built on the first call and shared afterwards. Records and save bodies both get their key
    // from journalKeyOf, which is how a waiting save finds the fetched entry of its day.
    static const PendingOverlay overlay =
        PendingOverlay()
            .keyedBy(journalKeyOf)
            .upserts(QStringLiteral("PUT"), kJournalPath,
                     [](const Json& existing, const Json& payload) -> std::optional<Json> {
                         if (!payload.is_object()) return std::nullopt;
                         // The server's id and hours stay; the texts are the save's.
                         Json record = Json::object();
                         // Only these members of the fetched record survive; whatever else it held
                         // is dropped unless the save brings it.
                         for (const char* key : {"id", "_id", "studyHours", "studiedHours", "durationMinutes"}) {
                             if (const Json* v = json::member(existing, key)) record[key] = *v;
                         }
                         // Copied last, so the save wins where both have a member: {id: 7,
                         // studyHours: 2, mood: "OKAY"} under a save of {mood: "GREAT"} becomes
                         // {id: 7, studyHours: 2, mood: "GREAT"}.
                         for (auto it = payload.begin(); it != payload.end(); ++it) record[it.key()] = it.value();
                         return record;
                     })
            .deletes(QStringLiteral("DELETE"), QStringLiteral("/journal?date={id}"));
    return overlay;
}

// The student's waiting saves and deletions of one day.
std::vector<SyncAction> waitingForDay(const QString& dayKey) {
    std::vector<SyncAction> out;
    for (const SyncAction& a : SyncService::queuedForSession()) {
        // Saves of different days share one endpoint, so the day has to be read from the payload;
        // a deletion carries its day in the endpoint.
        const bool save = a.method == QLatin1String("PUT") && a.endpoint == kJournalPath && a.payload &&
                          journalKeyOf(*a.payload) == dayKey;
        const bool deletion = a.method == QLatin1String("DELETE") && a.endpoint == deletePathOf(dayKey);
        if (save || deletion) out.push_back(a);
    }
    // These are copies, so saveJournalEntry can still put the actions back after they have left
    // the outbox.
    return out;
}

// Works on a list collected beforehand, so changing the queue here does not disturb a loop over
// it.
void withdrawJournal(const std::vector<SyncAction>& actions) {
    for (const SyncAction& a : actions) SyncService::instance().reviseQueuedAction(a, std::nullopt);
}

// The placeholder a server that deletes nothing keeps for a deleted day.
Json clearedPlaceholder(const QString& dayKey) {
    Json body = Json::object();
    body["date"] = json::of(dayKey);
    body["content"] = "Cleared";
    body["mood"] = "OKAY";
    body["gratitude"] = "";
    body["improvement"] = "";
    body["reflection"] = "Cleared";
    // 1 is the lowest value of both scales, energy (1–5) and productivity (1–10).
    body["energyLevel"] = 1;
    body["productivityScore"] = 1;
    return body;
}

// How a delete request ended.
enum class DeleteEnd { Done, NoSuchDay, Refused, Unreached };

// 404 is tested first so that a missing day is told apart from a refusal, however isRefusal sorts
// that status. What is neither counts as unreached, which leads to a queued deletion.
DeleteEnd deleteEndOf(const ApiException& e) {
    if (e.statusCode == 404) return DeleteEnd::NoSuchDay;
    return SyncService::isRefusal(e.statusCode) ? DeleteEnd::Refused : DeleteEnd::Unreached;
}

// Turns the request's exceptions into a DeleteEnd, so the caller can weigh two attempts against
// each other. The path is taken by value because the coroutine needs its own copy while it is
// suspended.
QCoro::Task<DeleteEnd> tryDelete(QString path) {
    try {
        co_await ApiClient::instance().del(path);
        co_return DeleteEnd::Done;
    } catch (const ApiException& e) {
        vlog::debug(QStringLiteral("Journal Delete Info"), e.toString());
        co_return deleteEndOf(e);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Journal Delete Info"), e);
        co_return DeleteEnd::Unreached;
    }
}

}  // namespace

// --- Cache -------------------------------------------------------------------

QList<StudyJournalEntryModel> JournalService::loadCachedJournalList() const {
    QList<StudyJournalEntryModel> out;
    for (const Json& element : LocalStorageService::instance().getEntityList(kCache)) {
        // The try sits inside the loop so that an unreadable element costs only itself.
        try {
            out.append(StudyJournalEntryModel::fromJson(element));
        } catch (const std::exception& e) {
            vlog::debug(QStringLiteral("Journal Cache Read Info"), e);
        }
    }
    return out;
}

// Catches what loadCachedJournalList lets through, such as the store itself failing; the caller
// then sees an empty list.
QList<StudyJournalEntryModel> JournalService::getCachedJournalList() const {
    try {
        return loadCachedJournalList();
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Journal Cache Read Info"), e);
        return {};
    }
}

std::optional<StudyJournalEntryModel> JournalService::getCachedJournalForDate(const QDateTime& date) const {
    const QString key = journalDayKey(date);
    // Compares day keys, so the time of day in `date` plays no part beyond choosing the day.
    for (const StudyJournalEntryModel& entry : getCachedJournalList()) {
        if (entry.dayKey() == key) return entry;
    }
    return std::nullopt;
}

std::optional<StudyJournalEntryModel> JournalService::getCachedTodayJournal() const {
    return getCachedJournalForDate(Clock::current().now());
}

// Exceptions from the store are not caught here: in saveJournalEntry they end the save before any
// request, in fetchJournalForDate they lead to the cached answer.
void JournalService::cacheSingleEntry(const StudyJournalEntryModel& entry) {
    auto& store = LocalStorageService::instance();
    Json list = store.getEntityList(kCache);
    const QString key = entry.dayKey();
    bool replaced = false;
    for (Json& element : list) {
        if (journalKeyOf(element) == key) {
            // Assigns through the reference, so the entry keeps its position in the list; the
            // search can stop because a day has one entry.
            element = entry.toJson();
            replaced = true;
            break;
        }
    }
    if (!replaced) list.insert(list.begin(), entry.toJson());
    store.saveEntityList(kCache, list);
}

// A store failure is caught here so that deleteJournalEntry still goes on to the outbox and the
// server.
void JournalService::removeCachedEntry(const QString& dayKey) {
    try {
        auto& store = LocalStorageService::instance();
        const Json list = store.getEntityList(kCache);
        Json kept = Json::array();
        for (const Json& element : list) {
            if (journalKeyOf(element) != dayKey) kept.push_back(element);
        }
        // The sizes differ only when something was removed, so a day that is not cached causes no
        // write.
        if (kept.size() != list.size()) store.saveEntityList(kCache, kept);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Journal Cache Write Info"), e);
    }
}

// --- Fetching ----------------------------------------------------------------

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
        // Texts and mood count as proof of an entry here, since a missing date can be filled in
        // from the request; a save's reply has to hold an id or a date.
        if (auto found = journalEntryOf(reply, {"data", "entry"}, {"id", "_id", "date", "reflection", "content", "mood"})) {
            // An entry without a readable date is the day it was asked for.
            if (!hasReadableDate(*found)) (*found)["date"] = key.toStdString();
            // A save or a deletion of the day still waiting wins.
            const Json laid = journalOverlay().apply(Json::array({*found}));
            // Empty means a waiting deletion took the entry away; the answer then comes from the
            // cache, where deleteJournalEntry has already removed the day.
            if (!laid.empty()) {
                const StudyJournalEntryModel entry = StudyJournalEntryModel::fromJson(laid.front());
                cacheSingleEntry(entry);
                // An entry that names another day is cached under that day but not returned for
                // this one.
                if (entry.dayKey() == key) co_return entry;
            }
        }
    } catch (...) {
        failed = true;
        // Described inside the handler, because the current exception is gone once it is left.
        failure = vlog::describeCurrent();
    }
    if (!self) co_return std::nullopt;
    if (failed) vlog::debug(QStringLiteral("Journal For Date Fetch Info"), failure);
    co_return getCachedJournalForDate(date);
}

QCoro::Task<QList<StudyJournalEntryModel>> JournalService::fetchJournalList() {
    QPointer<JournalService> self(this);
    QString failure;
    try {
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/journal/list?page=1&limit=50"));
        if (!self) co_return {};
        Json items = Json::array();
        for (const Json& item : journalItemsOf(reply)) {
            if (item.is_object()) items.push_back(item);
        }
        // Tested before the overlay: an empty reply leaves the cache as it is, while a list
        // emptied by waiting deletions is still stored and returned as empty.
        if (!items.empty()) {
            items = journalOverlay().apply(std::move(items));
            QList<StudyJournalEntryModel> entries;
            Json cacheForms = Json::array();
            for (const Json& item : items) {
                // One item that cannot be read throws out of the loop before the cache is written,
                // so the cached list is replaced as a whole or not at all.
                entries.append(StudyJournalEntryModel::fromJson(item));
                cacheForms.push_back(entries.back().toJson());
            }
            LocalStorageService::instance().saveEntityList(kCache, cacheForms);
            co_return entries;
        }
    } catch (...) {
        failure = vlog::describeCurrent();
    }
    if (!self) co_return {};
    if (!failure.isEmpty()) vlog::debug(QStringLiteral("Journal List Fetch Info"), failure);
    co_return getCachedJournalList();
}

// --- Saving ------------------------------------------------------------------

QCoro::Task<JournalSaveResult> JournalService::saveJournalEntry(StudyJournalEntryModel entry) {
    QPointer<JournalService> self(this);
    cacheSingleEntry(entry);  // a store that fails ends the save here
    const QString key = entry.dayKey();
    // This save replaces the day's waiting saves and deletion, which must not
    // reach the server after it.
    const std::vector<SyncAction> older = waitingForDay(key);
    // The older actions are collected and withdrawn before sending; collected afterwards, they
    // would include this very save if it had been queued.
    withdrawJournal(older);

    ServerChange change;
    change.method = QStringLiteral("PUT");
    change.endpoint = kJournalPath;
    change.payload = entry.toApiPayload();
    change.failureTag = QStringLiteral("Journal Save Offline Fallback");
    change.outboxErrorTag = QStringLiteral("Journal Save Outbox Error");
    const WriteResult write = co_await SyncService::instance().sendOrQueue(change);

    JournalSaveResult result{entry, write.outcome, write.message};
    if (!self) co_return result;
    if (write.outcome == WriteResult::Outcome::Refused) {
        // The refused save replaced nothing on the server, so the withdrawn actions wait again.
        // The cached entry stays as written above.
        for (const SyncAction& a : older) SyncService::instance().restoreQueuedAction(a);
        co_return result;
    }
    // A queued save has no reply to read, so the result keeps the entry as given.
    if (!write.sent()) co_return result;
    if (const auto found = journalEntryOf(write.reply, {"data", "entry", "journal"}, {"id", "_id", "date"})) {
        try {
            const StudyJournalEntryModel saved = StudyJournalEntryModel::fromJson(*found);
            cacheSingleEntry(saved);
            result.entry = saved;
        } catch (const std::exception& e) {
            // Saved, but the reply cannot be read: the entry given stands.
            vlog::debug(QStringLiteral("Journal Save Reply Info"), e);
        }
    }
    co_return result;
}

// --- Deleting ----------------------------------------------------------------

QCoro::Task<bool> JournalService::deleteJournalEntry(QString id, QString dayKey) {
    QPointer<JournalService> self(this);
    removeCachedEntry(dayKey);
    // A save left waiting would bring the day back on the server after its deletion.
    withdrawJournal(waitingForDay(dayKey));

    const DeleteEnd byDay = co_await tryDelete(deletePathOf(dayKey));
    if (!self || byDay == DeleteEnd::Done) co_return true;
    // Starts as the first attempt's end, so that without a server id the tests below judge the one
    // request that was made.
    DeleteEnd byId = byDay;
    // Ids beginning with "j_" are made up on the device by composeEntry, so a request by such an
    // id would be pointless.
    if (!id.isEmpty() && !id.startsWith(QLatin1String("j_"))) {
        byId = co_await tryDelete(kJournalPath + QLatin1Char('/') + ApiClient::segment(id));
        if (!self || byId == DeleteEnd::Done) co_return true;
    }
    // The server has no such day: nothing left to delete.
    if (byDay == DeleteEnd::NoSuchDay || byId == DeleteEnd::NoSuchDay) co_return true;
    // One unreached attempt is enough: refused by day but unreached by id still queues the
    // deletion.
    if (byDay == DeleteEnd::Unreached || byId == DeleteEnd::Unreached) {
        // Sent once the server is back; the day stays deleted meanwhile.
        try {
            // Queued under the endpoint waitingForDay looks for, so a later save of the day
            // withdraws it.
            SyncService::instance().recordMutation(deletePathOf(dayKey), QStringLiteral("DELETE"), std::nullopt,
                                                   std::nullopt, QStringLiteral("delete_journal_") + dayKey);
        } catch (const std::exception& e) {
            vlog::debug(QStringLiteral("Journal Delete Outbox Error"), e);
        }
        co_return true;
    }
    // A server that deletes no day keeps a cleared one.
    try {
        // Comes into play only when the attempts ended in refusal. It bypasses the outbox, so a
        // failure here is logged and not retried.
        co_await ApiClient::instance().put(kJournalPath, clearedPlaceholder(dayKey));
    } catch (const std::exception& e) {
        if (self) vlog::debug(QStringLiteral("Journal Reset Info"), e);
    }
    co_return true;
}
