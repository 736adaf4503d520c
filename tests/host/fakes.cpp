/*
 * Stands in for the screen and the UI engine, so that window code runs without either and leaves a
 * record. Calls from the Win32 layer change a map of surfaces, calls through the engine's C
 * interface change one shared Engine object, and many of both add a line to a common log. A test
 * sets the inputs first, creates a window and then moves time on itself, with script steps run by
 * the message loop's waits and frames drawn on demand. Log and engine are static and outlive a
 * test, so both are reset before the next one.
 */
#include "fakes.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace fake {

std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// Compares whole entries, so "show 3" is not found in "show 31".
bool Logged(const std::string& event) {
    return std::find(Events().begin(), Events().end(), event) != Events().end();
}

// Messages without a case are logged by number; WM_TIMER, for one, reads "message 275".
std::string MessageName(UINT message) {
    switch (message) {
    case WM_CREATE: return "WM_CREATE";
    case WM_DESTROY: return "WM_DESTROY";
    case WM_SIZE: return "WM_SIZE";
    case WM_ACTIVATE: return "WM_ACTIVATE";
    case WM_CLOSE: return "WM_CLOSE";
    case WM_FONTCHANGE: return "WM_FONTCHANGE";
    case WM_SETICON: return "WM_SETICON";
    case WM_NCCREATE: return "WM_NCCREATE";
    case WM_NCDESTROY: return "WM_NCDESTROY";
    case WM_DPICHANGED: return "WM_DPICHANGED";
    case WM_DWMCOLORIZATIONCOLORCHANGED: return "WM_DWMCOLORIZATIONCOLORCHANGED";
    default: return "message " + std::to_string(message);
    }
}

namespace {
// The handle's value in decimal, which ties log entries about one window together.
std::string Id(HWND hwnd) { return std::to_string(reinterpret_cast<std::uintptr_t>(hwnd)); }
}  // namespace

// The surface starts hidden and without a big or small icon, whatever the request says; those come
// through later calls. An entry left under the same handle is replaced.
void Desktop::CreateSurface(HWND hwnd, const winapi::SurfaceSpec& request) {
    Surface surface;
    surface.title = request.title;
    surface.rect = request.rect;
    surface.parent = request.parent;
    surface.classIcon = request.classIcon;
    surfaces[hwnd] = surface;
    Events().push_back("create " + Id(hwnd));
}

void Desktop::DestroySurface(HWND hwnd) {
    surfaces.erase(hwnd);
    // A destroyed window cannot keep the focus, so the record must not point at a dead handle.
    if (focused == hwnd) focused = nullptr;
    Events().push_back("destroy " + Id(hwnd));
}

void Desktop::SetSurfaceGeometry(HWND hwnd, const RECT& rect) {
    surfaces[hwnd].rect = rect;
    Events().push_back("geometry " + Id(hwnd));
}

void Desktop::SetSurfaceVisible(HWND hwnd, bool visible) {
    Surface& surface = surfaces[hwnd];
    surface.visible = visible;
    // Stays true once set, so a test can tell a window that was never shown from one shown and
    // hidden again.
    surface.everShown = surface.everShown || visible;
    Events().push_back((visible ? "show " : "hide ") + Id(hwnd));
}

void Desktop::SetSurfaceParent(HWND hwnd, HWND parent) { surfaces[hwnd].parent = parent; }

void Desktop::SetSurfaceIcons(HWND hwnd, HICON big, HICON small) {
    surfaces[hwnd].big = big;
    surfaces[hwnd].small = small;
}

void Desktop::FocusSurface(HWND hwnd) {
    focused = hwnd;
    Events().push_back("focus " + Id(hwnd));
}

void Desktop::SetDarkTitleBar(HWND hwnd, bool dark) { darkTitleBar.emplace_back(hwnd, dark); }

bool Desktop::EnableNonClientDpiScaling(HWND hwnd) {
    nonClientScaling.push_back(hwnd);
    return true;
}

LRESULT Desktop::DefaultWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // Logged before the default handling runs, so whatever that handling causes comes later in the
    // log.
    Events().push_back("default " + MessageName(message));
    return winapi::Desktop::DefaultWindowProc(hwnd, message, wparam, lparam);
}

// Gives the same monitor for any point; the test checks the recorded point and flags instead.
HMONITOR Desktop::MonitorFromPoint(POINT point, DWORD flags) {
    monitorPoints.push_back(point);
    monitorFlags.push_back(flags);
    return monitor;
}

// Knows a single setting. Another key or name reads as absent, just as this one does while
// appsUseLightTheme is empty.
std::optional<DWORD> Desktop::ReadUserSetting(const std::u16string& subKey, const std::u16string& value) {
    if (subKey == u"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize" &&
        value == u"AppsUseLightTheme") {
        return appsUseLightTheme;
    }
    return std::nullopt;
}

HICON Desktop::LoadIconResource(int id, int width, int height) {
    if (id != 101) return nullptr;
    iconLoads.emplace_back(width, height);
    // The handle is the number of loads so far, so the first icon is 1 and the second 2. It is
    // never null, which would mean a failed load.
    return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(iconLoads.size()));
}

// Called when the loop has no message left. With an empty script nothing could ever wake it, so
// the test fails and a quit message with code 99 ends the loop instead of hanging.
void Desktop::WaitForEvents() {
    if (script.empty()) {
        ADD_FAILURE() << "the message loop waited with nothing left to happen";
        ::PostQuitMessage(99);
        return;
    }
    // The step leaves the queue before it runs, so it may add steps or enter the loop again
    // without running itself twice.
    auto step = std::move(script.front());
    script.pop_front();
    step();
}

HWND Desktop::MainWindow() const {
    for (const auto& [hwnd, surface] : surfaces) {
        // The engine's view has no parent until the window adopts it, so it has to be ruled out by
        // its handle.
        if (!surface.parent && hwnd != engine().view) return hwnd;
    }
    return nullptr;
}

// --- The engine ---------------------------------------------------------------

Engine& engine() {
    static Engine e;
    return e;
}

// Assigns into the existing object instead of making a new one, so the reference held by the
// fixture stays valid.
void ResetEngine() { engine() = Engine(); }

void Engine::DrawFrame() {
    Events().push_back("engine frame");
    EngineFrameCallback callback = frameCallback;
    void* data = frameData;
    // Cleared before the call, because the callback may ask for another frame; clearing afterwards
    // would wipe that new request.
    frameCallback = nullptr;
    frameData = nullptr;
    if (callback) callback(data);
}

}  // namespace fake

// The fake engine's C interface.

struct EngineState {
    int unused = 0;
};
struct EngineViewState {
    int unused = 0;
};
// Engine and view live inside the controller, so references to them end when it is released.
struct EngineViewControllerState {
    EngineState engine;
    EngineViewState view;
};
struct EnginePluginRegistrarState {
    std::string name;
};

namespace {

// Callers keep pointers to the entries, and a map leaves them in place when more names are added.
std::map<std::string, EnginePluginRegistrarState>& registrars() {
    static std::map<std::string, EnginePluginRegistrarState> r;
    return r;
}

}  // namespace

extern "C" {

// Records its inputs before it can fail, so a test can check them after a failed start too. The
// texts are copied and do not depend on the project afterwards.
EngineViewControllerRef EngineViewControllerCreate(int width, int height, const EngineProjectProperties* project) {
    fake::Engine& e = fake::engine();
    e.width = width;
    e.height = height;
    e.appLibrary = project->app_library_path;
    e.assets = project->assets_path;
    e.icuData = project->icu_data_path;
    e.defaultEntrypoint = project->entrypoint == nullptr;
    e.arguments.clear();
    for (int i = 0; i < project->entrypoint_argc; ++i) e.arguments.emplace_back(project->entrypoint_argv[i]);
    fake::Events().push_back("engine create");
    // Returns before the controller is counted, as there is nothing to release.
    if (e.failToStart) return nullptr;
    ++e.controllers;
    // The view is a visible child-to-be, shown once it has a parent.
    if (!e.withoutView) e.view = winapi::AdoptSurface(WS_CHILD | WS_VISIBLE, RECT{0, 0, width, height});
    return new EngineViewControllerState();
}

void EngineViewControllerRelease(EngineViewControllerRef controller) {
    fake::Engine& e = fake::engine();
    ++e.released;
    fake::Events().push_back("engine release");
    // The view may already be gone, destroyed together with its parent window, so it is destroyed
    // here only if it still exists.
    if (e.view && IsWindow(e.view)) DestroyWindow(e.view);
    e.view = nullptr;
    // Drops the pending callback, whose data may not outlive the controller.
    e.frameCallback = nullptr;
    e.frameData = nullptr;
    delete controller;
}

EngineRef EngineViewControllerGetEngine(EngineViewControllerRef controller) { return &controller->engine; }

EngineViewRef EngineViewControllerGetView(EngineViewControllerRef controller) {
    return fake::engine().view ? &controller->view : nullptr;
}

void EngineViewControllerForceRedraw(EngineViewControllerRef) {
    ++fake::engine().redraws;
    fake::Events().push_back("engine redraw");
}

bool EngineViewControllerHandleTopLevelWindowProc(EngineViewControllerRef, HWND, UINT message, WPARAM, LPARAM,
                                                  LRESULT* result) {
    const auto& handles = fake::engine().handles;
    auto it = handles.find(message);
    // The result is left untouched when the engine does not take the message, and the window goes
    // on with its own handling.
    if (it == handles.end()) return false;
    fake::Events().push_back("engine handled " + fake::MessageName(message));
    *result = it->second;
    return true;
}

HWND EngineViewGetNativeWindow(EngineViewRef) { return fake::engine().view; }

void EngineReloadSystemFonts(EngineRef) { fake::Events().push_back("engine fonts"); }

// Keeps one callback only; a second request before the next frame replaces the first.
void EngineSetNextFrameCallback(EngineRef, EngineFrameCallback callback, void* user_data) {
    fake::engine().frameCallback = callback;
    fake::engine().frameData = user_data;
}

// Asking twice for a name gives the same registrar but records two requests.
EnginePluginRegistrarRef EngineGetPluginRegistrar(EngineRef, const char* plugin_name) {
    fake::engine().registrars.emplace_back(plugin_name);
    EnginePluginRegistrarState& registrar = registrars()[plugin_name];
    registrar.name = plugin_name;
    return &registrar;
}

void EnginePluginRegistrarAttach(EnginePluginRegistrarRef registrar) {
    fake::engine().attached.push_back(registrar->name);
}

UINT EngineGetDpiForMonitor(HMONITOR monitor) {
    fake::engine().dpiQueries.push_back(monitor);
    return fake::engine().dpi;
}

void EngineResyncOutputStreams(void) {}

}  // extern "C"
