// The student's profile, wallet, beta status, exam presets and push devices.
#include "security.h"
#include "server.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace {

using M = QHttpServerRequest::Method;

// 900 * 1024 is 921,600 bytes, and exactly that many are still accepted. The presign route applies
// it to avatars only; screenshots are held to kScreenshotBytes. It stays below the 1 MiB default
// of ConnectionLimits::maxBodyBytes, so a full-size avatar fits an ordinary request.
constexpr qint64 kMaxUploadBytes = 900 * 1024;

// Suggestions only, sent to the client in this order. checkedExams does not compare against them,
// so a student may store other names.
const char* const kExamPresets[] = {
    "SSC CGL 2026",        "SSC CHSL 2026",       "SSC MTS 2026",     "SBI PO 2026",  "SBI Clerk 2026",
    "IBPS PO 2026",        "IBPS Clerk 2026",     "RBI Grade B 2026", "RRB NTPC 2026", "RRB Group D 2026",
    "UPSC CSE 2026",       "State PSC 2026",      "CDS 2026",         "NDA 2026",     "CAT 2026",
};

// Returns the list as it will be stored: trimmed, without blanks or repeats, in order of first
// appearance. [" CAT 2026 ", "", "CAT 2026"] becomes ["CAT 2026"]. The code after each
// api::invalid call relies on that call not returning.
Json checkedExams(const Json& value) {
    if (!value.is_array()) api::invalid("preparingExams", QStringLiteral("preparingExams must be a list of texts."));
    // Counts the entries as sent, before blanks and repeats are dropped, so 21 copies of one name
    // are refused.
    if (value.size() > 20) api::invalid("preparingExams", QStringLiteral("At most 20 exams can be chosen."));
    Json out = Json::array();
    QStringList seen;
    for (const Json& item : value) {
        if (!item.is_string())
            api::invalid("preparingExams", QStringLiteral("preparingExams must be a list of texts."));
        const QString exam = QString::fromStdString(item.get<std::string>()).trimmed();
        if (exam.size() > 100) api::invalid("preparingExams", QStringLiteral("An exam name is too long."));
        // The comparison is case-sensitive and sees trimmed names: "cat 2026" and "CAT 2026" are
        // both kept.
        if (exam.isEmpty() || seen.contains(exam)) continue;
        seen << exam;
        out.push_back(exam.toStdString());
    }
    return out;
}

}  // namespace

void DevApiServer::addAccountRoutes() {
    route(M::Get, "/user/profile", Access::Student,
          [this](Request& r) { return Reply{200, {{"user", profile(r.userId)}}}; });
    // Uses the same profile() builder as the route above, so a change to the profile's shape
    // reaches both.
    pulled("user", [this](const QString& userId) { return profile(userId); });

    // A partial update: fields that are not sent keep their stored value. Checks and writes
    // alternate, so the commit has to stay after the last check; otherwise a refused avatar could
    // leave a new name behind.
    route(M::Patch, "/user/profile", Access::Student, [this](Request& r) {
        const Json body = r.object();
        Database::Transaction tx(m_db);
        if (const auto name = api::text(body, "name", 100)) {
            // Only the name is refused when blank; bio and city may be set to empty text.
            if (name->trimmed().isEmpty()) api::invalid("name", QStringLiteral("Full name cannot be empty."));
            m_db.run("UPDATE users SET name = ?1 WHERE id = ?2", name->trimmed(), r.userId);
        }
        if (const auto bio = api::text(body, "bio", 500))
            m_db.run("UPDATE users SET bio = ?1 WHERE id = ?2", bio->trimmed(), r.userId);
        if (const auto city = api::text(body, "city", 100))
            m_db.run("UPDATE users SET city = ?1 WHERE id = ?2", city->trimmed(), r.userId);
        // A list takes precedence: when preparingExams is given, targetExam is not even read. A
        // null list counts as not sent and falls through to targetExam, while an empty list is
        // stored and clears the choice.
        if (body.contains("preparingExams") && !body["preparingExams"].is_null()) {
            m_db.run("UPDATE users SET preparing_exams = ?1 WHERE id = ?2",
                     QString::fromStdString(checkedExams(body["preparingExams"]).dump()), r.userId);
        } else if (const auto target = api::text(body, "targetExam", 100)) {
            // A new main exam goes to the front of the list.
            const std::string main = target->trimmed().toStdString();
            // A targetExam of nothing but spaces leaves the stored list alone.
            if (!main.empty()) {
                Json next = Json::array({main});
                for (const Json& e : profile(r.userId)["preparingExams"]) {
                    if (e != main) next.push_back(e);
                }
                m_db.run("UPDATE users SET preparing_exams = ?1 WHERE id = ?2", QString::fromStdString(next.dump()),
                         r.userId);
            }
        }
        // Tested with contains because clearing is a valid request: where api::text yields no
        // value, the avatar becomes empty text, skips the address check and is stored. A missing
        // key leaves the old avatar in place.
        if (body.contains("avatar")) {
            // Only a web address or nothing: the avatar is shown by every
            // client, so a local path or other scheme is never stored.
            const QString avatar = api::text(body, "avatar", 2048).value_or(QString()).trimmed();
            const QUrl url(avatar);
            if (!avatar.isEmpty() && !(url.isValid() && (url.scheme() == QLatin1String("https") ||
                                                         url.scheme() == QLatin1String("http")) &&
                                       !url.host().isEmpty()))
                api::invalid("avatar", QStringLiteral("avatar must be an http(s) address or null."));
            m_db.run("UPDATE users SET avatar = ?1 WHERE id = ?2", avatar, r.userId);
        }
        tx.commit();
        return Reply{200, {{"user", profile(r.userId)}}};
    });

    route(M::Get, "/user/exam-presets", Access::Student, [](Request&) {
        Json exams = Json::array();
        for (const char* exam : kExamPresets) exams.push_back(exam);
        return Reply{200, {{"exams", exams}}};
    });

    route(M::Get, "/wallet", Access::Student, [this](Request& r) {
        auto row = m_db.query("SELECT referral_code FROM users WHERE id = ?1", r.userId);
        const QString code = row.next() ? row.text(0) : QString();
        // referred_by is matched against the user's id, not the referral code.
        auto count = m_db.query("SELECT COUNT(*) FROM users WHERE referred_by = ?1", r.userId);
        const qint64 referrals = count.next() ? count.integer(0) : 0;
        return Reply{200,
                     {{"balance", 0},
                      {"referralCode", code.toStdString()},
                      {"totalReferrals", referrals},
                      {"transactions", Json::array()}}};
    });

    route(M::Get, "/beta/me", Access::Student, [this](Request& r) {
        auto row = m_db.query("SELECT beta_status FROM users WHERE id = ?1", r.userId);
        const QString status = row.next() ? row.text(0) : QStringLiteral("NONE");
        return Reply{200, {{"status", status.toStdString()}, {"isBetaTester", status == QLatin1String("APPROVED")}}};
    });

    route(M::Post, "/beta/request", Access::Student, [this](Request& r) {
        // The condition on NONE makes repeated requests harmless: an APPROVED or PENDING student
        // keeps that status. The row is then read back, so the reply carries the status that
        // really holds.
        m_db.run("UPDATE users SET beta_status = 'PENDING' WHERE id = ?1 AND beta_status = 'NONE'", r.userId);
        auto row = m_db.query("SELECT beta_status FROM users WHERE id = ?1", r.userId);
        const QString status = row.next() ? row.text(0) : QStringLiteral("PENDING");
        return Reply{200, {{"ok", true}, {"status", status.toStdString()}}};
    });

    // Uploads: a student asks for a one-time upload address, PUTs the bytes
    // there without a token (as to a storage service), and reads the file
    // back under its key. An avatar only its owner can read; a report's
    // screenshot is read by its random key alone (as the support team's
    // tools and the app load it, without a token).
    route(M::Post, "/uploads/presign", Access::Student, [this](Request& r) {
        const Json body = r.object();
        const QString purpose = api::text(body, "purpose", 40).value_or(QString());
        const QString type = api::text(body, "contentType", 100).value_or(QString());
        // A missing size becomes 0, which the lower bound in both branches below refuses.
        const qint64 size = api::integer(body, "size").value_or(0);
        // The value is dropped on purpose: keys are built from generated parts, so the client's
        // file name never enters one.
        api::text(body, "filename", 200);
        QString key;
        if (purpose == QLatin1String("avatar")) {
            if (type != QLatin1String("image/jpeg") && type != QLatin1String("image/png"))
                api::invalid("contentType", QStringLiteral("Only JPEG and PNG pictures can be uploaded."));
            if (size < 1 || size > kMaxUploadBytes)
                api::invalid("size", QStringLiteral("The picture must be between 1 byte and 900 KB."));
            key = QStringLiteral("avatars/%1/%2.%3")
                      .arg(r.userId, security::newId(), type.endsWith(QLatin1String("png")) ? "png" : "jpg");
        } else if (purpose == QLatin1String("bug_report_image")) {
            if (type != QLatin1String("image/jpeg"))
                api::invalid("contentType", QStringLiteral("A screenshot must be a JPEG picture."));
            if (size < 1 || size > kScreenshotBytes)
                api::invalid("size", QStringLiteral("The screenshot must be between 1 byte and 10 MB."));
            // The "reports/" prefix is what /uploads/file tests to serve a file without
            // authentication. Change the two together.
            key = QStringLiteral("reports/%1.jpg").arg(security::newToken());
        } else {
            api::invalid("purpose", QStringLiteral("purpose must be avatar or bug_report_image."));
        }
        const QString token = security::newToken();
        // The row starts without data, which marks the address as unused. Only the token's digest
        // is stored; the token itself goes out in the address, and the PUT route digests it again
        // to find the row.
        m_db.run("INSERT INTO uploads (key, owner, token_hash, content_type, size, expires_at) "
                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                 key, r.userId, security::digest(token), type, size, api::nowMs() + m_options.codeTtlMs);
        const QHostAddress local = r.socket->localAddress();
        const QString host = local.protocol() == QAbstractSocket::IPv6Protocol ? "[" + local.toString() + "]"
                                                                                : local.toString();
        const QString origin = QStringLiteral("http://%1:%2").arg(host).arg(r.socket->localPort());
        return Reply{200,
                     {{"uploadUrl", (origin + kPrefix + QStringLiteral("/uploads/put/") + token).toStdString()},
                      {"key", key.toStdString()},
                      {"expiresIn", m_options.codeTtlMs / 1000}}};
    });

    // The token in the path is the only credential. Unknown, expired and already used tokens all
    // get the same 403.
    route(M::Put, "/uploads/put/:token", Access::Public, [this](Request& r) {
        auto row = m_db.query("SELECT key, content_type, size FROM uploads WHERE token_hash = ?1 AND data IS NULL "
                              "AND expires_at > ?2",
                              security::digest(r.params.value(0)), api::nowMs());
        if (!row.next()) throw HttpError{403, QStringLiteral("This upload address is not valid any more.")};
        const QString key = row.text(0);
        // Compared whole, so "image/jpeg; q=1" does not match "image/jpeg".
        if (r.header("Content-Type").trimmed() != row.text(1).toLatin1())
            throw HttpError{415, QStringLiteral("The picture is not of the type announced.")};
        // An exact match carries the size range checked at presign over to the stored bytes. A
        // mismatch writes nothing, so the address can be tried again until it expires.
        if (r.body.size() != row.integer(2))
            throw HttpError{400, QStringLiteral("The picture is not of the size announced.")};
        // Base64 lets the bytes be bound as text, at a third more space: 921,600 bytes become
        // 1,228,800 characters. Filling data also uses up the address.
        m_db.run("UPDATE uploads SET data = ?1 WHERE key = ?2", QString::fromLatin1(r.body.toBase64()), key);
        return Reply{200, {{"ok", true}, {"key", key.toStdString()}}};
    });

    // Changes nothing; it only reports whether the bytes have arrived. Another student's key and a
    // key still waiting for its bytes get the same answer.
    route(M::Post, "/uploads/confirm", Access::Student, [this](Request& r) {
        const QString key = api::requiredText(r.object(), "key", QStringLiteral("key"), 300);
        auto row = m_db.query("SELECT 1 FROM uploads WHERE key = ?1 AND owner = ?2 AND data IS NOT NULL", key, r.userId);
        if (!row.next()) api::notFound(QStringLiteral("No such upload."));
        return Reply{200, {{"ok", true}, {"key", key.toStdString()}}};
    });

    route(M::Get, "/uploads/file", Access::Public, [this](Request& r) {
        const QString key = r.queryValue(QStringLiteral("key"));
        Statement row = [&] {
            if (key.startsWith(QLatin1String("reports/")))
                return m_db.query("SELECT content_type, data FROM uploads WHERE key = ?1 AND data IS NOT NULL", key);
            // The route is Public, so the caller must be established here, before the query below
            // reads r.userId. An empty key also takes this path.
            authenticate(r);
            return m_db.query("SELECT content_type, data FROM uploads WHERE key = ?1 AND owner = ?2 AND data IS NOT NULL",
                              key, r.userId);
        }();
        if (!row.next()) api::notFound();
        Reply reply;
        reply.contentType = row.text(0).toLatin1();
        reply.raw = QByteArray::fromBase64(row.text(1).toLatin1());
        return reply;
    });

    route(M::Post, "/push/devices", Access::Student, [this](Request& r) {
        const Json body = r.object();
        const QString token = api::requiredText(body, "token", QStringLiteral("token"), 4096);
        Json device = Json::object();
        device["token"] = token.toStdString();
        // Fields left out are stored as empty text. Registering a token again replaces the whole
        // record, so an omitted field loses its earlier value.
        for (const char* key : {"platform", "appVersion", "osVersion", "deviceName"})
            device[key] = api::text(body, key, 200).value_or(QString()).toStdString();
        m_db.run(
            "INSERT INTO push_devices (user_id, token, data, updated_at) VALUES (?1, ?2, ?3, ?4) "
            "ON CONFLICT (user_id, token) DO UPDATE SET data = excluded.data, updated_at = excluded.updated_at",
            r.userId, token, QString::fromStdString(device.dump()), api::nowMs());
        return Reply{201, {{"ok", true}}};
    });

    route(M::Delete, "/push/devices", Access::Student, [this](Request& r) {
        const QString token = api::requiredText(r.object(), "token", QStringLiteral("token"), 4096);
        // An unknown token is no error: the reply then says 0 removed. Keep changes() directly
        // after this statement, as it reports on the latest one.
        m_db.run("DELETE FROM push_devices WHERE user_id = ?1 AND token = ?2", r.userId, token);
        return Reply{200, {{"ok", true}, {"removed", m_db.changes()}}};
    });
}
