/*
 * Hands an address to the replacement opener when one is set and to the desktop's handler
 * otherwise; one function-local static holds the replacement.
 */
#include "shell/external_links.h"

#include <QDesktopServices>

namespace shell {

namespace {
std::function<bool(const QUrl&)>& opener() {
    static std::function<bool(const QUrl&)> fn;
    return fn;
}
}  // namespace

bool openInBrowser(const QUrl& url) {
    if (opener()) return opener()(url);
    return QDesktopServices::openUrl(url);
}

void setBrowserOpener(std::function<bool(const QUrl&)> fn) { opener() = std::move(fn); }

}  // namespace shell
