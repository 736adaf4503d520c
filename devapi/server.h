#pragma once
// The stand-in of the REST service: routes below /api/app/v1 on loopback.
//
// Every handler answers JSON. Refusals are thrown as HttpError and answered
// as {"message": …} (and {"errors": [{field, message}]} for invalid fields).
// Every record belongs to one student; asking for another student's record
// answers 404, exactly like a record that does not exist.

#include "base/json.h"
#include "database.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QHttpServerRequest>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QUrlQuery>
#include <functional>
#include <vector>

class QTcpSocket;

struct HttpError {
    int status;
    QString message;
    Json errors = Json::array();
};

struct Request {
    QHttpServerRequest::Method method = QHttpServerRequest::Method::Unknown;
    QString path;          // below the API prefix, e.g. "/auth/login"
    QStringList params;    // the values of the route's ":name" segments, decoded
    QUrlQuery query;
    QByteArray body;
    QString userId;        // the signed-in student (routes that need one)
    QByteArray tokenHash;  // digest of the access token used
    const QHttpServerRequest* raw = nullptr;
    QTcpSocket* socket = nullptr;

    QByteArray header(const QByteArray& name) const;
    // The body as a JSON object; an empty body is an empty object. Anything
    // else is refused with 400.
    Json object() const;
    QString queryValue(const QString& key) const { return query.queryItemValue(key, QUrl::FullyDecoded); }
};

struct Reply {
    int status = 200;
    Json body = Json::object();
    bool streaming = false;  // the handler answered on the socket itself
    QByteArray contentType = {};  // set: `raw` is the body, not JSON
    QByteArray raw = {};
    static Reply stream() {
        Reply r;
        r.streaming = true;
        return r;
    }
};

struct ServerOptions {
    qint64 accessTtlMs = 60LL * 60 * 1000;              // 1 hour
    qint64 refreshTtlMs = 30LL * 24 * 60 * 60 * 1000;   // 30 days
    qint64 codeTtlMs = 15LL * 60 * 1000;                // one-time codes and reset tokens
    int maxCodeAttempts = 5;
    int streamPingMs = 20'000;
};

class DevApiServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    static constexpr const char* kPrefix = "/api/app/v1";
    // The largest scorecard screenshot the mock analysis takes.
    static constexpr qint64 kScreenshotBytes = 10LL * 1024 * 1024;

    DevApiServer(Database& db, ServerOptions options = {}, QObject* parent = nullptr);
    ~DevApiServer() override;

    // Writes a line on the stand-in's own console (stderr).
    static void console(const QString& line);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    enum class Access { Public, Student, Loopback };
    using Handler = std::function<Reply(Request&)>;
    struct Route {
        QHttpServerRequest::Method method;
        QStringList pattern;
        Access access;
        Handler handler;
    };

    void route(QHttpServerRequest::Method method, const QString& pattern, Access access, Handler handler);

    // A part of the server pull (GET /sync/pull): `key` in its reply, built
    // for the signed-in student. The route files register what their
    // features hand the pull, in the order the reply lists them.
    using PullPart = std::function<Json(const QString& userId)>;
    void pulled(const char* key, PullPart part);
    Reply dispatch(Request& request);
    void authenticate(Request& request);

    // Route tables, one per area.
    void addAuthRoutes();
    void addAccountRoutes();
    void addAppRoutes();
    void addNotificationRoutes();
    void addStudyRoutes();
    void addDashboardRoutes();
    void addJournalRoutes();
    void addAnalyticsRoutes();
    void addPlannerRoutes();
    void addExamRoutes();
    void addNotesRoutes();
    void addMockRoutes();
    void addContentRoutes();
    void addReportTeamRoutes();
    void addCollectionRoutes();
    void addDevRoutes();

    // A generic JSON collection of the student's records at `/<name>`:
    // POST creates with a server id, GET lists (newest first), GET/PATCH/
    // DELETE `/<name>/:id` read, merge and remove one record. With a
    // `pullKey`, the server pull lists the records under that key.
    void addCollection(const QString& name, const char* pullKey = nullptr);

    // Sessions and tokens.
    Json issueSession(const QString& userId, const QString& sessionId = {});
    void revokeSession(const QString& sessionId);
    void revokeUserSessions(const QString& userId, const QString& exceptSessionId = {});
    bool accessTokenValid(const QByteArray& tokenHash) const;

    // Students.
    Json profile(const QString& userId) const;
    QString userIdByEmail(const QString& email) const;

    // One-time codes: a fresh code replaces the unused ones of the same purpose.
    QString createCode(const QString& userId, const QString& purpose, const QString& target);
    // True when `code` is the current code; counts the attempt otherwise.
    bool checkCode(const QString& userId, const QString& purpose, const QString& target, const QString& code);

    // Notifications and the event stream.
    Json notificationJson(Statement& row) const;
    Json createNotification(const QString& userId, const QString& title, const QString& body, const QString& type,
                            const QString& link);
    int unreadCount(const QString& userId) const;
    void publish(const QString& userId, const QByteArray& event, const Json& data);
    void publishUnread(const QString& userId);
    void pingStreams();

    // Generic records.
    Json record(const QString& collection, const QString& id, const QString& owner) const;
    std::vector<Json> records(const QString& collection, const QString& owner) const;
    Json insertRecord(const QString& collection, const QString& owner, Json data);
    void updateRecord(const QString& collection, const QString& id, const QString& owner, const Json& data);

    Json studySummary(const QString& userId) const;
    Json popupJson(const QString& popupId, const QString& userId) const;
    Json pollResults(const QString& popupId, const Json& options) const;

    Database& m_db;
    ServerOptions m_options;
    std::vector<Route> m_routes;
    std::vector<std::pair<std::string, PullPart>> m_pull;
    struct Stream {
        QPointer<QTcpSocket> socket;
        QByteArray tokenHash;
    };
    QHash<QString, QList<Stream>> m_streams;  // by student
    QTimer m_pingTimer;
};

// Helpers shared by the route files.
namespace api {

// Collections and session moods that several route files use.
inline const QString kSessions = QStringLiteral("study-sessions");
inline const QString kTodos = QStringLiteral("todos");
inline const QStringList kMoods = {QStringLiteral("GREAT"), QStringLiteral("GOOD"), QStringLiteral("OKAY"),
                                   QStringLiteral("BAD"), QStringLiteral("TERRIBLE")};

inline std::string stdText(const QString& s) { return s.toStdString(); }
// The text under `key` of a record, or an empty text when it holds none.
inline QString textOf(const Json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}
// The longest client request id a create carries.
inline constexpr qsizetype kMaxRequestId = 100;

qint64 nowMs();
QString isoUtc(qint64 ms);
// Milliseconds since the epoch of an ISO-8601 text, or nullopt.
std::optional<qint64> parseIso(const QString& text);

// The largest whole number a field takes (2^53, what every JSON reader
// holds exactly); arithmetic on fields read below it cannot overflow.
inline constexpr qint64 kMaxWholeNumber = qint64{1} << 53;

// Typed readers of a request body that refuse a wrong type with 422.
// A missing or null key gives nullopt.
std::optional<QString> text(const Json& body, const char* key, int maxLength = 2000);
// A whole number (1e3 counts as one); a number beyond ±kMaxWholeNumber is
// refused with 400, before it is converted.
std::optional<qint64> integer(const Json& body, const char* key);
QString requiredText(const Json& body, const char* key, const QString& label, int maxLength = 2000);

[[noreturn]] void invalid(const char* field, const QString& message);
[[noreturn]] void notFound(const QString& what = QStringLiteral("Not found."));

// Trimmed e-mail in lower case, or a 422 refusal.
QString email(const Json& body, const char* key = "email");
// A password that meets the server's rule (8 to 128 characters), trimmed.
QString newPassword(const Json& body, const char* key);

}  // namespace api
