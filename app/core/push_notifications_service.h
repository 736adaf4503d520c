#pragma once
// Push messages: brings the messaging client up once at start-up, asks for
// permission, registers this device's token with the server (and removes it
// at sign-out), shows messages that arrive in the foreground as desktop
// notifications, and opens the screen that a tapped message points to.
//
// Every operation catches and logs its own failures: where the platform has
// no push service (the case here) the start-up logs it and goes on without
// push messages. While no messaging client is installed (PushMessaging),
// nothing is started and nothing is sent.

#include "base/clock_timer.h"
#include "base/singleton.h"
#include "core/push_messaging.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class PushNotificationsService : public QObject, public Singleton<PushNotificationsService> {
    Q_OBJECT
    friend class Singleton<PushNotificationsService>;

public:
    static constexpr int kInitialMessageDelayMs = 600;

    // Once per process (until it succeeds); awaited by the start-up.
    QCoro::Task<void> initialize();
    // Registers this device's token with the server (initialising first when
    // needed). Never fails.
    QCoro::Task<void> syncDeviceToken();
    // Removes this device's token from the server, then from the client.
    // Never fails. Await it while the session's token is still set, so that
    // the server can tell whose device it removes.
    QCoro::Task<void> unregisterDeviceToken();

    // Session hooks: a session started registers the device (not awaited);
    // a sign-out awaits the removal before the tokens are cleared.
    void onSessionStarted() { syncDeviceToken(); }
    QCoro::Task<void> beforeSignOut() { return unregisterDeviceToken(); }

    // The screen a tapped message opens: by its `screen` key ("exams",
    // "timer", "profile", "reports", any case), else by its link (data `url`,
    // else `link`; plain, case-sensitive substring tests), else home.
    static int screenIndexFor(const PushMessage& message);
    // The link of a message: data `url`, else `link` (text form), else "".
    static QString linkOf(const PushMessage& message);
    // Opens the message's screen (closing any dialog or page above it).
    void handleNotificationTap(const PushMessage& message);
    // Shows a foreground message that has a notification part.
    void showForegroundNotification(const PushMessage& message);

    // Messages received while the application is not in the foreground: only
    // logged. It touches nothing of the application's state.
    static QCoro::Task<void> backgroundMessageHandler(PushMessage message);

    bool isInitialized() const { return m_initialized; }
    bool hasDeviceToken() const { return m_deviceToken.has_value(); }
    // A tap on the message that launched the application, not yet handled.
    bool hasPendingInitialTap() const { return m_initialTapTimer.isActive(); }

private:
    PushNotificationsService();

    void onForegroundMessage(const PushMessage& message);
    void onMessageOpened(const PushMessage& message);
    void onTokenRefreshed(const QString& token);
    QCoro::Task<void> takeInitialMessage();

    bool m_initialized = false;
    bool m_initializing = false;
    bool m_unregistering = false;
    std::optional<QString> m_deviceToken;
    QPointer<PushMessaging> m_subscribed;
    ClockTimer m_initialTapTimer;
    std::optional<PushMessage> m_initialMessage;
    quint32 m_shownCount = 0;
};
