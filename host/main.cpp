// The program's entry point: prepares the process, starts the main window
// with the engine and the application, and runs the message loop.

#include "command_line.h"
#include "console.h"
#include "engine_project.h"
#include "engine_window.h"
#include "windows_api.h"

namespace {
constexpr wchar_t kWindowTitle[] = L"Velorane";
constexpr Win32Window::Point kWindowOrigin{10, 10};
constexpr Win32Window::Size kWindowSize{1280, 720};
}  // namespace

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
    // Diagnostic output goes to the console of whoever started the program;
    // under a debugger without one, to a console of its own.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent()) {
        AttachOrCreateConsole();
    }

    // A single-threaded COM apartment for the plug-ins; a failure is not fatal.
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    EngineProject project(L"data");
    project.set_entrypoint_arguments(CollectCommandLineArguments());

    int exit_code = 0;
    {
        EngineWindow window(project);
        if (!window.Create(kWindowTitle, kWindowOrigin, kWindowSize)) {
            exit_code = 1;
        } else {
            window.SetQuitOnClose(true);
            MSG msg;
            while (::GetMessageW(&msg, nullptr, 0, 0)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
            ::CoUninitialize();
            // 0 when the window was closed; the code of whoever else ended the loop otherwise.
            exit_code = static_cast<int>(msg.wParam);
        }
    }
    return exit_code;
}
