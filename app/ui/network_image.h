#pragma once
// Pictures fetched from the web (the brand logo, the student's avatar), kept
// decoded in memory for the run of the application. One fetch per address at
// a time; views ask for an address and repaint when `loaded` names it.
//
// The bytes come through the installed ImageLoader (the app's network, which
// decides where the session's token may go); without one every fetch fails.

#include "base/singleton.h"

#include <QCache>
#include <QHash>
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

namespace ui {

// Fetches a picture's bytes for NetworkImages.
class ImageLoader {
public:
    struct Reply {
        QString transportError;  // set when no answer came (then nothing else is)
        int status = 0;
        QByteArray body;
    };
    virtual ~ImageLoader() = default;
    // GET `url` within `timeoutMs`; `withToken` asks for the session's bearer
    // token where it may go. Never throws.
    virtual QCoro::Task<Reply> fetch(QUrl url, bool withToken, int timeoutMs) = 0;
};

}  // namespace ui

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

    // Installs the loader (not owned; it outlives the cache); nullptr: none.
    static void setLoader(ui::ImageLoader* loader);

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
