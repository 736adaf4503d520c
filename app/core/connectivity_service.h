#pragma once
// Whether the REST service is reachable. The flag follows what happens to
// requests; while it is false, a health probe asks the service every 8 s.

#include "base/singleton.h"
#include "base/value_notifier.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <qcoro/qcorotask.h>
#include <vector>

class ConnectivityService : public QObject, public Singleton<ConnectivityService> {
    Q_OBJECT
    friend class Singleton<ConnectivityService>;

public:
    // Listenable flag, true at creation.
    ValueNotifier<bool> isOnline{true};
    bool online() const { return isOnline.value(); }

    // Starts the periodic probe (once).
    void start();

    void reportReachable();
    void reportUnreachable();

    // Adds `callback` under `key` unless a listener with that key is already
    // registered. Listeners run, in order, on every change from offline to online.
    void addReconnectListener(const QString& key, std::function<void()> callback);

    // One probe; yields the flag after it.
    QCoro::Task<bool> probe();

    // Probe period (8 s) and time-out (6 s).
    int probeIntervalMs() const { return m_intervalMs; }
    void setProbeIntervalMs(int ms);
    int probeTimeoutMs() const { return m_probeTimeoutMs; }
    void setProbeTimeoutMs(int ms) { m_probeTimeoutMs = ms; }

private:
    ConnectivityService();
    void setOnline(bool value);

    struct Listener {
        QString key;
        std::function<void()> callback;
    };
    std::vector<Listener> m_listeners;
    QTimer m_probeTimer{this};  // "connectivityProbe"
    bool m_started = false;
    bool m_probing = false;
    int m_intervalMs = 8000;
    int m_probeTimeoutMs = 6000;
};
