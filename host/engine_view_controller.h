#pragma once
// Owns one view controller of the UI engine, and with it the engine and the
// engine's view. Destroying it shuts the engine down.

#include "engine_api.h"
#include "engine_project.h"

#include <optional>

class EngineViewController {
public:
    // Creates and starts the engine for `project` with a view of `width` ×
    // `height` physical pixels. When the engine cannot start, engine() and
    // view() are null.
    EngineViewController(int width, int height, const EngineProject& project);
    ~EngineViewController();
    EngineViewController(const EngineViewController&) = delete;
    EngineViewController& operator=(const EngineViewController&) = delete;

    EngineRef engine() const { return engine_; }
    EngineViewRef view() const { return view_; }

    // Offers a message of the top-level window to the engine: its result when
    // the engine handled it.
    std::optional<LRESULT> HandleTopLevelWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

    // Makes the engine draw a frame now.
    void ForceRedraw();

private:
    EngineViewControllerRef controller_ = nullptr;
    EngineRef engine_ = nullptr;
    EngineViewRef view_ = nullptr;
};
