/*
 * Takes the engine's start record, keeps its view, connects its plug-ins and launches the
 * application's start-up coroutine, which can then mount a root widget through runApp(). The view
 * and the root live in function-local guarded pointers, so both read as null once their widget is
 * destroyed.
 */
#include "platform/engine_bridge.h"

#include "platform/engine_start.h"

#include "base/log.h"
#include "platform/platform_plugins.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

QPointer<QWidget>& engineViewSlot() {
    static QPointer<QWidget> view;
    return view;
}

QPointer<QWidget>& rootSlot() {
    static QPointer<QWidget> root;
    return root;
}

// Runs the start-up to its end; a failure ends the start with one log line.
QCoro::Task<void> runStartUp(AppMain appMain, QStringList args) {
    QString failure;
    try {
        co_await appMain(std::move(args));
    } catch (...) {
        failure = vlog::describeCurrent();
    }
    if (!failure.isEmpty()) vlog::debug(QStringLiteral("App Start"), failure);
}

}  // namespace

int startEngine(const VeloraneEngineStart* start, AppMain appMain) {
    if (!start || start->abi != VELORANE_ENGINE_ABI || !appMain) {
        vlog::debug(QStringLiteral("App Start"), QStringLiteral("the engine speaks another interface version"));
        return 1;
    }
    try {
        // The view and the plug-ins come before runStartUp(): the task runs at once up to its
        // first suspension, so the start-up may already ask for either.
        engineViewSlot() = start->view;
        for (int i = 0; i < start->pluginCount; ++i) {
            if (start->plugins && start->plugins[i]) PlatformPlugins::connect(QString::fromUtf8(start->plugins[i]));
        }
        QStringList args;
        for (int i = 0; i < start->argc; ++i) {
            // A null entry becomes an empty string, so the arguments behind it keep their
            // positions.
            args.append(start->argv && start->argv[i] ? QString::fromUtf8(start->argv[i]) : QString());
        }
        runStartUp(appMain, std::move(args));  // goes on by itself on the event loop
    } catch (const std::exception& error) {
        vlog::debug(QStringLiteral("App Start"), error);
        return 1;
    }
    return 0;
}

QWidget* engineView() { return engineViewSlot().data(); }

void runApp(QWidget* root) {
    if (!root) return;
    QPointer<QWidget>& current = rootSlot();
    // Mounting the same root again must not delete it. Deletion of an old root waits for the event
    // loop, as its own code may be calling.
    if (current && current != root) current->deleteLater();
    current = root;
    if (QWidget* view = engineView()) {
        root->setParent(view);
        root->setGeometry(view->rect());
        root->show();
        return;
    }
    root->show();
}
