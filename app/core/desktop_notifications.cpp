/*
 * Keeps one pointer to the installed backend, and current() swaps in a shared silent object when
 * that pointer is null.
 */
#include "core/desktop_notifications.h"

namespace {
DesktopNotifications* g_desktopNotifications = nullptr;
}

DesktopNotifications& DesktopNotifications::current() {
    static SilentDesktopNotifications silent;
    return g_desktopNotifications ? *g_desktopNotifications : silent;
}

void DesktopNotifications::setCurrent(DesktopNotifications* backend) { g_desktopNotifications = backend; }
