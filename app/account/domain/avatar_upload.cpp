/*
 * Carries a new or removed profile photo to the server and keeps the local picture in step while
 * the server lags behind. Staging records the change and shows it; the matching coroutine then
 * sends it, so stagePhoto comes before uploadPhoto, and stageRemoval before removePhoto, which
 * takes the address it returned. A pending photo lives in the store, where retries and
 * guardProfile find it. Staging raises m_generation, and a coroutine compares its own number after
 * a co_await to notice that it was replaced.
 */
#include "account/domain/avatar_upload.h"

#include "core/api_client.h"
#include "core/auth_service.h"
#include "base/clock.h"
#include "core/connectivity_service.h"
#include "core/http.h"
#include "core/local_storage_service.h"
#include "base/log.h"
#include "core/sync_service.h"
#include "core/user_profile.h"

#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

namespace {

// The text of the first of `keys` that is present, in the reply and then in
// its `data` object, in the order given by `paths` ({"uploadUrl", false} is
// the reply's own key, {"uploadUrl", true} the one inside `data`).
QString firstText(const Json& reply, std::initializer_list<std::pair<const char*, bool>> paths) {
    const Json* data = json::member(reply, "data");
    for (const auto& [key, inData] : paths) {
        const Json* source = inData ? data : &reply;
        if (!source || !source->is_object()) continue;
        // The first key that is present and not null decides, even when its text is empty; later
        // paths are then not tried.
        if (const Json* v = json::member(*source, key); v && !v->is_null()) return json::toText(*v).trimmed();
    }
    return {};
}

bool isWebAddress(const QString& text) {
    // A relative path such as "/files/a" has neither scheme nor host and is turned down.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) &&
           !url.host().isEmpty();
}

}  // namespace

AvatarUploadService::AvatarUploadService() {
    m_retryTimer.setInterval(kRetryIntervalMs);
    // The dropped task still runs to its end: a QCoro::Task starts at once and is not cancelled
    // when its handle goes away.
    connect(&m_retryTimer, &QTimer::timeout, this, [this] { retryPending(); });
    auto& auth = AuthService::instance();
    connect(&auth, &AuthService::changed, this, &AvatarUploadService::guardProfile);
    connect(&auth, &AuthService::sessionStarted, this, [this] {
        guardProfile();
        retryPending();
    });
    // Keyed: a service created anew reaches the listener through instance().
    ConnectivityService::instance().addReconnectListener(QStringLiteral("AvatarUploadService"), [] {
        // The listener holds no pointer to the service and does nothing while none exists.
        if (AvatarUploadService::exists()) AvatarUploadService::instance().retryPending();
    });
    // Starts the timer for a photo left pending by an earlier run, provided the store is already
    // open.
    updateRetryTimer();
}

QString AvatarUploadService::dataUrlOf(const QByteArray& jpeg) {
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(jpeg.toBase64());
}

QString AvatarUploadService::fileUrlForKey(const QString& baseUrl, const QString& key) {
    // A space travels as "+"; a "+" of the key itself is escaped, so the two
    // never mix.
    QString value = QString::fromLatin1(QUrl::toPercentEncoding(key));
    // The key "a b+c" is encoded as "a%20b%2Bc" and ends up as "a+b%2Bc".
    value.replace(QLatin1String("%20"), QLatin1String("+"));
    return baseUrl + QStringLiteral("/uploads/file?key=") + value;
}

std::optional<AvatarUploadService::PresignTarget> AvatarUploadService::readPresignReply(const Json& reply,
                                                                                       const QString& baseUrl) {
    if (!reply.is_object()) return std::nullopt;
    PresignTarget target;
    // The specific name is tried before the general "url", and for each name the reply's own key
    // before the one in data.
    target.uploadUrl = firstText(reply, {{"uploadUrl", false}, {"uploadUrl", true}, {"url", false}, {"url", true}});
    const QString key = firstText(reply, {{"key", false}, {"key", true}});
    // A key takes precedence over any address in the reply. Without one, a reply holding nothing
    // but "url" gives the same address for the upload and for the file.
    if (!key.isEmpty()) {
        target.fileUrl = fileUrlForKey(baseUrl, key);
    } else {
        target.fileUrl = firstText(reply, {{"fileUrl", false},
                                           {"fileUrl", true},
                                           {"publicUrl", false},
                                           {"publicUrl", true},
                                           {"url", false},
                                           {"url", true}});
    }
    if (target.uploadUrl.isEmpty() || target.fileUrl.isEmpty()) return std::nullopt;
    return target;
}

void AvatarUploadService::applyLocally(const QString& avatarUrl) {
    auto& auth = AuthService::instance();
    auto& store = LocalStorageService::instance();
    UserProfile profile;
    if (auth.currentUser.value()) {
        // Only the picture changes; the other profile fields are carried over.
        profile = auth.currentUser.value()->copyWith({.avatarUrl = avatarUrl});
    } else {
        profile.name = QStringLiteral("Aspirant");
        profile.avatarUrl = avatarUrl;
    }
    // Anything that is not an image data URL, including the empty text of a removal, takes the
    // second branch and leaves no photo in the cache.
    if (avatarUrl.startsWith(QLatin1String("data:image"))) {
        // The photo is its own source, so the cache never mistakes it for an
        // older download of the server's picture.
        store.setCustomAvatarData(avatarUrl, avatarUrl, Clock::current().now());
    } else {
        // A web address is downloaded anew by the avatar cache.
        store.setCustomAvatarData(std::nullopt);
    }
    // Stored before it is published: if this write throws, the signed-in profile keeps its old
    // picture, although the cached avatar has already been changed.
    store.setUserData(profile.toJson());
    auth.updateUserFromSync(profile);
}

QString AvatarUploadService::keptPhoto() {
    const LocalStorageService& store = LocalStorageService::instance();
    return store.isInitialized() ? store.getCustomAvatarData().value_or(QString()) : QString();
}

std::optional<AvatarUploadService::Pending> AvatarUploadService::pending() const {
    if (!LocalStorageService::instance().isInitialized()) return std::nullopt;
    const auto stored = LocalStorageService::instance().getGenericJson(QString::fromLatin1(kPendingKey));
    if (!stored) return std::nullopt;
    Pending p;
    p.ownerId = json::str(*stored, {"ownerId"});
    p.dataUrl = json::str(*stored, {"dataUrl"});
    p.fileUrl = json::str(*stored, {"fileUrl"});
    p.previousAvatar = json::str(*stored, {"previousAvatar"});
    // A record without an image data URL counts as none, so a returned Pending has a photo to show
    // and to send.
    if (!p.dataUrl.startsWith(QLatin1String("data:image"))) return std::nullopt;
    return p;
}

void AvatarUploadService::storePending(const Pending& p) {
    Json object = Json::object();
    object["ownerId"] = json::ss(p.ownerId);
    object["dataUrl"] = json::ss(p.dataUrl);
    // Null marks a photo whose bytes have not been uploaded yet.
    object["fileUrl"] = p.fileUrl.isEmpty() ? Json() : Json(json::ss(p.fileUrl));
    object["previousAvatar"] = json::ss(p.previousAvatar);
    LocalStorageService::instance().saveEntityList(QString::fromLatin1(kPendingKey), object);
    // Has to follow the write, because the timer is set by reading the record back from the store.
    updateRetryTimer();
}

void AvatarUploadService::clearPending() {
    try {
        LocalStorageService::instance().prefs().remove(QString::fromLatin1(kPendingKey));
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Avatar Pending Clear Error"), e);
    }
    // Runs after a failed removal as well; a record that is still in the store keeps the timer
    // going.
    updateRetryTimer();
}

void AvatarUploadService::updateRetryTimer() {
    if (pending()) {
        // Starting an active QTimer again would restart its interval, so each storePending would
        // push the next retry back.
        if (!m_retryTimer.isActive()) m_retryTimer.start();
    } else {
        m_retryTimer.stop();
    }
}

// Failures are logged and not passed on, so the caller can still report the refusal that led here.
void AvatarUploadService::undo(const QString& previousAvatar) {
    try {
        applyLocally(previousAvatar);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Avatar Restore Error"), e);
    }
}

void AvatarUploadService::guardProfile() {
    // applyLocally publishes a profile, which can signal a change and lead back here; the flag
    // ends that recursion.
    if (m_guarding) return;
    auto& auth = AuthService::instance();
    const auto& user = auth.currentUser.value();
    if (!auth.isAuthenticated.value() || !user || !LocalStorageService::instance().isInitialized()) return;
    m_guarding = true;
    try {
        // An empty owner means the photo was staged while nobody was signed in, so it goes to
        // whoever is signed in now. A pending photo is looked at before any queued removal.
        if (const auto p = pending(); p && (p->ownerId.isEmpty() || p->ownerId == user->id)) {
            // A profile that already shows the photo is left alone, which avoids a needless write
            // and another change signal.
            if (user->avatarUrl != p->dataUrl) applyLocally(p->dataUrl);
        } else if (!user->avatarUrl.isEmpty()) {
            // Reached only when the profile has a picture, as otherwise there is nothing to
            // remove. Actions of other students are skipped, and the first one that fits ends the
            // search.
            for (const SyncAction& a : LocalStorageService::instance().getOutbox()) {
                if (a.id != QLatin1String(kOutboxId)) continue;
                if (a.ownerId && *a.ownerId != user->id) continue;
                // An explicit null under "avatar", as removePhoto sends it, marks a removal; a
                // missing key does not.
                const bool removal = a.payload && a.payload->is_object() && a.payload->contains("avatar") &&
                                     (*a.payload)["avatar"].is_null();
                if (removal) applyLocally(QString());  // a removal still waits to be sent
                break;
            }
        }
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Avatar Guard Error"), e);
    }
    // Also reached after a logged exception, so one failed pass does not block later ones.
    m_guarding = false;
}

// previousAvatar has to stay the address the server holds, since a refusal restores it. If the
// server has A and photos B and then C are staged, C's record still names A. A data URL with no
// pending record behind it is no server address and is stored as empty.
void AvatarUploadService::stagePhoto(const QByteArray& jpeg, const QString& previousAvatar) {
    const auto& user = AuthService::instance().currentUser.value();
    Pending p;
    p.ownerId = user ? user->id : QString();
    p.dataUrl = dataUrlOf(jpeg);
    // A photo replacing one still pending: the server still holds the older state.
    if (const auto earlier = pending()) p.previousAvatar = earlier->previousAvatar;
    else p.previousAvatar = previousAvatar.startsWith(QLatin1String("data:image")) ? QString() : previousAvatar;
    // From here on an upload still running for an earlier photo is stale and leaves the new record
    // alone.
    ++m_generation;
    // Recorded before the photo is shown: publishing the profile may run guardProfile, which would
    // otherwise put an earlier pending photo back.
    storePending(p);
    try {
        applyLocally(p.dataUrl);
    } catch (...) {
        // The record must go before the rethrow, or the timer would later send a photo the caller
        // was told had failed.
        clearPending();
        throw;
    }
    // A removal still waiting in the outbox would undo this photo later.
    if (SyncService::exists()) SyncService::instance().removeQueuedAction(QString::fromLatin1(kOutboxId));
}

// Needs a staged photo; without a pending record attempt() answers Superseded.
QCoro::Task<AvatarUploadService::Result> AvatarUploadService::uploadPhoto() { co_return co_await attempt(m_generation); }

QString AvatarUploadService::stageRemoval(const QString& previousAvatar) {
    // The server still holds what it held before a photo that never reached it.
    QString serverAvatar = previousAvatar;
    // With A on the server and photo B still pending, the page passes B's data URL but gets A
    // back, the address to restore if the removal is refused.
    if (const auto p = pending()) serverAvatar = p->previousAvatar;
    ++m_generation;
    // Cleared before the picture is emptied, because guardProfile would put a photo that is still
    // pending back on the profile.
    clearPending();
    applyLocally(QString());
    return serverAvatar;
}

QCoro::Task<AvatarUploadService::Result> AvatarUploadService::retryPending() {
    // Timer, reconnect and session start can fire close together; this keeps them from uploading
    // the same photo twice.
    if (m_running > 0) co_return Result{Outcome::SavedForLater, {}};
    const auto p = pending();
    if (!p) co_return Result{Outcome::Synced, {}};
    const auto& user = AuthService::instance().currentUser.value();
    // Another student's photo stays pending until its owner is signed in again.
    if (!AuthService::instance().isAuthenticated.value() || !user || (!p->ownerId.isEmpty() && p->ownerId != user->id)) {
        co_return Result{Outcome::SavedForLater, {}};
    }
    co_return co_await attempt(m_generation);
}

QCoro::Task<AvatarUploadService::Result> AvatarUploadService::attempt(quint64 generation) {
    // The service may be destroyed while this coroutine is suspended; the QPointer then turns
    // null.
    QPointer<AvatarUploadService> self(this);
    // A count and not a flag, because uploadPhoto can start a new attempt while a replaced one is
    // still waiting for its reply.
    ++m_running;
    struct Running {
        QPointer<AvatarUploadService> s;
        // The destructor lowers the count on each way out, exceptions included, and skips a
        // service that is gone.
        ~Running() {
            if (s) --s->m_running;
        }
    } running{self};

    auto p = pending();
    if (!p) co_return Result{Outcome::Superseded, {}};
    // self is tested first because m_generation belongs to the service. Run this after a co_await
    // before touching any member or the store.
    const auto stale = [&] { return !self || generation != m_generation; };
    auto& api = ApiClient::instance();

    QString failure;
    std::optional<QString> refusal;
    // A failed request leaves its description, and the server's message when
    // the server refused it.
    const auto noteFailure = [&failure, &refusal](const std::exception& e) {
        if (const auto* api = dynamic_cast<const ApiException*>(&e)) {
            failure = api->toString();
            // Only a status that isRefusal accepts will undo the photo; other failures just leave
            // a text for the log and the photo pending.
            if (SyncService::isRefusal(api->statusCode)) refusal = api->message;
        } else {
            failure = vlog::describe(e);
        }
    };
    // A file address from an earlier attempt means the upload is done, so only the profile change
    // remains.
    if (p->fileUrl.isEmpty()) {
        // Base64 text contains no comma, so everything after the first one is the photo:
        // "data:image/jpeg;base64,AAEC" gives the bytes 0, 1, 2.
        const QByteArray bytes = QByteArray::fromBase64(p->dataUrl.section(QLatin1Char(','), 1).toLatin1());
        std::optional<PresignTarget> target;
        try {
            Json body = Json::object();
            body["purpose"] = "avatar";
            body["filename"] = "avatar_" + std::to_string(Clock::current().nowMs()) + ".jpg";
            body["contentType"] = "image/jpeg";
            body["size"] = bytes.size();
            const Json reply = co_await api.post(QStringLiteral("/uploads/presign"), body);
            target = readPresignReply(reply, api.baseUrl());
            if (!target) failure = QStringLiteral("the upload reply carried no upload or file address");
            else if (!isWebAddress(target->uploadUrl)) {
                failure = QStringLiteral("the upload address is not a web address");
                target.reset();
            }
        } catch (const std::exception& e) {
            noteFailure(e);
        }
        if (stale()) co_return Result{Outcome::Superseded, {}};
        if (target) {
            try {
                QNetworkRequest request{QUrl(target->uploadUrl)};
                request.setRawHeader("Content-Type", "image/jpeg");
                const HttpReply put = co_await Http::send(request, "PUT", bytes, kUploadTimeoutMs);
                // Sets no refusal: a PUT answered with 403 keeps the photo pending, and the next
                // attempt asks for a new upload address.
                if (put.status < 200 || put.status > 299) {
                    failure = QStringLiteral("the upload was answered with status %1").arg(put.status);
                } else {
                    p->fileUrl = target->fileUrl;
                }
            } catch (const std::exception& e) {
                noteFailure(e);
            }
            // Checked before storing, since writing this older copy would overwrite the record of
            // a newer photo.
            if (stale()) co_return Result{Outcome::Superseded, {}};
            // The bytes are on the server: a later attempt only points the
            // profile at them.
            if (!p->fileUrl.isEmpty()) storePending(*p);
        }
    }

    bool synced = false;
    if (!p->fileUrl.isEmpty() && failure.isEmpty()) {
        try {
            Json body = Json::object();
            body["avatar"] = json::ss(p->fileUrl);
            co_await api.patch(QStringLiteral("/user/profile"), body);
            synced = true;
        } catch (const std::exception& e) {
            noteFailure(e);
        }
        // The record and the shown picture now belong to a newer change, so neither may be cleared
        // or undone here.
        if (stale()) co_return Result{Outcome::Superseded, {}};
    }

    if (synced) {
        clearPending();
        co_return Result{Outcome::Synced, {}};
    }
    vlog::debug(QStringLiteral("Avatar Cloud Presign Upload Info"), failure);
    if (refusal) {
        // Cleared before the undo, or guardProfile would bring the refused photo back.
        clearPending();
        undo(p->previousAvatar);
        co_return Result{Outcome::Refused, *refusal};
    }
    // The record and its timer stay, so a later retry picks up from here.
    co_return Result{Outcome::SavedForLater, {}};
}

QCoro::Task<AvatarUploadService::Result> AvatarUploadService::removePhoto(QString serverAvatar) {
    QPointer<AvatarUploadService> self(this);
    // Read before the first suspension, so it is the number stageRemoval has just set when the two
    // are called in a row.
    const quint64 generation = m_generation;

    Json body = Json::object();
    body["avatar"] = nullptr;
    ServerChange change;
    change.method = QStringLiteral("PATCH");
    change.endpoint = QStringLiteral("/user/profile");
    change.payload = body;
    // guardProfile looks for a waiting removal under this id, and stagePhoto drops it by the same
    // id.
    change.customId = QString::fromLatin1(kOutboxId);
    change.failureTag = QStringLiteral("Avatar Remove Info");
    change.outboxErrorTag = QStringLiteral("Avatar Remove Outbox Error");
    // A photo chosen meanwhile replaced this removal: it must not wait in the
    // outbox to undo that photo later.
    change.stillWanted = [self, generation] { return self && generation == self->m_generation; };
    const WriteResult result = co_await SyncService::instance().sendOrQueue(change);
    if (!self || generation != m_generation) co_return Result{Outcome::Superseded, {}};
    switch (result.outcome) {
    // Leaves the switch for the queue clean-up below; the other outcomes return here.
    case WriteResult::Outcome::Sent:
        break;
    case WriteResult::Outcome::Queued:
        co_return Result{Outcome::SavedForLater, {}};
    case WriteResult::Outcome::Refused:
        undo(serverAvatar);
        co_return Result{Outcome::Refused, result.message};
    case WriteResult::Outcome::Superseded:
        co_return Result{Outcome::Superseded, {}};
    }
    // An earlier removal still queued has nothing left to do.
    if (SyncService::exists()) SyncService::instance().removeQueuedAction(QString::fromLatin1(kOutboxId));
    co_return Result{Outcome::Synced, {}};
}
