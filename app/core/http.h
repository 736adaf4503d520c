#pragma once
// The one long-lived network access manager and a coroutine that sends one
// request and waits for the whole reply, with a total time-out.

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>
#include <stdexcept>

// A request that got no usable HTTP reply: no connection, a dropped
// connection, the time-out, a redirect to another origin (never followed), or
// a reply too deeply nested to read.
struct TransportException : std::runtime_error {
    explicit TransportException(const QString& message, bool timedOut = false)
        : std::runtime_error(message.toStdString()), timedOut(timedOut) {}
    bool timedOut;
};

struct HttpReply {
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray header(const QByteArray& name) const;
};

namespace Http {

// The process-wide manager; created on first use, on the UI thread. It
// follows a redirect only within the request's origin (scheme, host and
// port), so a bearer token, a refresh token, a password or an upload never
// reaches another server; a redirect anywhere else fails the request.
QNetworkAccessManager& manager();

// Sends `verb` with `body` (empty for none) and waits for the full reply.
// Throws TransportException on a transport failure or after `timeoutMs`.
QCoro::Task<HttpReply> send(QNetworkRequest request, QByteArray verb, QByteArray body, int timeoutMs);

}  // namespace Http
