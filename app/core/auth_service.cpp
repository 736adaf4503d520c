/*
 * Runs the student's session: sign-in, sign-up, password reset, phone verification, profile
 * refresh, avatar caching and sign-out. login and registerUser fill a form that signIn sends;
 * finishSignIn then starts the session or undoes what was stored. The same session state is spread
 * over the API client's tokens, the secret store, local storage and the observable members here,
 * so the order in which they change matters. Each session start or end raises m_sessionEpoch,
 * which profile, phone and avatar requests compare after waiting so that a late reply can't write
 * into another session.
 */
#include "core/auth_service.h"

#include "core/api_client.h"
#include "base/clock.h"
#include "core/data_owner.h"
#include "core/http.h"
#include "core/local_storage_service.h"
#include "base/log.h"
#include "core/secret_store.h"
#include "core/sync_service.h"
#include "base/text_hash.h"

#include <QPointer>
#include <QUrl>

namespace {

const QString kPlaceholderExam = QStringLiteral("SBI PO & SSC CGL 2026");

std::optional<QString> textMember(const Json& object, std::string_view key) {
    return json::strictStr(object, key);
}

// Same scheme, host and port: only the API's own host is given the token.
bool sameOrigin(const QUrl& a, const QUrl& b) {
    // A port left out is read as the scheme's own, so an https address without a port equals the
    // same one with 443. Any scheme but https counts as 80.
    const auto defaultPort = [](const QUrl& u) { return u.scheme() == QLatin1String("https") ? 443 : 80; };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

// The constructor's callback starts this without awaiting it, so failures are caught here: no
// caller would see them.
QCoro::Task<void> persistRefreshedTokens(QString access, QString refresh) {
    try {
        auto& secrets = SecretStore::instance();
        co_await secrets.write(QString::fromLatin1(SecretStore::kAccessToken), access);
        // An empty refresh token means the server sent no new one; the stored token is then left
        // in place.
        if (!refresh.isEmpty()) co_await secrets.write(QString::fromLatin1(SecretStore::kRefreshToken), refresh);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("AuthService token persist error"), e);
    }
}

// Inside a catch block: logs the failure under `logTag` and gives the text the
// form shows, the server's own message, or `unreachedText` when no usable
// answer came.
QString failureText(const QString& logTag, const QString& unreachedText) {
    try {
        // Rethrows the exception being handled to sort it by type. Without an active exception
        // this would terminate the program, so it may be called from a catch block only.
        throw;
    } catch (const ApiException& e) {
        vlog::debug(logTag, e.toString());
        return e.message;
    } catch (const std::exception& e) {
        vlog::debug(logTag, e);
        return unreachedText;
    }
}

}  // namespace

AuthService::AuthService() {
    auto& api = ApiClient::instance();
    // Both callbacks capture this, which is why the destructor takes them back. The returned task
    // isn't awaited; the handler runs on by itself.
    api.onUnauthorized = [this] { handleUnauthorizedSession(); };
    api.onTokenRefreshed = [this](const QString& access, const QString& refresh) {
        // A refresh that lands after the session ended must not bring it back.
        if (!isAuthenticated.value()) return;
        persistRefreshedTokens(access, refresh);
    };
}

AuthService::~AuthService() {
    // Asks first whether the client still exists, so that instance() is called only on one that is
    // there.
    if (ApiClient::exists()) {
        ApiClient::instance().onUnauthorized = nullptr;
        ApiClient::instance().onTokenRefreshed = nullptr;
    }
}

// Keys are unique: registering one again replaces its step in place and keeps its position, so
// repeated set-up doesn't run a step twice. logout runs the steps in this order.
void AuthService::addSignOutStep(const QString& key, std::function<QCoro::Task<void>()> step) {
    for (auto& s : m_signOutSteps) {
        if (s.key == key) {
            s.step = std::move(step);
            return;
        }
    }
    m_signOutSteps.push_back({key, std::move(step)});
}

// ---------------------------------------------------------------------------
// Session start and end

AuthService::SignInReply AuthService::readSignInReply(const Json& reply) {
    SignInReply out;
    // "token" is consulted only when there is no "accessToken" member. With neither, accessToken
    // stays empty, which signIn takes as no session.
    if (auto token = json::member(reply, "accessToken") ? textMember(reply, "accessToken") : textMember(reply, "token")) {
        out.accessToken = *token;
    }
    out.refreshToken = textMember(reply, "refreshToken");
    if (const Json* user = json::member(reply, "user"); user && user->is_object()) {
        out.user = *user;
    } else if (const Json* data = json::member(reply, "data"); data && data->is_object()) {
        if (const Json* nested = json::member(*data, "user"); nested && nested->is_object()) out.user = *nested;
    }
    out.serverMessage = json::str(reply, {"message", "error", "msg"});
    return out;
}

// The reply is taken by reference across two awaits, so the caller must keep it alive until the
// task is done; signIn holds it in its own frame.
QCoro::Task<void> AuthService::storeTokens(const SignInReply& reply) {
    auto& secrets = SecretStore::instance();
    co_await secrets.write(QString::fromLatin1(SecretStore::kAccessToken), reply.accessToken);
    if (reply.refreshToken) co_await secrets.write(QString::fromLatin1(SecretStore::kRefreshToken), *reply.refreshToken);
}

// The student's id; without one the e-mail. A profile that names no student
// changes no owner: a restored session is the device owner's (the record was
// stored by their sign-in); a new sign-in without an identity gets a key of
// its own, so that nobody else's data is ever taken for theirs.
QString AuthService::ownerKeyOf(const UserProfile& profile, bool restored) const {
    if (!profile.id.isEmpty()) return profile.id;
    // The prefix keeps an e-mail key apart from a server id, and lower case makes different
    // spellings of one e-mail the same owner.
    if (!profile.email.trimmed().isEmpty()) return QStringLiteral("email:") + profile.email.trimmed().toLower();
    // Applies when a session is already running: it keeps its owner even if the new profile names
    // nobody.
    if (!m_ownerKey.isEmpty() && isAuthenticated.value()) return m_ownerKey;
    if (restored) {
        QString owner;
        try {
            owner = DataOwner::current();
        } catch (const std::exception& e) {
            vlog::debug(QStringLiteral("AuthService data owner error"), e);
        }
        if (!owner.isEmpty()) return owner;
    }
    return QStringLiteral("session:") + QString::number(Clock::current().nowMs());
}

void AuthService::setUser(const UserProfile& profile) {
    // The profile is replaced even when nobody is signed in; the owner record below changes only
    // within a session.
    currentUser = profile;
    if (!isAuthenticated.value()) return;
    // Within one session a new id is the same student under the server's id
    // (a stand-in profile replaced by the real one).
    if (profile.id.isEmpty() || profile.id == m_ownerKey) return;
    try {
        // Rename first, then remember: if the rename throws, m_ownerKey still matches the stored
        // owner and the next profile with this id tries again.
        DataOwner::rename(m_ownerKey, profile.id);
        m_ownerKey = profile.id;
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("AuthService data owner error"), e);
    }
    if (SyncService::exists()) SyncService::instance().refreshStatus();
}

// The caller must have set currentUser, since the owner key is derived from it. Listeners are told
// last, when owner, flag and error text already agree.
void AuthService::startSession(bool restored) {
    ++m_sessionEpoch;
    // Has to come before isAuthenticated turns true: ownerKeyOf reads that flag to tell whether an
    // earlier session is still running.
    m_ownerKey = ownerKeyOf(currentUser.value().value_or(UserProfile{}), restored);
    try {
        DataOwner::claim(m_ownerKey);
    } catch (const std::exception& e) {
        // The outbox then stays untouched: nothing is sent for this session.
        vlog::debug(QStringLiteral("AuthService data owner error"), e);
    }
    isAuthenticated = true;
    errorMessage = std::nullopt;
    notifyListeners();
    Q_EMIT sessionStarted();
}

// Resets the state in memory only. Callers deal with the client's tokens and the stored session
// themselves, as logout and handleUnauthorizedSession do.
void AuthService::endSession(const std::optional<QString>& message) {
    ++m_sessionEpoch;
    m_ownerKey.clear();
    isAuthenticated = false;
    currentUser = std::nullopt;
    errorMessage = message;
    Q_EMIT sessionEnded();
    notifyListeners();
}

QCoro::Task<void> AuthService::clearStoredSession() {
    // Local storage and secrets are cleared in separate try blocks, so a failure in the first
    // doesn't leave the tokens behind.
    try {
        LocalStorageService::instance().clearAuth();
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("AuthService clear session error"), e);
    }
    try {
        auto& secrets = SecretStore::instance();
        // QCoro tasks start running when they are created, so both removals are under way before
        // the first wait. A slow first one doesn't hold back the second.
        auto access = secrets.remove(QString::fromLatin1(SecretStore::kAccessToken));
        auto refresh = secrets.remove(QString::fromLatin1(SecretStore::kRefreshToken));
        co_await std::move(access);
        co_await std::move(refresh);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("AuthService clear session error"), e);
    }
}

// The task is dropped on purpose: the coroutine carries on by itself and callers don't wait for a
// download.
void AuthService::startAvatarSync() { syncAvatarToLocalStorage(); }

// ---------------------------------------------------------------------------
// Sign-in and sign-up

// The end of a sign-in or sign-up: start the session, or undo what the
// attempt stored and publish the failure.
QCoro::Task<bool> AuthService::finishSignIn(bool ok, bool tokensSet, bool wrongShape,
                                            std::optional<QString> failure, bool syncAvatar) {
    QPointer<AuthService> self(this);
    isLoading = false;
    if (ok) {
        // signIn has already set the tokens, stored the profile and filled currentUser;
        // startSession relies on the last of these for the owner key.
        startSession(/*restored=*/false);
        if (syncAvatar) startAvatarSync();
        co_return true;
    }
    // True when the attempt failed after the client got its tokens, for example because storing
    // the profile threw. Tokens, stored session and profile are then all taken back, so a restart
    // can't restore a half-finished sign-in.
    if (tokensSet) {
        ApiClient::instance().clearTokens();
        co_await clearStoredSession();
        if (!self) co_return false;
        currentUser = std::nullopt;
    }
    if (!wrongShape) errorMessage = failure;
    isAuthenticated = false;
    notifyListeners();
    co_return false;
}

// Sends a sign-in or sign-up form and starts the session its reply carries.
QCoro::Task<bool> AuthService::signIn(SignInForm form) {
    QPointer<AuthService> self(this);
    bool ok = false;
    bool wrongShape = false;
    std::optional<QString> failure;
    bool tokensSet = false;
    try {
        const Json reply = co_await ApiClient::instance().post(form.path, form.body);
        if (!self) co_return false;
        if (!reply.is_object()) {
            wrongShape = true;
        } else {
            const SignInReply r = readSignInReply(reply);
            if (r.accessToken.isEmpty()) {
                vlog::debug(form.logTag, QStringLiteral("the reply carried no access token"));
                // The server's own explanation wins; the form's text is used only when the reply
                // held none.
                failure = r.serverMessage.isEmpty() ? form.noSessionText : r.serverMessage;
            } else {
                const UserProfile profile = r.user ? UserProfile::fromJson(*r.user) : form.standIn();
                // The client gets the tokens before they are stored, and the profile request below
                // depends on them.
                ApiClient::instance().setTokens(r.accessToken, r.refreshToken);
                // Set straight after setTokens, so that an exception from any later step makes
                // finishSignIn undo the attempt.
                tokensSet = true;
                co_await storeTokens(r);
                if (!self) co_return false;
                // Only registerUser fills this. A failed request is swallowed because the account
                // already exists by then and the sign-up should still succeed.
                if (!form.chosenExam.isEmpty()) {
                    Json patch = Json::object();
                    patch["preparingExams"] = Json::array({form.chosenExam.toStdString()});
                    try {
                        co_await ApiClient::instance().patch(QStringLiteral("/user/profile"), patch);
                    } catch (...) {
                        // The exam is kept on the device; the profile screen offers it again.
                    }
                    if (!self) co_return false;
                }
                // The last step that can throw comes before ok is set, so a profile that couldn't
                // be stored counts as a failed sign-in.
                LocalStorageService::instance().setUserData(profile.toJson());
                currentUser = profile;
                ok = true;
            }
        }
    } catch (const std::exception&) {
        failure = failureText(form.logTag, form.unreachedText);
    }
    if (!self) co_return false;
    co_return co_await finishSignIn(ok, tokensSet, wrongShape, failure, form.syncAvatar);
}

QCoro::Task<bool> AuthService::login(QString identifier, QString password) {
    errorMessage = std::nullopt;
    isLoading = true;
    const QString id = identifier.trimmed().toLower();
    SignInForm form;
    form.path = QStringLiteral("/auth/login");
    form.body = Json::object();
    form.body["email"] = id.toStdString();
    // The same trimmed, lower-case text goes out under both keys, so the form needn't know which
    // of the two the student typed.
    form.body["username"] = id.toStdString();
    form.body["password"] = password.trimmed().toStdString();
    form.logTag = QStringLiteral("AuthService API Login Error");
    form.noSessionText = QStringLiteral("Sign-in failed: the server did not start a session. Please try again.");
    form.unreachedText =
        QStringLiteral("Unable to connect to authentication server. Please check your internet connection.");
    // Captures the identifier by value because signIn calls this later, after the reply has come.
    // The id is computed from the identifier alone, so it doesn't depend on when the student signs
    // in.
    form.standIn = [id] {
        UserProfile profile;
        profile.id = QStringLiteral("u_") + QString::number(textHashCode(id));
        profile.name = id.startsWith(QLatin1String("admin")) ? QStringLiteral("Admin Aspirant") : QStringLiteral("Aspirant");
        profile.email = id;
        profile.targetExam = kPlaceholderExam;
        return profile;
    };
    form.syncAvatar = true;
    co_return co_await signIn(std::move(form));
}

QCoro::Task<bool> AuthService::registerUser(QString email, QString name, QString password, QString phone,
                                            QString referralCode, QString targetExam) {
    errorMessage = std::nullopt;
    isLoading = true;
    const QString mail = email.trimmed().toLower();
    const QString trimmedName = name.trimmed();
    const QString referral = referralCode.trimmed();
    SignInForm form;
    form.path = QStringLiteral("/auth/register");
    form.body = Json::object();
    form.body["name"] = trimmedName.toStdString();
    form.body["email"] = mail.toStdString();
    form.body["phone"] = phone.trimmed().toStdString();
    form.body["password"] = password.trimmed().toStdString();
    form.body["role"] = "STUDENT";
    // The key is left out altogether when no code was typed, rather than sent as empty text.
    if (!referral.isEmpty()) form.body["referralCode"] = referral.toStdString();
    form.logTag = QStringLiteral("AuthService Register Error");
    form.noSessionText = QStringLiteral(
        "Registration failed: the server did not start a session. Please sign in or try again.");
    form.unreachedText = QStringLiteral("Registration failed. Could not connect to authentication server.");
    form.standIn = [trimmedName, mail, targetExam] {
        UserProfile profile;
        profile.id = QStringLiteral("u_") + QString::number(Clock::current().nowMs());
        profile.name = trimmedName.isEmpty() ? QStringLiteral("Aspirant") : trimmedName;
        profile.email = mail;
        profile.targetExam = targetExam.isEmpty() ? kPlaceholderExam : targetExam;
        return profile;
    };
    form.chosenExam = targetExam;
    form.syncAvatar = false;
    co_return co_await signIn(std::move(form));
}

// ---------------------------------------------------------------------------
// Password reset

QCoro::Task<bool> AuthService::sendPasswordResetCode(QString email) {
    QPointer<AuthService> self(this);
    errorMessage = std::nullopt;
    isLoading = true;
    // Kept in a local until the request is over: it is published after the guard test and once
    // loading has ended, and its absence is what makes the result true.
    std::optional<QString> failure;
    try {
        Json body = Json::object();
        body["email"] = email.trimmed().toLower().toStdString();
        co_await ApiClient::instance().post(QStringLiteral("/auth/forgot-password"), body);
    } catch (const std::exception&) {
        failure = failureText(QStringLiteral("Forgot password error"),
                              QStringLiteral("Could not reach the server. Check your connection and try again."));
    }
    if (!self) co_return false;
    isLoading = false;
    if (failure) errorMessage = failure;
    co_return !failure;
}

// The returned token is what resetPassword needs. nullopt comes with a text in errorMessage,
// whether the server refused the code or could not be reached.
QCoro::Task<std::optional<QString>> AuthService::verifyPasswordResetCode(QString email, QString code) {
    QPointer<AuthService> self(this);
    errorMessage = std::nullopt;
    isLoading = true;
    std::optional<QString> token;
    std::optional<QString> failure;
    try {
        Json body = Json::object();
        body["email"] = email.trimmed().toLower().toStdString();
        body["purpose"] = "PASSWORD_RESET";
        body["code"] = code.trimmed().toStdString();
        const Json reply = co_await ApiClient::instance().post(QStringLiteral("/auth/otp/verify"), body);
        if (const Json* t = json::member(reply, "resetToken")) {
            const QString text = json::toText(*t);
            // An empty token is treated like a missing one, so the caller never goes on to the new
            // password with nothing to prove the code.
            if (!text.isEmpty()) token = text;
        }
        if (!token) failure = QStringLiteral("Invalid code. Please try again.");
    } catch (const std::exception&) {
        failure = failureText(QStringLiteral("Verify reset code error"), QStringLiteral("Could not verify the code."));
    }
    if (!self) co_return std::nullopt;
    isLoading = false;
    if (failure) errorMessage = failure;
    co_return token;
}

QCoro::Task<bool> AuthService::resetPassword(QString resetToken, QString newPassword) {
    QPointer<AuthService> self(this);
    errorMessage = std::nullopt;
    isLoading = true;
    std::optional<QString> failure;
    try {
        Json body = Json::object();
        // Sent exactly as received, unlike the typed fields, since it is the server's own value.
        body["resetToken"] = resetToken.toStdString();
        // Trimmed like every other password form, so the new password also
        // works at sign-in.
        body["newPassword"] = newPassword.trimmed().toStdString();
        co_await ApiClient::instance().post(QStringLiteral("/auth/reset-password"), body);
    } catch (const std::exception&) {
        failure = failureText(QStringLiteral("Reset password error"), QStringLiteral("Could not reset your password."));
    }
    if (!self) co_return false;
    isLoading = false;
    if (failure) errorMessage = failure;
    co_return !failure;
}

// ---------------------------------------------------------------------------
// Phone verification

QCoro::Task<Json> AuthService::sendPhoneVerificationOtp(QString phone) {
    Json body = Json::object();
    body["phone"] = phone.trimmed().toStdString();
    body["purpose"] = "PHONE_VERIFY";
    const Json reply = co_await ApiClient::instance().post(QStringLiteral("/auth/whatsapp/otp/send"), body);
    if (reply.is_object()) co_return reply;
    // The request itself succeeded, so a reply that is no object is reported as success in a form
    // the caller can read.
    co_return Json{{"ok", true}};
}

QCoro::Task<UserProfile> AuthService::verifyAndAttachPhone(QString code, QString phone) {
    QPointer<AuthService> self(this);
    // Remembers which session asked. If the student signs out and someone signs in during the
    // wait, the number goes from 1 to 3; isAuthenticated alone would be true again and hide the
    // change.
    const quint64 epoch = m_sessionEpoch;
    Json body = Json::object();
    body["phone"] = phone.trimmed().toStdString();
    body["code"] = code.trimmed().toStdString();
    const Json reply = co_await ApiClient::instance().post(QStringLiteral("/auth/whatsapp/phone/attach"), body);
    if (!self) throw std::runtime_error("The session has ended.");
    if (const Json* user = json::member(reply, "user")) {
        if (!user->is_object()) throw json::TypeError("the user in the reply is not an object");
        // The profile is read against the signed-in one; without a usable result the code goes on
        // to fetchCurrentUser below.
        const auto profile = UserProfile::forSession(UserProfile::fromJson(*user), currentUser.value());
        if (epoch != m_sessionEpoch || !isAuthenticated.value()) throw std::runtime_error("The session has ended.");
        if (profile) {
            LocalStorageService::instance().setUserData(profile->toJson());
            setUser(*profile);
            notifyListeners();
            co_return *profile;
        }
    }
    // The phone is attached by now, but the reply brought no usable profile. fetchCurrentUser
    // keeps its failures to itself, so the profile returned may be the one held before.
    co_await fetchCurrentUser();
    if (!self || !currentUser.value()) throw std::runtime_error("No signed-in profile after the phone verification.");
    co_return *currentUser.value();
}

// ---------------------------------------------------------------------------
// Profile

QCoro::Task<void> AuthService::fetchCurrentUser() {
    QPointer<AuthService> self(this);
    const quint64 epoch = m_sessionEpoch;
    auto& api = ApiClient::instance();
    Json reply;
    bool received = false;
    try {
        reply = co_await api.get(QStringLiteral("/user/profile"));
        received = true;
    } catch (const std::exception&) {
        received = false;
    }
    if (!self) co_return;
    // The second address is tried after any failure of the first, and only its failure is logged.
    if (!received) {
        try {
            reply = co_await api.get(QStringLiteral("/auth/me"));
            received = true;
        } catch (const std::exception& e) {
            vlog::debug(QStringLiteral("AuthService fetchCurrentUser"), e);
        }
        if (!self || !received) co_return;
    }
    if (!reply.is_object()) co_return;
    // Work that outlived its session must not write the profile back.
    if (epoch != m_sessionEpoch || !isAuthenticated.value()) co_return;
    try {
        Json object = reply;
        // The profile may be wrapped in "user" or be the reply itself; both end up in object.
        if (const Json* user = json::member(reply, "user")) {
            if (!user->is_object()) throw json::TypeError("the user in the reply is not an object");
            object = *user;
        }
        const QString serverAvatar = json::str(object, {"avatar", "avatarUrl"});
        QString localAvatar = currentUser.value() ? currentUser.value()->avatarUrl : QString();
        if (localAvatar.isEmpty()) localAvatar = LocalStorageService::instance().getCustomAvatarData().value_or(QString());
        // A server without a picture doesn't erase the local one. The picture in the current
        // profile is preferred, then the cached image, and a server picture wins over both.
        if (serverAvatar.isEmpty() && !localAvatar.isEmpty()) object["avatar"] = localAvatar.toStdString();
        const auto profile = UserProfile::forSession(UserProfile::fromJson(object), currentUser.value());
        if (!profile) {
            // An empty reply or another envelope says nothing about who is
            // signed in: the stored student stays as they are.
            vlog::debug(QStringLiteral("AuthService fetchCurrentUser"), QStringLiteral("the reply names no student"));
            co_return;
        }
        // Stored before it is shown: if storage throws, currentUser stays as it was and listeners
        // hear nothing.
        LocalStorageService::instance().setUserData(profile->toJson());
        setUser(*profile);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("AuthService fetchCurrentUser"), e);
        co_return;
    }
    notifyListeners();
    startAvatarSync();
}

// Changes the profile in memory and tells listeners, but doesn't write the user data to local
// storage as fetchCurrentUser does.
void AuthService::updateUserFromSync(const UserProfile& profile) {
    setUser(profile);
    notifyListeners();
    startAvatarSync();
}

// Keeps a copy of the profile picture on the device as a data address. An embedded picture is
// stored directly, a web picture is downloaded unless a recent copy exists, and any other address
// is ignored.
QCoro::Task<void> AuthService::syncAvatarToLocalStorage() {
    QPointer<AuthService> self(this);
    const quint64 epoch = m_sessionEpoch;
    const QString url = currentUser.value() ? currentUser.value()->avatarUrl : QString();
    if (url.isEmpty()) co_return;
    auto& store = LocalStorageService::instance();
    if (url.startsWith(QLatin1String("data:image"))) {
        try {
            // An embedded picture is its own source, so it is passed as both image and source.
            store.setCustomAvatarData(url, url, Clock::current().now());
        } catch (const std::exception& e) {
            vlog::debug(QStringLiteral("AuthService avatar store error"), e);
        }
        co_return;
    }
    if (!url.startsWith(QLatin1String("http"))) co_return;

    const QString cached = store.getCustomAvatarData().value_or(QString());
    const auto cachedAt = store.getAvatarLastSyncTime();
    // The copy is reused only if it came from this very address; a changed picture is fetched at
    // once, whatever its age.
    if (!cached.isEmpty() && store.getAvatarSourceUrl() == url && cachedAt) {
        const qint64 ageMs = Clock::current().nowMs() - cachedAt->toMSecsSinceEpoch();
        // Whole hours are compared: 86,340,000 ms is 23 hours and is kept, while 86,400,000 ms is
        // 24 and is fetched again.
        if (ageMs / 3'600'000 < 24) co_return;
    }

    HttpReply reply;
    bool received = false;
    try {
        QNetworkRequest request{QUrl(url)};
        const auto& api = ApiClient::instance();
        // The token goes only to the API's own host, never to a third party.
        if (api.accessToken() && !api.accessToken()->isEmpty() && sameOrigin(QUrl(url), QUrl(api.baseUrl()))) {
            request.setRawHeader("Authorization", "Bearer " + api.accessToken()->toUtf8());
        }
        reply = co_await Http::send(request, "GET", {}, 15000);
        received = true;
    } catch (const std::exception& e) {
        vlog::line(QStringLiteral("[AuthService] Avatar background sync offline/failed: ") + vlog::describe(e));
    }
    if (!self || !received) co_return;
    // A download that outlived its session must not become the next student's picture.
    if (epoch != m_sessionEpoch) co_return;
    // An error status or an empty body leaves the older copy in place.
    if (reply.status < 200 || reply.status > 299 || reply.body.isEmpty()) co_return;
    // Parameters are cut off: "image/png; charset=utf-8" gives "image/png". A reply without a type
    // is labelled as JPEG, because the data address needs one.
    QString mediaType = QString::fromUtf8(reply.header("Content-Type")).section(QLatin1Char(';'), 0, 0).trimmed();
    if (mediaType.isEmpty()) mediaType = QStringLiteral("image/jpeg");
    const QString dataUrl =
        QStringLiteral("data:") + mediaType + QStringLiteral(";base64,") + QString::fromLatin1(reply.body.toBase64());
    try {
        store.setCustomAvatarData(dataUrl, url, Clock::current().now());
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("AuthService avatar store error"), e);
        co_return;
    }
    notifyListeners();
    vlog::line(QStringLiteral("[AuthService] Profile picture cached locally (24h TTL policy active)."));
}

// ---------------------------------------------------------------------------
// Sign-out, restore, expired session

QCoro::Task<void> AuthService::logout() {
    QPointer<AuthService> self(this);
    // Keeps handleUnauthorizedSession out while signing out; otherwise a rejected token in one of
    // the steps would end the session in the middle of this sequence.
    m_signingOut = true;
    // Steps that must reach the server while the token still works.
    const auto steps = m_signOutSteps;
    for (const auto& s : steps) {
        try {
            auto task = s.step();
            co_await std::move(task);
        } catch (const std::exception& e) {
            // A failing step is logged and the next one still runs, so no single step can keep the
            // student signed in.
            vlog::debug(QStringLiteral("AuthService sign-out step ") + s.key, e);
        }
        if (!self) co_return;
    }
    try {
        co_await ApiClient::instance().post(QStringLiteral("/auth/logout"));
    } catch (...) {
        // Signing out works offline too.
    }
    if (!self) co_return;
    // Clearing the stored session begins here, and the client drops its tokens without waiting for
    // it to finish.
    auto cleared = clearStoredSession();
    ApiClient::instance().clearTokens();
    co_await std::move(cleared);
    if (!self) co_return;
    // Lowered before endSession, so whoever reacts to the end of the session finds the service in
    // its normal state.
    m_signingOut = false;
    endSession(std::nullopt);
}

// Signs the student in from stored data without waiting for the network, then refreshes profile
// and picture in the background, so the app also starts offline.
void AuthService::restoreCachedSession() {
    try {
        auto& store = LocalStorageService::instance();
        auto& secrets = SecretStore::instance();
        const auto access = secrets.read(QString::fromLatin1(SecretStore::kAccessToken));
        auto object = store.getUserData();
        // Both the token and the stored profile are required; with either missing the app starts
        // signed out and nothing is changed.
        if (!access || access->isEmpty() || !object) return;
        const auto refresh = secrets.read(QString::fromLatin1(SecretStore::kRefreshToken));
        const QString avatar = store.getCustomAvatarData().value_or(QString());
        if (!avatar.isEmpty()) (*object)["avatar"] = avatar.toStdString();
        // Parsed before the client gets its tokens: an unreadable record throws here and leaves
        // the client without a session.
        const UserProfile profile = UserProfile::fromJson(*object);
        ApiClient::instance().setTokens(*access, refresh);
        currentUser = profile;
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("AuthService restore error"), e);
        return;
    }
    startSession(/*restored=*/true);
    fetchCurrentUser();
    startAvatarSync();
}

QCoro::Task<void> AuthService::handleUnauthorizedSession() {
    if (m_signingOut) co_return;
    // Several requests may be rejected at about the same time. The first ends the session and
    // empties both values, so the later calls stop here and don't announce it again.
    if (!isAuthenticated.value() && !currentUser.value()) co_return;
    QPointer<AuthService> self(this);
    vlog::line(QStringLiteral("[AuthService]: Invalid or expired token. Clearing session and redirecting to login."));
    auto cleared = clearStoredSession();
    ApiClient::instance().clearTokens();
    // Ends the session before waiting for the secret store, so the screens react at once and no
    // other call finds the student still signed in meanwhile.
    endSession(expiredSessionMessage());
    co_await std::move(cleared);
}
