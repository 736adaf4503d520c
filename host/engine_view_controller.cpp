/*
 * Wraps the engine's C handles in one owning object: the constructor passes the project over as
 * plain pointers and keeps the handles it gets back, the destructor releases the controller, and
 * the calls between do nothing when creation failed.
 */
#include "engine_view_controller.h"

#include <vector>

EngineViewController::EngineViewController(int width, int height, const EngineProject& project) {
    std::vector<const char*> arguments;
    arguments.reserve(project.entrypoint_arguments().size());
    // These pointers borrow the project's strings, and the array holding them is gone when the
    // constructor returns.
    for (const std::string& argument : project.entrypoint_arguments()) arguments.push_back(argument.c_str());

    EngineProjectProperties properties{};
    properties.assets_path = project.assets_path().c_str();
    properties.icu_data_path = project.icu_data_path().c_str();
    properties.app_library_path = project.app_library_path().c_str();
    properties.entrypoint = project.entrypoint().empty() ? nullptr : project.entrypoint().c_str();
    properties.entrypoint_argc = static_cast<int>(arguments.size());
    properties.entrypoint_argv = arguments.empty() ? nullptr : arguments.data();

    controller_ = EngineViewControllerCreate(width, height, &properties);
    if (controller_ != nullptr) {
        engine_ = EngineViewControllerGetEngine(controller_);
        view_ = EngineViewControllerGetView(controller_);
    }
}

EngineViewController::~EngineViewController() {
    // Engine and view were obtained from the controller and go with it, so they are not released
    // separately.
    if (controller_ != nullptr) EngineViewControllerRelease(controller_);
}

std::optional<LRESULT> EngineViewController::HandleTopLevelWindowProc(HWND hwnd, UINT message, WPARAM wparam,
                                                                      LPARAM lparam) {
    if (controller_ == nullptr) return std::nullopt;
    // Zero can be a real result, so an unhandled message is told apart by nullopt.
    LRESULT result = 0;
    if (EngineViewControllerHandleTopLevelWindowProc(controller_, hwnd, message, wparam, lparam, &result)) {
        return result;
    }
    return std::nullopt;
}

void EngineViewController::ForceRedraw() {
    if (controller_ != nullptr) EngineViewControllerForceRedraw(controller_);
}
