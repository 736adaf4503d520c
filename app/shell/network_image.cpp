/*
 * Fetches pictures by address, decodes them and keeps them in a size-bounded cache. request()
 * turns away addresses that are cached, in flight or recently failed; run() does one fetch as a
 * coroutine, files the outcome in the cache or the failure table, and emits loaded. The session
 * token is attached only when the address shares the API's own origin.
 */
#include "shell/network_image.h"

#include "core/api_client.h"
#include "core/clock.h"
#include "core/http.h"
#include "core/log.h"

#include <QHostAddress>
#include <QNetworkRequest>
#include <QPointer>

namespace shell {

namespace {

bool isLoopback(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Fills in the default port, so an https address without a port equals one that spells out 443.
int portOf(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

}  // namespace

bool mayCarryToken(const QUrl& url, const QUrl& apiBase) {
    if (!url.isValid() || !apiBase.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != apiBase.scheme().toLower()) return false;
    if (url.host().compare(apiBase.host(), Qt::CaseInsensitive) != 0) return false;
    if (portOf(url) != portOf(apiBase)) return false;
    if (!url.userInfo().isEmpty()) return false;
    if (scheme == QLatin1String("https")) return true;
    return scheme == QLatin1String("http") && isLoopback(url.host());
}

}  // namespace shell

QImage NetworkImages::image(const QString& url) const {
    if (const QImage* cached = m_images.object(url)) return *cached;
    return {};
}

bool NetworkImages::failed(const QString& url) const {
    const auto it = m_failedAt.constFind(url);
    // With a failure at 10000 ms this is true up to 69999 and false at 70000, when request() may
    // fetch again.
    return it != m_failedAt.constEnd() && Clock::current().monotonicMs() - *it < kRetryAfterMs;
}

void NetworkImages::request(const QString& url, bool withToken) {
    if (url.isEmpty() || m_images.contains(url) || m_inFlight.contains(url) || failed(url)) return;
    run(url, withToken);
}

QCoro::Task<void> NetworkImages::run(QString url, bool withToken) {
    const QPointer<NetworkImages> self(this);
    // Marked before the first suspension, so a second request for the address is turned away
    // meanwhile.
    m_inFlight.insert(url);
    const QUrl address(url, QUrl::StrictMode);
    QImage decoded;
    QString problem;
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        problem = QStringLiteral("not a web address");
    } else {
        QNetworkRequest request(address);
        const auto& token = ApiClient::instance().accessToken();
        if (withToken && token && !token->isEmpty() &&
            shell::mayCarryToken(address, QUrl(ApiClient::instance().baseUrl()))) {
            request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
        }
        bool transportFailed = false;
        HttpReply reply;
        try {
            reply = co_await Http::send(request, "GET", {}, kTimeoutMs);
        } catch (const TransportException& e) {
            transportFailed = true;
            problem = QString::fromUtf8(e.what());
        }
        // The object may have gone during the wait, and everything below uses its members.
        if (!self) co_return;
        if (!transportFailed) {
            if (reply.status < 200 || reply.status >= 300) problem = QStringLiteral("status %1").arg(reply.status);
            else if (reply.body.size() > kMaxBytes) problem = QStringLiteral("picture too large");
            else if (!decoded.loadFromData(reply.body)) problem = QStringLiteral("not a picture");
        }
    }
    // Cleared before loaded is emitted, so a slot sees the fetch as ended.
    m_inFlight.remove(url);
    const bool ok = problem.isEmpty() && !decoded.isNull();
    if (ok) {
        m_failedAt.remove(url);
        // The cache owns the copy. A 512 by 512 picture at 4 bytes per pixel costs 1024 of the
        // 65536 KiB.
        m_images.insert(url, new QImage(decoded), std::max<qsizetype>(1, decoded.sizeInBytes() / 1024));
    } else {
        m_failedAt.insert(url, Clock::current().monotonicMs());
        vlog::debug(QStringLiteral("NetworkImages"), problem);
    }
    Q_EMIT loaded(url, ok);
}
