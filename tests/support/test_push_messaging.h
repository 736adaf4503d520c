#pragma once
// A working push messaging client for tests: answers from its fields, records
// requests and delivers foreground, opened, initial and background messages
// as the push service would.

#include "core/push_messaging.h"

#include <QList>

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
