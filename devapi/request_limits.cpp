#include "request_limits.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr qint64 kMaxHeaderBytes = 64 * 1024;
// A refused upload is read and thrown away up to this much, so the client
// gets to read the refusal; beyond it the connection is cut.
constexpr qint64 kMaxDrainBytes = 64 * 1024 * 1024;
constexpr int kDrainTimeoutMs = 10'000;

QByteArray jsonError(int status, const QByteArray& reason, const QByteArray& message) {
    const QByteArray body = R"({"message":")" + message + R"("})";
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Follows one connection's request framing: header section, then exactly
// Content-Length body bytes, then the next request.
class RequestFramer : public QObject {
public:
    RequestFramer(QTcpSocket* socket, qint64 maxBody) : QObject(socket), m_socket(socket), m_maxBody(maxBody) {
        connect(socket, &QIODevice::readyRead, this, &RequestFramer::onReadyRead);
    }

private:
    enum class State { Head, Body, Refused };

    void onReadyRead() {
        if (m_state == State::Refused) {
            drain();
            return;
        }
        // The HTTP server reads everything available after this slot, so
        // the bytes available now are exactly the ones not yet seen.
        consume(m_socket->peek(m_socket->bytesAvailable()));
    }

    void consume(QByteArray data) {
        while (!data.isEmpty() && m_state != State::Refused) {
            if (m_state == State::Body) {
                const qint64 n = qMin<qint64>(m_remaining, data.size());
                m_remaining -= n;
                data.remove(0, n);
                if (m_remaining == 0) m_state = State::Head;
                continue;
            }
            m_head += data;
            data.clear();
            while (m_head.startsWith("\r\n")) m_head.remove(0, 2);
            const qsizetype end = m_head.indexOf("\r\n\r\n");
            if (end < 0) {
                if (m_head.size() > kMaxHeaderBytes)
                    refuse(431, "Request Header Fields Too Large", "The request headers are too large.", 0);
                return;
            }
            if (end > kMaxHeaderBytes) {
                refuse(431, "Request Header Fields Too Large", "The request headers are too large.", 0);
                return;
            }
            data = m_head.mid(end + 4);
            const QList<QByteArray> lines = m_head.left(end).split('\n');
            m_head.clear();
            qint64 length = 0;
            bool chunked = false;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon <= 0) continue;
                const QByteArray name = line.left(colon).trimmed().toLower();
                const QByteArray value = line.mid(colon + 1).trimmed();
                if (name == "content-length") {
                    bool ok = false;
                    length = value.toLongLong(&ok);
                    if (!ok || length < 0) {
                        refuse(400, "Bad Request", "The Content-Length header is not valid.", 0);
                        return;
                    }
                } else if (name == "transfer-encoding" && value.toLower() != "identity") {
                    chunked = true;
                }
            }
            if (chunked) {
                refuse(411, "Length Required", "Send the request body with a Content-Length header.", 0);
                return;
            }
            if (length > m_maxBody) {
                refuse(413, "Payload Too Large",
                       "The request body is too large (limit " + QByteArray::number(m_maxBody / 1024) + " KiB).",
                       length - data.size());
                return;
            }
            m_remaining = length;
            m_state = length > 0 ? State::Body : State::Head;
        }
    }

    // `bodyToCome`: the bytes of the refused body that have not arrived yet.
    // What the socket holds now (the request so far) is read on top.
    void refuse(int status, const QByteArray& reason, const QByteArray& message, qint64 bodyToCome) {
        m_state = State::Refused;
        m_drainTarget = qMin(m_socket->bytesAvailable() + qMax<qint64>(bodyToCome, 0), kMaxDrainBytes);
        // Take the connection away from the HTTP server: it never sees this
        // request, and the bytes read here are thrown away.
        QObject::disconnect(m_socket, &QIODevice::readyRead, nullptr, nullptr);
        connect(m_socket, &QIODevice::readyRead, this, &RequestFramer::onReadyRead);
        if (m_socket->isTransactionStarted()) m_socket->commitTransaction();
        m_socket->write(jsonError(status, reason, message));
        m_socket->flush();
        QTimer::singleShot(kDrainTimeoutMs, this, [socket = QPointer<QTcpSocket>(m_socket)] {
            if (socket) socket->abort();
        });
        drain();
    }

    void drain() {
        m_drained += m_socket->readAll().size();
        if (m_drained >= m_drainTarget) m_socket->disconnectFromHost();
        if (m_drained > kMaxDrainBytes) m_socket->abort();
    }

    QTcpSocket* m_socket;
    qint64 m_maxBody;
    State m_state = State::Head;
    QByteArray m_head;
    qint64 m_remaining = 0;
    qint64 m_drainTarget = 0;
    qint64 m_drained = 0;
};

}  // namespace

LimitedTcpServer::LimitedTcpServer(qint64 maxBodyBytes, QObject* parent)
    : QTcpServer(parent), m_maxBodyBytes(maxBodyBytes) {}

void LimitedTcpServer::incomingConnection(qintptr handle) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    // Connected before the HTTP server takes the socket, so this framer sees
    // every chunk first.
    new RequestFramer(socket, m_maxBodyBytes);
    addPendingConnection(socket);
}
