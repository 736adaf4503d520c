#pragma once
// The main window: a Win32Window that hosts the UI engine's view. Creating
// the window starts the engine (which runs the application) and registers
// the native plug-ins; the window appears once the engine has drawn its first
// frame. The engine sees every window message first and stops when the
// window is destroyed.

#include "engine_project.h"
#include "engine_view_controller.h"
#include "win32_window.h"

#include <memory>

class EngineWindow : public Win32Window {
public:
    explicit EngineWindow(const EngineProject& project);
    ~EngineWindow() override;

protected:
    LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
    bool OnCreate() override;
    void OnDestroy() override;

private:
    static void ShowOnFirstFrame(void* window);

    EngineProject project;
    std::unique_ptr<EngineViewController> view_controller;
};
