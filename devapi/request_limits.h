#pragma once
// A TCP server whose connections refuse oversized requests before they are
// buffered: it follows the request framing of every connection as bytes
// arrive and answers 413 (body larger than the limit), 431 (header section
// too large) or 411 (a body without Content-Length) itself, then drains and
// closes the connection. Everything else passes on unchanged to the HTTP
// server bound to it.

#include <QTcpServer>

class LimitedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    explicit LimitedTcpServer(qint64 maxBodyBytes, QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr handle) override;

private:
    qint64 m_maxBodyBytes;
};
