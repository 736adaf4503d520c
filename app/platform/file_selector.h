#pragma once
// Picks files and images for the application.
// Stand-in for the native plug-in "FileSelectorPlugin" that the host program registers.

#include "platform/platform_plugins.h"

class FileSelector {
public:
    static constexpr const char* pluginName = "FileSelectorPlugin";

    // Whether the host program registered the plug-in with the engine.
    static bool isConnected() { return PlatformPlugins::isConnected(QString::fromLatin1(pluginName)); }
};
