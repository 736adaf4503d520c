#include "platform/push_messaging.h"

namespace {
PushMessaging* g_messaging = nullptr;

[[noreturn]] void unavailable() {
    throw PushUnavailableError("push messaging is not available on this platform");
}
}  // namespace

QString toText(PushAuthorizationStatus status) {
    switch (status) {
    case PushAuthorizationStatus::Authorized: return QStringLiteral("authorized");
    case PushAuthorizationStatus::Denied: return QStringLiteral("denied");
    case PushAuthorizationStatus::NotDetermined: return QStringLiteral("notDetermined");
    case PushAuthorizationStatus::Provisional: return QStringLiteral("provisional");
    }
    return QStringLiteral("notDetermined");
}

PushMessaging& PushMessaging::current() {
    static UnavailablePushMessaging unavailableClient;
    return g_messaging ? *g_messaging : unavailableClient;
}

void PushMessaging::setCurrent(PushMessaging* messaging) { g_messaging = messaging; }

// ---------------------------------------------------------------------------

QCoro::Task<void> UnavailablePushMessaging::initializeApp() {
    unavailable();
    co_return;
}

QCoro::Task<PushAuthorizationStatus> UnavailablePushMessaging::requestPermission(PushPermissionRequest) {
    unavailable();
    co_return PushAuthorizationStatus::Denied;
}

QCoro::Task<void> UnavailablePushMessaging::setForegroundPresentationOptions(bool, bool, bool) {
    unavailable();
    co_return;
}

QCoro::Task<std::optional<QString>> UnavailablePushMessaging::getToken() {
    unavailable();
    co_return std::nullopt;
}

QCoro::Task<void> UnavailablePushMessaging::deleteToken() {
    unavailable();
    co_return;
}

QCoro::Task<std::optional<PushMessage>> UnavailablePushMessaging::getInitialMessage() {
    unavailable();
    co_return std::nullopt;
}

// ---------------------------------------------------------------------------

QCoro::Task<void> TestPushMessaging::initializeApp() {
    ++initializeCalls;
    if (failInitialize) throw PushUnavailableError("the test client refused to start");
    co_return;
}

QCoro::Task<PushAuthorizationStatus> TestPushMessaging::requestPermission(PushPermissionRequest request) {
    permissionRequests.append(request);
    co_return permission;
}

QCoro::Task<void> TestPushMessaging::setForegroundPresentationOptions(bool, bool, bool) {
    ++presentationCalls;
    co_return;
}

QCoro::Task<std::optional<QString>> TestPushMessaging::getToken() {
    ++getTokenCalls;
    if (failGetToken) throw std::runtime_error("the test client has no token service");
    std::optional<QString> current = token;  // co_return would move from the member
    co_return current;
}

QCoro::Task<void> TestPushMessaging::deleteToken() {
    ++deleteTokenCalls;
    if (failDeleteToken) throw std::runtime_error("the test client could not delete the token");
    token.reset();
    co_return;
}

QCoro::Task<std::optional<PushMessage>> TestPushMessaging::getInitialMessage() {
    std::optional<PushMessage> message = initialMessage;
    initialMessage.reset();
    co_return message;
}

QCoro::Task<void> TestPushMessaging::deliverBackground(PushMessage message) {
    if (!m_background) co_return;
    BackgroundHandler handler = m_background;
    co_await handler(std::move(message));
}
