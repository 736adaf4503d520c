#pragma once
// Opens addresses in the system browser or store.
// Stand-in for the native plug-in "UrlLauncherPlugin" that the host program registers.
//
// The desktop launcher hands the address to the desktop, once the plug-in is
// connected; under test runs it opens nothing and reports a failure, so no
// test starts a browser. Tests install a recording launcher instead.

#include "platform/platform_plugins.h"

#include <QString>
#include <QUrl>

class UrlLauncher {
public:
    static constexpr const char* pluginName = "UrlLauncherPlugin";

    // Whether the host program registered the plug-in with the engine.
    static bool isConnected() { return PlatformPlugins::isConnected(QString::fromLatin1(pluginName)); }

    virtual ~UrlLauncher() = default;

    // Opens `url` outside the application; throws std::runtime_error when
    // it cannot be opened.
    virtual void openExternal(const QUrl& url) = 0;

    // True for an absolute http:// or https:// address with a host: the only
    // kind of address from the server that is ever opened.
    static bool isWebAddress(const QUrl& url);

    // The launcher in use; the desktop's unless another was installed.
    static UrlLauncher& current();
    // Installs `launcher` (not owned); nullptr restores the desktop's.
    static void setCurrent(UrlLauncher* launcher);
};

class DesktopUrlLauncher final : public UrlLauncher {
public:
    void openExternal(const QUrl& url) override;
};
