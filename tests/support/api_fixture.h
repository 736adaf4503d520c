#pragma once
// A scripted HTTP API on 127.0.0.1 for network tests.
//
// Routes are scripted per test; every request is recorded (method, path,
// query, headers, body). A reply can carry any status, body, headers and
// delay; it can drop the connection before or in the middle of the reply,
// hang without answering, stream chunks the test writes one by one, or be
// held until the test releases it with the reply of its choice (to order
// replies by events, never by time).

#include "base/json.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QUrlQuery>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QTcpSocket;

namespace testsupport {

struct RecordedRequest {
    QByteArray method;
    QString path;   // without the query, as sent (percent-encoded)
    QString query;  // raw query text, without "?"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    QString queryItem(const QString& name) const { return QUrlQuery(query).queryItemValue(name, QUrl::FullyDecoded); }
    // The body decoded as JSON (null when empty or not JSON).
    Json json() const;
};

// A streaming reply: the test writes chunks and closes it.
class StreamHandle : public QObject {
    Q_OBJECT
public:
    void write(const QByteArray& chunk);
    // Ends the reply cleanly (the final chunk).
    void finish();
    // Drops the connection without ending the reply.
    void drop();
    bool isOpen() const;

private:
    friend class ApiFixture;
    QPointer<QTcpSocket> m_socket;
};

struct Reply {
    enum class Mode { Normal, DropBeforeReply, DropMidReply, Hang, Stream, Held };
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;
    Mode mode = Mode::Normal;

    static Reply json(const Json& body, int status = 200);
    static Reply text(const QByteArray& body, int status = 200, const QByteArray& contentType = "text/plain");
    static Reply empty(int status = 204);
    static Reply drop();
    static Reply dropMidReply(const Json& body);
    static Reply hang();
    static Reply stream(int status = 200);
    // Waits for ApiFixture::release().
    static Reply held();
    Reply& after(int ms) {
        delayMs = ms;
        return *this;
    }
    Reply& withHeader(const QByteArray& name, const QByteArray& value) {
        headers.append(qMakePair(name, value));
        return *this;
    }
};

using Handler = std::function<Reply(const RecordedRequest&)>;

class ApiFixture : public QObject {
    Q_OBJECT
public:
    // Listens on 127.0.0.1 at a free port; the API lives below `apiPrefix`.
    explicit ApiFixture(QString apiPrefix = QStringLiteral("/api/app/v1"), QObject* parent = nullptr);
    ~ApiFixture() override;

    quint16 port() const { return m_port; }
    QString origin() const;   // http://127.0.0.1:<port>
    QString baseUrl() const;  // origin + apiPrefix

    // A persistent route; the newest registration for a method and path wins.
    // `path` is below the API prefix; "*" matches one path segment.
    void on(const QByteArray& method, const QString& path, Reply reply);
    void on(const QByteArray& method, const QString& path, Handler handler);
    // A one-time reply, used (in order) before the persistent route.
    void once(const QByteArray& method, const QString& path, Reply reply);

    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requests(const QByteArray& method, const QString& path) const;
    int count(const QByteArray& method, const QString& path) const { return requests(method, path).size(); }
    void clearRequests() { m_requests.clear(); }

    // Spins the event loop until `n` requests in all have arrived.
    bool waitForRequests(int n, int timeoutMs = 30'000);

    QList<StreamHandle*> streams() const;
    StreamHandle* lastStream() const;

    // Requests whose reply is held (Reply::held()), oldest first, matching
    // `method` and `path` as routes do.
    int heldCount(const QByteArray& method, const QString& path) const;
    // Answers the oldest of them with `reply`; false when none waits (or its
    // connection has gone).
    bool release(const QByteArray& method, const QString& path, const Reply& reply);

    // Stops listening and drops every connection (the server goes down);
    // start() listens again on the same port.
    void stop();
    bool start();

Q_SIGNALS:
    void requestReceived(const testsupport::RecordedRequest& request);

private:
    struct Route {
        QByteArray method;
        QString pattern;
        Handler handler;
    };
    struct Connection {
        QByteArray buffer;
        bool busy = false;
    };
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void dispatch(QTcpSocket* socket, RecordedRequest request);
    void respond(QTcpSocket* socket, const Reply& reply);
    bool matches(const QString& pattern, const QString& path) const;
    QString relative(const QString& path) const;

    QString m_prefix;
    QTcpServer m_server;
    quint16 m_port = 0;
    std::vector<Route> m_routes;
    std::vector<std::pair<Route, Reply>> m_once;
    QList<RecordedRequest> m_requests;
    QHash<QTcpSocket*, Connection> m_connections;
    std::vector<std::unique_ptr<StreamHandle>> m_streams;
    struct HeldReply {
        QByteArray method;
        QString path;
        QPointer<QTcpSocket> socket;
    };
    std::vector<HeldReply> m_held;
};

}  // namespace testsupport
