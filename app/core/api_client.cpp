/*
 * Sends the JSON requests of the REST service and keeps their session alive. The public verbs all
 * lead to request, which sends through sendOnce, may renew the tokens through tryRefreshToken and
 * repeat the call once, then lets processResponse decode the reply or throw. The token pair and
 * m_tokenGeneration are shared by requests that overlap at their suspension points, so the
 * generation is compared after a wait before the tokens are used again. Each outcome is also
 * reported to ConnectivityService or logged.
 */
#include "core/api_client.h"

#include "core/connectivity_service.h"
#include "core/http.h"
#include "base/log.h"

#include <QUrl>
#include <QUrlQuery>
#include <qcoro/qcorosignal.h>

namespace {
// Built-in hosts; VELORANE_API_BASE_URL replaces the API base URL as a whole.
constexpr auto kProductionApiHost = "https://api.velorane.app";
constexpr auto kDevelopmentApiHost = "https://dev-api.velorane.app";
constexpr auto kWebBaseUrl = "https://velorane.app";
constexpr auto kApiPath = "/api/app/v1";

// Finds the text of one error entry: a text under one of the three keys first, then a value of
// another type under them, and last the whole object as JSON, so that an entry of unknown shape
// still shows something.
QString elementMessage(const Json& element) {
    if (element.is_object()) {
        if (auto text = json::optStr(element, {"message", "msg", "error"})) return *text;
        for (auto key : {"message", "msg", "error"}) {
            if (const Json* v = json::member(element, key)) return json::toText(*v);
        }
        return json::dump(element);
    }
    return json::toText(element);
}

QString joinMessages(const Json& array) {
    QStringList parts;
    for (const auto& element : array) {
        const QString m = elementMessage(element);
        // An empty message would leave a blank line in the joined text.
        if (!m.isEmpty()) parts << m;
    }
    return parts.join(QLatin1Char('\n'));
}
}  // namespace

// ---------------------------------------------------------------------------

ApiException::ApiException(int statusCode, QString message)
    : statusCode(statusCode), message(std::move(message)), m_what(toString().toStdString()) {}

// The constructor calls this to fill m_what, so it may read only the members declared before that
// one. The message is inserted last, which leaves a "%1" inside it untouched.
QString ApiException::toString() const {
    return QStringLiteral("ApiException (%1): %2").arg(statusCode).arg(message);
}

QString AppEnv::environment() { return QStringLiteral("production"); }
bool AppEnv::isProduction() { return environment() == QLatin1String("production"); }
QString AppEnv::webBaseUrl() {
    const QString env = qEnvironmentVariable("VELORANE_WEB_BASE_URL");
    return env.isEmpty() ? QString::fromLatin1(kWebBaseUrl) : env;
}
QString AppEnv::apiHost() {
    const QString env = qEnvironmentVariable(isProduction() ? "VELORANE_API_HOST" : "VELORANE_DEV_API_HOST");
    if (!env.isEmpty()) return env;
    return QString::fromLatin1(isProduction() ? kProductionApiHost : kDevelopmentApiHost);
}

QString ApiConstants::popupVote(const QString& id) { return QStringLiteral("/popups/") + id + QStringLiteral("/vote"); }
QString ApiConstants::popupDismiss(const QString& id) {
    return QStringLiteral("/popups/") + id + QStringLiteral("/dismiss");
}

// ---------------------------------------------------------------------------

ApiClient::ApiClient() {
    QString base = qEnvironmentVariable("VELORANE_API_BASE_URL");
    // A host gets kApiPath appended, while a full base URL from the environment is taken with the
    // path it has.
    if (base.isEmpty()) base = AppEnv::apiHost() + QLatin1String(kApiPath);
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    // Stored without a trailing slash, because request joins it by plain concatenation to paths
    // such as "/auth/refresh".
    m_baseUrl = base;
}

// A slash in the value is encoded too, so "a/b" becomes "a%2Fb" and stays one segment. Dots are
// left as they are, which is why request checks for them.
QString ApiClient::segment(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

void ApiClient::setTokens(const QString& access, const std::optional<QString>& refresh) {
    // Marks requests already under way as belonging to the earlier session; request and
    // performRefresh compare this number after they resume.
    ++m_tokenGeneration;
    m_accessToken = access;
    // Without a `refresh` argument the stored refresh token stays in use.
    if (refresh) m_refreshToken = *refresh;
}

void ApiClient::clearTokens() {
    ++m_tokenGeneration;
    m_accessToken.reset();
    m_refreshToken.reset();
}

bool ApiClient::isAuthenticated() const { return m_accessToken && !m_accessToken->isEmpty(); }

QList<QPair<QByteArray, QByteArray>> ApiClient::defaultHeaders() const {
    QList<QPair<QByteArray, QByteArray>> headers{
        {"Content-Type", "application/json"},
        {"Accept", "application/json"},
        {"X-Client-Type", "mobile"},
    };
    if (m_accessToken && !m_accessToken->isEmpty()) {
        headers.append({"Authorization", "Bearer " + m_accessToken->toUtf8()});
    }
    return headers;
}

// The verbs take their arguments by value: the coroutine may outlive the caller's temporaries, so
// its frame must own them.
QCoro::Task<Json> ApiClient::get(QString path, Json queryParams) {
    co_return co_await request("GET", std::move(path), std::nullopt, std::move(queryParams));
}
QCoro::Task<Json> ApiClient::post(QString path, std::optional<Json> body) {
    co_return co_await request("POST", std::move(path), std::move(body), Json::object());
}
QCoro::Task<Json> ApiClient::put(QString path, std::optional<Json> body) {
    co_return co_await request("PUT", std::move(path), std::move(body), Json::object());
}
QCoro::Task<Json> ApiClient::patch(QString path, std::optional<Json> body) {
    co_return co_await request("PATCH", std::move(path), std::move(body), Json::object());
}
QCoro::Task<Json> ApiClient::del(QString path, std::optional<Json> body) {
    co_return co_await request("DELETE", std::move(path), std::move(body), Json::object());
}

QCoro::Task<HttpReply> ApiClient::sendOnce(const QByteArray& method, const QString& url, const QByteArray& body) {
    QNetworkRequest req{QUrl(url)};
    // The headers are built at each send, so a repeat after a refresh carries the new access
    // token.
    for (const auto& [name, value] : defaultHeaders()) req.setRawHeader(name, value);
    co_return co_await Http::send(req, method, body, m_timeoutMs);
}

// Runs one call from path check to decoded body. At most two sends happen: the first, and one
// repeat if a 401 was followed by a successful refresh within the same session. Every ApiException
// or other std::exception is logged here and thrown on to the caller.
QCoro::Task<Json> ApiClient::request(QByteArray method, QString path, std::optional<Json> body, Json query) {
    try {
        // A segment "." or ".." (an id that is one, even percent-encoded: URLs
        // read them as dots) would step through the path to another
        // resource: such a request is refused here, as the server would.
        for (const QString& part : path.section(QLatin1Char('?'), 0, 0).split(QLatin1Char('/'))) {
            // Only whole segments are compared: "/popups/%2E%2E/vote" is refused, while a segment
            // "..a" passes.
            const QString decoded = QUrl::fromPercentEncoding(part.toUtf8());
            if (decoded == QLatin1String(".") || decoded == QLatin1String("..")) {
                throw ApiException(400, QStringLiteral("This address names no record."));
            }
        }
        QString url = m_baseUrl + path;
        if (method == "GET" && query.is_object() && !query.empty()) {
            QUrl u(url);
            QUrlQuery q;
            for (auto it = query.begin(); it != query.end(); ++it) {
                q.addQueryItem(json::qs(it.key()), json::toText(it.value()));
            }
            // Replaces a query that the path already carries, so parameters belong either in the
            // path or in `query`.
            u.setQuery(q);
            url = u.toString(QUrl::FullyEncoded);
        }
        // No body gives an empty payload, whereas a body holding JSON null is sent as the text
        // "null".
        const QByteArray payload = body ? QByteArray::fromStdString(body->dump()) : QByteArray();

        // Read before the first suspension, so it stands for the tokens that sendOnce puts in the
        // headers.
        const quint64 generation = m_tokenGeneration;
        HttpReply reply = co_await sendOnce(method, url, payload);
        // A 401 to a sign-in or a refresh judges the credentials in its own body, which renewing
        // the access token would not change.
        const bool refreshable =
            !(method == "POST" && (path == QLatin1String("/auth/login") || path == QLatin1String("/auth/refresh")));
        if (reply.status == 401 && m_refreshToken && refreshable && generation == m_tokenGeneration) {
            const bool refreshed = co_await tryRefreshToken();
            // After a failed refresh `reply` is still the first 401, which processResponse then
            // handles.
            if (refreshed && generation == m_tokenGeneration) reply = co_await sendOnce(method, url, payload);
        }
        if (reply.status == 401 && generation != m_tokenGeneration) {
            // Refused under tokens that were signed out or replaced meanwhile:
            // neither sent again under the new ones nor the end of their session.
            throw ApiException(401, QStringLiteral("The session that sent this request has ended."));
        }
        co_return processResponse(reply);
    } catch (const ApiException& e) {
        // ApiException is caught before its base class, so a refusal by the server is not reported
        // as a lost connection.
        vlog::line(QStringLiteral("[ApiClient %1 Error] %2: %3")
                       .arg(QString::fromLatin1(method), path, e.toString()));
        throw;
    } catch (const std::exception& e) {
        ConnectivityService::instance().reportUnreachable();
        vlog::line(QStringLiteral("[ApiClient %1 Error] %2: %3")
                       .arg(QString::fromLatin1(method), path, vlog::describe(e)));
        throw;
    }
}

// Lets one refresh run at a time. The first caller performs it and the others share its result:
// three requests meeting a 401 together cause one refresh and, if it succeeds, three repeats.
QCoro::Task<bool> ApiClient::tryRefreshToken() {
    if (m_refreshInFlight) {
        // Every request that meets a 401 while a refresh runs waits for it.
        const bool ok = co_await qCoro(this, &ApiClient::refreshFinished);
        co_return ok;
    }
    // Set before the first suspension, so that a second caller cannot start its own refresh.
    m_refreshInFlight = true;
    bool ok = false;
    try {
        ok = co_await performRefresh();
    } catch (...) {
        // An exception must not leave here: the flag would stay set and the waiting requests would
        // never be woken.
        ok = false;
    }
    // Cleared before the signal, so code that the signal runs can start a new refresh instead of
    // waiting for a signal already sent.
    m_refreshInFlight = false;
    Q_EMIT refreshFinished(ok);
    co_return ok;
}

QCoro::Task<bool> ApiClient::performRefresh() {
    if (!m_refreshToken || m_refreshToken->isEmpty()) co_return false;
    const quint64 generation = m_tokenGeneration;
    try {
        // Sent directly and not through request, so a 401 here cannot start another refresh. The
        // expired bearer token is left out.
        QNetworkRequest req{QUrl(m_baseUrl + QStringLiteral("/auth/refresh"))};
        req.setRawHeader("Content-Type", "application/json");
        req.setRawHeader("Accept", "application/json");
        req.setRawHeader("X-Client-Type", "mobile");
        const Json body = {{"refreshToken", m_refreshToken->toStdString()}};
        const HttpReply reply = co_await Http::send(req, "POST", QByteArray::fromStdString(body.dump()), m_timeoutMs);
        // The session that asked signed out or another signed in meanwhile:
        // its new tokens are kept nowhere.
        if (generation != m_tokenGeneration) co_return false;
        if (reply.status < 200 || reply.status > 299) co_return false;
        json::ParseFailure failure{};
        auto decoded = json::parse(reply.body, &failure);
        if (!decoded) throw std::runtime_error("refresh reply is " + json::describe(failure).toStdString());
        if (!decoded->is_object()) co_return false;
        const Json* access = json::member(*decoded, "accessToken");
        if (!access) access = json::member(*decoded, "token");
        if (!access) co_return false;
        if (!access->is_string()) throw std::runtime_error("access token is not text");
        const QString newAccess = json::qs(access->get<std::string>());
        std::optional<QString> newRefresh;
        if (const Json* r = json::member(*decoded, "refreshToken")) {
            if (!r->is_string()) throw std::runtime_error("refresh token is not text");
            newRefresh = json::qs(r->get<std::string>());
        }
        if (newAccess.isEmpty()) co_return false;
        // Assigned directly because setTokens would advance the generation, and request would then
        // take its own session for ended. Both tokens are checked above, so a malformed reply
        // leaves the old pair in place.
        m_accessToken = newAccess;
        if (newRefresh && !newRefresh->isEmpty()) m_refreshToken = *newRefresh;
        if (onTokenRefreshed) onTokenRefreshed(newAccess, m_refreshToken.value_or(QString()));
        co_return true;
    } catch (const std::exception& e) {
        ConnectivityService::instance().reportUnreachable();
        vlog::debug(QStringLiteral("Token Refresh Error"), e);
        co_return false;
    }
}

Json ApiClient::processResponse(const HttpReply& reply) {
    auto& connectivity = ConnectivityService::instance();
    // Must be read before reportReachable, which can change it.
    const bool wasOnline = connectivity.online();
    connectivity.reportReachable();

    Json decoded;  // null for an empty body
    if (!reply.body.isEmpty()) {
        json::ParseFailure failure{};
        if (auto parsed = json::parse(reply.body, &failure)) {
            decoded = std::move(*parsed);
        } else if (failure == json::ParseFailure::TooDeep) {
            // Not a body any caller could use, and not one to pass on as
            // text: the request failed like one that got no usable reply.
            throw TransportException(QStringLiteral("The reply (status %1) could not be read: it is %2")
                                         .arg(reply.status)
                                         .arg(json::describe(failure)));
        } else {
            // A body that is not JSON is kept as a JSON string; with an error status it becomes
            // the exception's message.
            decoded = reply.body.toStdString();
        }
    }
    const int status = reply.status;
    if (status >= 200 && status <= 299) return decoded;

    // If the service counted as offline until this reply, the session owner is not called, but the
    // exception below is still thrown.
    if (status == 401 && wasOnline && onUnauthorized) onUnauthorized();

    const QString fallback = QStringLiteral("Request failed with status %1").arg(status);
    QString message;
    if (decoded.is_object()) {
        const Json* errors = json::member(decoded, "errors");
        const Json* details = json::member(decoded, "details");
        // Lists win over single messages, and an empty list falls through: {"errors": [],
        // "message": "Too long"} gives "Too long".
        if (errors && errors->is_array() && !errors->empty()) {
            message = joinMessages(*errors);
        } else if (details && details->is_array() && !details->empty()) {
            message = joinMessages(*details);
        } else if (const Json* m = json::firstOf(decoded, {"error", "message", "msg"})) {
            message = json::toText(*m);
        } else {
            message = fallback;
        }
    } else if (decoded.is_string() && !decoded.get<std::string>().empty()) {
        message = json::qs(decoded.get<std::string>());
    } else {
        // Reached for an empty body and for arrays, numbers and booleans.
        message = fallback;
    }
    throw ApiException(status, message);
}
