#pragma once
// Push messaging on this desktop: there is no push service, so the client
// reports push messaging unavailable (every request throws
// PushUnavailableError), which the application logs before it carries on
// without push messages.

#include "core/push_messaging.h"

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
