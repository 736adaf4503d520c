#include "core/local_notifications.h"

namespace {
LocalNotifications* g_backend = nullptr;
}

LocalNotifications& LocalNotifications::current() {
    static InertLocalNotifications inert;
    return g_backend ? *g_backend : inert;
}

void LocalNotifications::setCurrent(LocalNotifications* backend) {
    g_backend = backend;
}
