#pragma once
// Opens addresses in the system browser or store. The platform layer brings
// the desktop's launcher, installed by the app at start-up; while none is
// installed every address is refused (opening reports a failure).

#include <QString>
#include <QUrl>

class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;

    // Opens `url` outside the application; throws std::runtime_error when
    // it cannot be opened.
    virtual void openExternal(const QUrl& url) = 0;

    // True for an absolute http:// or https:// address with a host: the only
    // kind of address from the server that is ever opened.
    static bool isWebAddress(const QUrl& url);

    // The launcher in use: the installed one, else one that opens nothing.
    static UrlLauncher& current();
    // Installs `launcher` (not owned); nullptr: none.
    static void setCurrent(UrlLauncher* launcher);
};
