#include "platform/url_launcher.h"

#include <QDesktopServices>
#include <stdexcept>

namespace {
UrlLauncher* g_launcher = nullptr;
}

bool UrlLauncher::isWebAddress(const QUrl& url) {
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

UrlLauncher& UrlLauncher::current() {
    static DesktopUrlLauncher desktop;
    return g_launcher ? *g_launcher : desktop;
}

void UrlLauncher::setCurrent(UrlLauncher* launcher) { g_launcher = launcher; }

void DesktopUrlLauncher::openExternal(const QUrl& url) {
    if (!isConnected()) throw std::runtime_error("the URL launcher plug-in is not connected");
    if (!qEnvironmentVariableIsEmpty("VELORANE_TEST_RUN")) {
        throw std::runtime_error("opening addresses is disabled in test runs");
    }
    if (!QDesktopServices::openUrl(url)) throw std::runtime_error("the desktop could not open the address");
}
