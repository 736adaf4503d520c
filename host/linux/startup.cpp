// The program's start-up on desktops without Win32: records the command line,
// connects to the desktop through Qt, runs wWinMain and tears down.

#include "linux/qt_desktop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

int main(int argc, char** argv) {
    winapi::SetCommandLineFromArguments(argc, argv);
    // With no session bus to reach, the bus library would start a bus daemon
    // of its own the first time something asks for the bus (Qt's
    // accessibility does, as the window shows), and leave it running after
    // the program: nothing a desktop offers (notices, the portal, the
    // credential store) would be on it. The program runs without a bus.
    if (!winapi::QtDesktop::SessionBusReachable()) qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    QApplication* app = winapi::EnsureApplication();
    if (!app) return 1;
    int exitCode = 0;
    {
        winapi::QtDesktop desktop;
        winapi::SetDesktop(&desktop);
        exitCode = wWinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWDEFAULT);
        // Widgets of the destroyed window and engine were left for the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        winapi::SetDesktop(nullptr);
    }
    delete app;
    return exitCode;
}
