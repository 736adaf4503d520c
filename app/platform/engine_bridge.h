#pragma once
// How the UI engine starts the application. The engine loads app.so, looks up
// the exported entry point below and calls it once on its event loop, after
// the host program has registered the native plug-ins. The application then
// mounts its root view into the engine's view with runApp().

class QWidget;

#define VELORANE_ENGINE_ABI 1

extern "C" {

// What the engine hands the application.
struct VeloraneEngineStart {
    int abi;                              // VELORANE_ENGINE_ABI
    QWidget* view;                        // the engine's view; runApp() mounts the root view into it
    int argc;                             // the program's arguments, UTF-8, without the program path
    const char* const* argv;
    int pluginCount;                      // names of the plug-ins registered with the engine
    const char* const* plugins;
};

// The application's default entry point (defined by the app shell, which
// hands its start-up to startEngine(), platform/engine_start.h). Gives 0 when the application has
// started; the start-up itself goes on asynchronously on the event loop.
__attribute__((visibility("default"))) int velorane_app_start(const VeloraneEngineStart* start);

}  // extern "C"

// Name of the default entry point, for the engine's symbol lookup.
inline constexpr const char kVeloraneAppEntryPoint[] = "velorane_app_start";

// Mounts `root` as the application's root view: it fills the engine's view
// when an engine started the application, and is shown as a window of its own
// otherwise (tests). A later call replaces the previous root, which is deleted.
void runApp(QWidget* root);

// The engine's view the application runs in, or null without an engine.
QWidget* engineView();
