// The UI engine on desktops without Win32: Qt. Creating a view controller
// loads the application library, makes the engine's view (a widget that the
// application mounts its root view into) and queues the application's entry
// point on the event loop, so that it runs after the plug-ins are registered.
//
// Frames are painted on screen only. While the view's window is still hidden
// the engine's first frame is the mounted root view, polished and laid out:
// the next-frame callback runs then, the host shows the window, and Qt paints
// that frame in the expose that follows the map (it is never drawn offscreen
// first). Every later frame is a paint of the root view.

#include "engine_api.h"
#include "linux/qt_desktop.h"
#include "platform/engine_bridge.h"

#include <QApplication>
#include <QChildEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <dlfcn.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using EntryPoint = int (*)(const VeloraneEngineStart*);

QString FromWide(const wchar_t* text) {
    QString out;
    if (!text) return out;
    for (; *text; ++text) out.append(QChar(static_cast<char16_t>(*text)));
    return out;
}

// A path of the project, relative to the program's folder unless absolute.
QString ResolvePath(const wchar_t* path) {
    const QString text = QDir::fromNativeSeparators(FromWide(path));
    if (QDir::isAbsolutePath(text)) return QDir::cleanPath(text);
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(text));
}

void Report(const QString& text) {
    std::fprintf(stderr, "[Engine]: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// The engine's view. Its child widgets (the application's root view) fill it;
// frames are drawn on request.
class EngineView final : public QWidget {
public:
    EngineView() {
        setObjectName(QStringLiteral("engineView"));
        setFocusPolicy(Qt::StrongFocus);
    }

    void SetNextFrameCallback(EngineFrameCallback callback, void* userData) {
        callback_ = callback;
        userData_ = userData;
    }

    // Draws a frame soon. Hidden, the frame is made ready (the root view
    // polished and laid out) and painted when the window maps. With nothing
    // mounted yet there is nothing to draw; mounting asks again.
    void ScheduleFrame() {
        if (frameScheduled_) return;
        frameScheduled_ = true;
        QTimer::singleShot(0, this, [this] {
            frameScheduled_ = false;
            if (!root_ || shutDown_) return;
            if (isVisible()) {
                root_->update();
                return;
            }
            root_->ensurePolished();
            if (QLayout* layout = root_->layout()) layout->activate();
            FrameDrawn();
        });
    }

    void ReloadFonts() {
        // The font database has already been refreshed; lay text out again.
        QList<QWidget*> widgets = findChildren<QWidget*>();
        widgets.prepend(this);
        for (QWidget* widget : widgets) {
            QEvent change(QEvent::FontChange);
            QCoreApplication::sendEvent(widget, &change);
        }
        update();
    }

    void ShutDown() {
        shutDown_ = true;
        callback_ = nullptr;
        userData_ = nullptr;
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
            auto* child = static_cast<QChildEvent*>(event)->child();
            if (child && child->isWidgetType()) {
                auto* widget = static_cast<QWidget*>(child);
                if (event->type() == QEvent::ChildAdded) {
                    Mount(widget);
                } else if (widget == root_) {
                    widget->removeEventFilter(this);
                    setFocusProxy(nullptr);
                    root_ = nullptr;
                }
            }
        }
        return QWidget::event(event);
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (root_) root_->setGeometry(rect());
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == root_ && event->type() == QEvent::Paint) FrameDrawn();
        return QWidget::eventFilter(watched, event);
    }

private:
    void Mount(QWidget* root) {
        if (root_ && root_ != root) root_->removeEventFilter(this);
        root_ = root;
        root->installEventFilter(this);
        // Focus given to the view goes to the application's root view.
        setFocusProxy(root);
        root->setGeometry(rect());
        ScheduleFrame();
    }

    void FrameDrawn() {
        if (!callback_ || notifyQueued_) return;
        // Called after the paint, from the event loop, never inside it.
        notifyQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            notifyQueued_ = false;
            EngineFrameCallback callback = callback_;
            void* userData = userData_;
            callback_ = nullptr;
            userData_ = nullptr;
            if (callback && !shutDown_) callback(userData);
        });
    }

    QPointer<QWidget> root_;
    EngineFrameCallback callback_ = nullptr;
    void* userData_ = nullptr;
    bool frameScheduled_ = false;
    bool notifyQueued_ = false;
    bool shutDown_ = false;
};

}  // namespace

struct EnginePluginRegistrarState {
    EngineState* engine = nullptr;
    std::string name;
};

struct EngineState {
    // Work queued for the engine dies with it.
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    void* library = nullptr;
    EntryPoint entry = nullptr;
    QPointer<EngineView> view;
    HWND viewWindow = nullptr;
    std::vector<std::string> arguments;
    std::vector<std::string> attachedPlugins;
    std::map<std::string, std::unique_ptr<EnginePluginRegistrarState>> registrars;

    void StartApplication() {
        std::vector<const char*> argv;
        for (const std::string& argument : arguments) argv.push_back(argument.c_str());
        std::vector<const char*> plugins;
        for (const std::string& plugin : attachedPlugins) plugins.push_back(plugin.c_str());
        VeloraneEngineStart start{};
        start.abi = VELORANE_ENGINE_ABI;
        start.view = view.data();
        start.argc = static_cast<int>(argv.size());
        start.argv = argv.data();
        start.pluginCount = static_cast<int>(plugins.size());
        start.plugins = plugins.data();
        const int result = entry(&start);
        if (result != 0) {
            // Nothing will ever be drawn: end the program instead of leaving it running unseen.
            Report(QStringLiteral("The application did not start (code %1)").arg(result));
            ::PostQuitMessage(1);
        }
    }
};

struct EngineViewState {
    EngineState* engine = nullptr;
};

struct EngineViewControllerState {
    EngineState engine;
    EngineViewState view{&engine};
};

extern "C" {

EngineViewControllerRef EngineViewControllerCreate(int width, int height, const EngineProjectProperties* project) {
    if (!project || !project->app_library_path) return nullptr;
    if (!winapi::EnsureApplication()) {
        Report(QStringLiteral("No widget application can be made in this process"));
        return nullptr;
    }
    winapi::QtDesktop* desktop = winapi::QtDesktop::Current();
    if (!desktop) {
        Report(QStringLiteral("No Qt desktop to show the engine's view on"));
        return nullptr;
    }

    const QString libraryPath = ResolvePath(project->app_library_path);
    // Calls into other libraries are bound on first use: most of them are
    // not made before the first frame, and some never.
    void* library = ::dlopen(QFile::encodeName(libraryPath).constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!library) {
        Report(QStringLiteral("Cannot load the application library %1: %2")
                   .arg(libraryPath, QString::fromLocal8Bit(::dlerror())));
        return nullptr;
    }
    const char* entryName = project->entrypoint ? project->entrypoint : kVeloraneAppEntryPoint;
    auto entry = reinterpret_cast<EntryPoint>(::dlsym(library, entryName));
    if (!entry) {
        Report(QStringLiteral("The application library %1 has no entry point %2")
                   .arg(libraryPath, QString::fromUtf8(entryName)));
        ::dlclose(library);
        return nullptr;
    }

    auto controller = std::make_unique<EngineViewControllerState>();
    EngineState& engine = controller->engine;
    engine.library = library;
    engine.entry = entry;
    for (int i = 0; i < project->entrypoint_argc; ++i) {
        const char* argument = project->entrypoint_argv ? project->entrypoint_argv[i] : nullptr;
        engine.arguments.emplace_back(argument ? argument : "");
    }

    auto* view = new EngineView();
    const qreal dpr = view->devicePixelRatioF();
    view->resize(qMax(0, qRound(width / dpr)), qMax(0, qRound(height / dpr)));
    engine.view = view;
    engine.viewWindow = desktop->AdoptWidget(view);
    if (!engine.viewWindow) {
        delete view;
        Report(QStringLiteral("The engine's view cannot become a window"));
        return nullptr;
    }

    // The application starts on the event loop, once the host has finished
    // setting up (plug-ins registered, view attached).
    EngineState* state = &engine;
    QTimer::singleShot(0, engine.context.get(), [state] { state->StartApplication(); });
    return controller.release();
}

void EngineViewControllerRelease(EngineViewControllerRef controller) {
    if (!controller) return;
    EngineState& engine = controller->engine;
    if (EngineView* view = engine.view.data()) {
        view->ShutDown();
        view->hide();
        if (::IsWindow(engine.viewWindow)) ::DestroyWindow(engine.viewWindow);
        view->setParent(nullptr);
        // The application may be inside one of its view's event handlers.
        view->deleteLater();
    }
    // The application library stays loaded: its objects live until the process ends.
    delete controller;
}

EngineRef EngineViewControllerGetEngine(EngineViewControllerRef controller) {
    return controller ? &controller->engine : nullptr;
}

EngineViewRef EngineViewControllerGetView(EngineViewControllerRef controller) {
    return controller && controller->engine.view ? &controller->view : nullptr;
}

void EngineViewControllerForceRedraw(EngineViewControllerRef controller) {
    if (controller && controller->engine.view) controller->engine.view->ScheduleFrame();
}

bool EngineViewControllerHandleTopLevelWindowProc(EngineViewControllerRef, HWND, UINT, WPARAM, LPARAM, LRESULT*) {
    // The Qt engine learns about its window through Qt itself.
    return false;
}

HWND EngineViewGetNativeWindow(EngineViewRef view) { return view ? view->engine->viewWindow : nullptr; }

void EngineReloadSystemFonts(EngineRef engine) {
    if (engine && engine->view) engine->view->ReloadFonts();
}

void EngineSetNextFrameCallback(EngineRef engine, EngineFrameCallback callback, void* user_data) {
    if (engine && engine->view) engine->view->SetNextFrameCallback(callback, user_data);
}

EnginePluginRegistrarRef EngineGetPluginRegistrar(EngineRef engine, const char* plugin_name) {
    if (!engine || !plugin_name) return nullptr;
    std::unique_ptr<EnginePluginRegistrarState>& registrar = engine->registrars[plugin_name];
    if (!registrar) {
        registrar = std::make_unique<EnginePluginRegistrarState>();
        registrar->engine = engine;
        registrar->name = plugin_name;
    }
    return registrar.get();
}

void EnginePluginRegistrarAttach(EnginePluginRegistrarRef registrar) {
    if (!registrar) return;
    std::vector<std::string>& attached = registrar->engine->attachedPlugins;
    if (std::find(attached.begin(), attached.end(), registrar->name) == attached.end()) {
        attached.push_back(registrar->name);
    }
}

UINT EngineGetDpiForMonitor(HMONITOR monitor) {
    winapi::QtDesktop* desktop = winapi::QtDesktop::Current();
    QScreen* screen = desktop ? desktop->ScreenOf(monitor) : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return winapi::QtDesktop::DpiOf(screen);
}

void EngineResyncOutputStreams(void) {
    std::fflush(stdout);
    std::fflush(stderr);
}

}  // extern "C"
