#include "core/http.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <qcoro/qcoronetworkreply.h>

QByteArray HttpReply::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

namespace Http {

namespace {
QNetworkAccessManager* g_manager = nullptr;
}  // namespace

QNetworkAccessManager& manager() {
    // Created once and kept until the application object goes. It is deleted
    // at the start of the application's teardown, while the application still
    // answers its network thread: deleted later, as a child, that thread can
    // still deliver events to objects that are already gone.
    if (!g_manager) {
        g_manager = new QNetworkAccessManager(QCoreApplication::instance());
        // Same scheme, host and port, compared as written: a redirect that
        // spells out the default port the request left implicit (or the
        // reverse) is refused too, which errs on the safe side.
        g_manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        qAddPostRoutine([] {
            delete g_manager;
            g_manager = nullptr;
        });
    }
    return *g_manager;
}

QCoro::Task<HttpReply> send(QNetworkRequest request, QByteArray verb, QByteArray body, int timeoutMs) {
    auto& nam = manager();
    QNetworkReply* raw = nullptr;
    if (verb == "GET") raw = nam.get(request);
    else if (verb == "POST") raw = nam.post(request, body);
    else if (verb == "PUT") raw = nam.put(request, body);
    else if (verb == "DELETE" && body.isEmpty()) raw = nam.deleteResource(request);
    else raw = nam.sendCustomRequest(request, verb, body);

    QPointer<QNetworkReply> reply(raw);
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, raw, [&timedOut, raw] {
        timedOut = true;
        raw->abort();
    });
    if (timeoutMs > 0) timer.start(timeoutMs);

    if (!raw->isFinished()) co_await qCoro(raw).waitForFinished();
    timer.stop();

    HttpReply out;
    const auto error = raw->error();
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Errors below 200 are transport-level (connection, dropped, time-out,
    // proxy); content errors still carry an HTTP status.
    const bool transportFailure = timedOut || (error != QNetworkReply::NoError && static_cast<int>(error) < 200) ||
                                  !status.isValid();
    if (transportFailure) {
        QString message;
        if (timedOut) message = QStringLiteral("Request timed out after %1 ms").arg(timeoutMs);
        else if (error == QNetworkReply::InsecureRedirectError)
            message = QStringLiteral("The server redirected the request to another origin; it was not followed");
        else message = raw->errorString();
        raw->deleteLater();
        throw TransportException(message, timedOut);
    }
    out.status = status.toInt();
    out.body = raw->readAll();
    for (const auto& pair : raw->rawHeaderPairs()) out.headers.append(pair);
    raw->deleteLater();
    co_return out;
}

}  // namespace Http
