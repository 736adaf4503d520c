/*
 * Keeps study sessions, subjects and today's summary as JSON lists in the preferences store and
 * brings them in step with the server. A change is written to the cache first and then sent; what
 * the server cannot take now waits in the outbox. Fetched sessions are merged with the cached
 * ones, minus those whose deletion is still queued, and stored again without duplicates. The
 * parsed session list is remembered together with the text it came from, and a count of session
 * writes tells a merge on the thread pool that its input has changed. Coroutines that need the
 * service after a wait check that it still exists.
 */
#include "timer/domain/focus_timer_service.h"

#include "core/api_client.h"
#include "base/clock.h"
#include "core/local_storage_service.h"
#include "base/log.h"
#include "core/sync_service.h"
#include "base/iso_time.h"
#include "base/json_list.h"
#include "base/background.h"

#include <qcoro/qcorofuture.h>

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

// The day stamp that writeTodaySummary adds to the stored summary. getCachedTodaySummary reads it
// back with the same word spelled out, so the two must change together.
const QString kTodayDayKey = QStringLiteral("day");

PreferencesStore& prefs() {
    return LocalStorageService::instance().prefs();
}

// The JSON array stored under `key`; elements are left to the caller.
Json readArray(const QString& key) {
    const auto text = prefs().getString(key);
    // A key that was never written and an empty text both count as an empty list without a log
    // line; text that is not a JSON array is logged below.
    if (!text || text->isEmpty()) return Json::array();
    auto parsed = json::parse(*text);
    if (!parsed || !parsed->is_array()) {
        vlog::debug(QStringLiteral("Study Cache Read Info"), key + QStringLiteral(" does not hold a JSON list"));
        return Json::array();
    }
    return *parsed;
}

// The result points at the member itself, not at a copy, so it is good only as long as `object`
// lives.
const Json* arrayMember(const Json& object, std::string_view key) {
    const Json* v = json::member(object, key);
    return v && v->is_array() ? v : nullptr;
}

// The sessions of a list reply: bare, under "data", "sessions" or "items", or
// under "sessions", "items" or "list" of a "data" object.
Json sessionList(const Json& reply) {
    if (reply.is_array()) return reply;
    if (!reply.is_object()) return Json::array();
    // An array directly under one of these keys wins. With {"data": {"items": [...]}} this loop
    // passes over "data", because it is an object, and the inner lookup below finds "items".
    for (auto key : {"data", "sessions", "items"}) {
        if (const Json* v = arrayMember(reply, key)) return *v;
    }
    if (const Json* data = json::member(reply, "data"); data && data->is_object()) {
        for (auto key : {"sessions", "items", "list"}) {
            if (const Json* v = arrayMember(*data, key)) return *v;
        }
    }
    return Json::array();
}

// The record of a create or complete reply: its "data" object, else its
// "session" object, else the reply itself.
const Json& sessionRecord(const Json& reply) {
    // Unwraps one level: {"data": {"id": 7}} gives the inner object. The result refers into
    // `reply`, so the caller must keep the reply alive while using it.
    for (auto key : {"data", "session"}) {
        const Json* v = json::member(reply, key);
        if (v && v->is_object()) return *v;
    }
    return reply;
}

// Empty when the reply is not an object or its record has neither key; logSession then stops after
// the create step.
QString idOfReply(const Json& reply) {
    if (!reply.is_object()) return {};
    const Json* id = json::firstOf(sessionRecord(reply), {"id", "_id"});
    return id ? json::toText(*id) : QString();
}

// The match is exact apart from case: "timed" gives "TIMED", while " timed" with its leading space
// falls through to "POMODORO", as does an empty type.
QString serverType(const QString& type) {
    const QString upper = type.toUpper();
    for (const char* known : {"POMODORO", "STOPWATCH", "TIMED"}) {
        if (upper == QLatin1String(known)) return upper;
    }
    return QStringLiteral("POMODORO");
}

// Looks for the word anywhere in the text, so "feeling okay" gives "OKAY". When several words
// occur, the first in the list's order wins; an empty or unknown mood becomes "GREAT".
QString serverMood(const QString& mood) {
    const QString upper = mood.toUpper();
    for (const char* word : {"GREAT", "GOOD", "OKAY", "BAD", "TERRIBLE"}) {
        if (upper.contains(QLatin1String(word))) return QString::fromLatin1(word);
    }
    return QStringLiteral("GREAT");
}

// Ids of sessions whose deletion still waits in the outbox.
QSet<QString> pendingDeletedIds() {
    // Until a queued deletion is sent, the server may still list the session. mergeSessions uses
    // this set to keep such records from coming back into the cache.
    QSet<QString> ids;
    const QString prefix = QStringLiteral("/study-sessions/");
    for (const QString& entry : LocalStorageService::instance().outboxEntries()) {
        const auto action = json::parse(entry);
        if (!action || !action->is_object()) continue;
        const QString endpoint = json::str(*action, {"endpoint"});
        const QString method = json::str(*action, {"method"}).toUpper();
        if (method == QLatin1String("DELETE") && endpoint.startsWith(prefix)) {
            const QString rest = endpoint.mid(prefix.size());
            // A further slash means a path below a session, such as ".../complete", and not the
            // session itself. The id was escaped with ApiClient::segment when the path was built,
            // so it is decoded here to compare equal to the ids of the records.
            if (!rest.contains(QLatin1Char('/'))) ids.insert(QUrl::fromPercentEncoding(rest.toUtf8()));
        } else if (method == QLatin1String("POST") && endpoint == QLatin1String("/study-sessions/bulk-delete")) {
            if (const Json* payload = json::member(*action, "payload")) {
                for (const QString& id : json::stringList(*payload, {"ids"})) ids.insert(id);
            }
        }
    }
    return ids;
}

// Bodies built outside the coroutines: GCC 12 cannot keep a braced JSON
// initializer list in a coroutine frame.
Json nameBody(const QString& name) {
    return Json{{"name", json::ss(name)}};
}
Json idsBody(const QStringList& ids) {
    return Json{{"ids", json::of(ids)}};
}
Json pageQuery(int limit) {
    return Json{{"page", 1}, {"limit", limit}};
}

void recordMutation(const QString& endpoint, const QString& method, const std::optional<Json>& payload = std::nullopt,
                    const std::optional<QString>& localId = std::nullopt) {
    // A failure to queue is logged and goes no further: logSession reaches this outside its try
    // block, after the cache has been written, and must still return its session.
    try {
        SyncService::instance().recordMutation(endpoint, method, payload, localId);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Study Session Outbox Error"), e);
    }
}

// A change of the study data for the server; one it cannot take now is
// logged under `failureTag` and waits in the outbox.
ServerChange studyChange(const QString& method, const QString& endpoint, const QString& failureTag,
                         const std::optional<Json>& payload = std::nullopt) {
    // Only fills in the description of the change; nothing is sent or queued until the caller
    // hands it to sendOrQueue.
    ServerChange change;
    change.method = method;
    change.endpoint = endpoint;
    change.payload = payload;
    change.failureTag = failureTag;
    change.outboxErrorTag = QStringLiteral("Study Session Outbox Error");
    return change;
}

// A session deleted before it was ever sent: its queued create goes.
void dropQueuedCreate(const QString& localId) {
    try {
        // queueCreate recorded the entry with the session's id as its local id, which is how the
        // entry is found again here.
        SyncService::instance().removeQueuedByLocalId(localId);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Study Session Outbox Error"), e);
    }
}

}  // namespace

// Uses no member data, which lets fetchUserSubjects return these names even after the service is
// gone. They also stand in when no subject is stored.
QStringList FocusTimerService::builtInSubjects() {
    return {QStringLiteral("Mathematics"),       QStringLiteral("Reasoning"),       QStringLiteral("English"),
            QStringLiteral("General Awareness"), QStringLiteral("Current Affairs"), QStringLiteral("Mock Test"),
            QStringLiteral("Vocabulary")};
}

// ---- Identity of sessions -------------------------------------------------

bool FocusTimerService::isSameSession(const StudySessionModel& a, const StudySessionModel& b) {
    // Ids alone do not settle it: the same session has a local id when logged here and another one
    // from the server. Records with different ids are therefore matched on subject, type, length
    // and finishing time. deduplicateSessions applies the same tolerances in its own code, so a
    // change here belongs there too.
    if (a.id == b.id) return true;
    if (a.subject.trimmed().compare(b.subject.trimmed(), Qt::CaseInsensitive) != 0) return false;
    if (a.type.trimmed().toUpper() != b.type.trimmed().toUpper()) return false;
    // Lengths may differ by two seconds: 1500 and 1502 match, 1500 and 1503 do not.
    if (std::abs(a.durationSeconds - b.durationSeconds) > 2) return false;
    const qint64 apartMs = std::llabs(a.completedAt.toMSecsSinceEpoch() - b.completedAt.toMSecsSinceEpoch());
    // The division drops the fraction, so records 89,999 ms apart count as 89 s and match, while
    // 90,000 ms apart do not.
    return apartMs / 1000 < 90;
}

// Keeps the input order, and of several duplicates the first one wins, so callers put the record
// they prefer in front. Records are compared with kept ones only: with otherwise equal sessions
// finishing at 0, 60 and 120 s, the second is dropped against the first, but the third stays
// because it is 120 s from the first.
QList<StudySessionModel> FocusTimerService::deduplicateSessions(const QList<StudySessionModel>& sessions) {
    // Records that can match on their content share a subject and a type and
    // finish less than 90 s apart, so a record is compared only with the kept
    // records of its group in the same or a neighbouring 90-second slot.
    constexpr qint64 kSlotMs = 90'000;
    struct Kept {
        int index;
        qint64 completedMs;
        int seconds;
    };
    QList<StudySessionModel> kept;
    kept.reserve(sessions.size());
    QSet<QString> keptIds;
    QHash<QString, QHash<qint64, QList<Kept>>> groups;
    for (const StudySessionModel& session : sessions) {
        if (keptIds.contains(session.id)) continue;
        // The control character keeps the two parts apart, so that a subject ending in the letters
        // of a type cannot run into the next part and form another group's key.
        const QString group = session.subject.trimmed().toLower() + QChar(0x1f) + session.type.trimmed().toUpper();
        const qint64 ms = session.completedAt.toMSecsSinceEpoch();
        // Rounds down for times before 1970 as well: -1 ms gives -((1 + 89,999) / 90,000) = -1,
        // where plain division would give 0.
        const qint64 slot = ms >= 0 ? ms / kSlotMs : -((-ms + kSlotMs - 1) / kSlotMs);
        bool duplicate = false;
        auto groupIt = groups.constFind(group);
        if (groupIt != groups.constEnd()) {
            // Two matching records are at most 89,999 ms apart, less than one slot, so the slot
            // before, the same slot and the slot after cover every possible match.
            for (qint64 s = slot - 1; s <= slot + 1 && !duplicate; ++s) {
                auto slotIt = groupIt->constFind(s);
                if (slotIt == groupIt->constEnd()) continue;
                for (const Kept& k : *slotIt) {
                    if (std::abs(k.seconds - session.durationSeconds) <= 2 &&
                        std::llabs(k.completedMs - ms) / 1000 < 90) {
                        duplicate = true;
                        break;
                    }
                }
            }
        }
        if (duplicate) continue;
        groups[group][slot].append(Kept{static_cast<int>(kept.size()), ms, session.durationSeconds});
        keptIds.insert(session.id);
        kept.append(session);
    }
    return kept;
}

// ---- Caches ---------------------------------------------------------------

namespace {

// A stored list this long takes a frame or more to read (every record's local
// time is converted): it is read ahead on the thread pool.
constexpr qsizetype kReadAheadChars = 64 * 1024;

struct ReadSessions {
    QList<StudySessionModel> sessions;
    // What could not be read, for the caller to log on its own thread.
    QStringList problems;
};

// The stored session list as records, without duplicates. Touches nothing
// but its input: it also runs on the thread pool.
ReadSessions readSessionsText(const QString& text) {
    ReadSessions out;
    if (text.isEmpty()) return out;
    // Record by record: the list never stands whole as JSON values, so a
    // record costs the same in a list of 500 as in one of 50,000.
    const bool read = json::parseEachElement(text, [&out](Json&& element) {
        if (!element.is_object()) return;
        // Caught per record, so that one unreadable session costs only itself and not the rest of
        // the list.
        try {
            out.sessions.append(StudySessionModel::fromJson(element));
        } catch (const std::exception& e) {
            out.problems << vlog::describe(e);
        }
    });
    if (!read) {
        // Records gathered before the text turned out not to be a list are dropped too: the caller
        // gets either the list or just the problem, never a part that a later write would store as
        // the whole.
        out = ReadSessions{};
        out.problems << QString::fromLatin1(FocusTimerService::kSessionsKey) +
                            QStringLiteral(" does not hold a JSON list");
        return out;
    }
    out.sessions = FocusTimerService::deduplicateSessions(out.sessions);
    return out;
}

}  // namespace

// Returns the remembered list while the stored text is still the text it was parsed from.
// Comparing the text, and not just a flag, also catches a list that was put into the store without
// going through writeSessions. The caller gets its own list to change; nothing is stored until it
// calls writeSessions. When reading the store fails, the result is empty.
QList<StudySessionModel> FocusTimerService::getCachedSessions() const {
    QList<StudySessionModel> sessions;
    try {
        const QString text = prefs().getString(QString::fromLatin1(kSessionsKey)).value_or(QString());
        if (m_memoValid && text == m_memoText) return m_memoSessions;
        ReadSessions read = readSessionsText(text);
        for (const QString& problem : read.problems) vlog::debug(QStringLiteral("Study Cache Read Info"), problem);
        sessions = std::move(read.sessions);
        m_memoText = text;
        m_memoSessions = sessions;
        m_memoValid = true;
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Study Cache Read Info"), e);
        m_memoValid = false;
    }
    return sessions;
}

void FocusTimerService::readCacheAhead() {
    QString text;
    try {
        text = prefs().getString(QString::fromLatin1(kSessionsKey)).value_or(QString());
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Study Cache Read Info"), e);
        return;
    }
    // A shorter list is left for getCachedSessions to parse when it is asked for.
    if (text.size() < kReadAheadChars) return;
    // The store's own reading of the list too: the home reads it there.
    LocalStorageService::instance().readEntityListInBackground(QString::fromLatin1(kSessionsKey));
    // Nothing to do when the memo already holds this text or when a job for the same text is
    // running; m_readingAhead is the text of the latest job started.
    if ((m_memoValid && text == m_memoText) || text == m_readingAhead) return;
    // The task is deliberately not awaited. A QCoro task runs at once up to its first wait and
    // carries on after the task object is dropped.
    readCacheAheadOf(text);
}

// The text is taken by value so that it lives in the coroutine across the wait; the pool thread
// works on its own copy and touches no member of the service. The memo is filled after the wait,
// back on the caller's side.
QCoro::Task<void> FocusTimerService::readCacheAheadOf(QString text) {
    const QPointer<FocusTimerService> self(this);
    m_readingAhead = text;
    auto work = background::run([text] { return readSessionsText(text); });
    const ReadSessions read = co_await work;
    if (!self) co_return;
    // Another call may have started a job for a newer text meanwhile; its marker must stay, or the
    // same text could be read twice.
    if (m_readingAhead == text) m_readingAhead.clear();
    try {
        // Kept only while the store still holds what was read, unless a read
        // meanwhile has already taken it.
        const QString stored = prefs().getString(QString::fromLatin1(kSessionsKey)).value_or(QString());
        if (stored != text || (m_memoValid && m_memoText == text)) co_return;
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Study Cache Read Info"), e);
        co_return;
    }
    for (const QString& problem : read.problems) vlog::debug(QStringLiteral("Study Cache Read Info"), problem);
    m_memoText = text;
    m_memoSessions = read.sessions;
    m_memoValid = true;
}

// Replaces the whole stored list. The count and the memo are touched only after the store has
// taken the text, so a failed write leaves both as they were. The count is what
// mergeFetchedSessionsInBackground compares to notice that its input is out of date.
void FocusTimerService::writeSessions(const QList<StudySessionModel>& sessions) {
    Json list = Json::array();
    for (const StudySessionModel& s : sessions) list.push_back(s.toJson());
    try {
        const QString text = json::dump(list);
        prefs().setString(QString::fromLatin1(kSessionsKey), text);
        ++m_sessionWrites;
        m_memoValid = false;
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Study Cache Write Error"), e);
        return;
    }
    // The history opened next finds the list read.
    readCacheAhead();
}

// Replaces the record with the same id in its place, else puts the new one in front. In front it
// also wins over an older record with the same content, because the first duplicate is the one
// kept.
void FocusTimerService::cacheSingleSession(const StudySessionModel& session) {
    QList<StudySessionModel> sessions = getCachedSessions();
    auto it = std::find_if(sessions.begin(), sessions.end(), [&](const auto& s) { return s.id == session.id; });
    if (it != sessions.end()) {
        *it = session;
    } else {
        sessions.prepend(session);
    }
    writeSessions(deduplicateSessions(sessions));
}

// Swaps the record logged under the local id for the one the server knows, in the same place in
// the list. If the local id is not in the list, the server's record goes in front. When a fetch
// has already brought in the server's copy, deduplication leaves one of the two.
void FocusTimerService::replaceCachedSession(const QString& localId, const StudySessionModel& server) {
    QList<StudySessionModel> sessions = getCachedSessions();
    auto it = std::find_if(sessions.begin(), sessions.end(), [&](const auto& s) { return s.id == localId; });
    if (it != sessions.end()) {
        *it = server;
    } else {
        sessions.prepend(server);
    }
    writeSessions(deduplicateSessions(sessions));
}

void FocusTimerService::removeCachedSession(const QString& id) {
    QList<StudySessionModel> sessions = getCachedSessions();
    sessions.removeIf([&](const auto& s) { return s.id == id; });
    writeSessions(deduplicateSessions(sessions));
}

// Works the summary out from the cached sessions that finished on today's local date. Only when
// there are none does it turn to the stored summary, and without one stamped with today it returns
// an empty summary.
TodaySessionSummaryModel FocusTimerService::getCachedTodaySummary() const {
    const QDate today = Clock::current().now().date();
    QList<StudySessionModel> todays;
    for (const StudySessionModel& s : getCachedSessions()) {
        if (isodate::toLocal(s.completedAt).date() == today) todays.append(s);
    }

    if (todays.isEmpty()) {
        // The stored summary stands for today only when it was stored today.
        try {
            const Json list = readArray(QString::fromLatin1(kTodaySummaryKey));
            if (!list.empty() && list.front().is_object() &&
                json::str(list.front(), {"day"}) == isodate::dayKey(Clock::current().now())) {
                return TodaySessionSummaryModel::fromJson(list.front());
            }
        } catch (const std::exception& e) {
            vlog::debug(QStringLiteral("Study Cache Read Info"), e);
        }
        return {};
    }

    // Each length is bounded by the record; the day's sums are held within
    // the same bound, so no number of cached sessions can overflow them.
    TodaySessionSummaryModel summary;
    // The sum is formed in 64 bits and then held within the cap on both sides: with a cap of 1000,
    // 990 plus 25 gives 1000.
    const auto add = [](int total, qint64 more, qint64 cap) {
        return static_cast<int>(std::clamp<qint64>(qint64(total) + more, -cap, cap));
    };
    for (const StudySessionModel& s : todays) {
        const int seconds = s.effectiveSeconds();
        // A session counts for at least one minute, and minutes are rounded per session, not on
        // the day's sum. Three sessions of 20 s therefore give 60 seconds but 3 minutes.
        const int minutes = std::max(1, roundedMinutes(seconds));
        summary.todaySeconds = add(summary.todaySeconds, seconds, kMaxSessionSeconds);
        summary.todayMinutes = add(summary.todayMinutes, minutes, kMaxSessionMinutes);
        summary.subjectDistribution[s.subject] = add(summary.subjectDistribution.value(s.subject), minutes,
                                                     kMaxSessionMinutes);
    }
    summary.sessionCount = static_cast<int>(todays.size());
    // A session today proves a streak of one day and the cached list is not searched for more.
    // fetchTodaySummary takes the server's figure when it is larger.
    summary.currentStreak = 1;
    summary.xpEarned = 2 * summary.todayMinutes;
    return summary;
}

// Stored as a list of one element because readArray accepts nothing but a list. A store failure is
// not caught here; fetchTodaySummary calls this inside its try block and then returns the local
// summary.
void FocusTimerService::writeTodaySummary(const TodaySessionSummaryModel& summary) {
    Json element = summary.toJson();
    element[json::ss(kTodayDayKey)] = json::ss(isodate::dayKey(Clock::current().now()));
    prefs().setString(QString::fromLatin1(kTodaySummaryKey), json::dump(Json::array({element})));
}

// The result is never empty: with no stored names the built-in ones are returned, which is also
// what happens after the last stored subject has been deleted. Entries without a name are passed
// over.
QStringList FocusTimerService::getCachedUserSubjects() const {
    QStringList names;
    try {
        for (const Json& element : readArray(QString::fromLatin1(kSubjectsKey))) {
            const Json* name = json::member(element, "name");
            if (name) names << json::toText(*name);
        }
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Study Cache Read Info"), e);
    }
    return names.isEmpty() ? builtInSubjects() : names;
}

// Writes objects with a "name", the shape the readers of this key look for. Store failures are
// left to the callers, which call it inside their try blocks.
void FocusTimerService::writeSubjects(const QStringList& names) {
    Json list = Json::array();
    for (const QString& name : names) list.push_back(nameBody(name));
    prefs().setString(QString::fromLatin1(kSubjectsKey), json::dump(list));
}

// ---- Logging --------------------------------------------------------------

QCoro::Task<StudySessionModel> FocusTimerService::logSession(StudySessionModel session) {
    // The service outlives every call; a test may reset it while one waits.
    const QPointer<FocusTimerService> self(this);
    // Cached before the first request, so the session is in the history at once and stays there
    // whatever the server answers.
    cacheSingleSession(session);

    const int seconds = session.effectiveSeconds();
    // The record holds the finishing time, so the start is worked back from it: finished at
    // 10:25:00 after 1500 s gives 10:00:00.
    const QString startedAt = isodate::toUtcText(session.completedAt.addSecs(-seconds));
    const QString type = serverType(session.type);
    const QString mood = serverMood(session.mood);
    const QString localId = session.id;

    // How far the exchange got decides what is queued after a failure. In Create the whole session
    // is queued, in Complete only the completion, and in Read nothing, because the server has
    // already accepted both requests.
    enum class Step { Create, Complete, Read } step = Step::Create;
    QString serverId;
    QString failure;
    bool refused = false;  // the server's refusal: nothing is queued (SyncService::sendOrQueue's policy)
    try {
        Json create = Json::object();
        create["subject"] = json::ss(session.subject);
        create["type"] = json::ss(type);
        create["startedAt"] = json::ss(startedAt);
        // queueCreate sends the same local id under this key, so a create that is repeated later
        // from the outbox carries the request id of the first attempt.
        create["clientRequestId"] = json::ss(localId);
        const Json created = co_await ApiClient::instance().post(QStringLiteral("/study-sessions"), create);
        if (!self) co_return session;

        serverId = idOfReply(created);
        if (serverId.isEmpty()) co_return session;

        step = Step::Complete;
        Json complete = Json::object();
        complete["duration"] = seconds;
        if (!session.notes.isEmpty()) complete["notes"] = json::ss(session.notes);
        complete["mood"] = json::ss(mood);
        // Tests the converted type, so a session of an unknown type, which serverType turns into
        // "POMODORO", is counted as well.
        if (type == QLatin1String("POMODORO")) complete["pomodoroCount"] = 1;
        const Json completed = co_await ApiClient::instance().patch(
            QStringLiteral("/study-sessions/") + ApiClient::segment(serverId) + QStringLiteral("/complete"), complete);
        if (!self) co_return session;

        step = Step::Read;
        // Any other reply leaves the try block with the step at Read and no failure text: nothing
        // is logged or queued, and the session is kept below under the server's id.
        if (completed.is_object()) {
            const StudySessionModel server = StudySessionModel::fromJson(sessionRecord(completed));
            replaceCachedSession(localId, server);
            co_return server;
        }
    } catch (const ApiException& e) {
        failure = vlog::describe(e);
        refused = SyncService::isRefusal(e.statusCode);
    } catch (const std::exception& e) {
        failure = vlog::describe(e);
    }

    // A wait that ends in an exception jumps over the checks inside the try block, so the service
    // is checked again before its members are used.
    if (!self) co_return session;
    if (!failure.isNull()) vlog::debug(QStringLiteral("Log Study Session Offline Fallback"), failure);

    if (step == Step::Create) {
        // Nothing reached the server: queue the whole session under its local
        // id, unless the server refused it (it would refuse it again).
        if (!refused) queueCreate(session);
        co_return session;
    }

    // The server holds the session under its own id from here on.
    StudySessionModel known = session;
    known.id = serverId;
    replaceCachedSession(localId, known);
    if (step == Step::Complete && !refused) {
        // Carries the same fields as the completion sent above; a field added to one belongs in
        // the other.
        Json payload = Json::object();
        payload["duration"] = seconds;
        if (!session.notes.isEmpty()) payload["notes"] = json::ss(session.notes);
        payload["mood"] = json::ss(mood);
        if (type == QLatin1String("POMODORO")) payload["pomodoroCount"] = 1;
        recordMutation(QStringLiteral("/study-sessions/") + ApiClient::segment(serverId) + QStringLiteral("/complete"),
                       QStringLiteral("PATCH"), payload);
    }
    co_return known;
}

// Puts into one request what logSession sends in two: duration, mood and notes travel with the
// create, since there is no server id yet to complete. The session's id is also the local id of
// the outbox entry, by which dropQueuedCreate removes it if the session is deleted first.
void FocusTimerService::queueCreate(const StudySessionModel& session) {
    const int seconds = session.effectiveSeconds();
    Json payload = Json::object();
    payload["subject"] = json::ss(session.subject);
    payload["type"] = json::ss(serverType(session.type));
    payload["startedAt"] = json::ss(isodate::toUtcText(session.completedAt.addSecs(-seconds)));
    payload["duration"] = seconds;
    payload["mood"] = json::ss(serverMood(session.mood));
    if (!session.notes.isEmpty()) payload["notes"] = json::ss(session.notes);
    payload["clientRequestId"] = json::ss(session.id);
    recordMutation(QStringLiteral("/study-sessions"), QStringLiteral("POST"), payload, session.id);
}

// Makes no request itself: the session ends up cached and queued, as after a logSession whose
// create could not be sent.
void FocusTimerService::keepSessionForLater(const StudySessionModel& session) {
    cacheSingleSession(session);
    queueCreate(session);
}

// ---- Reading --------------------------------------------------------------

namespace {

// The server's sessions first, then the cache's, without duplicates, newest
// first. Each record's instant is worked out once: converting a local time
// re-reads the system's zone and costs more than the rest of the merge.
QList<StudySessionModel> mergeSessions(const Json& reply, const QSet<QString>& deleted,
                                       const QList<StudySessionModel>& cached) {
    QList<StudySessionModel> merged;
    for (const Json& element : sessionList(reply)) {
        if (!element.is_object()) continue;
        StudySessionModel server = StudySessionModel::fromJson(element);
        if (!deleted.contains(server.id)) merged.append(std::move(server));
    }
    // The server's records stand in front, so on a duplicate the server's record and id are kept
    // and the local copy is dropped.
    merged.append(cached);
    merged = FocusTimerService::deduplicateSessions(merged);
    std::vector<std::pair<qint64, qsizetype>> keys;
    keys.reserve(size_t(merged.size()));
    for (qsizetype i = 0; i < merged.size(); ++i) keys.emplace_back(merged[i].completedAt.toMSecsSinceEpoch(), i);
    // Sorts pairs of instant and position by the instant alone. The sort is stable, so sessions
    // that finished at the same moment keep the server's before the cache's.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<StudySessionModel> sorted;
    sorted.reserve(merged.size());
    // Each position occurs once among the keys, so each record is moved out once; `merged` must
    // not be read after this.
    for (const auto& key : keys) sorted.append(std::move(merged[key.second]));
    return sorted;
}

struct MergedSessions {
    QList<StudySessionModel> sessions;
    // The list as stored, empty when there is nothing to store.
    QString text;
};

// Uses nothing but its arguments, which is what lets it run on the thread pool. The text is built
// here too, so that the caller only has to store it.
MergedSessions mergeAndSerialise(const Json& reply, const QSet<QString>& deleted,
                                 const QList<StudySessionModel>& cached) {
    MergedSessions out;
    out.sessions = mergeSessions(reply, deleted, cached);
    if (!out.sessions.isEmpty()) {
        Json list = Json::array();
        for (const StudySessionModel& s : out.sessions) list.push_back(s.toJson());
        out.text = json::dump(list);
    }
    return out;
}

}  // namespace

QList<StudySessionModel> FocusTimerService::mergeFetchedSessions(const Json& reply) {
    // The cache as it is now, so that a session logged meanwhile is kept.
    const QList<StudySessionModel> merged = mergeSessions(reply, pendingDeletedIds(), getCachedSessions());
    // The cached sessions are part of the merge, so an empty result means the cache was empty as
    // well and there is nothing to write.
    if (!merged.isEmpty()) writeSessions(merged);
    return merged;
}

QCoro::Task<QList<StudySessionModel>> FocusTimerService::mergeFetchedSessionsInBackground(Json reply) {
    const QPointer<FocusTimerService> self(this);
    // Everything the job needs is read before it starts, along with the write count and stored
    // text that show afterwards whether these inputs still hold.
    const QSet<QString> deleted = pendingDeletedIds();
    const QList<StudySessionModel> cached = getCachedSessions();
    const quint64 writesBefore = m_sessionWrites;
    const QString storedBefore = prefs().getString(QString::fromLatin1(kSessionsKey)).value_or(QString());
    // The reply is copied into the job rather than moved, because it is needed again if the merge
    // has to be repeated.
    auto work = background::run([reply, deleted, cached] { return mergeAndSerialise(reply, deleted, cached); });
    MergedSessions merged = co_await work;
    if (!self) co_return merged.sessions;
    // Either sign is enough. The count notices writes made by this service, even one that stores
    // the same text again; the text notices a change made to the store by other code.
    if (m_sessionWrites != writesBefore ||
        prefs().getString(QString::fromLatin1(kSessionsKey)).value_or(QString()) != storedBefore) {
        // The cache changed meanwhile (a session was logged or deleted): the
        // merge is done again over it, here, so that nothing is lost.
        co_return mergeFetchedSessions(reply);
    }
    if (!merged.text.isEmpty()) {
        try {
            prefs().setString(QString::fromLatin1(kSessionsKey), merged.text);
            // Counted like any other write, so that a second merge still on the pool finds its
            // input out of date and starts over from this result.
            ++m_sessionWrites;
            // What was just stored is what the next read would parse.
            m_memoText = merged.text;
            m_memoSessions = merged.sessions;
            m_memoValid = true;
        } catch (const std::exception& e) {
            vlog::debug(QStringLiteral("Study Cache Write Error"), e);
        }
    }
    co_return merged.sessions;
}

// The limit applies to the page asked of the server, not to the result: the cached sessions are
// merged in, so more than `limit` may come back. If the request fails, the caller gets the cache
// as it was when the call began.
QCoro::Task<QList<StudySessionModel>> FocusTimerService::fetchSessions(int limit) {
    const QPointer<FocusTimerService> self(this);
    const QList<StudySessionModel> cached = getCachedSessions();
    const Json query = pageQuery(limit);
    QString failure;
    try {
        Json reply = co_await ApiClient::instance().get(QStringLiteral("/study-sessions"), query);
        if (!self) co_return cached;
        co_return co_await mergeFetchedSessionsInBackground(std::move(reply));
    } catch (const std::exception& e) {
        failure = vlog::describe(e);
    }
    vlog::debug(QStringLiteral("Study Sessions Fetch Info (Offline Fallback)"), failure);
    co_return cached;
}

QCoro::Task<TodaySessionSummaryModel> FocusTimerService::fetchTodaySummary() {
    const QPointer<FocusTimerService> self(this);
    const TodaySessionSummaryModel local = getCachedTodaySummary();
    QString failure;
    try {
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/study-sessions/today-summary"));
        if (!self) co_return local;
        if (!reply.is_object()) co_return local;
        const Json* data = json::member(reply, "data");
        const TodaySessionSummaryModel server =
            TodaySessionSummaryModel::fromJson(data && data->is_object() ? *data : reply);

        // Takes the larger value field by field, since either side may know of sessions the other
        // lacks. Local 50 minutes in 2 sessions and server 75 minutes in 1 session give 75 minutes
        // in 2 sessions, so the fields need not come from the same side.
        TodaySessionSummaryModel merged;
        merged.todaySeconds = std::max(local.todaySeconds, server.todaySeconds);
        merged.todayMinutes = std::max(local.todayMinutes, server.todayMinutes);
        merged.sessionCount = std::max(local.sessionCount, server.sessionCount);
        merged.currentStreak = std::max(local.currentStreak, server.currentStreak);
        merged.xpEarned = std::max(local.xpEarned, server.xpEarned);
        merged.subjectDistribution = local.subjectDistribution;
        // Subjects are compared one by one, and one that only the server knows is added. Their
        // minutes therefore need not add up to todayMinutes.
        for (auto it = server.subjectDistribution.cbegin(); it != server.subjectDistribution.cend(); ++it) {
            if (it.value() > merged.subjectDistribution.value(it.key(), 0))
                merged.subjectDistribution[it.key()] = it.value();
        }
        writeTodaySummary(merged);
        co_return merged;
    } catch (const std::exception& e) {
        failure = vlog::describe(e);
    }
    vlog::debug(QStringLiteral("Today Sessions Summary Fetch Info (Offline Fallback)"), failure);
    co_return local;
}

// ---- Subjects -------------------------------------------------------------

QCoro::Task<QStringList> FocusTimerService::fetchUserSubjects() {
    const QPointer<FocusTimerService> self(this);
    QString failure;
    try {
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/user/subjects"));
        if (!self) co_return builtInSubjects();
        Json list = Json::array();
        if (reply.is_array()) {
            list = reply;
        } else if (const Json* data = arrayMember(reply, "data")) {
            list = *data;
        } else if (const Json* subjects = arrayMember(reply, "subjects")) {
            list = *subjects;
        }
        QStringList names;
        // Elements may be plain strings or objects with a "name"; empty strings and elements of
        // another shape are left out.
        for (const Json& element : list) {
            if (element.is_string()) {
                const QString name = json::qs(element.get<std::string>());
                if (!name.isEmpty()) names << name;
            } else if (const Json* name = json::member(element, "name")) {
                names << json::toText(*name);
            }
        }
        // A reply without usable names does not overwrite the stored subjects; the cached or
        // built-in ones are returned below instead.
        if (!names.isEmpty()) {
            writeSubjects(names);
            co_return names;
        }
    } catch (const std::exception& e) {
        failure = vlog::describe(e);
    }
    if (!failure.isNull()) vlog::debug(QStringLiteral("User Subjects Fetch Info"), failure);
    if (!self) co_return builtInSubjects();
    co_return getCachedUserSubjects();
}

QCoro::Task<bool> FocusTimerService::addUserSubject(QString name) {
    name = name.trimmed();
    if (name.isEmpty()) co_return false;
    try {
        QStringList cached;
        // Reads the store itself and not getCachedUserSubjects, whose built-in names would
        // otherwise be saved as the student's own.
        for (const Json& element : readArray(QString::fromLatin1(kSubjectsKey))) {
            if (const Json* n = json::member(element, "name")) cached << json::toText(*n);
        }
        // With "Physics" stored, adding "physics" leaves the cache as it is; the request is still
        // sent below.
        if (!cached.contains(name, Qt::CaseInsensitive)) {
            cached << name;
            writeSubjects(cached);
        }
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Study Cache Write Error"), e);
    }
    co_await SyncService::instance().sendOrQueue(studyChange(
        QStringLiteral("POST"), QStringLiteral("/user/subjects"), QStringLiteral("Add Subject Offline Fallback"),
        nameBody(name)));
    co_return true;
}

QCoro::Task<bool> FocusTimerService::deleteUserSubject(QString name) {
    name = name.trimmed();
    // A blank name counts as deleted, whereas addUserSubject answers false for it. Sending it
    // would address the path of the whole subject collection.
    if (name.isEmpty()) co_return true;
    try {
        QStringList kept;
        for (const Json& element : readArray(QString::fromLatin1(kSubjectsKey))) {
            const Json* n = json::member(element, "name");
            if (!n) continue;
            const QString text = json::toText(*n);
            // Removes every spelling that differs only in case, while the request below names the
            // subject as the caller wrote it.
            if (text.compare(name, Qt::CaseInsensitive) != 0) kept << text;
        }
        writeSubjects(kept);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Study Cache Write Error"), e);
    }
    const QString path = QStringLiteral("/user/subjects/") + ApiClient::segment(name);
    co_await SyncService::instance().sendOrQueue(
        studyChange(QStringLiteral("DELETE"), path, QStringLiteral("Delete Subject Offline Fallback")));
    co_return true;
}

// ---- Deleting -------------------------------------------------------------

QCoro::Task<bool> FocusTimerService::deleteSession(QString id) {
    // Gone from the cache before the server is asked. If the request has to wait in the outbox,
    // pendingDeletedIds keeps the next fetch from bringing the session back.
    removeCachedSession(id);
    if (isLocalId(id)) {
        dropQueuedCreate(id);  // never sent: nothing to ask the server
        co_return true;
    }
    const QString path = QStringLiteral("/study-sessions/") + ApiClient::segment(id);
    co_await SyncService::instance().sendOrQueue(
        studyChange(QStringLiteral("DELETE"), path, QStringLiteral("Delete Session Offline Fallback")));
    co_return true;
}

QCoro::Task<bool> FocusTimerService::bulkDeleteSessions(QStringList ids) {
    const QSet<QString> removing(ids.cbegin(), ids.cend());
    QList<StudySessionModel> sessions = getCachedSessions();
    // Removes the whole batch with one pass and one write, where calling deleteSession for each id
    // would rewrite the stored list every time.
    sessions.removeIf([&](const auto& s) { return removing.contains(s.id); });
    writeSessions(sessions);

    QStringList serverIds;
    // Local ids are unknown to the server, so only their queued creates are dropped; the others go
    // into a single request, which is skipped when none are left.
    for (const QString& id : ids) {
        if (!isLocalId(id)) {
            serverIds << id;
            continue;
        }
        dropQueuedCreate(id);
    }
    if (serverIds.isEmpty()) co_return true;

    // pendingDeletedIds recognises this entry in the outbox by its path and its "ids" list, so a
    // change to either must be made there as well.
    const Json payload = idsBody(serverIds);
    co_await SyncService::instance().sendOrQueue(studyChange(QStringLiteral("POST"),
                                                             QStringLiteral("/study-sessions/bulk-delete"),
                                                             QStringLiteral("Bulk Delete Offline Fallback"), payload));
    co_return true;
}

QCoro::Task<bool> FocusTimerService::clearAllSessions() {
    const QPointer<FocusTimerService> self(this);
    QStringList ids;
    // The ids come from the cache, so the server is asked to delete the sessions held there and no
    // others.
    for (const StudySessionModel& s : getCachedSessions()) ids << s.id;
    bool result = true;
    if (!ids.isEmpty()) result = co_await bulkDeleteSessions(ids);
    if (!self) co_return result;
    try {
        // The memo need not be marked stale here: getCachedSessions compares the stored text and
        // sees that it has changed.
        prefs().setString(QString::fromLatin1(kSessionsKey), QStringLiteral("[]"));
        ++m_sessionWrites;
        // Without this, getCachedTodaySummary would find no session for today, fall back on the
        // summary stored earlier in the day and go on showing the cleared figures.
        prefs().setString(QString::fromLatin1(kTodaySummaryKey), QStringLiteral("[]"));
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Study Cache Write Error"), e);
    }
    co_return result;
}
