/*
 * Fetches pictures by address, decodes them and keeps them in a cache that image() reads without
 * waiting. request() starts run() only for an address that is not cached, under way or recently
 * failed. Each run that outlives its wait records the outcome and emits loaded(), for failures
 * too.
 */
#include "ui/network_image.h"

#include "base/clock.h"
#include "base/log.h"

#include <QPointer>

namespace {
ui::ImageLoader* g_loader = nullptr;
}

void NetworkImages::setLoader(ui::ImageLoader* loader) { g_loader = loader; }

QImage NetworkImages::image(const QString& url) const {
    if (const QImage* cached = m_images.object(url)) return *cached;
    return {};
}

bool NetworkImages::failed(const QString& url) const {
    const auto it = m_failedAt.constFind(url);
    // Old entries stay but stop counting once kRetryAfterMs has passed, which allows another try.
    return it != m_failedAt.constEnd() && Clock::current().monotonicMs() - *it < kRetryAfterMs;
}

void NetworkImages::request(const QString& url, bool withToken) {
    if (url.isEmpty() || m_images.contains(url) || m_inFlight.contains(url) || failed(url)) return;
    run(url, withToken);
}

QCoro::Task<void> NetworkImages::run(QString url, bool withToken) {
    const QPointer<NetworkImages> self(this);
    // Set before the first wait, so a repeated request meanwhile starts no second fetch.
    m_inFlight.insert(url);
    const QUrl address(url, QUrl::StrictMode);
    QImage decoded;
    QString problem;
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        problem = QStringLiteral("not a web address");
    } else if (!g_loader) {
        problem = QStringLiteral("no image loader is installed");
    } else {
        ui::ImageLoader* loader = g_loader;
        const ui::ImageLoader::Reply reply = co_await loader->fetch(address, withToken, kTimeoutMs);
        // The object may have been deleted during the fetch; no member may be touched before this
        // test.
        if (!self) co_return;
        if (!reply.transportError.isEmpty()) problem = reply.transportError;
        else if (reply.status < 200 || reply.status >= 300) problem = QStringLiteral("status %1").arg(reply.status);
        else if (reply.body.size() > kMaxBytes) problem = QStringLiteral("picture too large");
        else if (!decoded.loadFromData(reply.body)) problem = QStringLiteral("not a picture");
    }
    m_inFlight.remove(url);
    const bool ok = problem.isEmpty() && !decoded.isNull();
    if (ok) {
        m_failedAt.remove(url);
        // The cost is in KiB, at least 1: 512 × 512 pixels of 4 bytes cost 1024.
        m_images.insert(url, new QImage(decoded), std::max<qsizetype>(1, decoded.sizeInBytes() / 1024));
    } else {
        m_failedAt.insert(url, Clock::current().monotonicMs());
        vlog::debug(QStringLiteral("NetworkImages"), problem);
    }
    // A rejected address reaches this without waiting, so the signal can fire before request()
    // returns.
    Q_EMIT loaded(url, ok);
}
