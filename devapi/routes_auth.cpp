// Sign-up, sign-in, token refresh, sign-out, password reset and phone
// verification.
#include "security.h"
#include "server.h"

namespace {

using M = QHttpServerRequest::Method;

// Digits of a phone number; a valid one has 10 to 15.
QString phoneDigits(const QString& phone) {
    // Reduces a number to what identifies it: "+1 (555) 010-0000" becomes "15550100000". Codes are
    // tied to this form, so spacing and punctuation may differ between requesting a code and using
    // it.
    QString digits;
    for (const QChar c : phone) {
        if (c.isDigit()) digits += c;
    }
    return digits;
}

// Returns the number as typed, only trimmed, and leaves the reduction to digits to the callers. An
// empty result is possible only when the phone is optional; a required but empty one has no digits
// and fails the length test.
QString checkedPhone(const Json& body, bool required) {
    const QString phone = api::text(body, "phone", 40).value_or(QString()).trimmed();
    if (phone.isEmpty() && !required) return phone;
    const QString digits = phoneDigits(phone);
    // Checked on the typed text, because phoneDigits() would silently drop letters and let "call
    // 5550100000" through as ten digits.
    const bool allowed = std::all_of(phone.begin(), phone.end(), [](QChar c) {
        return c.isDigit() || c == QLatin1Char(' ') || c == QLatin1Char('+') || c == QLatin1Char('-') ||
               c == QLatin1Char('(') || c == QLatin1Char(')');
    });
    if (!allowed || digits.size() < 10 || digits.size() > 15)
        api::invalid("phone", QStringLiteral("Please enter a valid phone number."));
    return phone;
}

// A hash to verify against when the account does not exist, so a wrong
// e-mail takes as long as a wrong password.
const QByteArray& decoyHash() {
    // Computed on first use and kept for the life of the process. The input is a fresh random
    // token that is not stored anywhere.
    static const QByteArray hash = security::hashPassword(security::newToken());
    return hash;
}

const QString kExpired = QStringLiteral("Your session has expired. Please sign in again.");
// Used alike for a wrong code and, in the reset flow, for an unknown e-mail, so the reply does not
// tell the two apart.
const QString kBadCode = QStringLiteral("Invalid or expired code. Please try again.");

}  // namespace

void DevApiServer::addAuthRoutes() {
    route(M::Post, "/auth/register", Access::Public, [this](Request& r) {
        const Json body = r.object();
        const QString name = api::requiredText(body, "name", QStringLiteral("Full name"), 100);
        const QString email = api::email(body);
        const QString phone = checkedPhone(body, false);
        const QString password = api::newPassword(body, "password");
        const QString referral = api::text(body, "referralCode", 40).value_or(QString()).trimmed().toUpper();
        QString referredBy;
        if (!referral.isEmpty()) {
            // Resolved before anything is written: an unknown referral code ends the registration
            // instead of being ignored. The new account keeps the referrer's id, not the code.
            auto row = m_db.query("SELECT id FROM users WHERE referral_code = ?1", referral);
            if (!row.next()) api::invalid("referralCode", QStringLiteral("This referral code is not valid."));
            referredBy = row.text(0);
        }
        if (!userIdByEmail(email).isEmpty())
            throw HttpError{409, QStringLiteral("An account with this email already exists. Please sign in.")};
        // Hashing is done before the transaction opens, so the transaction does not stay open
        // during that slow step.
        const QByteArray hash = security::hashPassword(password);
        // An empty hash signals failure; stopping here keeps an account without a usable password
        // out of the table.
        if (hash.isEmpty()) throw std::runtime_error("password hashing failed");

        const QString id = security::newId();
        QString code = security::newReferralCode();
        // Draws new codes until one is free, because the referral lookup above expects a code to
        // lead to a single account.
        for (;;) {
            auto taken = m_db.query("SELECT 1 FROM users WHERE referral_code = ?1", code);
            if (!taken.next()) break;
            code = security::newReferralCode();
        }
        // The account and its first session are committed together, so a failure in issueSession()
        // does not leave an account behind that would answer the next attempt with 409.
        Database::Transaction tx(m_db);
        m_db.run(
            "INSERT INTO users (id, email, password_hash, name, phone, referral_code, referred_by, created_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
            id, email, hash, name, phone, code, referredBy, api::nowMs());
        Json reply = issueSession(id);
        tx.commit();
        // Runs after the commit, so the account and session stand even if the notification fails.
        createNotification(id, QStringLiteral("Welcome to Velorane"),
                           QStringLiteral("Your account is ready. Start a focus session on the timer to log your "
                                          "first study time."),
                           QStringLiteral("GENERAL"), QStringLiteral("timer"));
        reply["user"] = profile(id);
        return Reply{201, reply};
    });

    route(M::Post, "/auth/login", Access::Public, [this](Request& r) {
        const Json body = r.object();
        // Lower-cased for the lookup. The "username" field is only another place to send the same
        // identifier: either one is matched against the email column.
        QString identifier = api::text(body, "email", 254).value_or(QString()).trimmed().toLower();
        if (identifier.isEmpty()) identifier = api::text(body, "username", 254).value_or(QString()).trimmed().toLower();
        const QString password = api::text(body, "password", 1000).value_or(QString()).trimmed();
        if (identifier.isEmpty() || password.isEmpty())
            throw HttpError{400, QStringLiteral("Please enter both email and password.")};
        auto row = m_db.query("SELECT id, password_hash FROM users WHERE email = ?1", identifier);
        const bool found = row.next();
        // The row may be read only if next() succeeded, so an unknown e-mail takes the decoy hash
        // instead.
        const QByteArray hash = found ? row.blob(1) : decoyHash();
        // The order matters: verification runs first and `found` is tested after it. The other way
        // round, && would skip the verification for unknown accounts and they would be answered
        // sooner.
        const bool ok = security::verifyPassword(hash, password) && found;
        if (!ok) throw HttpError{401, QStringLiteral("Invalid email or password.")};
        const QString id = row.text(0);
        Json reply = issueSession(id);
        reply["user"] = profile(id);
        return Reply{200, reply};
    });

    route(M::Post, "/auth/refresh", Access::Public, [this](Request& r) {
        const Json body = r.object();
        const QString token = api::text(body, "refreshToken", 200).value_or(QString()).trimmed();
        if (token.isEmpty()) api::invalid("refreshToken", QStringLiteral("refreshToken is required."));
        // Tokens are looked up by digest, as the table does not hold their plain text.
        const QByteArray hash = security::digest(token);
        auto row = m_db.query(
            "SELECT user_id, session_id FROM tokens WHERE hash = ?1 AND kind = 'refresh' AND revoked = 0 "
            "AND expires_at > ?2",
            hash, api::nowMs());
        // Unknown, revoked and expired tokens, and tokens of another kind, all end here with the
        // same 401.
        if (!row.next()) throw HttpError{401, kExpired};
        const QString userId = row.text(0);
        const QString session = row.text(1);
        // Rotation: the refresh token just used stops working.
        Database::Transaction tx(m_db);
        // Revoking the old token and issuing its successor share one transaction, so a failure in
        // between does not leave the client with neither.
        m_db.run("UPDATE tokens SET revoked = 1 WHERE hash = ?1", hash);
        // The existing session id is passed on, so the new tokens belong to the same session and a
        // later sign-out still finds it through them.
        Json reply = issueSession(userId, session);
        tx.commit();
        return Reply{200, reply};
    });

    route(M::Post, "/auth/logout", Access::Public, [this](Request& r) {
        // Signing out always succeeds; a valid access token ends its session.
        const QByteArray header = r.header("Authorization").trimmed();
        // "bearer " is seven characters long, so a size above 7 means something follows the
        // scheme. The scheme is matched in any case, and a header of another form is simply
        // ignored.
        if (header.size() > 7 && header.left(7).compare("bearer ", Qt::CaseInsensitive) == 0) {
            const QByteArray hash = security::digest(QString::fromLatin1(header.mid(7).trimmed()));
            // The query checks neither expiry nor revocation, so an access token that has run out
            // can still end its session as long as its row exists.
            auto row = m_db.query("SELECT session_id FROM tokens WHERE hash = ?1 AND kind = 'access'", hash);
            if (row.next()) {
                revokeSession(row.text(0));
                pingStreams();  // closes the streams of the ended session
            }
        }
        return Reply{200, {{"ok", true}}};
    });

    route(M::Get, "/auth/me", Access::Student, [this](Request& r) { return Reply{200, {{"user", profile(r.userId)}}}; });

    route(M::Post, "/auth/forgot-password", Access::Public, [this](Request& r) {
        const QString email = api::email(r.object());
        const QString userId = userIdByEmail(email);
        // A code is created and printed to the server's console only for an existing account. The
        // lifetime is shown in whole minutes: 600,000 ms print as 10.
        if (!userId.isEmpty()) {
            const QString code = createCode(userId, QStringLiteral("PASSWORD_RESET"), email);
            console(QStringLiteral("[devapi] Password reset code for %1: %2 (valid %3 minutes)")
                        .arg(email, code)
                        .arg(m_options.codeTtlMs / 60000));
        }
        // The same answer whether or not the account exists.
        return Reply{200,
                     {{"ok", true}, {"message", "If an account exists for this email, a reset code has been sent."}}};
    });

    route(M::Post, "/auth/otp/verify", Access::Public, [this](Request& r) {
        const Json body = r.object();
        const QString email = api::email(body);
        const QString purpose = api::text(body, "purpose", 40).value_or(QStringLiteral("PASSWORD_RESET"));
        if (purpose != QLatin1String("PASSWORD_RESET"))
            api::invalid("purpose", QStringLiteral("purpose must be PASSWORD_RESET."));
        const QString code = api::requiredText(body, "code", QStringLiteral("Code"), 20);
        const QString userId = userIdByEmail(email);
        // An unknown e-mail gives an empty id and stops before checkCode() is called. The purpose
        // and e-mail have to match those the code was created with in the forgot-password route.
        if (userId.isEmpty() || !checkCode(userId, purpose, email, code)) throw HttpError{400, kBadCode};
        // A correct code is exchanged for a longer random token, which the reset route then asks
        // for. The plain token appears only in this reply; the table gets its digest.
        const QString resetToken = security::newToken();
        // The reset token gets a fresh session id, so it belongs to none of the student's
        // sign-ins. Its lifetime is counted anew from now, with the same length as that of a code.
        m_db.run("INSERT INTO tokens (hash, user_id, session_id, kind, expires_at) VALUES (?1, ?2, ?3, 'reset', ?4)",
                 security::digest(resetToken), userId, security::newId(), api::nowMs() + m_options.codeTtlMs);
        return Reply{200, {{"resetToken", resetToken.toStdString()}, {"expiresIn", m_options.codeTtlMs / 1000}}};
    });

    route(M::Post, "/auth/reset-password", Access::Public, [this](Request& r) {
        const Json body = r.object();
        const QString token = api::requiredText(body, "resetToken", QStringLiteral("resetToken"), 200);
        // The new password is checked before the token is looked up, and the token is revoked only
        // together with the change. A refused password therefore leaves the token usable for
        // another try.
        const QString password = api::newPassword(body, "newPassword");
        const QByteArray hash = security::digest(token);
        auto row = m_db.query(
            "SELECT user_id FROM tokens WHERE hash = ?1 AND kind = 'reset' AND revoked = 0 AND expires_at > ?2", hash,
            api::nowMs());
        if (!row.next())
            throw HttpError{400, QStringLiteral("This reset code has expired. Please request a new one.")};
        const QString userId = row.text(0);
        const QByteArray newHash = security::hashPassword(password);
        if (newHash.isEmpty()) throw std::runtime_error("password hashing failed");
        // The new password and the revocation of the tokens take effect together, so old sessions
        // cannot outlast a changed password.
        Database::Transaction tx(m_db);
        m_db.run("UPDATE users SET password_hash = ?1 WHERE id = ?2", newHash, userId);
        // Every session and the reset token itself end with the old password.
        m_db.run("UPDATE tokens SET revoked = 1 WHERE user_id = ?1", userId);
        tx.commit();
        // Called after the commit, when the revoked tokens are already visible to whatever the
        // streams check.
        pingStreams();
        return Reply{200, {{"ok", true}, {"message", "Password reset. You can sign in now."}}};
    });

    route(M::Post, "/auth/change-password", Access::Student, [this](Request& r) {
        const Json body = r.object();
        const QString current = api::text(body, "currentPassword", 1000).value_or(QString()).trimmed();
        if (current.isEmpty()) api::invalid("currentPassword", QStringLiteral("Please enter your current password."));
        const QString password = api::newPassword(body, "newPassword");
        auto row = m_db.query("SELECT password_hash FROM users WHERE id = ?1", r.userId);
        // A wrong current password is a refused request, not an ended session:
        // 400, never 401.
        if (!row.next() || !security::verifyPassword(row.blob(0), current))
            throw HttpError{400, QStringLiteral("Your current password is incorrect.")};
        const QByteArray newHash = security::hashPassword(password);
        if (newHash.isEmpty()) throw std::runtime_error("password hashing failed");
        // The request carries only the hash of its access token, so the session it belongs to is
        // found through the tokens table. The id stays empty if no row matches.
        auto session = m_db.query("SELECT session_id FROM tokens WHERE hash = ?1", r.tokenHash);
        const QString sessionId = session.next() ? session.text(0) : QString();
        // As in the reset, the password and the sessions change in one transaction, and the
        // streams are pinged once it is committed.
        Database::Transaction tx(m_db);
        m_db.run("UPDATE users SET password_hash = ?1 WHERE id = ?2", newHash, r.userId);
        revokeUserSessions(r.userId, sessionId);
        tx.commit();
        pingStreams();
        return Reply{200, {{"ok", true}, {"message", "Password changed."}}};
    });

    route(M::Post, "/auth/whatsapp/otp/send", Access::Student, [this](Request& r) {
        const Json body = r.object();
        const QString phone = checkedPhone(body, true);
        const QString purpose = api::text(body, "purpose", 40).value_or(QStringLiteral("PHONE_VERIFY"));
        if (purpose != QLatin1String("PHONE_VERIFY"))
            api::invalid("purpose", QStringLiteral("purpose must be PHONE_VERIFY."));
        // The code is bound to the student, the purpose and the digits of the number. Nothing is
        // written to the profile yet; that waits for the attach route.
        const QString code = createCode(r.userId, purpose, phoneDigits(phone));
        console(QStringLiteral("[devapi] WhatsApp verification code for %1: %2 (valid %3 minutes)")
                    .arg(phone, code)
                    .arg(m_options.codeTtlMs / 60000));
        return Reply{200,
                     {{"ok", true},
                      {"message", "Verification code sent on WhatsApp."},
                      {"expiresIn", m_options.codeTtlMs / 1000}}};
    });

    route(M::Post, "/auth/whatsapp/phone/attach", Access::Student, [this](Request& r) {
        const Json body = r.object();
        const QString phone = checkedPhone(body, true);
        const QString code = api::requiredText(body, "code", QStringLiteral("Code"), 20);
        // Purpose and digits must equal those used when sending, so a code sent to one number does
        // not confirm another. The typed form may differ, since only the digits are compared.
        if (!checkCode(r.userId, QStringLiteral("PHONE_VERIFY"), phoneDigits(phone), code))
            throw HttpError{400, kBadCode};
        // The number is stored as typed in this request, not in its reduced form, and only after
        // the code has been accepted.
        m_db.run("UPDATE users SET phone = ?1 WHERE id = ?2", phone, r.userId);
        return Reply{200, {{"user", profile(r.userId)}, {"message", "Phone number verified."}}};
    });
}
