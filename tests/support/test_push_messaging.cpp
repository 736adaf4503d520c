/*
 * The client answers from the public fields and fails where a flag says so, counting such a call
 * before it throws, so that a test still sees the attempt.
 */
#include "support/test_push_messaging.h"

#include <stdexcept>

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
    // Reached only when the deletion succeeds: after a failed one, getToken() still answers with
    // the old token.
    token.reset();
    co_return;
}

QCoro::Task<std::optional<PushMessage>> TestPushMessaging::getInitialMessage() {
    std::optional<PushMessage> message = initialMessage;
    // The message is handed out once; a second call gets nullopt.
    initialMessage.reset();
    co_return message;
}

QCoro::Task<void> TestPushMessaging::deliverBackground(PushMessage message) {
    if (!m_background) co_return;
    // The copy lives in the coroutine's frame, so replacing m_background while the handler is
    // suspended does not destroy it.
    BackgroundHandler handler = m_background;
    co_await handler(std::move(message));
}
