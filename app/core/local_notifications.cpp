/*
 * Keeps one process-wide pointer to the notification backend and falls back to a shared do-nothing
 * object while it is null.
 */
#include "core/local_notifications.h"

namespace {
LocalNotifications* g_localNotifications = nullptr;
}

LocalNotifications& LocalNotifications::current() {
    static InertLocalNotifications inert;
    return g_localNotifications ? *g_localNotifications : inert;
}

void LocalNotifications::setCurrent(LocalNotifications* backend) {
    g_localNotifications = backend;
}
