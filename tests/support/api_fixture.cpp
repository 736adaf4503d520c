/*
 * Speaks just enough HTTP/1.1 over raw sockets to play the server in a test. Incoming bytes are
 * buffered per connection and cut into requests, each request is recorded and matched to a
 * scripted reply, and the reply is written at once, after a delay, or when the test releases it. A
 * connection handles one request at a time: its busy flag is set before dispatching and cleared
 * only by a complete normal reply. Everything runs on the event loop, so a test must keep that
 * spinning. Held requests and streams keep guarded pointers, because a client may leave first.
 */
#include "support/api_fixture.h"

#include "support/wait.h"

#include <QTcpSocket>
#include <QTimer>

namespace testsupport {

// The first match wins when a header is repeated. An absent header and an empty one both give an
// empty value; hasHeader() tells them apart.
QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const {
    for (const auto& [k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

Json RecordedRequest::json() const {
    auto parsed = json::parse(body);
    return parsed ? *parsed : Json();
}

// ---------------------------------------------------------------------------

void StreamHandle::write(const QByteArray& chunk) {
    // An empty chunk is skipped because a chunk of size zero marks the end of the reply.
    if (!m_socket || chunk.isEmpty()) return;
    // The size goes out in hexadecimal: 26 bytes are announced as "1a".
    m_socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
    m_socket->flush();
}

void StreamHandle::finish() {
    if (!m_socket) return;
    m_socket->write("0\r\n\r\n");
    m_socket->flush();
    // disconnectFromHost() lets pending bytes go out before it closes, so the final chunk still
    // arrives.
    m_socket->disconnectFromHost();
}

void StreamHandle::drop() {
    if (!m_socket) return;
    // abort() closes at once and sends no final chunk, so the client sees a reply that was cut
    // off.
    m_socket->abort();
}

bool StreamHandle::isOpen() const { return m_socket && m_socket->state() == QAbstractSocket::ConnectedState; }

// ---------------------------------------------------------------------------

Reply Reply::json(const Json& body, int status) {
    Reply r;
    r.status = status;
    r.body = QByteArray::fromStdString(body.dump());
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    return r;
}

Reply Reply::text(const QByteArray& body, int status, const QByteArray& contentType) {
    Reply r;
    r.status = status;
    r.body = body;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray(contentType)));
    return r;
}

Reply Reply::empty(int status) {
    Reply r;
    r.status = status;
    return r;
}

Reply Reply::drop() {
    Reply r;
    r.mode = Mode::DropBeforeReply;
    return r;
}

Reply Reply::dropMidReply(const Json& body) {
    Reply r = json(body);
    r.mode = Mode::DropMidReply;
    return r;
}

Reply Reply::hang() {
    Reply r;
    r.mode = Mode::Hang;
    return r;
}

Reply Reply::stream(int status) {
    Reply r;
    r.status = status;
    r.mode = Mode::Stream;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/event-stream")));
    r.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-cache")));
    return r;
}

Reply Reply::held() {
    Reply r;
    // Only the mode matters here. Status, body and headers come from the reply given to release().
    r.mode = Mode::Held;
    return r;
}

// ---------------------------------------------------------------------------

ApiFixture::ApiFixture(QString apiPrefix, QObject* parent) : QObject(parent), m_prefix(std::move(apiPrefix)) {
    connect(&m_server, &QTcpServer::newConnection, this, &ApiFixture::onNewConnection);
    start();
}

// Dropping the connections here lets their disconnected handlers run while the members they use
// still exist.
ApiFixture::~ApiFixture() { stop(); }

bool ApiFixture::start() {
    if (m_server.isListening()) return true;
    // The port is 0 the first time, which lets the system choose a free one. The choice is
    // remembered, so a restart uses the same port and baseUrl() stays valid.
    const bool ok = m_server.listen(QHostAddress::LocalHost, m_port);
    if (ok) m_port = m_server.serverPort();
    return ok;
}

void ApiFixture::stop() {
    m_server.close();
    // The loop runs over a copy of the keys, because abort() emits disconnected and that handler
    // removes the entry from m_connections.
    const auto sockets = m_connections.keys();
    for (QTcpSocket* s : sockets) {
        s->abort();
        s->deleteLater();
    }
    m_connections.clear();
}

QString ApiFixture::origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
QString ApiFixture::baseUrl() const { return origin() + m_prefix; }

void ApiFixture::on(const QByteArray& method, const QString& path, Reply reply) {
    // The fixed reply is wrapped in a handler that returns a copy of it, so dispatch() deals with
    // one kind of route.
    on(method, path, [reply](const RecordedRequest&) { return reply; });
}

void ApiFixture::on(const QByteArray& method, const QString& path, Handler handler) {
    // Older routes for the same path stay in the list. dispatch() searches from the back, which is
    // what makes the newest win.
    m_routes.push_back({method, path, std::move(handler)});
}

void ApiFixture::once(const QByteArray& method, const QString& path, Reply reply) {
    // The handler is left empty because only the method and pattern of a one-time route are used.
    m_once.push_back({Route{method, path, {}}, std::move(reply)});
}

QString ApiFixture::relative(const QString& path) const {
    // "/api/app/v1/wallet" becomes "/wallet". A path outside the prefix is compared in full.
    if (!m_prefix.isEmpty() && path.startsWith(m_prefix)) return path.mid(m_prefix.size());
    return path;
}

bool ApiFixture::matches(const QString& pattern, const QString& path) const {
    const QString rel = relative(path);
    if (pattern == rel) return true;
    const auto p = pattern.split(QLatin1Char('/'));
    const auto s = rel.split(QLatin1Char('/'));
    if (p.size() != s.size()) return false;
    for (int i = 0; i < p.size(); ++i) {
        if (p[i] != QLatin1String("*") && p[i] != s[i]) return false;
    }
    return true;
}

QList<RecordedRequest> ApiFixture::requests(const QByteArray& method, const QString& path) const {
    QList<RecordedRequest> out;
    for (const auto& r : m_requests) {
        if (r.method == method && matches(path, r.path)) out << r;
    }
    return out;
}

int ApiFixture::heldCount(const QByteArray& method, const QString& path) const {
    int n = 0;
    for (const auto& h : m_held) {
        // A request whose client has gone stays in the list but is not counted.
        if (h.socket && h.method == method && matches(path, h.path)) ++n;
    }
    return n;
}

bool ApiFixture::release(const QByteArray& method, const QString& path, const Reply& reply) {
    for (auto it = m_held.begin(); it != m_held.end(); ++it) {
        if (it->method != method || !matches(path, it->path)) continue;
        // The socket is copied out first, because erasing the entry invalidates the iterator.
        const QPointer<QTcpSocket> socket = it->socket;
        m_held.erase(it);
        // An entry without a connection is used up all the same, so the next call looks at the one
        // after it.
        if (!socket) return false;
        Reply answer = reply;
        // A request cannot be held a second time here, so such a reply is sent as a normal one. A
        // delay set on the reply has no effect either, since only dispatch() looks at it.
        if (answer.mode == Reply::Mode::Held) answer.mode = Reply::Mode::Normal;
        respond(socket, answer);
        return true;
    }
    return false;
}

bool ApiFixture::waitForRequests(int n, int timeoutMs) {
    return waitUntil([&] { return m_requests.size() >= n; }, timeoutMs);
}

QList<StreamHandle*> ApiFixture::streams() const {
    QList<StreamHandle*> out;
    for (const auto& s : m_streams) out << s.get();
    return out;
}

StreamHandle* ApiFixture::lastStream() const { return m_streams.empty() ? nullptr : m_streams.back().get(); }

void ApiFixture::onNewConnection() {
    // One signal can stand for several waiting connections, so they are all taken.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        m_connections.insert(socket, Connection{});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            socket->deleteLater();
        });
    }
}

void ApiFixture::onReadyRead(QTcpSocket* socket) {
    auto it = m_connections.find(socket);
    // The call can also come from the timer in respond(), after the connection has been removed.
    if (it == m_connections.end()) return;
    it->buffer += socket->readAll();
    // Further requests stay in the buffer while one is being answered, so replies leave in the
    // order of the requests.
    while (!it->busy) {
        const int headerEnd = it->buffer.indexOf("\r\n\r\n");
        // The header is not complete yet. The bytes are kept and parsing starts over when more
        // arrive.
        if (headerEnd < 0) return;
        const QList<QByteArray> lines = it->buffer.left(headerEnd).split('\n');
        RecordedRequest req;
        // value() gives an empty string for a missing part, so a malformed request line does not
        // read out of range.
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        req.method = requestLine.value(0);
        const QByteArray target = requestLine.value(1);
        const int q = target.indexOf('?');
        req.path = QString::fromLatin1(q < 0 ? target : target.left(q));
        req.query = q < 0 ? QString() : QString::fromLatin1(target.mid(q + 1));
        // Without a Content-Length header the request is taken to have no body.
        qsizetype length = 0;
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const int colon = line.indexOf(':');
            if (colon <= 0) continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            req.headers.append({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) length = value.toLongLong();
        }
        // The 4 is the blank line after the header: with the header ending at 100 and a body of
        // 20, 124 bytes are needed. Anything beyond belongs to the next request.
        if (it->buffer.size() < headerEnd + 4 + length) return;
        req.body = it->buffer.mid(headerEnd + 4, length);
        it->buffer.remove(0, headerEnd + 4 + length);
        // Set before dispatching, because the reply may be written inside that call and clear the
        // flag. Setting it afterwards would leave the connection blocked.
        it->busy = true;
        dispatch(socket, std::move(req));
        // dispatch() may have dropped the connection and removed its entry, so the old iterator
        // cannot be used again.
        it = m_connections.find(socket);
        if (it == m_connections.end()) return;
    }
}

void ApiFixture::dispatch(QTcpSocket* socket, RecordedRequest request) {
    m_requests.append(request);
    // Slots connected directly run before a route is chosen, so they can still script the answer
    // to this request.
    Q_EMIT requestReceived(request);

    Reply reply = Reply::json({{"message", "No route for this request"}}, 404);
    bool found = false;
    for (auto it = m_once.begin(); it != m_once.end(); ++it) {
        if (it->first.method == request.method && matches(it->first.pattern, request.path)) {
            // Copied before the erase destroys it. Each one-time reply serves a single request.
            reply = it->second;
            m_once.erase(it);
            found = true;
            break;
        }
    }
    if (!found) {
        for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it) {
            if (it->method == request.method && matches(it->pattern, request.path)) {
                // The handler runs when the request arrives, even if its reply is then delayed.
                reply = it->handler(request);
                break;
            }
        }
    }
    // The client may disconnect during a delay or while held. The guarded pointer then becomes
    // null instead of dangling.
    QPointer<QTcpSocket> guard(socket);
    if (reply.mode == Reply::Mode::Held) {
        // The connection stays busy while its request is held, so later requests on it wait in the
        // buffer.
        m_held.push_back({request.method, request.path, guard});
        return;
    }
    auto send = [this, guard, reply] {
        if (guard) respond(guard, reply);
    };
    if (reply.delayMs > 0) QTimer::singleShot(reply.delayMs, this, send);
    else send();
}

void ApiFixture::respond(QTcpSocket* socket, const Reply& reply) {
    using Mode = Reply::Mode;
    // Nothing is written and busy stays set, so the client waits until it gives up or the server
    // stops.
    if (reply.mode == Mode::Hang) return;
    if (reply.mode == Mode::DropBeforeReply) {
        socket->abort();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    for (const auto& [k, v] : reply.headers) head += k + ": " + v + "\r\n";
    if (reply.mode == Mode::Stream) {
        head += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        socket->write(head);
        socket->flush();
        auto handle = std::make_unique<StreamHandle>();
        handle->m_socket = socket;
        // Handles are kept as long as the fixture lives, so a pointer from lastStream() stays
        // valid after its connection has closed.
        m_streams.push_back(std::move(handle));
        return;
    }
    // The full body size is announced even for a reply cut short: with 10 bytes, 10 are promised
    // and 5 sent, which lets the client notice the loss.
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    head += "Connection: keep-alive\r\n\r\n";
    if (reply.mode == Mode::DropMidReply) {
        socket->write(head + reply.body.left(reply.body.size() / 2));
        // Flushed first, because abort() throws away whatever is still waiting to be written.
        socket->flush();
        socket->abort();
        return;
    }
    socket->write(head + reply.body);
    socket->flush();
    auto it = m_connections.find(socket);
    if (it != m_connections.end()) {
        it->busy = false;
        // Bytes that came in while busy will not raise readyRead again, so parsing has to be
        // restarted here. It goes through the event loop because this call may itself have come
        // from the loop in onReadyRead(), which would otherwise be entered a second time.
        if (!it->buffer.isEmpty()) QTimer::singleShot(0, this, [this, s = QPointer<QTcpSocket>(socket)] {
                if (s) onReadyRead(s);
            });
    }
}

}  // namespace testsupport
