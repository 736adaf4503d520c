/*
 * Keeps one process-wide pointer to the client in use and turns authorization statuses into fixed
 * text.
 */
#include "core/push_messaging.h"

namespace {
// Not owned and not cleared by itself: whoever installs a client must call setCurrent(nullptr)
// before destroying it.
PushMessaging* g_messaging = nullptr;
}  // namespace

QString toText(PushAuthorizationStatus status) {
    switch (status) {
    case PushAuthorizationStatus::Authorized: return QStringLiteral("authorized");
    case PushAuthorizationStatus::Denied: return QStringLiteral("denied");
    case PushAuthorizationStatus::NotDetermined: return QStringLiteral("notDetermined");
    case PushAuthorizationStatus::Provisional: return QStringLiteral("provisional");
    }
    // Only a value outside the enumerators gets here.
    return QStringLiteral("notDetermined");
}

PushMessaging& PushMessaging::current() {
    if (!g_messaging) throw PushUnavailableError("no push messaging client is installed");
    return *g_messaging;
}

bool PushMessaging::isInstalled() { return g_messaging != nullptr; }

void PushMessaging::setCurrent(PushMessaging* messaging) { g_messaging = messaging; }
