/*
 * Keeps one online flag, fed by reported request outcomes and by a health probe of its own. Both
 * go through setOnline(), which acts on changes only and runs the reconnect listeners when the
 * flag turns true. The timer keeps ticking while online but sends nothing then.
 */
#include "core/connectivity_service.h"

#include "core/api_client.h"
#include "core/http.h"
#include "base/log.h"

ConnectivityService::ConnectivityService() {
    m_probeTimer.setObjectName(QStringLiteral("connectivityProbe"));
    m_probeTimer.setInterval(m_intervalMs);
    connect(&m_probeTimer, &QTimer::timeout, this, [this] {
        if (!online()) probe();
    });
}

void ConnectivityService::start() {
    if (m_started) return;
    m_started = true;
    m_probeTimer.start();
}

void ConnectivityService::setProbeIntervalMs(int ms) {
    m_intervalMs = ms;
    m_probeTimer.setInterval(ms);
}

void ConnectivityService::reportReachable() { setOnline(true); }
void ConnectivityService::reportUnreachable() { setOnline(false); }

void ConnectivityService::addReconnectListener(const QString& key, std::function<void()> callback) {
    for (const auto& l : m_listeners) {
        if (l.key == key) return;
    }
    m_listeners.push_back({key, std::move(callback)});
}

void ConnectivityService::setOnline(bool value) {
    if (value == isOnline.value()) return;
    // Set before the listeners run, so a listener that reads online() already sees true.
    isOnline.setValue(value);
    if (!value) return;
    const auto listeners = m_listeners;  // a listener may register another one
    for (const auto& l : listeners) {
        // Caught per listener, so one that throws does not keep the later ones from running.
        try {
            l.callback();
        } catch (const std::exception& e) {
            vlog::debug(QStringLiteral("ConnectivityService reconnect listener error"), e);
        } catch (...) {
            vlog::debug(QStringLiteral("ConnectivityService reconnect listener error"), QStringLiteral("unknown"));
        }
    }
}

QCoro::Task<bool> ConnectivityService::probe() {
    // While a probe is pending, a second call sends nothing and yields the flag as it stands, not
    // the pending result.
    if (m_probing) co_return online();
    m_probing = true;
    try {
        QNetworkRequest req{QUrl(ApiClient::instance().baseUrl() + QStringLiteral("/health"))};
        co_await Http::send(req, "GET", {}, m_probeTimeoutMs);
        setOnline(true);
    } catch (...) {
        setOnline(false);
    }
    m_probing = false;
    co_return online();
}
