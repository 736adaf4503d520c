#pragma once
// Asks for and reports system permissions (camera, microphone, notifications).
// Stand-in for the native plug-in "PermissionHandlerPlugin" that the host program registers.

#include "platform/platform_plugins.h"

class PermissionHandler {
public:
    static constexpr const char* pluginName = "PermissionHandlerPlugin";

    // Whether the host program registered the plug-in with the engine.
    static bool isConnected() { return PlatformPlugins::isConnected(QString::fromLatin1(pluginName)); }
};
