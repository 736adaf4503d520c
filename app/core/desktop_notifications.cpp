#include "core/desktop_notifications.h"

namespace {
DesktopNotifications* g_backend = nullptr;
}

DesktopNotifications& DesktopNotifications::current() {
    static SilentDesktopNotifications silent;
    return g_backend ? *g_backend : silent;
}

void DesktopNotifications::setCurrent(DesktopNotifications* backend) { g_backend = backend; }
