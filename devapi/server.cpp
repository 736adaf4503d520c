/*
 * Takes an HTTP request to its answer and manages the token and code rows behind signing in.
 * handleRequest strips the prefix and calls dispatch, which picks the first fitting route in
 * m_routes, runs authenticate if the route needs a student, and calls the handler. Request::object
 * and the api readers check input and throw HttpError, which handleRequest turns into a status and
 * JSON body. The constructor fills the route table, and its order decides which handler wins.
 * Sessions live in the tokens table and one-time codes in the codes table, both stored as digests.
 */
#include "server.h"

#include "security.h"

#include <QDateTime>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kMaxJsonDepth = 64;

// Nesting depth of JSON text, counted outside strings; stops early past the limit.
int jsonDepth(const QByteArray& text) {
    int depth = 0, max = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '{' || c == '[') {
            // The maximum outlives the closing brackets: {"a":[1],"b":[2]} gives 2. Mismatched
            // brackets are not reported here; Request::object leaves them to the parser.
            max = qMax(max, ++depth);
            if (max > kMaxJsonDepth) return max;
        } else if (c == '}' || c == ']') --depth;
    }
    return max;
}

const char* methodName(QHttpServerRequest::Method m) {
    using M = QHttpServerRequest::Method;
    switch (m) {
    case M::Get: return "GET";
    case M::Post: return "POST";
    case M::Put: return "PUT";
    case M::Patch: return "PATCH";
    case M::Delete: return "DELETE";
    case M::Head: return "HEAD";
    case M::Options: return "OPTIONS";
    default: return "?";
    }
}

}  // namespace

// ---------------------------------------------------------------------------

QByteArray Request::header(const QByteArray& name) const {
    // HTTP header names ignore case. The first match wins, and an absent header reads the same as
    // an empty one.
    for (const auto& [key, value] : raw->headers()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

Json Request::object() const {
    if (body.trimmed().isEmpty()) return Json::object();
    // Measured on the text before a tree is built, because the JSON library serialises nested
    // values recursively and unlimited depth could exhaust the stack. 64 levels pass, 65 are
    // refused.
    if (jsonDepth(body) > kMaxJsonDepth) throw HttpError{400, QStringLiteral("The request body is nested too deeply.")};
    // With exceptions turned off, bad input comes back as a discarded value and gets the 400
    // below. A parse exception would end as a 500 in handleRequest.
    Json parsed = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (parsed.is_discarded()) throw HttpError{400, QStringLiteral("The request body is not valid JSON.")};
    if (!parsed.is_object()) throw HttpError{400, QStringLiteral("The request body must be a JSON object.")};
    return parsed;
}

// ---------------------------------------------------------------------------

namespace api {

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// The text carries milliseconds and a Z: 0 gives 1970-01-01T00:00:00.000Z.
QString isoUtc(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs); }

// Text without a zone or offset is read as local time, so the same text can give different values
// on machines in different zones.
std::optional<qint64> parseIso(const QString& text) {
    QDateTime dt = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!dt.isValid()) dt = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (!dt.isValid()) return std::nullopt;
    return dt.toMSecsSinceEpoch();
}

// Throws, so callers need no return after it. The message appears both at the top level and beside
// the field name in errors.
void invalid(const char* field, const QString& message) {
    HttpError error{422, message};
    error.errors.push_back({{"field", field}, {"message", message.toStdString()}});
    throw error;
}

void notFound(const QString& what) { throw HttpError{404, what}; }

std::optional<QString> text(const Json& body, const char* key, int maxLength) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) invalid(key, QStringLiteral("%1 must be text.").arg(QLatin1String(key)));
    const QString value = QString::fromStdString(it->get<std::string>());
    // QString counts UTF-16 units, so an emoji outside the basic plane uses up two of the allowed
    // characters.
    if (value.size() > maxLength)
        invalid(key, QStringLiteral("%1 is too long (at most %2 characters).").arg(QLatin1String(key)).arg(maxLength));
    return value;
}

std::optional<qint64> integer(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return std::nullopt;
    // Declared to return qint64 only so that it fits the conditional expressions below; it leaves
    // by throwing.
    const auto outOfRange = [key]() -> qint64 {
        const QString message = QStringLiteral("%1 is out of range.").arg(QLatin1String(key));
        HttpError error{400, message};
        error.errors.push_back({{"field", key}, {"message", message.toStdString()}});
        throw error;
    };
    // Must come before the signed test: is_number_integer is also true for unsigned values, and
    // one above the int64 range would be misread as signed.
    if (it->is_number_unsigned()) {
        const auto n = it->get<std::uint64_t>();
        return n > static_cast<std::uint64_t>(kMaxWholeNumber) ? outOfRange() : static_cast<qint64>(n);
    }
    if (it->is_number_integer()) {
        const auto n = it->get<std::int64_t>();
        return n < -kMaxWholeNumber || n > kMaxWholeNumber ? outOfRange() : static_cast<qint64>(n);
    }
    if (it->is_number_float()) {
        // Compared as a double before any conversion: a double that does not
        // fit an integer must never be converted to one.
        const double d = it->get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(kMaxWholeNumber)) return outOfRange();
        // 1e3 passes here as 1000, while 1.5 falls through to the 422 refusal.
        if (std::trunc(d) == d) return static_cast<qint64>(d);
    }
    invalid(key, QStringLiteral("%1 must be a whole number.").arg(QLatin1String(key)));
}

QString requiredText(const Json& body, const char* key, const QString& label, int maxLength) {
    // The length limit applies before trimming, so outer spaces count towards it. Missing, null
    // and blank text all end in the same refusal.
    const QString value = text(body, key, maxLength).value_or(QString()).trimmed();
    if (value.isEmpty()) invalid(key, QStringLiteral("%1 is required.").arg(label));
    return value;
}

QString email(const Json& body, const char* key) {
    const QString value = text(body, key, 254).value_or(QString()).trimmed().toLower();
    if (value.isEmpty()) invalid(key, QStringLiteral("Email is required."));
    const qsizetype at = value.indexOf(QLatin1Char('@'));
    const bool ok = at > 0 && value.count(QLatin1Char('@')) == 1 && value.indexOf(QLatin1Char('.'), at + 2) > at + 1 &&
                    !value.endsWith(QLatin1Char('.')) &&
                    std::none_of(value.begin(), value.end(), [](QChar c) { return c.isSpace(); });
    if (!ok) invalid(key, QStringLiteral("Please enter a valid email address."));
    return value;
}

QString newPassword(const Json& body, const char* key) {
    // The wider limit of 1000 is for the untrimmed text; the 8 to 128 rule counts what is left
    // after trimming. 130 characters with two spaces at each end pass as 126.
    const QString value = text(body, key, 1000).value_or(QString()).trimmed();
    if (value.size() < 8) invalid(key, QStringLiteral("Password must be at least 8 characters long."));
    if (value.size() > 128) invalid(key, QStringLiteral("Password must be at most 128 characters long."));
    return value;
}

}  // namespace api

// ---------------------------------------------------------------------------

DevApiServer::DevApiServer(Database& db, ServerOptions options, QObject* parent)
    : QAbstractHttpServer(parent), m_db(db), m_options(options) {
    addAuthRoutes();
    addAccountRoutes();
    addAppRoutes();
    addNotificationRoutes();
    addStudyRoutes();
    addDashboardRoutes();
    addJournalRoutes();
    addAnalyticsRoutes();
    addPlannerRoutes();
    addExamRoutes();
    addNotesRoutes();
    addMockRoutes();  // before the generic "mocks" collection
    addContentRoutes();
    addDevRoutes();
    addReportTeamRoutes();
    addCollectionRoutes();  // last: specific routes above win
    m_pingTimer.setInterval(m_options.streamPingMs);
    connect(&m_pingTimer, &QTimer::timeout, this, &DevApiServer::pingStreams);
    m_pingTimer.start();
}

DevApiServer::~DevApiServer() {
    for (const auto& list : std::as_const(m_streams)) {
        for (const Stream& s : list) {
            // The QPointer turns null when its socket is destroyed elsewhere. abort closes at once
            // and drops unsent data.
            if (s.socket) s.socket->abort();
        }
    }
}

void DevApiServer::console(const QString& line) {
    const QByteArray utf8 = line.toUtf8() + '\n';
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stderr);
    std::fflush(stderr);
}

void DevApiServer::route(QHttpServerRequest::Method method, const QString& pattern, Access access, Handler handler) {
    // dispatch drops empty parts too, so "/auth/login/" fits the pattern "/auth/login".
    m_routes.push_back({method, pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts), access, std::move(handler)});
}

void DevApiServer::pulled(const char* key, PullPart part) { m_pull.emplace_back(key, std::move(part)); }

bool DevApiServer::handleRequest(const QHttpServerRequest& raw, QTcpSocket* socket) {
    Request request;
    request.raw = &raw;
    request.socket = socket;
    request.method = raw.method();
    request.query = raw.query();
    request.body = raw.body();
    // The path stays encoded until dispatch has split it, so an encoded slash, as in
    // "/notes/a%2Fb", remains part of one segment.
    const QString fullPath = raw.url().path(QUrl::FullyEncoded);

    Reply reply;
    const QString prefix = QString::fromLatin1(kPrefix);
    // The slash in the test keeps a longer name such as "/api/app/v10" from passing as the prefix.
    if (fullPath != prefix && !fullPath.startsWith(prefix + QLatin1Char('/'))) {
        reply = Reply{404, {{"message", "Not found."}}};
    } else {
        request.path = fullPath.mid(prefix.size());
        try {
            reply = dispatch(request);
        } catch (const HttpError& error) {
            // HttpError does not derive from std::exception, so it needs its own catch. The reply
            // still holds its defaults here, because a dispatch that throws assigns nothing.
            reply.status = error.status;
            reply.body = Json{{"message", error.message.toStdString()}};
            if (!error.errors.empty()) reply.body["errors"] = error.errors;
        } catch (const std::exception& error) {
            // The exception text goes to the console only; the client gets a general sentence.
            console(QStringLiteral("[devapi] internal error on %1: %2").arg(request.path, QString::fromUtf8(error.what())));
            reply = Reply{500, {{"message", "The server could not complete the request."}}};
        }
    }
    // The query is left out of the log: it may carry a token; so does an
    // upload address.
    QString logged = request.path.isEmpty() ? fullPath : request.path;
    if (logged.startsWith(QLatin1String("/uploads/put/"))) logged = QStringLiteral("/uploads/put/…");
    console(QStringLiteral("[devapi] %1 %2 -> %3")
                .arg(QLatin1String(methodName(request.method)), logged)
                .arg(reply.streaming ? 200 : reply.status));
    // The handler has already used the socket, and a second response would land in the middle of
    // its stream.
    if (reply.streaming) return true;

    QHttpServerResponder responder = makeResponder(raw, socket);
    if (!reply.contentType.isEmpty()) {
        responder.write(reply.raw, {{"Content-Type", reply.contentType}, {"Cache-Control", "no-store"}},
                        static_cast<QHttpServerResponder::StatusCode>(reply.status));
        return true;
    }
    // Invalid UTF-8 in a string becomes the replacement character. The strict default would throw,
    // and this line is outside the try block above.
    const QByteArray body = QByteArray::fromStdString(reply.body.dump(-1, ' ', false, Json::error_handler_t::replace));
    responder.write(body, {{"Content-Type", "application/json; charset=utf-8"}, {"Cache-Control", "no-store"}},
                    static_cast<QHttpServerResponder::StatusCode>(reply.status));
    return true;
}

void DevApiServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket).write(QByteArray(R"({"message":"Not found."})"), "application/json",
                                         QHttpServerResponder::StatusCode::NotFound);
}

Reply DevApiServer::dispatch(Request& request) {
    const QStringList encoded = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList segments;
    for (const QString& s : encoded) segments << QUrl::fromPercentEncoding(s.toLatin1());

    bool pathMatched = false;
    for (const Route& r : m_routes) {
        if (r.pattern.size() != segments.size()) continue;
        QStringList params;
        bool match = true;
        for (qsizetype i = 0; i < segments.size() && match; ++i) {
            // Values are collected in pattern order, which is how a handler finds them:
            // "/mocks/:id" with "/mocks/7" gives params[0] = "7".
            if (r.pattern[i].startsWith(QLatin1Char(':'))) params << segments[i];
            else match = r.pattern[i] == segments[i];
        }
        if (!match) continue;
        pathMatched = true;
        // One path may have a route for each method, so the search goes on. pathMatched remembers
        // the hit and makes the final refusal 405 instead of 404.
        if (r.method != request.method) continue;
        request.params = params;
        // Access is checked only once path and method fit, so an unknown path answers 404 even
        // without a token. A failed check throws, and no later route is tried.
        if (r.access == Access::Student) authenticate(request);
        if (r.access == Access::Loopback && !request.raw->remoteAddress().isLoopback())
            throw HttpError{403, QStringLiteral("Development endpoints answer on loopback only.")};
        return r.handler(request);
    }
    if (pathMatched) throw HttpError{405, QStringLiteral("This method is not allowed here.")};
    throw HttpError{404, QStringLiteral("Not found.")};
}

void DevApiServer::authenticate(Request& request) {
    const QByteArray header = request.header("Authorization").trimmed();
    // "Bearer" and its space take seven characters, so a header that is no longer than that holds
    // no token.
    if (header.size() <= 7 || header.left(7).compare("bearer ", Qt::CaseInsensitive) != 0)
        throw HttpError{401, QStringLiteral("Sign in to continue: the access token is missing.")};
    // The table holds digests, so the token sent is hashed the same way and found by equality.
    // Asking for kind 'access' keeps a refresh token from opening these routes.
    const QByteArray hash = security::digest(QString::fromLatin1(header.mid(7).trimmed()));
    auto row = m_db.query(
        "SELECT user_id FROM tokens WHERE hash = ?1 AND kind = 'access' AND revoked = 0 AND expires_at > ?2", hash,
        api::nowMs());
    if (!row.next()) throw HttpError{401, QStringLiteral("Your session has expired. Please sign in again.")};
    request.userId = row.text(0);
    request.tokenHash = hash;
}

// Repeats the test of authenticate from a digest alone, with no request at hand. A Stream keeps
// such a digest, since its token can expire or be revoked while the connection is open.
bool DevApiServer::accessTokenValid(const QByteArray& tokenHash) const {
    auto row = const_cast<Database&>(m_db).query(
        "SELECT 1 FROM tokens WHERE hash = ?1 AND kind = 'access' AND revoked = 0 AND expires_at > ?2", tokenHash,
        api::nowMs());
    return row.next();
}

Json DevApiServer::issueSession(const QString& userId, const QString& sessionId) {
    // Passing an existing id adds the new pair to that session, so one revokeSession call ends old
    // and new tokens together.
    const QString session = sessionId.isEmpty() ? security::newId() : sessionId;
    const QString access = security::newToken();
    const QString refresh = security::newToken();
    const qint64 now = api::nowMs();
    m_db.run("INSERT INTO tokens (hash, user_id, session_id, kind, expires_at) VALUES (?1, ?2, ?3, 'access', ?4)",
             security::digest(access), userId, session, now + m_options.accessTtlMs);
    m_db.run("INSERT INTO tokens (hash, user_id, session_id, kind, expires_at) VALUES (?1, ?2, ?3, 'refresh', ?4)",
             security::digest(refresh), userId, session, now + m_options.refreshTtlMs);
    // Expired tokens of this student are of no use to anyone.
    m_db.run("DELETE FROM tokens WHERE user_id = ?1 AND expires_at <= ?2", userId, now);
    // The plain tokens leave only through this reply and cannot be recovered from the table.
    // expiresIn is in seconds: the default 3,600,000 ms gives 3600.
    return Json{{"accessToken", access.toStdString()},
                {"refreshToken", refresh.toStdString()},
                {"tokenType", "Bearer"},
                {"expiresIn", m_options.accessTtlMs / 1000}};
}

// Hits access and refresh tokens alike. To carry on under the same session id, revoke first and
// then call issueSession; in the opposite order the new pair is revoked too.
void DevApiServer::revokeSession(const QString& sessionId) {
    m_db.run("UPDATE tokens SET revoked = 1 WHERE session_id = ?1", sessionId);
}

// Rows are flagged, not deleted; issueSession clears them out once they have expired.
void DevApiServer::revokeUserSessions(const QString& userId, const QString& exceptSessionId) {
    m_db.run("UPDATE tokens SET revoked = 1 WHERE user_id = ?1 AND session_id != ?2", userId, exceptSessionId);
}

Json DevApiServer::profile(const QString& userId) const {
    auto row = const_cast<Database&>(m_db).query(
        "SELECT id, name, email, avatar, role, phone, bio, city, preparing_exams, created_at FROM users WHERE id = ?1",
        userId);
    // An id without a user row gets the same 401 as an expired token, which sends the client back
    // to signing in.
    if (!row.next()) throw HttpError{401, QStringLiteral("Your session has expired. Please sign in again.")};
    // Stored text that does not parse, or is not an array, counts as an empty list. The target
    // exam is the first entry, or empty text when there is none.
    Json exams = Json::parse(row.text(8).toStdString(), nullptr, false);
    if (!exams.is_array()) exams = Json::array();
    const std::string target = exams.empty() ? std::string() : exams.front().get<std::string>();
    return Json{{"id", row.text(0).toStdString()},
                {"name", row.text(1).toStdString()},
                {"email", row.text(2).toStdString()},
                {"avatar", row.text(3).toStdString()},
                {"role", row.text(4).toStdString()},
                {"phone", row.text(5).toStdString()},
                {"bio", row.text(6).toStdString()},
                {"city", row.text(7).toStdString()},
                {"preparingExams", exams},
                {"targetExam", target},
                {"createdAt", api::isoUtc(row.integer(9)).toStdString()}};
}

QString DevApiServer::userIdByEmail(const QString& email) const {
    auto row = const_cast<Database&>(m_db).query("SELECT id FROM users WHERE email = ?1", email);
    // An empty result means that no account has this address, so callers must test for it before
    // using the id.
    return row.next() ? row.text(0) : QString();
}

QString DevApiServer::createCode(const QString& userId, const QString& purpose, const QString& target) {
    const QString code = security::newCode();
    // Has to run before the insert, or it would mark the new code as used as well.
    m_db.run("UPDATE codes SET used = 1 WHERE user_id = ?1 AND purpose = ?2 AND used = 0", userId, purpose);
    m_db.run("INSERT INTO codes (user_id, purpose, target, code_hash, expires_at) VALUES (?1, ?2, ?3, ?4, ?5)", userId,
             purpose, target, security::digest(code), api::nowMs() + m_options.codeTtlMs);
    // The caller must deliver this value now, because the table keeps only its digest.
    return code;
}

bool DevApiServer::checkCode(const QString& userId, const QString& purpose, const QString& target,
                             const QString& code) {
    auto row = m_db.query(
        "SELECT id, code_hash, attempts, target FROM codes WHERE user_id = ?1 AND purpose = ?2 AND used = 0 "
        "AND expires_at > ?3 ORDER BY id DESC LIMIT 1",
        userId, purpose, api::nowMs());
    if (!row.next()) return false;
    const qint64 id = row.integer(0);
    const QByteArray hash = row.blob(1);
    const qint64 attempts = row.integer(2);
    const QString storedTarget = row.text(3);
    // With the default of 5, stored counts 0 to 4 still allow a comparison. After five misses even
    // the right code is refused, until createCode makes a new row with its own count.
    if (attempts >= m_options.maxCodeAttempts) return false;
    // The target must match too, so a code made for one target cannot confirm another. A wrong
    // target costs an attempt just as a wrong code does.
    if (storedTarget == target && security::equal(hash, security::digest(code.trimmed()))) {
        // Marking the row as used makes the code work once; the query above skips it from then on.
        m_db.run("UPDATE codes SET used = 1 WHERE id = ?1", id);
        return true;
    }
    m_db.run("UPDATE codes SET attempts = attempts + 1 WHERE id = ?1", id);
    return false;
}
