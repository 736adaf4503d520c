#pragma once
// The native plug-ins the host program registered with the engine. A
// platform stand-in works only when its plug-in is connected; the engine
// connects them when it starts the application.

#include <QString>

class PlatformPlugins {
public:
    static void connect(const QString& pluginName);
    static bool isConnected(const QString& pluginName);
    // Forgets every connection (also done by Singletons::resetAll()).
    static void reset();
};
