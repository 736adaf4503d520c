// The entry point the engine runs: the start-up order, then the root view.
// The host's command-line arguments are not read.

#include "core/app_main.h"

#include "core/start_up.h"
#include "platform/engine_bridge.h"

QCoro::Task<void> appMain(QStringList args) {
    Q_UNUSED(args);
    QWidget* root = co_await startApplication();
    runApp(root);
}
