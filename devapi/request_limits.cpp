#include "request_limits.h"

#include "server.h"

#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <optional>
#include <sys/socket.h>

namespace {

// A refused connection is answered and half-closed; what the client still
// sends is read and thrown away, up to this much, until it closes its side.
// Beyond it, or after the linger time, the connection is cut.
constexpr qint64 kMaxDrainBytes = 64 * 1024 * 1024;
constexpr int kLingerMs = 2'000;
// An upload refused with 413 has this long to arrive.
constexpr int kDrainTimeoutMs = 10'000;
// At most this many turned-away connections wait for their client at once;
// beyond it they are cut at once, so a flood cannot use up the descriptors.
constexpr int kMaxTurningAway = 16;
// More digits than this is beyond any limit (and beyond qint64).
constexpr int kMaxLengthDigits = 18;
// Pipelined requests: at most this many complete in one read, and a client
// that sends requests without reading the answers is cut off once this much
// of them waits to be sent; otherwise a few bytes of requests could pile up
// any amount of answers here.
constexpr int kMaxRequestsPerRead = 32;
constexpr qint64 kMaxUnsentBytes = 16 * 1024 * 1024;

QByteArray jsonError(int status, const QByteArray& reason, const QByteArray& message) {
    const QByteArray body = R"({"message":")" + message + R"("})";
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Shuts the sending side once everything written has gone out: the client
// reads the answer and then the end. Closing the whole socket instead, with
// the client's bytes unread, would reset the connection, and the reset can
// overtake the answer.
void endOutput(QTcpSocket* socket) {
    const auto shut = [socket] {
        if (socket->bytesToWrite() == 0 && socket->state() == QAbstractSocket::ConnectedState)
            ::shutdown(static_cast<int>(socket->socketDescriptor()), SHUT_WR);
    };
    QObject::connect(socket, &QIODevice::bytesWritten, socket, shut);
    socket->flush();
    shut();
}

QByteArray reasonOf(int status) {
    switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

// RFC 9110 token characters (method and field names).
bool isTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), isTokenChar);
}

// Visible ASCII, as an origin-form or absolute-form request target is sent.
bool isTarget(QByteArrayView s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

// Field value bytes: visible characters, space, tab and obs-text; no other
// control character.
bool isFieldValue(QByteArrayView s) {
    return std::all_of(s.begin(), s.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c == '\t' || (c >= 0x20 && c != 0x7f);
    });
}

QByteArrayView trimmedOws(QByteArrayView s) {
    while (!s.isEmpty() && (s.front() == ' ' || s.front() == '\t')) s = s.sliced(1);
    while (!s.isEmpty() && (s.back() == ' ' || s.back() == '\t')) s.chop(1);
    return s;
}

// The first line break in `s` from `from` on that is not a CRLF (a bare LF,
// or a CR followed by anything but LF); -1 when there is none. A CR at the
// very end may still be followed by its LF.
qsizetype bareLineBreak(QByteArrayView s, qsizetype from) {
    for (qsizetype i = qMax<qsizetype>(from, 0); i < s.size(); ++i) {
        if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) return i;
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] != '\n') return i;
    }
    return -1;
}

HeadCheck refusal(int status, const QByteArray& message) { return HeadCheck{status, message, 0}; }

}  // namespace

qint64 bodyLimitFor(QByteArrayView method, QByteArrayView target, const ConnectionLimits& limits) {
    const qsizetype query = target.indexOf('?');
    const QByteArrayView path = query < 0 ? target : target.first(query);
    const QList<QByteArray> segments = path.toByteArray().split('/');
    for (const RouteBodyLimit& rule : limits.routeBodyLimits) {
        if (rule.method != method) continue;
        const QList<QByteArray> pattern = rule.path.split('/');
        if (pattern.size() != segments.size()) continue;
        bool same = true;
        for (qsizetype i = 0; i < pattern.size() && same; ++i)
            same = pattern[i] == "*" ? !segments[i].isEmpty() : pattern[i] == segments[i];
        if (same) return rule.maxBodyBytes;
    }
    return limits.maxBodyBytes;
}

HeadCheck checkRequestHead(QByteArrayView head, const ConnectionLimits& limits) {
    if (bareLineBreak(head, 0) >= 0 || head.endsWith('\r'))
        return refusal(400, "Every line of the request head must end in CRLF.");

    qsizetype lineStart = 0;
    qsizetype lineEnd = head.indexOf("\r\n");
    if (lineEnd < 0) lineEnd = head.size();
    const QByteArrayView requestLine = head.sliced(0, lineEnd);
    // method SP request-target SP HTTP-version, with single spaces.
    const qsizetype sp1 = requestLine.indexOf(' ');
    const qsizetype sp2 = sp1 < 0 ? -1 : requestLine.indexOf(' ', sp1 + 1);
    if (sp1 < 0 || sp2 < 0 || !isToken(requestLine.sliced(0, sp1)) ||
        !isTarget(requestLine.sliced(sp1 + 1, sp2 - sp1 - 1)) ||
        (requestLine.sliced(sp2 + 1) != "HTTP/1.1" && requestLine.sliced(sp2 + 1) != "HTTP/1.0"))
        return refusal(400, "The request line is not valid.");
    const qint64 maxBodyBytes =
        bodyLimitFor(requestLine.sliced(0, sp1), requestLine.sliced(sp1 + 1, sp2 - sp1 - 1), limits);

    std::optional<qint64> length;
    while (lineEnd < head.size()) {
        lineStart = lineEnd + 2;
        lineEnd = head.indexOf("\r\n", lineStart);
        if (lineEnd < 0) lineEnd = head.size();
        const QByteArrayView line = head.sliced(lineStart, lineEnd - lineStart);
        if (!line.isEmpty() && (line.front() == ' ' || line.front() == '\t'))
            return refusal(400, "Folded header lines are not accepted.");
        const qsizetype colon = line.indexOf(':');
        // No white space between the name and its colon.
        if (colon <= 0 || !isToken(line.sliced(0, colon)) || !isFieldValue(line.sliced(colon + 1)))
            return refusal(400, "A header line of the request is not valid.");
        const QByteArrayView name = line.sliced(0, colon);
        const QByteArrayView value = trimmedOws(line.sliced(colon + 1));
        if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
            return refusal(411, "Send the request body with a Content-Length header.");
        if (name.compare("Content-Length", Qt::CaseInsensitive) != 0) continue;
        if (value.isEmpty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return refusal(400, "The Content-Length header is not valid.");
        // Leading zeros say nothing; many digits are simply too many bytes.
        QByteArrayView digits = value;
        while (digits.size() > 1 && digits.front() == '0') digits = digits.sliced(1);
        const qint64 n = digits.size() > kMaxLengthDigits ? std::numeric_limits<qint64>::max()
                                                          : digits.toByteArray().toLongLong();
        if (length && *length != n) return refusal(400, "The request has conflicting Content-Length headers.");
        length = n;
    }
    if (length.value_or(0) > maxBodyBytes)
        return HeadCheck{413,
                         "The request body is too large (limit " + QByteArray::number(maxBodyBytes / 1024) + " KiB).",
                         *length};
    return HeadCheck{0, {}, length.value_or(0)};
}

namespace {

// Follows one connection's request framing: header section, then exactly
// Content-Length body bytes, then the next request. Watches the header and
// idle timeouts, and tells the server when the connection is gone.
class RequestFramer : public QObject {
public:
    RequestFramer(QTcpSocket* socket, const ConnectionLimits& limits, std::shared_ptr<int> open)
        : QObject(socket), m_socket(socket), m_limits(limits), m_open(std::move(open)) {
        ++*m_open;
        // Counted while its descriptor is open, not until the socket object
        // goes (a moment later).
        connect(socket, &QAbstractSocket::disconnected, this, &RequestFramer::release);
        connect(socket, &QIODevice::readyRead, this, &RequestFramer::onReadyRead);
        connect(socket, &QIODevice::bytesWritten, this, &RequestFramer::onBytesWritten);
        m_timer.setSingleShot(true);
        // A timeout is never cut short (a coarse timer may fire 5% early).
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &RequestFramer::onTimeout);
        // A new connection has the header timeout for its first request.
        m_timer.start(m_limits.headerTimeoutMs);
    }
    ~RequestFramer() override { release(); }

private:
    // Between: no byte of the next request yet. Head: its header section is
    // arriving. Body: its body is. Closing: refused or timed out.
    enum class State { Between, Head, Body, Closing };

    void onReadyRead() {
        if (m_state == State::Closing) {
            drain();
            return;
        }
        if (m_socket->bytesToWrite() > kMaxUnsentBytes) {
            DevApiServer::console(QStringLiteral("[devapi] connection cut off: %1 bytes of answers unread")
                                      .arg(m_socket->bytesToWrite()));
            m_state = State::Closing;
            m_socket->abort();
            m_socket->deleteLater();
            return;
        }
        // The HTTP server reads everything available after this slot, so
        // the bytes available now are exactly the ones not yet seen.
        consume(m_socket->peek(m_socket->bytesAvailable()));
        stillInUse();
    }

    // A response (or a stream) going out: the connection is in use.
    void onBytesWritten() { stillInUse(); }

    // Restarts the idle time, except while a header section is due: its time
    // runs from its first byte (from the connection's start for the first
    // request) whatever else happens.
    void stillInUse() {
        if ((m_state == State::Between && m_served) || m_state == State::Body) m_timer.start(m_limits.idleTimeoutMs);
    }

    void onTimeout() {
        // The event loop may have been held up (a slow request on another
        // connection): what has arrived is read before the connection is
        // judged, and a request that came in time is served.
        if (m_state != State::Closing && m_socket->waitForReadyRead(0) && m_timer.isActive()) return;
        switch (m_state) {
        case State::Head:
        case State::Body:
            refuse(408, "The request did not arrive in time.");
            break;
        case State::Between:
            // Nothing pending: close quietly.
            close();
            break;
        case State::Closing:
            m_socket->abort();
            m_socket->deleteLater();
            break;
        }
    }

    void consume(QByteArray data) {
        int completed = 0;
        while (!data.isEmpty() && m_state != State::Closing) {
            if (m_state == State::Body) {
                const qint64 n = qMin<qint64>(m_remaining, data.size());
                m_remaining -= n;
                data.remove(0, n);
                if (m_remaining == 0) m_state = State::Between;
                continue;
            }
            const qsizetype scanFrom = m_head.size() - 1;
            m_head += data;
            data.clear();
            // Empty lines before a request line are allowed (and skipped).
            qsizetype skip = 0;
            while (m_head.mid(skip, 2) == "\r\n") skip += 2;
            if (skip > 0) m_head.remove(0, skip);
            if (m_head.isEmpty() || m_head == "\r") return;
            if (m_state == State::Between) {
                m_state = State::Head;
                // The first request's time runs from the connection's start.
                if (m_served) m_timer.start(m_limits.headerTimeoutMs);
            }
            // Only the header section is looked at: the body is anything.
            const qsizetype from = qMax<qsizetype>(scanFrom - skip, 0);
            const qsizetype end = m_head.indexOf("\r\n\r\n", qMax<qsizetype>(from - 3, 0));
            if (bareLineBreak(QByteArrayView(m_head).first(end < 0 ? m_head.size() : end + 4), from) >= 0) {
                refuse(400, "Every line of the request head must end in CRLF.");
                return;
            }
            if (end < 0 ? m_head.size() > m_limits.maxHeaderBytes : end > m_limits.maxHeaderBytes) {
                refuse(431, "The request headers are too large.");
                return;
            }
            if (end < 0) return;
            const HeadCheck check = checkRequestHead(QByteArrayView(m_head).first(end), m_limits);
            data = m_head.mid(end + 4);
            m_head.clear();
            if (check.status != 0) {
                // A client that sends its body before reading gets the time
                // to send it, so that it reads the refusal.
                refuse(check.status, check.message, check.status == 413 ? kDrainTimeoutMs : kLingerMs);
                return;
            }
            if (++completed > kMaxRequestsPerRead) {
                refuse(429, "Too many requests at once.");
                return;
            }
            m_served = true;
            m_remaining = check.contentLength;
            m_state = m_remaining > 0 ? State::Body : State::Between;
        }
    }

    void release() {
        if (m_released) return;
        m_released = true;
        --*m_open;
    }

    // Answers `status` and closes. `lingerMs`: how long the client has to
    // read the answer (and send the rest of a refused body, which is read
    // and thrown away) before the connection is cut.
    void refuse(int status, const QByteArray& message, int lingerMs = kLingerMs) {
        takeOver(lingerMs);
        m_socket->write(jsonError(status, reasonOf(status), message));
        endOutput(m_socket);
        drain();
    }

    // Closes a connection with nothing pending, the same way.
    void close() {
        takeOver(kLingerMs);
        endOutput(m_socket);
        drain();
    }

    // Takes the connection away from the HTTP server: it never sees the
    // request in progress (nor any in the same read before it), and the
    // bytes read from here on are thrown away.
    void takeOver(int lingerMs) {
        m_state = State::Closing;
        QObject::disconnect(m_socket, &QIODevice::readyRead, nullptr, nullptr);
        connect(m_socket, &QIODevice::readyRead, this, &RequestFramer::onReadyRead);
        if (m_socket->isTransactionStarted()) m_socket->commitTransaction();
        connect(m_socket, &QAbstractSocket::disconnected, m_socket, &QObject::deleteLater, Qt::UniqueConnection);
        m_timer.start(lingerMs);
    }

    void drain() {
        m_drained += m_socket->readAll().size();
        if (m_drained > kMaxDrainBytes) {
            m_socket->abort();
            m_socket->deleteLater();
        }
    }

    QTcpSocket* m_socket;
    ConnectionLimits m_limits;
    std::shared_ptr<int> m_open;
    QTimer m_timer;
    State m_state = State::Between;
    bool m_served = false;  // a request was complete on this connection
    bool m_released = false;
    QByteArray m_head;
    qint64 m_remaining = 0;
    qint64 m_drained = 0;
};

}  // namespace

LimitedTcpServer::LimitedTcpServer(ConnectionLimits limits, QObject* parent)
    : QTcpServer(parent), m_limits(limits) {
    // Out of descriptors the listening socket stops accepting; try again
    // shortly instead of never.
    connect(this, &QTcpServer::acceptError, this, [this] { QTimer::singleShot(100, this, &QTcpServer::resumeAccepting); });
}

void LimitedTcpServer::incomingConnection(qintptr handle) {
    if (*m_open >= m_limits.maxConnections) {
        turnAway(handle);
        return;
    }
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    // Connected before the HTTP server takes the socket, so this framer sees
    // every chunk first.
    new RequestFramer(socket, m_limits, m_open);
    addPendingConnection(socket);
}

void LimitedTcpServer::turnAway(qintptr handle) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    if (*m_turningAway >= kMaxTurningAway) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++*m_turningAway;
    connect(socket, &QObject::destroyed, [counter = m_turningAway] { --*counter; });
    connect(socket, &QIODevice::readyRead, socket, [socket] { socket->readAll(); });
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kLingerMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    socket->write(jsonError(503, reasonOf(503), "The server is busy. Please try again in a moment."));
    endOutput(socket);
}
