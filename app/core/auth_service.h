#pragma once
// The signed-in session: tokens, the signed-in student, the sign-in state and
// the text of the last failed step.
//
// State (listen to each notifier, or to changed() for every notification the
// root flow rebuilds on):
//   isAuthenticated  a session exists
//   currentUser      the signed-in student, or none
//   errorMessage     the last failed sign-in, sign-up or reset step, or none
//                    ("Your session has expired. Please sign in again." after
//                    the server rejected the session)
//   isLoading        a sign-in, sign-up or reset step is under way
//
// Session hooks, for services that follow the session without AuthService
// knowing them (notification stream, push device, announcements):
//   sessionStarted() after a sign-in, sign-up or restore; the profile and the
//                    tokens are in place, and a different student's caches
//                    have been cleared (reload in-memory caches here)
//   sessionEnded()   after sign-out or an expired session; tokens are gone
//   addSignOutStep(key, step)
//                    `step` runs, awaited, when the student signs out, before
//                    the sign-out request and before the tokens are cleared,
//                    so it can still call the server (for example to remove
//                    the push device). A failure is logged and the sign-out
//                    goes on. Not run for an expired session (the token no
//                    longer works). One step per key.

#include "base/json.h"
#include "base/singleton.h"
#include "core/user_profile.h"
#include "base/value_notifier.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

class AuthService : public QObject, public Singleton<AuthService> {
    Q_OBJECT
    friend class Singleton<AuthService>;

public:
    ~AuthService() override;

    ValueNotifier<bool> isAuthenticated{false};
    ValueNotifier<std::optional<UserProfile>> currentUser;
    ValueNotifier<std::optional<QString>> errorMessage;
    ValueNotifier<bool> isLoading{false};

    // Sign-in with an e-mail or user name. Never throws: false with
    // errorMessage set (no message for a reply that is not a JSON object).
    QCoro::Task<bool> login(QString identifier, QString password);
    // Sign-up (`register` in the product's own terms; the word is reserved in C++).
    QCoro::Task<bool> registerUser(QString email, QString name, QString password, QString phone,
                                   QString referralCode, QString targetExam);

    // Password reset by e-mailed code, in three steps. Never throw.
    QCoro::Task<bool> sendPasswordResetCode(QString email);
    QCoro::Task<std::optional<QString>> verifyPasswordResetCode(QString email, QString code);
    QCoro::Task<bool> resetPassword(QString resetToken, QString newPassword);

    // Phone verification by WhatsApp code. Failures reach the caller
    // (ApiException or a transport error); errorMessage is left alone.
    QCoro::Task<Json> sendPhoneVerificationOtp(QString phone);
    QCoro::Task<UserProfile> verifyAndAttachPhone(QString code, QString phone);

    // GET /user/profile, else /auth/me. Failures are logged only; a reply
    // that names no student (no id or `_id`, no e-mail) is not taken, and one
    // without an id keeps the signed-in student's (UserProfile::forSession).
    QCoro::Task<void> fetchCurrentUser();
    QCoro::Task<void> logout();
    // A profile stored by its caller (profile screen, server pull) becomes
    // the signed-in one.
    void updateUserFromSync(const UserProfile& profile);
    // Keeps a copy of the avatar image as a data URL (re-used for 24 hours).
    QCoro::Task<void> syncAvatarToLocalStorage();
    // Synchronous and without network: run once at start-up before the first
    // frame (after `co_await SecretStore::instance().load()`, which keeps it
    // from waiting on the credential store).
    void restoreCachedSession();
    // Called by the REST client on a 401 while online.
    QCoro::Task<void> handleUnauthorizedSession();

    void addSignOutStep(const QString& key, std::function<QCoro::Task<void>()> step);

    // The key under which this session's student owns the device's data
    // (the profile id; see data_owner.h); empty while signed out.
    QString sessionOwnerKey() const { return isAuthenticated.value() ? m_ownerKey : QString(); }

    static QString expiredSessionMessage() {
        return QStringLiteral("Your session has expired. Please sign in again.");
    }

Q_SIGNALS:
    void changed();
    void sessionStarted();
    void sessionEnded();

private:
    AuthService();
    struct SignInReply {
        QString accessToken;
        std::optional<QString> refreshToken;
        std::optional<Json> user;
        QString serverMessage;
    };
    static SignInReply readSignInReply(const Json& reply);
    QCoro::Task<void> storeTokens(const SignInReply& reply);
    void setUser(const UserProfile& profile);
    // `restored`: the stored session of the device's student, not a new sign-in.
    void startSession(bool restored);
    void endSession(const std::optional<QString>& message);
    void notifyListeners() { Q_EMIT changed(); }
    QCoro::Task<void> clearStoredSession();
    // A sign-in or sign-up form and what its failures say.
    struct SignInForm {
        QString path;
        Json body;
        QString logTag;
        QString noSessionText;  // the server started no session and said nothing
        QString unreachedText;  // no usable answer came
        std::function<UserProfile()> standIn;  // the profile when the reply names no user
        QString chosenExam;  // sent to the profile once the session's token is in place
        bool syncAvatar = false;
    };
    QCoro::Task<bool> signIn(SignInForm form);
    QCoro::Task<bool> finishSignIn(bool ok, bool tokensSet, bool wrongShape, std::optional<QString> failure,
                                   bool syncAvatar);
    void startAvatarSync();

    struct SignOutStep {
        QString key;
        std::function<QCoro::Task<void>()> step;
    };
    std::vector<SignOutStep> m_signOutSteps;
    bool m_signingOut = false;
    // Who owns the device's data during this session (see data_owner.h).
    QString ownerKeyOf(const UserProfile& profile, bool restored) const;
    QString m_ownerKey;
    // Changes on every start and end of a session; work that finishes after
    // the session it began in has ended is dropped.
    quint64 m_sessionEpoch = 0;
};
