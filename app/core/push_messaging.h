#pragma once
// Push messaging: the client that receives messages from the push service,
// asks for permission to show them, and holds this device's token.
//
// The client comes from the platform layer, installed by the app at start-up
// (on this desktop one that reports push messaging unavailable); while none
// is installed push messaging stays off and nothing is asked of anyone.

#include "base/json.h"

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

    // The client in use; throws PushUnavailableError while none is installed.
    static PushMessaging& current();
    static bool isInstalled();
    // Installs `messaging` (not owned); nullptr: none.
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
