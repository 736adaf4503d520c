/*
 * Ties the engine's life to the window's: OnCreate() builds the controller at the client size,
 * registers the plug-ins, embeds the view and arms the first-frame callback, OnDestroy() shuts the
 * engine down before the base class's own OnDestroy(), and HandleMessage() offers messages to the
 * engine in between.
 */
#include "engine_window.h"

#include "plugin_registrant.h"

EngineWindow::EngineWindow(const EngineProject& project) : project(project) {}

EngineWindow::~EngineWindow() = default;

bool EngineWindow::OnCreate() {
    if (!Win32Window::OnCreate()) return false;

    const RECT client = GetClientArea();
    view_controller = std::make_unique<EngineViewController>(client.right - client.left, client.bottom - client.top,
                                                             project);
    if (!view_controller->engine() || !view_controller->view()) return false;

    RegisterAllPlugins(view_controller->engine());
    SetChildContent(EngineViewGetNativeWindow(view_controller->view()));

    // Armed before the redraw below, so that the frame requested there can already show the
    // window.
    EngineSetNextFrameCallback(view_controller->engine(), &EngineWindow::ShowOnFirstFrame, this);
    // Ask for a frame now rather than waiting for the first size change.
    view_controller->ForceRedraw();
    return true;
}

void EngineWindow::ShowOnFirstFrame(void* window) { static_cast<EngineWindow*>(window)->Show(); }

void EngineWindow::OnDestroy() {
    if (view_controller) {
        // The field is cleared before the engine shuts down, which may still send messages.
        std::unique_ptr<EngineViewController> released = std::move(view_controller);
        released.reset();
    }
    Win32Window::OnDestroy();
}

LRESULT EngineWindow::HandleMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    // The controller is null until OnCreate() has built it and once OnDestroy() has begun;
    // messages then go straight to the base class.
    if (view_controller) {
        if (std::optional<LRESULT> result = view_controller->HandleTopLevelWindowProc(hwnd, message, wparam, lparam)) {
            return *result;
        }
    }
    if (message == WM_FONTCHANGE && view_controller) {
        EngineReloadSystemFonts(view_controller->engine());
    }
    return Win32Window::HandleMessage(hwnd, message, wparam, lparam);
}
