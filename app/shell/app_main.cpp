// The entry point the engine runs: this desktop's platform stand-ins, the
// start-up order, then the root view. The host's command-line arguments are
// not read.

#include "shell/app_main.h"

#include "platform/engine_start.h"
#include "shell/platform_setup.h"
#include "shell/start_up.h"

extern "C" int velorane_app_start(const VeloraneEngineStart* start) { return startEngine(start, &appMain); }

QCoro::Task<void> appMain(QStringList args) {
    Q_UNUSED(args);
    shell::installPlatform();
    shell::installImageLoader();
    QWidget* root = co_await startApplication();
    runApp(root);
}
