#include "core/sync_service.h"

#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/branding_service.h"
#include "base/clock.h"
#include "core/connectivity_service.h"
#include "core/data_owner.h"
#include "core/feature_flag_service.h"
#include "core/local_id_kinds.h"
#include "core/local_storage_service.h"
#include "base/log.h"
#include "base/text_hash.h"
#include "core/user_profile.h"

#include <QPointer>
#include <algorithm>

namespace {

const QString kAlreadySyncing = QStringLiteral("Sync already in progress");
const QString kOffline = QStringLiteral("Offline — changes will sync automatically once reconnected");

// The store keys holding a kind's record lists now: its own keys and those
// under its key prefixes.
QStringList listKeysOf(const LocalIdKind& kind) {
    QStringList keys = kind.listKeys;
    if (kind.listKeyPrefixes.isEmpty()) return keys;
    for (const QString& key : LocalStorageService::instance().prefs().keys()) {
        for (const QString& prefix : kind.listKeyPrefixes) {
            if (key.startsWith(prefix) && !keys.contains(key)) {
                keys << key;
                break;
            }
        }
    }
    return keys;
}

// Whether one of the kind's stores holds a record with this id.
bool storesHold(const LocalIdKind& kind, const QString& id) {
    auto& store = LocalStorageService::instance();
    for (const QString& key : listKeysOf(kind)) {
        for (const auto& record : store.getEntityList(key)) {
            if (json::idOf(record) == id) return true;
        }
    }
    return false;
}

// Whether the change names `id` of `kind` in one of the kind's payload fields.
bool namesInPayload(const SyncAction& action, const LocalIdKind& kind, const QString& id) {
    if (!action.payload || !action.payload->is_object()) return false;
    for (const auto& field : kind.payloadFields) {
        const Json* v = json::member(*action.payload, field);
        if (v && v->is_string() && json::toText(*v) == id) return true;
    }
    return false;
}

// Whether a change that waits for records created on this device can never
// be sent: one of them has neither a queued create nor a record in a store.
bool isOrphaned(const std::vector<localid::Reference>& refs, const std::vector<SyncAction>& queue) {
    for (const auto& ref : refs) {
        if (ref.id.isEmpty()) continue;
        const bool createQueued =
            std::any_of(queue.begin(), queue.end(), [&](const SyncAction& a) { return a.localId == ref.id; });
        if (!createQueued && !storesHold(*ref.kind, ref.id)) return true;
    }
    return false;
}

std::optional<QString> memberText(const Json& object, std::string_view key) {
    const Json* v = json::member(object, key);
    if (!v) return std::nullopt;
    return json::toText(*v);
}

bool isDiscarded(int status) { return status == 400 || status == 404 || status == 422; }
bool stopsPass(int status) { return status == 401 || status == 403; }

bool ownedBy(const SyncAction& action, const QString& owner) { return action.ownerId.value_or(QString()) == owner; }

// The student whose changes may be sent now: the device's owner while a
// session runs, else nobody.
QString sessionOwner() {
    if (!AuthService::exists()) return {};
    const QString key = AuthService::instance().sessionOwnerKey();
    return !key.isEmpty() && key == DataOwner::current() ? key : QString();
}

QString plural(int n) { return n == 1 ? QStringLiteral("change") : QStringLiteral("changes"); }

// Replaces (or, with nullopt, removes) the queued action that stands exactly
// as `expected`; nothing when it has changed or gone meanwhile.
bool replaceQueued(const SyncAction& expected, const std::optional<SyncAction>& replacement) {
    auto& store = LocalStorageService::instance();
    auto actions = store.getOutbox();
    const auto it = std::find(actions.begin(), actions.end(), expected);
    if (it == actions.end()) return false;
    if (replacement) *it = *replacement;
    else actions.erase(it);
    store.writeOutbox(actions);
    return true;
}

QCoro::Task<void> runPass(QPointer<SyncService> service) {
    if (!service) co_return;
    try {
        co_await service->syncNow();
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("SyncService pass error"), e);
    }
}

// A session starts with changes waiting: one pass as soon as the server
// answers. When the probe finds no server, the reconnect listener runs the
// pass once it is back.
QCoro::Task<void> passWhenReachable(QPointer<SyncService> service) {
    const bool online = co_await ConnectivityService::instance().probe();
    if (!service || !online) co_return;
    if (service->pendingCount.value() > 0 && !service->isSyncing.value()) co_await runPass(service);
}

QCoro::Task<void> runPull(QPointer<SyncService> service) {
    if (!service) co_return;
    co_await service->pullServerData();
}

// A study session whose creation went through but whose completion did not:
// the action that is left to send (only the completion).
struct PartlySent : std::exception {
    SyncAction remaining;
    std::exception_ptr cause;
};

}  // namespace

SyncService::SyncService() {
    m_timer.setInterval(180'000);
    connect(&m_timer, &QTimer::timeout, this, &SyncService::onReplayTick);
    // The counts follow the signed-in student.
    auto& auth = AuthService::instance();
    connect(&auth, &AuthService::sessionStarted, this, &SyncService::onSessionStarted);
    connect(&auth, &AuthService::sessionEnded, this, &SyncService::refreshStatus);
}

void SyncService::onSessionStarted() {
    refreshStatus();
    // The student's queued changes go out without waiting for the timer.
    if (pendingCount.value() > 0) passWhenReachable(this);
}

void SyncService::init() {
    purgeInvalidActions();
    refreshStatus();
    QPointer<SyncService> self(this);
    ConnectivityService::instance().addReconnectListener(QStringLiteral("SyncService"), [self] {
        if (self) self->onReconnect();
    });
    m_timer.stop();
    m_timer.start();
}

// Signed out nothing can be sent: the passes wait for a session.
void SyncService::onReplayTick() {
    if (sessionOwner().isEmpty()) return;
    if (pendingCount.value() > 0 && !isSyncing.value() && ConnectivityService::instance().online()) {
        runPass(this);
    }
}

void SyncService::onReconnect() {
    if (sessionOwner().isEmpty()) return;
    if (pendingCount.value() > 0 && !isSyncing.value()) runPass(this);
}

// ---------------------------------------------------------------------------
// Recording

QString SyncService::makeActionId(const QString& endpoint) {
    const qint64 ms = Clock::current().nowMs();
    if (ms == m_lastIdMs) {
        ++m_idSequence;
    } else {
        m_lastIdMs = ms;
        m_idSequence = 0;
    }
    const QString hash = QString::number(textHashCode(endpoint));
    if (m_idSequence == 0) return QString::number(ms) + QLatin1Char('_') + hash;
    return QString::number(ms) + QLatin1Char('-') + QString::number(m_idSequence) + QLatin1Char('_') + hash;
}

void SyncService::recordMutation(const QString& endpoint, const QString& method, const std::optional<Json>& payload,
                                 const std::optional<QString>& localId, const std::optional<QString>& customId) {
    SyncAction action;
    action.id = customId ? *customId : makeActionId(endpoint);
    action.endpoint = endpoint;
    action.method = method.toUpper();
    if (payload && !payload->is_null()) action.payload = *payload;
    action.createdAt = Clock::current().now();
    action.localId = localId;
    const QString owner = DataOwner::current();
    if (!owner.isEmpty()) action.ownerId = owner;
    LocalStorageService::instance().enqueueAction(action);
    refreshStatus();
    if (isSyncing.value()) m_recordedDuringPass = true;
    runPass(this);
}

void SyncService::recordMutations(const std::vector<Mutation>& mutations) {
    if (mutations.empty()) return;
    const QString owner = DataOwner::current();
    const QDateTime now = Clock::current().now();
    std::vector<SyncAction> actions;
    actions.reserve(mutations.size());
    for (const Mutation& m : mutations) {
        SyncAction action;
        action.id = m.customId ? *m.customId : makeActionId(m.endpoint);
        action.endpoint = m.endpoint;
        action.method = m.method.toUpper();
        if (m.payload && !m.payload->is_null()) action.payload = *m.payload;
        action.createdAt = now;
        action.localId = m.localId;
        if (!owner.isEmpty()) action.ownerId = owner;
        actions.push_back(std::move(action));
    }
    LocalStorageService::instance().enqueueActions(actions);
    refreshStatus();
    if (isSyncing.value()) m_recordedDuringPass = true;
    runPass(this);
}

bool SyncService::isRefusal(int status) {
    return status >= 400 && status < 500 && status != 401 && status != 408 && status != 429;
}

QString SyncService::savedForLaterText() { return tr("Saved on this device — will sync when you're back online."); }

QCoro::Task<WriteResult> SyncService::sendOrQueue(ServerChange change) {
    QPointer<SyncService> self(this);
    // A create under a local id names it, so the server knows the create
    // again when it reaches it a second time from the outbox.
    if (localid::kindOfCreate(change.method, change.endpoint, change.localId)) {
        change.payload = localid::withClientRequestId(change.payload, *change.localId);
    }
    WriteResult result;
    // A change of a record that exists only on this device: the server does
    // not know its id yet, so it waits in the outbox for the record's create
    // and follows it to the server's id.
    if (!localid::referencesOf(change.endpoint, change.payload).empty()) {
        try {
            recordMutation(change.endpoint, change.method, change.payload, change.localId, change.customId);
        } catch (const std::exception& e) {
            vlog::debug(change.outboxErrorTag, e);
        }
        result.outcome = WriteResult::Outcome::Queued;
        result.message = savedForLaterText();
        co_return result;
    }
    auto& api = ApiClient::instance();
    QString failure;
    try {
        if (change.method == QLatin1String("POST")) {
            result.reply = co_await api.post(change.endpoint, change.payload);
        } else if (change.method == QLatin1String("PUT")) {
            result.reply = co_await api.put(change.endpoint, change.payload);
        } else if (change.method == QLatin1String("PATCH")) {
            result.reply = co_await api.patch(change.endpoint, change.payload);
        } else {
            result.reply = co_await api.del(change.endpoint, change.payload);
        }
        result.outcome = WriteResult::Outcome::Sent;
        co_return result;
    } catch (const ApiException& e) {
        failure = e.toString();
        result.status = e.statusCode;
        if (isRefusal(e.statusCode)) {
            result.outcome = WriteResult::Outcome::Refused;
            result.message = e.message;
        }
    } catch (...) {
        failure = vlog::describeCurrent();
    }
    result.failure = failure;
    if (result.outcome == WriteResult::Outcome::Refused) {
        if (!change.failureTag.isEmpty()) vlog::debug(change.failureTag, failure);
        co_return result;
    }
    bool wanted = true;
    if (change.stillWanted) {
        try {
            wanted = change.stillWanted();
        } catch (...) {
            vlog::debug(change.outboxErrorTag, vlog::describeCurrent());
        }
    }
    if (!wanted) {
        if (!change.failureTag.isEmpty()) vlog::debug(change.failureTag, failure);
        result.outcome = WriteResult::Outcome::Superseded;
        co_return result;
    }
    // An outbox that went meanwhile (the app is closing) takes nothing more.
    if (self) queueUnsent(change, failure);
    else if (!change.failureTag.isEmpty()) vlog::debug(change.failureTag, failure);
    result.outcome = WriteResult::Outcome::Queued;
    result.message = savedForLaterText();
    co_return result;
}

void SyncService::queueUnsent(const ServerChange& change, const QString& failure) {
    if (!change.failureTag.isEmpty()) vlog::debug(change.failureTag, failure);
    try {
        recordMutation(change.endpoint, change.method, change.payload, change.localId, change.customId);
    } catch (const std::exception& e) {
        vlog::debug(change.outboxErrorTag, e);
    }
}

// ---------------------------------------------------------------------------
// Status and purge

void SyncService::purgeInvalidActions() {
    auto& store = LocalStorageService::instance();
    auto actions = store.getOutbox();
    const auto before = actions.size();
    std::erase_if(actions, [](const SyncAction& a) {
        const Json payload = a.payload.value_or(Json());
        if (a.endpoint == QLatin1String("/user/profile")) {
            const Json* avatar = json::member(payload, "avatar");
            if (avatar && avatar->is_string()) {
                const QString text = json::qs(avatar->get<std::string>());
                return text.isEmpty() || text.startsWith(QLatin1String("data:image"));
            }
            return false;
        }
        if (a.endpoint.contains(QLatin1String("/todos/t_demo"))) return true;
        if (a.endpoint == QLatin1String("/journal")) {
            if (!payload.is_object()) return true;
            const Json* content = json::member(payload, "content");
            return !content || (content->is_string() && content->get<std::string>().empty());
        }
        return false;
    });
    if (actions.size() != before) store.writeOutbox(actions);
}

void SyncService::refreshStatus() {
    purgeInvalidActions();
    auto& store = LocalStorageService::instance();
    const QString owner = DataOwner::current();
    int count = 0;
    for (const auto& a : store.getOutbox()) {
        if (ownedBy(a, owner)) ++count;
    }
    pendingCount = count;
    lastSyncTime = store.getLastSyncTime();
}

int SyncService::removeQueuedAction(const QString& actionId) {
    auto& store = LocalStorageService::instance();
    auto actions = store.getOutbox();
    const QString owner = DataOwner::current();
    // The device's student's action (or one recorded before anyone owned the
    // device); another student's change under the same id stays.
    const auto removed = std::erase_if(actions, [&](const SyncAction& a) {
        return a.id == actionId && (ownedBy(a, owner) || !a.ownerId || a.ownerId->isEmpty());
    });
    if (removed) store.writeOutbox(actions);
    refreshStatus();
    return static_cast<int>(removed);
}

std::optional<SyncAction> SyncService::queuedAction(const QString& actionId) const {
    for (auto& a : queuedForSession()) {
        if (a.id == actionId) return a;
    }
    return std::nullopt;
}

bool SyncService::reviseQueuedAction(const SyncAction& expected, const std::optional<SyncAction>& replacement) {
    if (!replaceQueued(expected, replacement)) return false;
    refreshStatus();
    return true;
}

bool SyncService::restoreQueuedAction(const SyncAction& action) {
    auto& store = LocalStorageService::instance();
    const auto actions = store.getOutbox();
    if (std::any_of(actions.begin(), actions.end(),
                    [&](const SyncAction& a) { return a.id == action.id && a.ownerId == action.ownerId; })) {
        return false;
    }
    store.enqueueAction(action);
    refreshStatus();
    return true;
}

std::vector<SyncAction> SyncService::queuedForSession() {
    const QString owner = sessionOwner();
    std::vector<SyncAction> out;
    if (owner.isEmpty()) return out;
    for (auto& a : LocalStorageService::instance().getOutbox()) {
        if (ownedBy(a, owner)) out.push_back(std::move(a));
    }
    return out;
}

int SyncService::removeQueuedByLocalId(const QString& localId) {
    if (localId.isEmpty()) return 0;
    auto& store = LocalStorageService::instance();
    auto actions = store.getOutbox();
    const LocalIdKind* kind = localid::kindOfId(localId);
    const auto removed = std::erase_if(actions, [&](const SyncAction& a) {
        if (a.localId == localId) return true;
        return kind && (localid::addresses(a.endpoint, *kind, localId) || namesInPayload(a, *kind, localId));
    });
    if (removed) store.writeOutbox(actions);
    refreshStatus();
    return static_cast<int>(removed);
}

void SyncService::adoptServerId(const QString& localId, const QString& serverId) {
    const LocalIdKind* kind = localid::kindOfId(localId);
    if (!kind) return;
    reconcile(*kind, localId, serverId);
    refreshStatus();
}

// ---------------------------------------------------------------------------
// A replay pass

QCoro::Task<SyncResult> SyncService::syncNow() {
    if (isSyncing.value()) co_return SyncResult{false, kAlreadySyncing};
    if (!ConnectivityService::instance().online()) co_return SyncResult{false, kOffline};
    isSyncing = true;
    m_recordedDuringPass = false;
    QPointer<SyncService> self(this);
    auto& store = LocalStorageService::instance();
    int synced = 0;
    int failed = 0;
    int skipped = 0;
    const QString owner = sessionOwner();
    std::exception_ptr unexpected;
    try {
        std::vector<SyncAction> mine;
        for (const auto& a : store.getOutbox()) {
            if (!owner.isEmpty() && ownedBy(a, owner)) mine.push_back(a);
            else if (owner.isEmpty() && ownedBy(a, DataOwner::current())) ++skipped;  // they wait for a session
        }
        for (const SyncAction& listed : mine) {
            // Another student signed in meanwhile: their session sends their own.
            if (sessionOwner() != owner) break;
            // Each action is sent as it stands now: an earlier create of this
            // pass may have given it the server's ids, and a feature may have
            // withdrawn it meanwhile.
            const std::vector<SyncAction> current = store.getOutbox();
            const auto it = std::find_if(current.begin(), current.end(),
                                         [&](const SyncAction& a) { return a.id == listed.id; });
            if (it == current.end()) continue;
            const SyncAction action = *it;
            if (const auto refs = localid::referencesOf(action.endpoint, action.payload); !refs.empty()) {
                if (isOrphaned(refs, current)) {
                    vlog::line(QStringLiteral("[Sync Dropping Orphaned Mutation]: ") + action.endpoint);
                    store.removeAction(action.id);
                } else {
                    ++skipped;
                }
                continue;
            }
            bool sent = false;
            int status = 0;
            QString error;
            std::optional<SyncAction> remaining;
            try {
                co_await send(action);
                sent = true;
            } catch (const PartlySent& e) {
                remaining = e.remaining;
                try {
                    std::rethrow_exception(e.cause);
                } catch (const ApiException& api) {
                    status = api.statusCode;
                    error = api.toString();
                } catch (const std::exception& other) {
                    error = vlog::describe(other);
                }
            } catch (const ApiException& e) {
                status = e.statusCode;
                error = e.toString();
            } catch (const std::exception& e) {
                error = vlog::describe(e);
            }
            if (!self) co_return SyncResult{false, QString()};
            // Only the action that went out leaves or changes: a newer change
            // queued under the same id while it was on its way stays as it is.
            if (sent) {
                replaceQueued(action, std::nullopt);
                ++synced;
                continue;
            }
            vlog::line(QStringLiteral("[Sync Error on ") + action.endpoint + QStringLiteral("]: ") + error);
            const SyncAction& base = remaining ? *remaining : action;
            if (isDiscarded(status)) {
                vlog::line(QStringLiteral("[Sync Discarding Unrecoverable %1 Mutation]: ").arg(status) + base.endpoint);
                replaceQueued(action, std::nullopt);
                continue;
            }
            SyncAction updated = base;
            updated.attempts += 1;
            updated.lastError = error;
            replaceQueued(action, updated);
            ++failed;
            if (stopsPass(status)) break;
        }
        const QDateTime now = Clock::current().now();
        store.setLastSyncTime(now);
        lastSyncTime = now;
        refreshStatus();
    } catch (...) {
        unexpected = std::current_exception();
    }
    if (!self) co_return SyncResult{false, QString()};
    if (unexpected) {
        isSyncing = false;
        std::rethrow_exception(unexpected);
    }

    // Another pass for what an earlier create of this one let through, and
    // for changes recorded while it ran (their own pass was refused).
    const bool followUp = (skipped > 0 && synced > 0) || m_recordedDuringPass;
    m_recordedDuringPass = false;
    if (ConnectivityService::instance().online() && !owner.isEmpty()) runPull(this);

    SyncResult result;
    result.success = failed == 0;
    if (failed > 0) {
        result.message = QStringLiteral("%1 synced, %2 pending (will retry automatically)").arg(synced).arg(failed);
    } else if (synced == 0 && skipped > 0) {
        // Changes that could not be sent are not "up to date".
        result.success = false;
        result.message = QStringLiteral("%1 %2 waiting to sync").arg(skipped).arg(plural(skipped));
    } else if (synced == 0) {
        result.message = QStringLiteral("All data is up to date");
    } else {
        result.message = QStringLiteral("Successfully synced %1 changes").arg(synced);
    }
    isSyncing = false;
    if (followUp) runPass(this);
    co_return result;
}

QCoro::Task<void> SyncService::send(const SyncAction& action) {
    auto& api = ApiClient::instance();
    const QString& method = action.method;
    if (method == QLatin1String("POST")) {
        if (action.endpoint == QLatin1String("/study-sessions") && action.payload) {
            co_await replayStudySession(action);
            co_return;
        }
        const LocalIdKind* kind = localid::kindOfCreate(method, action.endpoint, action.localId);
        if (!kind) {
            co_await api.post(action.endpoint, action.payload);
            co_return;
        }
        // The server knows a create that reaches it twice by its local id.
        const Json reply = co_await api.post(action.endpoint, localid::withClientRequestId(action.payload, *action.localId));
        reconcile(*kind, *action.localId, localid::serverIdOf(*kind, reply));
    } else if (method == QLatin1String("PUT")) {
        co_await api.put(action.endpoint, action.payload);
    } else if (method == QLatin1String("PATCH")) {
        co_await api.patch(action.endpoint, action.payload);
    } else if (method == QLatin1String("DELETE")) {
        co_await api.del(action.endpoint, action.payload);
    } else {
        co_await api.get(action.endpoint);
    }
}

QCoro::Task<void> SyncService::replayStudySession(const SyncAction& action) {
    const Json& p = *action.payload;
    const QString type = memberText(p, "type").value_or(QStringLiteral("POMODORO")).toUpper();
    std::optional<QString> clientRequestId = memberText(p, "clientRequestId");
    if (!clientRequestId && action.localId) clientRequestId = action.localId;
    // Seconds; a number outside a qint64 reads as no length (no completion is sent).
    const qint64 duration = json::optInteger(p, {"duration"}).value_or(0);
    const QString mood = memberText(p, "mood").value_or(QString());
    const QString notes = memberText(p, "notes").value_or(QString());

    Json body = Json::object();
    body["subject"] = memberText(p, "subject").value_or(QStringLiteral("General Study")).toStdString();
    body["type"] = type.toStdString();
    body["startedAt"] =
        memberText(p, "startedAt").value_or(Clock::current().now().toUTC().toString(Qt::ISODateWithMs)).toStdString();
    // The server recognises a session it already created by this id.
    if (clientRequestId) body["clientRequestId"] = clientRequestId->toStdString();

    auto& api = ApiClient::instance();
    const Json reply = co_await api.post(QStringLiteral("/study-sessions"), body);
    QString id;
    if (reply.is_object()) {
        const Json session = json::unwrapObject(reply, {"data", "session"});
        if (const Json* v = json::firstOf(session, {"id", "_id"})) id = json::toText(*v);
    }
    // A session made on this device takes the server's id in its stores
    // before the completion: deleting it from now on reaches the server.
    if (const LocalIdKind* kind = localid::kindOfCreate(action.method, action.endpoint, action.localId)) {
        reconcile(*kind, *action.localId, id);
    }
    if (id.isEmpty() || duration <= 0) co_return;

    Json completion = Json::object();
    completion["duration"] = duration;
    if (!notes.isEmpty()) completion["notes"] = notes.toStdString();
    if (!mood.isEmpty()) completion["mood"] = mood.toStdString();
    if (type == QLatin1String("POMODORO")) completion["pomodoroCount"] = 1;
    const QString path = QStringLiteral("/study-sessions/") + ApiClient::segment(id) + QStringLiteral("/complete");

    std::exception_ptr failure;
    try {
        co_await api.patch(path, completion);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    // Only the completion is left: sending the creation again would make a
    // second session on the server.
    PartlySent partly;
    partly.remaining = action;
    partly.remaining.endpoint = path;
    partly.remaining.method = QStringLiteral("PATCH");
    partly.remaining.payload = completion;
    partly.remaining.localId.reset();
    partly.cause = failure;
    throw partly;
}

// ---------------------------------------------------------------------------
// Identifier reconciliation

namespace {
// Gives the first record with id `localId` the server's id; true when found.
bool renameRecord(Json& list, const QString& localId, const QString& serverId) {
    for (auto& record : list) {
        if (json::idOf(record) == localId) {
            record["id"] = serverId.toStdString();
            return true;
        }
    }
    return false;
}
}  // namespace

void SyncService::reconcile(const LocalIdKind& kind, const QString& localId, const QString& serverId) {
    if (serverId.isEmpty() || serverId == localId) return;
    auto& store = LocalStorageService::instance();
    auto& prefs = store.prefs();
    for (const QString& key : listKeysOf(kind)) {
        Json records = store.getEntityList(key);
        if (renameRecord(records, localId, serverId)) store.saveEntityList(key, records);
    }
    // A record's own data moves to the key of its server id.
    for (const QString& prefix : kind.recordKeyPrefixes) {
        const QString from = prefix + localId;
        const auto text = prefs.getString(from);
        if (!text) continue;
        prefs.setString(prefix + serverId, *text);
        prefs.remove(from);
    }
    // The queued changes of the record follow its new id, even when no store
    // holds it (they could never be sent under the local id): their paths
    // ("/todos/td_1" and below) and the payload fields that name it.
    auto actions = store.getOutbox();
    bool changed = false;
    for (auto& a : actions) {
        const QString endpoint = localid::readdressed(a.endpoint, kind, localId, serverId);
        if (endpoint != a.endpoint) {
            a.endpoint = endpoint;
            changed = true;
        }
        if (!a.payload || !a.payload->is_object()) continue;
        for (const auto& field : kind.payloadFields) {
            const Json* v = json::member(*a.payload, field);
            if (v && json::toText(*v) == localId) {
                (*a.payload)[field] = serverId.toStdString();
                changed = true;
            }
        }
    }
    if (changed) store.writeOutbox(actions);
    emit localIdReplaced(kind.name, localId, serverId);
}

// ---------------------------------------------------------------------------
// Server pull

namespace {
struct PulledList {
    std::string member;
    std::function<void(const Json&)> apply;
};
std::vector<PulledList>& pulledLists() {
    static std::vector<PulledList> lists;
    return lists;
}
}  // namespace

void SyncService::registerPulledList(const std::string& member, std::function<void(const Json& records)> apply) {
    if (member.empty() || !apply) return;
    for (auto& list : pulledLists()) {
        if (list.member == member) {
            list.apply = std::move(apply);
            return;
        }
    }
    pulledLists().push_back({member, std::move(apply)});
}

QCoro::Task<bool> SyncService::pullServerData() {
    if (!ConnectivityService::instance().online()) co_return false;
    const QString owner = sessionOwner();
    if (owner.isEmpty()) co_return false;  // nobody to pull for
    QPointer<SyncService> self(this);
    ++m_pullsRunning;
    struct Done {
        QPointer<SyncService> service;
        ~Done() {
            if (service) --service->m_pullsRunning;
        }
    } done{self};

    Json reply;
    try {
        reply = co_await ApiClient::instance().get(QStringLiteral("/sync/pull"));
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("SyncService pullServerData Error"), e);
        co_return false;
    }
    if (!self || !reply.is_object()) co_return false;
    // The session that asked has ended: its data must not land in another's.
    if (sessionOwner() != owner) co_return false;

    auto& store = LocalStorageService::instance();
    try {
        if (const Json* user = json::member(reply, "user"); user && user->is_object()) {
            try {
                Json copy = *user;
                QString serverAvatar;
                if (json::member(copy, "avatar")) serverAvatar = json::strictStr(copy, "avatar").value_or(QString());
                else serverAvatar = json::strictStr(copy, "avatarUrl").value_or(QString());
                auto& auth = AuthService::instance();
                QString deviceAvatar = auth.currentUser.value() ? auth.currentUser.value()->avatarUrl : QString();
                if (deviceAvatar.isEmpty()) deviceAvatar = store.getCustomAvatarData().value_or(QString());
                if (serverAvatar.isEmpty() && !deviceAvatar.isEmpty()) copy["avatar"] = deviceAvatar.toStdString();
                // A record that names no student leaves the signed-in one as it is.
                if (const auto profile = UserProfile::forSession(UserProfile::fromJson(copy), auth.currentUser.value())) {
                    store.setUserData(profile->toJson());
                    auth.updateUserFromSync(*profile);
                }
            } catch (const std::exception& e) {
                vlog::debug(QStringLiteral("SyncService user profile parse error"), e);
            }
        }

        const auto objectsOf = [](const Json& array) {
            Json out = Json::array();
            for (const auto& element : array) {
                if (!element.is_object()) throw json::TypeError("a list element is not an object");
                out.push_back(element);
            }
            return out;
        };

        for (const auto& list : pulledLists()) {
            const Json* value = json::member(reply, list.member);
            if (!value || !value->is_array()) continue;
            list.apply(objectsOf(*value));
        }

        if (const Json* flags = json::member(reply, "featureFlags"); flags && flags->is_object()) {
            FeatureFlagService::instance().applyServerFlags(*flags);
        }
        if (const Json* branding = json::member(reply, "branding"); branding && branding->is_object()) {
            BrandingService::instance().updateFromSyncPull(*branding);
        }
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("SyncService pullServerData Error"), e);
        co_return false;
    }
    co_return true;
}
