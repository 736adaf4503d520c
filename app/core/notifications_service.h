#pragma once
// The student's in-app notifications: the list the notifications screen and
// the bell sheet show, the unread count of the top bar's bell, and, while
// signed in, the server-sent-events stream through which the server announces
// new notifications and changes of the count.
//
// Reads fall back to the cache (vlr_cached_notifications), reads and
// deletions apply locally at once and go to the outbox when the server cannot
// be reached (and stay applied over every fetched list until the outbox has
// sent them), nothing is asked while signed out, and a failed or closed
// stream reconnects after 4, 8, 12 … 28 s,
// then every 30 s, until a connection is answered with 200. No operation lets
// an error escape; each failure writes one log line.
//
// Without an installed transport (EventStreamTransport) the stream stays
// closed and never reconnects.

#include "core/app_notification.h"
#include "base/clock_timer.h"
#include "base/singleton.h"
#include "base/value_notifier.h"

#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

class SseParser;

class NotificationsService : public QObject, public Singleton<NotificationsService> {
    Q_OBJECT
    friend class Singleton<NotificationsService>;

public:
    static constexpr const char* kCacheKey = "vlr_cached_notifications";

    // The count the bell shows; 0 at start.
    ValueNotifier<int> unreadCount{0};
    // The list the screens show; every change publishes a new list.
    ValueNotifier<QList<AppNotification>> notifications{{}, /*notifyAlways=*/true};

    // The server's latest 30 with the student's queued read marks and
    // deletions laid over them (see pending_overlay.h), or the cached list;
    // publishes both values. Signed out: nothing is asked, published or given.
    QCoro::Task<QList<AppNotification>> fetch();
    // Publishes the cached list (leaves the count alone) and returns it.
    QList<AppNotification> getCached();
    // Asks the server for the unread count, less the notifications that
    // queued read marks and deletions hide; a failure keeps the count.
    // Nothing is asked while signed out.
    QCoro::Task<void> refreshUnreadCount();
    // Marks one notification read here and on the server (outbox on failure).
    QCoro::Task<void> markRead(QString id);
    // Marks every notification read here and on the server.
    QCoro::Task<void> markAllRead();
    // Removes one notification here and on the server. (`delete` is a C++
    // keyword.)
    QCoro::Task<void> del(QString id);

    // Opens the event stream unless one is open or being opened, no
    // transport is installed, or nobody is signed in. Returns at once.
    void startStream();
    // Closes the stream and cancels a pending reconnect.
    void stopStream();

    // Session hooks (none waits). A session started: the cached list is
    // published, the stream opens and the count is refreshed. A session
    // ended: the stream closes and the list and count in memory are emptied.
    void onSessionStarted();
    void onSessionEnded();

    // Stream state, for the screens' tests and diagnostics.
    bool isStreamConnecting() const { return m_isConnecting; }
    bool isStreamOpen() const { return m_reply && m_parser; }
    bool isReconnectPending() const { return m_reconnectTimer.isActive(); }
    int reconnectAttempts() const { return m_reconnectAttempts; }
    // The delay of the pending reconnect, in ms (0 when none).
    qint64 reconnectDelayMs() const { return m_reconnectTimer.isActive() ? m_reconnectTimer.intervalMs() : 0; }

    ~NotificationsService() override;

private:
    NotificationsService();

    QList<AppNotification> readList(const Json& array) const;
    int countWithQueued(int serverCount) const;
    void publish(const QList<AppNotification>& list);
    bool updateCached(const QString& id);
    void handleSseEvent(const QString& event, const QString& data);
    void onNewNotification(const AppNotification& notification);
    void scheduleReconnect();
    bool streamDisabled() const;

    void onStreamHead(QNetworkReply* reply);
    void onStreamData(QNetworkReply* reply);
    void onStreamFinished(QNetworkReply* reply);
    void dropReply();

    QPointer<QNetworkReply> m_reply;          // the stream being opened or open
    std::shared_ptr<SseParser> m_parser;      // set while the stream is open
    bool m_headSeen = false;
    quint64 m_generation = 0;                 // grows whenever a stream is dropped
    ClockTimer m_reconnectTimer;
    bool m_isConnecting = false;
    int m_reconnectAttempts = 0;
    Json m_serverCopy = Json::array();  // the last list as the server sent it
};
