#pragma once
// Pictures fetched from the web (the brand logo, the student's avatar), kept
// decoded in memory for the run of the application. One fetch per address at
// a time; views ask for an address and repaint when `loaded` names it.
//
// The session's bearer token goes only to the REST service's own origin over
// https (or to a loopback test server); any other host gets no token.

#include "core/singleton.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

namespace shell {

// Whether a request to `url` may carry the session's bearer token: same
// scheme, host and port as `apiBase`, and https (plain http only towards a
// loopback host, as the local test server is).
bool mayCarryToken(const QUrl& url, const QUrl& apiBase);

}  // namespace shell

class NetworkImages : public QObject, public Singleton<NetworkImages> {
    Q_OBJECT
    friend class Singleton<NetworkImages>;

public:
    static constexpr int kTimeoutMs = 15000;
    static constexpr qint64 kMaxBytes = 8 * 1024 * 1024;
    // A failed address is asked again only after this long.
    static constexpr qint64 kRetryAfterMs = 60000;

    // The decoded picture, or a null image while it is not (yet) loaded.
    QImage image(const QString& url) const;
    // Whether the last fetch of `url` failed (and is not being retried yet).
    bool failed(const QString& url) const;
    // Starts a fetch of `url` unless it is loaded, being fetched, or failed
    // recently. `withToken` asks for the bearer token (given only where
    // mayCarryToken allows).
    void request(const QString& url, bool withToken = false);

Q_SIGNALS:
    // A fetch of `url` ended (ok: a picture is now cached).
    void loaded(const QString& url, bool ok);

private:
    NetworkImages() = default;
    QCoro::Task<void> run(QString url, bool withToken);
    QCache<QString, QImage> m_images{64 * 1024};  // cost in KiB
    QSet<QString> m_inFlight;
    QHash<QString, qint64> m_failedAt;
};
