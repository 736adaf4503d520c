#pragma once
// The push-messaging core, initialised for the application before messaging is used.
// Stand-in for the native plug-in "FirebaseCorePlugin" that the host program registers.

#include "platform/platform_plugins.h"

class MessagingCore {
public:
    static constexpr const char* pluginName = "FirebaseCorePlugin";

    // Whether the host program registered the plug-in with the engine.
    static bool isConnected() { return PlatformPlugins::isConnected(QString::fromLatin1(pluginName)); }
};
