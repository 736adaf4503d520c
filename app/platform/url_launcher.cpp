/*
 * Hands an address to the desktop and throws std::runtime_error when the plug-in is not connected
 * or the desktop declines.
 */
#include "platform/url_launcher.h"

#include <QDesktopServices>
#include <stdexcept>

void DesktopUrlLauncher::openExternal(const QUrl& url) {
    if (!isConnected()) throw std::runtime_error("the URL launcher plug-in is not connected");
    if (!QDesktopServices::openUrl(url)) throw std::runtime_error("the desktop could not open the address");
}
