#pragma once
// Opening a web address in the system browser. Tests put their own opener in
// place to see what would open.

#include <QUrl>
#include <functional>

namespace shell {

// Opens `url` in the system browser; false when that failed.
bool openInBrowser(const QUrl& url);

// Replaces the opener (nullptr restores the system browser).
void setBrowserOpener(std::function<bool(const QUrl&)> opener);

}  // namespace shell
