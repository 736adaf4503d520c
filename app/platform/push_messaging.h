#pragma once
// Push messaging: the client that receives messages from the push service,
// asks for permission to show them, and holds this device's token.
//
// This platform has no push service: the default backend reports that push
// messaging is unavailable (every request throws PushUnavailableError), which
// the application logs before it carries on without push messages.
// TestPushMessaging stands in for a working client in tests: it hands out a
// token and delivers foreground, opened, initial and background messages.

#include "core/json.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

struct PushNotificationPart {
    std::optional<QString> title;
    std::optional<QString> body;
};

// A message as the client delivers it: its identifier, an optional
// notification part and the data map (text keys; values as sent).
struct PushMessage {
    QString messageId;
    std::optional<PushNotificationPart> notification;
    Json data = Json::object();
};
Q_DECLARE_METATYPE(PushMessage)

enum class PushAuthorizationStatus { Authorized, Denied, NotDetermined, Provisional };
QString toText(PushAuthorizationStatus status);

struct PushPermissionRequest {
    bool alert = true;
    bool badge = true;
    bool sound = true;
    bool provisional = false;
    bool criticalAlert = false;
    bool announcement = false;
};

struct PushUnavailableError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class PushMessaging : public QObject {
    Q_OBJECT
public:
    using BackgroundHandler = std::function<QCoro::Task<void>(PushMessage)>;

    // Brings the client up; throws when push messaging is unavailable.
    virtual QCoro::Task<void> initializeApp() = 0;
    virtual QCoro::Task<PushAuthorizationStatus> requestPermission(PushPermissionRequest request) = 0;
    // How messages that arrive in the foreground are presented.
    virtual QCoro::Task<void> setForegroundPresentationOptions(bool alert, bool badge, bool sound) = 0;
    // This device's token, or nullopt when the client has none.
    virtual QCoro::Task<std::optional<QString>> getToken() = 0;
    virtual QCoro::Task<void> deleteToken() = 0;
    // The message whose notification launched the application, if any.
    virtual QCoro::Task<std::optional<PushMessage>> getInitialMessage() = 0;
    // The handler of messages received while the application is not in the
    // foreground; it may run where the rest of the application does not.
    virtual void setBackgroundHandler(BackgroundHandler handler) = 0;

    // The client in use; the unavailable one unless another was installed.
    static PushMessaging& current();
    // Installs `messaging` (not owned); nullptr restores the default.
    static void setCurrent(PushMessaging* messaging);

Q_SIGNALS:
    // A message arrived while the application is in the foreground.
    void foregroundMessage(const PushMessage& message);
    // The student tapped a message's notification while the application ran
    // in the background.
    void messageOpenedApp(const PushMessage& message);
    // The client replaced this device's token.
    void tokenRefreshed(const QString& token);
};

// The default on this platform: push messaging is unavailable.
class UnavailablePushMessaging final : public PushMessaging {
    Q_OBJECT
public:
    QCoro::Task<void> initializeApp() override;
    QCoro::Task<PushAuthorizationStatus> requestPermission(PushPermissionRequest request) override;
    QCoro::Task<void> setForegroundPresentationOptions(bool alert, bool badge, bool sound) override;
    QCoro::Task<std::optional<QString>> getToken() override;
    QCoro::Task<void> deleteToken() override;
    QCoro::Task<std::optional<PushMessage>> getInitialMessage() override;
    void setBackgroundHandler(BackgroundHandler) override {}
};

// A working client for tests: answers from its fields and records requests.
class TestPushMessaging final : public PushMessaging {
    Q_OBJECT
public:
    // Answers.
    PushAuthorizationStatus permission = PushAuthorizationStatus::Authorized;
    std::optional<QString> token = QStringLiteral("device-token-1");
    std::optional<PushMessage> initialMessage;
    bool failInitialize = false;
    bool failGetToken = false;
    bool failDeleteToken = false;

    // Records.
    int initializeCalls = 0;
    QList<PushPermissionRequest> permissionRequests;
    int presentationCalls = 0;
    int getTokenCalls = 0;
    int deleteTokenCalls = 0;
    bool hasBackgroundHandler() const { return static_cast<bool>(m_background); }

    // Deliveries, as the push service would make them.
    void deliverForeground(const PushMessage& message) { Q_EMIT foregroundMessage(message); }
    void deliverOpened(const PushMessage& message) { Q_EMIT messageOpenedApp(message); }
    void refreshToken(const QString& next) {
        token = next;
        Q_EMIT tokenRefreshed(next);
    }
    // Runs the registered background handler (nothing when none).
    QCoro::Task<void> deliverBackground(PushMessage message);

    QCoro::Task<void> initializeApp() override;
    QCoro::Task<PushAuthorizationStatus> requestPermission(PushPermissionRequest request) override;
    QCoro::Task<void> setForegroundPresentationOptions(bool alert, bool badge, bool sound) override;
    QCoro::Task<std::optional<QString>> getToken() override;
    QCoro::Task<void> deleteToken() override;
    QCoro::Task<std::optional<PushMessage>> getInitialMessage() override;
    void setBackgroundHandler(BackgroundHandler handler) override { m_background = std::move(handler); }

private:
    BackgroundHandler m_background;
};
