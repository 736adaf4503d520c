#pragma once
// The one client of the REST service.

#include "base/json.h"
#include "base/singleton.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

struct HttpReply;

// A request the server refused: the HTTP status and the message of the reply.
class ApiException : public std::exception {
public:
    ApiException(int statusCode, QString message);
    int statusCode;
    QString message;
    // "ApiException (<status>): <message>"
    QString toString() const;
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    std::string m_what;
};

struct AppEnv {
    static QString environment();  // "production"
    static bool isProduction();
    // Scheme and host of the web site, for links into it.
    static QString webBaseUrl();
    // The API host (scheme, host, optional port) of the current environment.
    static QString apiHost();
};

struct ApiConstants {
    static QString popupVote(const QString& id);
    static QString popupDismiss(const QString& id);
};

class ApiClient : public QObject, public Singleton<ApiClient> {
    Q_OBJECT
    friend class Singleton<ApiClient>;

public:
    // The API base URL, ending in /api/app/v1. VELORANE_API_BASE_URL replaces
    // it when set.
    QString baseUrl() const { return m_baseUrl; }
    void setBaseUrlForTesting(const QString& url) { m_baseUrl = url; }

    const std::optional<QString>& accessToken() const { return m_accessToken; }
    const std::optional<QString>& refreshToken() const { return m_refreshToken; }

    // Set by the session owner.
    std::function<void()> onUnauthorized;
    // Called after a successful refresh with the new access token and the
    // refresh token now in use (the rotated one, or the previous one).
    std::function<void(const QString& accessToken, const QString& refreshToken)> onTokenRefreshed;

    QCoro::Task<Json> get(QString path, Json queryParams = Json::object());
    QCoro::Task<Json> post(QString path, std::optional<Json> body = std::nullopt);
    QCoro::Task<Json> put(QString path, std::optional<Json> body);
    QCoro::Task<Json> patch(QString path, std::optional<Json> body = std::nullopt);
    QCoro::Task<Json> del(QString path, std::optional<Json> body = std::nullopt);

    void setTokens(const QString& access, const std::optional<QString>& refresh = std::nullopt);
    void clearTokens();
    bool isAuthenticated() const;

    // An outside value (an id, a name) put into a path: percent-encoded as one
    // path segment. A path with a segment "." or ".." is refused (400)
    // before it is sent: it would step to another resource.
    static QString segment(const QString& value);

    // Time-out of each request, 20 s.
    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // The headers every request carries (JSON, client type, bearer when set).
    QList<QPair<QByteArray, QByteArray>> defaultHeaders() const;

    // Turns a reply into its decoded body, or throws ApiException; a body
    // nested deeper than json::kMaxDepth throws TransportException.
    Json processResponse(const HttpReply& reply);

private:
    ApiClient();
    QCoro::Task<Json> request(QByteArray method, QString path, std::optional<Json> body, Json query);
    QCoro::Task<HttpReply> sendOnce(const QByteArray& method, const QString& url, const QByteArray& body);
    QCoro::Task<bool> tryRefreshToken();
    QCoro::Task<bool> performRefresh();

Q_SIGNALS:
    void refreshFinished(bool ok);

private:
    QString m_baseUrl;
    std::optional<QString> m_accessToken;
    std::optional<QString> m_refreshToken;
    bool m_refreshInFlight = false;
    // Changes whenever the tokens are set or cleared (a sign-in, a restore, a
    // sign-out): a reply that lands after its tokens were replaced belongs to
    // a session that has ended.
    quint64 m_tokenGeneration = 0;
    int m_timeoutMs = 20000;
};
