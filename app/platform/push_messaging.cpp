/*
 * Answers each push request here with PushUnavailableError.
 */
#include "platform/push_messaging.h"

namespace {
[[noreturn]] void unavailable() {
    throw PushUnavailableError("push messaging is not available on this platform");
}
}  // namespace

// The unreachable co_return is what makes this function, like the ones below, a coroutine: the
// error is kept in the task and thrown where the caller awaits it, not at the call itself.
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
