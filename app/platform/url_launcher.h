#pragma once
// Opens addresses in the system browser or store.
// Stand-in for the native plug-in "UrlLauncherPlugin" that the host program registers.

#include "platform/platform_plugins.h"

class UrlLauncher {
public:
    static constexpr const char* pluginName = "UrlLauncherPlugin";

    // Whether the host program registered the plug-in with the engine.
    static bool isConnected() { return PlatformPlugins::isConnected(QString::fromLatin1(pluginName)); }
};
