/*
 * Reads, creates, changes and deletes the student's exams against /exams while keeping a local
 * list that works without the server. fetch replaces that list with the server's exams after
 * laying the still queued changes over them. update and remove write the list first and send
 * afterwards, while create waits for the send to end, because the outcome decides which exam is
 * stored. Writes go through SyncService::sendOrQueue, and an exam made offline keeps its "ex_" id
 * until localIdReplaced reports the server's one, which is passed on as examIdChanged.
 */
#include "exams/domain/exams_service.h"

#include "base/clock.h"
#include "base/hex_color.h"
#include "base/log.h"
#include "core/api_client.h"
#include "core/local_id_kinds.h"
#include "core/local_storage_service.h"
#include "core/pending_overlay.h"
#include "core/sync_service.h"

#include <QPointer>

namespace {

const QString kCache = QString::fromLatin1(ExamsService::kCacheKey);

LocalStorageService& examStore() { return LocalStorageService::instance(); }

QString examPath(const QString& id) { return QStringLiteral("/exams/") + ApiClient::segment(id); }

// The student's queued exam changes over a fetched list: an exam made on
// this device stays (after the server's) until its create has gone through.
const PendingOverlay& queuedExams() {
    // Built on first use and then shared. The methods and endpoints must match those that create,
    // update and remove put in their ServerChange, or a queued change would not show over a
    // fetched list.
    static const PendingOverlay overlay = PendingOverlay()
                                              .creates(QStringLiteral("POST"), QStringLiteral("/exams"), {},
                                                       PendingOverlay::Placement::Last)
                                              .edits(QStringLiteral("PATCH"), QStringLiteral("/exams/{id}"))
                                              .deletes(QStringLiteral("DELETE"), QStringLiteral("/exams/{id}"));
    return overlay;
}

// The cache without the exams of `id`, and whether one went.
bool dropCached(const QString& id) {
    const Json before = examStore().getEntityList(kCache);
    Json kept = Json::array();
    for (const Json& e : before) {
        // Elements that are not objects are kept, and if several exams share the id they all go.
        if (!e.is_object() || json::idOf(e) != id) kept.push_back(e);
    }
    // Equal sizes mean that nothing matched, so the store is left unwritten.
    if (kept.size() == before.size()) return false;
    examStore().saveEntityList(kCache, kept);
    return true;
}

}  // namespace

ExamsService::ExamsService() {
    connect(&SyncService::instance(), &SyncService::localIdReplaced, this,
            [this](const QString&, const QString& oldId, const QString& newId) {
                // Ids without the exam prefix are ignored, as is a new id that is empty or
                // unchanged, so listeners hear only of a real change of an exam's id.
                if (oldId.startsWith(QLatin1String(kLocalIdPrefix)) && !newId.isEmpty() && oldId != newId)
                    emit examIdChanged(oldId, newId);
            });
}

QString ExamsService::colorToHex(quint32 color) { return hexcolor::toText(color); }

QList<ExamCountdown> ExamsService::getCached() const {
    QList<ExamCountdown> out;
    for (const Json& element : examStore().getEntityList(kCache)) {
        if (!element.is_object()) continue;
        // The try sits inside the loop so that one unreadable exam costs only itself and the rest
        // still come back in order.
        try {
            out.append(ExamCountdown::fromJson(element));
        } catch (const std::exception& e) {
            // Only toJson writes the cache; a damaged element is left out.
            vlog::debug(QStringLiteral("Exams cache read"), e);
        }
    }
    return out;
}

QCoro::Task<QList<ExamCountdown>> ExamsService::fetch() {
    // The service may be destroyed while the request is pending. self is null then, so it is
    // checked after the wait, on success and on failure alike.
    QPointer<ExamsService> self(this);
    try {
        const Json reply = co_await ApiClient::instance().get(QStringLiteral("/exams"));
        if (!self) co_return {};
        if (reply.is_array()) {
            // Every exam of the reply must read; then the changes still
            // queued on this device go over them.
            Json server = Json::array();
            for (const Json& element : reply) {
                // A throw from fromJson is left to the outer catch, so one unreadable exam in the
                // reply gives up the whole fetch and the cached list is returned. toJson brings
                // the exams to the cache's own form before the queued changes are applied.
                if (element.is_object()) server.push_back(ExamCountdown::fromJson(element).toJson());
            }
            QList<ExamCountdown> exams;
            Json cached = Json::array();
            for (const Json& element : queuedExams().apply(std::move(server))) {
                // Here a failure drops just the one exam, so a bad queued change cannot discard a
                // good reply. With three server exams and one queued create that does not read,
                // the three are still cached and returned.
                try {
                    exams.append(ExamCountdown::fromJson(element));
                    cached.push_back(exams.last().toJson());
                } catch (const std::exception& e) {
                    vlog::debug(QStringLiteral("Exams queued change unreadable"), e);
                }
            }
            // The list is replaced as a whole: an empty reply with nothing queued empties the
            // cache.
            examStore().saveEntityList(kCache, cached);
            co_return exams;
        }
    } catch (...) {
        if (!self) co_return {};
        vlog::debug(QStringLiteral("Exams fetch offline fallback"), vlog::describeCurrent());
    }
    // Reached when the reply was no array or something above threw.
    co_return getCached();
}

// The parameters are taken by value because the local exam is built from them after the wait, when
// references into the caller could be gone.
QCoro::Task<std::optional<ExamCountdown>> ExamsService::create(QString title, QDateTime examDate, quint32 color,
                                                               bool isPrimary, QStringList subjects) {
    QPointer<ExamsService> self(this);
    Json body = Json::object();
    body["title"] = json::ss(title.trimmed());
    // The server gets the date in UTC, while the local exam built further down keeps it as given.
    body["examDate"] = json::ss(examdate::toText(examDate.toUTC()));
    body["color"] = json::ss(colorToHex(color));
    body["isPrimary"] = isPrimary;
    if (!subjects.isEmpty()) body["subjects"] = json::of(subjects);

    // The prefix is followed by the clock's milliseconds, so a time of 1700000000000 gives
    // ex_1700000000000. The queued change and the cached exam carry this same id, which ties them
    // together.
    const QString localId = QString::fromLatin1(kLocalIdPrefix) + QString::number(Clock::current().nowMs());
    ServerChange change;
    change.method = QStringLiteral("POST");
    change.endpoint = QStringLiteral("/exams");
    change.payload = body;
    change.localId = localId;
    change.outboxErrorTag = QStringLiteral("Create exam outbox unavailable");
    const WriteResult result = co_await SyncService::instance().sendOrQueue(change);
    if (!self) co_return std::nullopt;

    switch (result.outcome) {
    case WriteResult::Outcome::Sent:
        // The stored exam is read from the reply, so without an object there is nothing to store.
        if (!result.reply.is_object()) co_return std::nullopt;
        try {
            const ExamCountdown exam = ExamCountdown::fromJson(result.reply);
            cacheUpsert(exam);
            co_return exam;
        } catch (const std::exception& e) {
            // The server has made it: the next fetch brings it; nothing local.
            vlog::debug(QStringLiteral("Create exam reply unreadable"), e);
            co_return std::nullopt;
        }
    case WriteResult::Outcome::Refused:
        vlog::debug(QStringLiteral("Create exam rejected %1").arg(result.status), result.message);
        co_return std::nullopt;
    // Both outcomes leave the switch, and the caller gets a local exam under localId.
    case WriteResult::Outcome::Queued:
    case WriteResult::Outcome::Superseded:
        break;
    }
    vlog::debug(QStringLiteral("Create exam offline fallback"), result.failure);
    ExamCountdown local;
    local.id = localId;
    local.title = title.trimmed();
    local.examDate = examDate;
    local.isPrimary = isPrimary;
    local.subjects = subjects;
    local.colorHex = colorToHex(color);
    cacheUpsert(local);
    co_return local;
}

void ExamsService::cacheUpsert(const ExamCountdown& exam) { examStore().saveEntity(kCache, exam.toJson(), true); }

QCoro::Task<void> ExamsService::update(QString id, QString title, QDateTime examDate, bool isPrimary) {
    QPointer<ExamsService> self(this);
    title = title.trimmed();
    Json body = Json::object();
    body["title"] = json::ss(title);
    body["examDate"] = json::ss(examdate::toText(examDate.toUTC()));
    body["isPrimary"] = isPrimary;

    // The edit is made on the stored JSON, so fields not set here, such as the subjects, stay as
    // they are. The first match is changed and saved, and the loop ends.
    Json cached = examStore().getEntityList(kCache);
    for (Json& e : cached) {
        if (!e.is_object() || json::idOf(e) != id) continue;
        e["title"] = json::ss(title);
        e["examDate"] = json::ss(examdate::toText(examDate));
        e["isPrimary"] = isPrimary;
        examStore().saveEntityList(kCache, cached);
        break;
    }
    // An exam without an id is the device's alone.
    if (id.isEmpty()) co_return;

    ServerChange change;
    change.method = QStringLiteral("PATCH");
    change.endpoint = examPath(id);
    change.payload = body;
    change.failureTag = QStringLiteral("Update exam offline fallback");
    change.outboxErrorTag = QStringLiteral("Update exam outbox unavailable");
    const WriteResult result = co_await SyncService::instance().sendOrQueue(change);
    if (!self) co_return;
    // A refusal is only logged; the cache keeps the edit until a later fetch replaces the list.
    if (result.outcome == WriteResult::Outcome::Refused)
        vlog::debug(QStringLiteral("Update exam rejected %1").arg(result.status), result.message);
}

QCoro::Task<void> ExamsService::remove(QString id) {
    QPointer<ExamsService> self(this);
    // Runs before the check for an empty id, so that an exam without an id can be taken out of the
    // cache too.
    dropCached(id);
    if (id.isEmpty()) co_return;
    // Never sent: its create and changes leave the outbox and the server
    // hears nothing of it.
    if (localid::kindOfId(id) && id.startsWith(QLatin1String(kLocalIdPrefix))) {
        SyncService::instance().removeQueuedByLocalId(id);
        co_return;
    }
    ServerChange change;
    change.method = QStringLiteral("DELETE");
    change.endpoint = examPath(id);
    change.failureTag = QStringLiteral("Delete exam offline fallback");
    change.outboxErrorTag = QStringLiteral("Delete exam outbox unavailable");
    const WriteResult result = co_await SyncService::instance().sendOrQueue(change);
    if (!self) co_return;
    // After a refusal the exam is not put back here; it returns with the next fetch if the server
    // still lists it.
    if (result.outcome == WriteResult::Outcome::Refused)
        vlog::debug(QStringLiteral("Delete exam rejected %1").arg(result.status), result.message);
}
