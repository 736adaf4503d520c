/*
 * Hands out the installed launcher, or a fallback that throws on every open, so callers of
 * current() need no null check.
 */
#include "core/url_launcher.h"

#include <stdexcept>

namespace {

UrlLauncher* g_launcher = nullptr;

class NoUrlLauncher final : public UrlLauncher {
public:
    void openExternal(const QUrl&) override { throw std::runtime_error("no address launcher is installed"); }
};

}  // namespace

bool UrlLauncher::isWebAddress(const QUrl& url) {
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

UrlLauncher& UrlLauncher::current() {
    static NoUrlLauncher none;
    return g_launcher ? *g_launcher : none;
}

void UrlLauncher::setCurrent(UrlLauncher* launcher) { g_launcher = launcher; }
