// The entry point the engine runs: this desktop's platform stand-ins, the
// start-up order, then the root view. The host's command-line arguments are
// not read.
//
// Only what the first frame needs runs before it: the desktop services on
// D-Bus (notices, the portal's look, the credential store) and the steps that
// talk to the network or the credential store wait until it is on screen.

#include "shell/app_main.h"

#include "platform/engine_start.h"
#include "shell/platform_setup.h"
#include "shell/start_up.h"

extern "C" int velorane_app_start(const VeloraneEngineStart* start) { return startEngine(start, &appMain); }

QCoro::Task<void> appMain(QStringList args) {
    Q_UNUSED(args);
    shell::installLocalPlatform();
    shell::installImageLoader();
    co_await startApplicationFirstFrameFirst(&runApp, [] { shell::installDesktopServices(); });
}
