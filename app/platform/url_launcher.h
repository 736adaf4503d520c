#pragma once
// Opens addresses in the system browser or store.
// Stand-in for the native plug-in "UrlLauncherPlugin" that the host program
// registers: the desktop launcher hands the address to the desktop once the
// plug-in is connected.

#include "core/url_launcher.h"
#include "platform/platform_plugins.h"

class DesktopUrlLauncher final : public UrlLauncher {
public:
    static constexpr const char* pluginName = "UrlLauncherPlugin";

    // Whether the host program registered the plug-in with the engine.
    static bool isConnected() { return PlatformPlugins::isConnected(QString::fromLatin1(pluginName)); }

    void openExternal(const QUrl& url) override;
};
