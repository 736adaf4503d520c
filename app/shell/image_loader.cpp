/*
 * Fetches a picture over HTTP and adds the session's bearer token only if the caller asks for it
 * and mayCarryToken accepts the address. Transport failures come back inside the reply.
 */
#include "shell/image_loader.h"

#include "core/api_client.h"
#include "core/http.h"

#include <QHostAddress>
#include <QNetworkRequest>

namespace shell {

namespace {

bool isLoopback(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    // QHostAddress parses literal addresses and looks nothing up, so any other host name gives a
    // null address and counts as not loopback.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

int portOf(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    // The default port stands in for a missing one, so an https address without a port matches one
    // with 443.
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

QCoro::Task<ui::ImageLoader::Reply> NetworkImageLoader::fetch(QUrl url, bool withToken, int timeoutMs) {
    QNetworkRequest request(url);
    const auto& token = ApiClient::instance().accessToken();
    if (withToken && token && !token->isEmpty() && mayCarryToken(url, QUrl(ApiClient::instance().baseUrl()))) {
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    }
    Reply out;
    try {
        HttpReply reply = co_await Http::send(request, "GET", {}, timeoutMs);
        out.status = reply.status;
        out.body = std::move(reply.body);
    } catch (const TransportException& e) {
        // Neither status nor body is set in this case; the error text is what tells the caller.
        out.transportError = QString::fromUtf8(e.what());
    }
    co_return out;
}

}  // namespace shell
