#pragma once
// A TCP server whose connections keep to the stand-in's limits before the
// HTTP server bound to it reads anything. It follows the request framing of
// every connection as bytes arrive, by the strict rules of HTTP/1.1:
//
//  - every line of a header section ends in CRLF; a bare LF or CR, a folded
//    (obsolete continuation) line, a malformed request or header line, or a
//    Content-Length that is not one plain number is refused with 400;
//  - a header section larger than 64 KiB is refused with 431, a body with a
//    Transfer-Encoding with 411, a Content-Length over the body limit with
//    413, before the body is read;
//  - the body is exactly Content-Length bytes counted after the real end of
//    the header section; what follows is the next (pipelined) request. More
//    than 32 requests in one read are refused with 429, and a client whose
//    answers pile up unread (16 MiB) is cut off.
//
// A refused connection is answered, drained and closed; the HTTP server never
// sees the refused request. A header section must be complete within the
// header timeout (counted from the connection's start, then from the first
// byte of each next request); a connection on which nothing is read or
// written for the idle timeout is closed (a stream the server keeps writing
// to is not idle). Above the connection cap a new connection is answered 503
// and closed. Everything else passes on unchanged.

#include <QTcpServer>
#include <memory>
#include <vector>

// A body limit of its own for some requests: `method` on `path` (the full
// path, "*" standing for one segment).
struct RouteBodyLimit {
    QByteArray method;
    QByteArray path;
    qint64 maxBodyBytes = 0;
};

struct ConnectionLimits {
    qint64 maxBodyBytes = 1024 * 1024;
    std::vector<RouteBodyLimit> routeBodyLimits;
    qint64 maxHeaderBytes = 64 * 1024;
    int headerTimeoutMs = 10'000;
    int idleTimeoutMs = 60'000;
    int maxConnections = 64;
};

// What a complete header section (without its final CRLFCRLF) says about the
// request's framing. Pure, so the rules can be read and checked in one place.
struct HeadCheck {
    int status = 0;          // 0: acceptable; else the refusal's status
    QByteArray message;      // the refusal's message
    qint64 contentLength = 0;
};
// The body limit of a request line's method and target (its query ignored).
qint64 bodyLimitFor(QByteArrayView method, QByteArrayView target, const ConnectionLimits& limits);
HeadCheck checkRequestHead(QByteArrayView head, const ConnectionLimits& limits);

class LimitedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    explicit LimitedTcpServer(ConnectionLimits limits, QObject* parent = nullptr);

    // Connections handed to the HTTP server and not yet closed.
    int openConnections() const { return *m_open; }

protected:
    void incomingConnection(qintptr handle) override;

private:
    void turnAway(qintptr handle);

    ConnectionLimits m_limits;
    // Shared with the connections, which may outlive this object by a moment
    // while it is being destroyed.
    std::shared_ptr<int> m_open = std::make_shared<int>(0);
    std::shared_ptr<int> m_turningAway = std::make_shared<int>(0);
};
