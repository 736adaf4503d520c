/*
 * Keeps the syllabus tracker's subjects in a local store and in step with /syllabus-tracker, and
 * reads the custom and master lists that go with it. fetch lays queued saves over the server's
 * list, merges in the device's labels and notes and stores the result if it differs. saveSubject
 * writes the store before it sends, then reads the store again once the reply is in, since other
 * work may have changed it meanwhile. The custom and master lists are not stored, and their
 * failures give an empty list.
 */
#include "exams/domain/syllabus_service.h"

#include "base/log.h"
#include "core/api_client.h"
#include "core/local_storage_service.h"
#include "core/pending_overlay.h"
#include "core/sync_service.h"
#include "exams/domain/syllabus_rules.h"

#include <QPointer>
#include <QSet>

namespace {

const QString kStore = QString::fromLatin1(SyllabusService::kStoreKey);
const QString kTracker = QStringLiteral("/syllabus-tracker");

LocalStorageService& store() { return LocalStorageService::instance(); }

bool sameEntry(const Json& record, const Json& other) {
    for (const char* key : {"exam", "parentSubject", "subject"}) {
        // The values are compared as text and a missing field counts as empty, so a record without
        // parentSubject matches one where it is "".
        const Json* a = json::member(record, key);
        const Json* b = json::member(other, key);
        if ((a ? json::toText(*a) : QString()) != (b ? json::toText(*b) : QString())) return false;
    }
    return true;
}

// A queued save replaces the topics of the entry it names.
const PendingOverlay& queuedSaves() {
    static const PendingOverlay overlay = PendingOverlay().editsAll(
        QStringLiteral("POST"), kTracker, [](Json& record, const Json& payload) {
            // Each queued payload is tried against the records, so one for another entry must
            // leave this record as it is. Only the topics are taken over; id, progress and the
            // rest stay the server's.
            if (!payload.is_object() || !sameEntry(record, payload)) return;
            if (const Json* topics = json::member(payload, "topics"); topics && topics->is_array()) record["topics"] = *topics;
        });
    return overlay;
}

}  // namespace

QList<SyllabusSubject> SyllabusService::readList(const Json& list) {
    QList<SyllabusSubject> out;
    if (!list.is_array()) return out;
    out.reserve(static_cast<qsizetype>(list.size()));
    for (const Json& element : list) {
        // An element that is no object is skipped, but a throw from fromJson passes to the caller
        // and ends the whole read.
        if (element.is_object()) out.append(SyllabusSubject::fromJson(element));
    }
    return out;
}

QList<SyllabusSubject> SyllabusService::getCached() const {
    try {
        return readList(store().getEntityList(kStore));
    } catch (const std::exception& e) {
        // Only this service writes the store; a damaged one reads as empty.
        vlog::debug(QStringLiteral("Syllabus cache read"), e);
        return {};
    }
}

QCoro::Task<QList<SyllabusSubject>> SyllabusService::fetch() {
    QPointer<SyllabusService> self(this);
    try {
        Json reply = co_await ApiClient::instance().get(kTracker);
        if (!self) co_return {};
        if (!reply.is_array()) co_return getCached();
        // The queue is read once, and the same snapshot serves the overlay here and the search for
        // unlisted subjects below, so the two cannot disagree.
        const std::vector<SyncAction> waiting = queuedSaves().pending();
        const QList<SyllabusSubject> server = readList(queuedSaves().apply(std::move(reply), waiting));
        // The cache as it stands now: a save that ended while the request ran
        // keeps its yield labels and notes.
        const QList<SyllabusSubject> cached = getCached();
        QList<SyllabusSubject> merged = syllabus::merge(server, cached);
        QSet<QString> queued;
        for (const SyncAction& a : waiting) queued.insert(a.id);
        for (const SyllabusSubject& c : cached) {
            // A cached subject that the server does not list is kept only while its save still
            // waits. For example, with A and B cached, neither listed and only B's save queued, B
            // is added at the end and A goes.
            if (!queued.contains(c.queueId())) continue;
            const bool listed = std::any_of(server.cbegin(), server.cend(), [&](const auto& s) { return s.sameEntry(c); });
            if (!listed) merged.append(c);
        }
        // A visit that finds nothing new writes nothing.
        if (merged != cached) {
            Json stored = Json::array();
            for (const auto& s : merged) stored.push_back(s.toJson());
            store().saveEntityList(kStore, stored);
        }
        co_return merged;
    } catch (...) {
        if (!self) co_return {};
        vlog::debug(QStringLiteral("Syllabus fetch offline fallback"), vlog::describeCurrent());
    }
    co_return getCached();
}

SyllabusSubject SyllabusService::cacheUpsert(SyllabusSubject subject, const std::optional<QString>& replacingId) {
    Json list = store().getEntityList(kStore);
    // A given but empty replacingId is not the same as none: it does not fall back to subject.id
    // but skips the search by id and goes on to the match by entry.
    const QString key = replacingId.value_or(subject.id);
    auto target = list.end();
    if (!key.isEmpty()) {
        target = std::find_if(list.begin(), list.end(), [&](const Json& r) {
            const Json* id = json::member(r, "id");
            return id && json::toText(*id) == key;
        });
    }
    if (target == list.end()) {
        const Json entry = subject.toJson();
        // Without an id match the same exam, parent and subject name the entry, which keeps a
        // second save from adding a duplicate.
        target = std::find_if(list.begin(), list.end(), [&](const Json& r) { return sameEntry(r, entry); });
        // The page may still hold the local id of a subject the server has named.
        const QString storedId = target != list.end() ? json::idOf(*target) : QString();
        if (!storedId.isEmpty() && subject.id.startsWith(QLatin1String(kLocalIdPrefix))) subject.id = storedId;
    }
    if (target != list.end()) *target = subject.toJson();
    else list.push_back(subject.toJson());
    store().saveEntityList(kStore, list);
    // The id may have changed above, so callers that go on with the subject should use the
    // returned copy.
    return subject;
}

QCoro::Task<SyllabusSubject> SyllabusService::saveSubject(SyllabusSubject given) {
    QPointer<SyllabusService> self(this);
    // Stored before anything is sent, so the edit and its device-only details survive whatever
    // happens to the request. The returned copy is used from here on because its id may be the
    // stored one.
    const SyllabusSubject subject = cacheUpsert(std::move(given));
    ServerChange change;
    change.method = QStringLiteral("POST");
    change.endpoint = kTracker;
    change.payload = subject.saveBody();
    // fetch compares this id with the waiting actions to tell which cached subjects still have a
    // save queued.
    change.customId = subject.queueId();
    change.failureTag = QStringLiteral("Syllabus save offline fallback");
    change.outboxErrorTag = QStringLiteral("Syllabus save outbox unavailable");
    const WriteResult result = co_await SyncService::instance().sendOrQueue(change);
    // Whenever no usable reply came, whether the change was queued or refused, the copy already
    // stored stands and is returned.
    if (!self || !result.sent() || !result.reply.is_object()) co_return subject;
    SyllabusSubject saved;
    try {
        saved = syllabus::savedResult(subject, SyllabusSubject::fromJson(result.reply));
    } catch (const std::exception& e) {
        // The server has the subject; the store keeps the copy written above.
        vlog::debug(QStringLiteral("Syllabus save reply unreadable"), e);
        co_return subject;
    }
    // A later save of the same subject may have changed the store while this
    // one waited: that one's topics stay, only the server's id comes in.
    const QList<SyllabusSubject> cached = getCached();
    const auto current = std::find_if(cached.cbegin(), cached.cend(), [&](const auto& c) {
        // An empty id must not match by id, or a subject without one would pair with the first
        // stored subject that has none.
        return (!subject.id.isEmpty() && c.id == subject.id) || c.sameEntry(subject);
    });
    // A difference means that the store changed during the wait. Say this save sent one topic and
    // a later one stored two: when this reply brings id 7, the two topics stay and the subject
    // takes id 7 and the reply's progress.
    if (current != cached.cend() && *current != subject) {
        SyllabusSubject kept = *current;
        kept.id = saved.id;
        kept.progress = saved.progress;
        // The entry is still stored under its former id, so that id is passed for the search while
        // kept already holds the new one.
        cacheUpsert(kept, current->id);
        co_return kept;
    }
    // The search again goes by the id the subject was sent with, as the reply may have given it
    // another.
    cacheUpsert(saved, subject.id);
    co_return saved;
}

QCoro::Task<void> SyllabusService::saveCustomEntry(QString type, QString name, QString examName, QString parentName) {
    Json body = Json::object();
    body["type"] = json::ss(type);
    body["name"] = json::ss(name);
    body["examName"] = json::ss(examName);
    body["parentName"] = json::ss(parentName);
    try {
        // This post goes straight to the server and not through the outbox, so a failure is logged
        // and the entry is not queued for later.
        co_await ApiClient::instance().post(kTracker + QStringLiteral("/custom"), body);
    } catch (...) {
        vlog::debug(QStringLiteral("Syllabus saveCustomEntry error"), vlog::describeCurrent());
    }
}

QCoro::Task<QStringList> SyllabusService::fetchNames(Json query, QString tag) {
    QStringList out;
    try {
        const Json reply = co_await ApiClient::instance().get(kTracker + QStringLiteral("/custom"), std::move(query));
        if (!reply.is_array()) co_return out;
        for (const Json& element : reply) {
            // Each element is read as text, and one that yields no text is left out.
            const QString name = json::toText(element);
            if (!name.isEmpty()) out << name;
        }
    } catch (...) {
        vlog::debug(tag, vlog::describeCurrent());
        // Names read before the failure are dropped, so the caller gets a full list or an empty
        // one, never a part.
        out.clear();
    }
    co_return out;
}

QCoro::Task<QStringList> SyllabusService::fetchCustomExams() {
    Json query = Json::object();
    query["type"] = "exam";
    // Hands on the inner task without being a coroutine itself. That works because fetchNames
    // takes its arguments by value and so does not refer to query after this function returns.
    return fetchNames(std::move(query), QStringLiteral("Syllabus custom exams fetch error"));
}

QCoro::Task<QStringList> SyllabusService::fetchCustomSubjects(QString examName) {
    // Without an exam name there is nothing to ask for, so no request is made.
    if (examName.trimmed().isEmpty()) co_return QStringList();
    Json query = Json::object();
    query["type"] = "subject";
    query["examName"] = json::ss(examName);
    QStringList names = co_await fetchNames(std::move(query), QStringLiteral("Syllabus custom subjects fetch error"));
    co_return names;
}

QCoro::Task<QList<Json>> SyllabusService::fetchObjects(QString path, QString tag) {
    QList<Json> out;
    try {
        const Json reply = co_await ApiClient::instance().get(path);
        if (!reply.is_array()) co_return out;
        for (const Json& element : reply) {
            // The objects are passed on as they came; picking out fields is left to the caller, as
            // fetchMasterTopics does.
            if (element.is_object()) out.append(element);
        }
    } catch (...) {
        vlog::debug(tag, vlog::describeCurrent());
        out.clear();
    }
    co_return out;
}

namespace {
QString subjectsPath(const QString& examId) {
    // Shared by the master calls below an exam, which add their own tail. Exam 3 and subject 7
    // give /exam-master/3/subjects/7/children for the sub-subjects and end in /topics for the
    // topics.
    return QStringLiteral("/exam-master/") + ApiClient::segment(examId) + QStringLiteral("/subjects");
}
}  // namespace

QCoro::Task<QList<Json>> SyllabusService::fetchMasterExams() {
    return fetchObjects(QStringLiteral("/exam-master"), QStringLiteral("Syllabus fetchMasterExams error"));
}

QCoro::Task<QList<Json>> SyllabusService::fetchMasterSubjects(QString examId) {
    return fetchObjects(subjectsPath(examId), QStringLiteral("Syllabus fetchMasterSubjects error"));
}

QCoro::Task<QList<Json>> SyllabusService::fetchMasterSubSubjects(QString examId, QString subjectId) {
    return fetchObjects(subjectsPath(examId) + QLatin1Char('/') + ApiClient::segment(subjectId) + QStringLiteral("/children"),
                        QStringLiteral("Syllabus fetchMasterSubSubjects error"));
}

QCoro::Task<QStringList> SyllabusService::fetchMasterTopics(QString examId, QString subjectId) {
    const QList<Json> topics =
        co_await fetchObjects(subjectsPath(examId) + QLatin1Char('/') + ApiClient::segment(subjectId) + QStringLiteral("/topics"),
                              QStringLiteral("Syllabus fetchMasterTopics error"));
    QStringList out;
    for (const Json& t : topics) {
        const Json* name = json::member(t, "name");
        // A topic whose name is missing or empty is left out, so the result can be shorter than
        // the server's list.
        const QString text = name ? json::toText(*name) : QString();
        if (!text.isEmpty()) out << text;
    }
    co_return out;
}
