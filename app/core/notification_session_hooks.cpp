/*
 * Forwards the session signals of AuthService to the notification services, and adds a sign-out
 * step for the push device. AuthService is also the connection context, so the connections end
 * with it.
 */
#include "core/notification_session_hooks.h"

#include "core/auth_service.h"
#include "core/notifications_service.h"
#include "core/popup_service.h"
#include "core/push_notifications_service.h"

namespace NotificationSessionHooks {

void install() {
    auto& auth = AuthService::instance();
    static constexpr const char* kInstalled = "veloraneNotificationHooks";
    // The mark sits on the object itself, so a new AuthService instance is connected afresh, while
    // repeated calls cannot make each handler run twice.
    if (auth.property(kInstalled).toBool()) return;
    auth.setProperty(kInstalled, true);

    QObject::connect(&auth, &AuthService::sessionStarted, &auth, [] {
        NotificationsService::instance().onSessionStarted();
        PopupService::instance().onSessionStarted();
        PushNotificationsService::instance().onSessionStarted();
    });
    QObject::connect(&auth, &AuthService::sessionEnded, &auth, [] {
        NotificationsService::instance().onSessionEnded();
        PopupService::instance().onSessionEnded();
    });
    auth.addSignOutStep(QString::fromLatin1(kPushSignOutStep),
                        [] { return PushNotificationsService::instance().beforeSignOut(); });
}

}  // namespace NotificationSessionHooks
