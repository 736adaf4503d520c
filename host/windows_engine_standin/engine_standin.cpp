// A stand-in for the UI engine's Windows library (velorane_engine.dll), so
// that the program can be linked and run on Windows, or under Wine, where the
// engine itself is not available. It is not the app: it runs no application.
//
// It answers the engine interface as the Qt engine of other desktops does
// (linux/qt_engine.cpp): a view controller is made only when the application
// library is there; its view is a window that draws frames on request, also
// while the top-level window is still hidden, and the next-frame callback
// runs once, from the message loop, after a frame was drawn; plug-ins are
// recorded by name, in the order they attach. The frame is plain: a filled
// rectangle with the product name, drawn with GDI.
//
// When VELORANE_STANDIN_TRACE names a file, the stand-in appends what it was
// given and what it did to it, one UTF-8 line each, for the host's checks.

#define ENGINE_API __declspec(dllexport)
#include "engine_api.h"

#include <shellscalingapi.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// Posted to the view: draw a frame; tell the host that a frame was drawn.
constexpr UINT kDrawFrameMessage = WM_APP + 1;
constexpr UINT kFrameDrawnMessage = WM_APP + 2;

constexpr wchar_t kViewClassName[] = L"VeloraneEngineView";
constexpr wchar_t kFrameText[] = L"Velorane";
constexpr COLORREF kFrameFill = RGB(0x2f, 0x3e, 0x8f);
constexpr COLORREF kFrameInk = RGB(0xff, 0xff, 0xff);

HINSTANCE Module() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

std::string ToUtf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                             nullptr, nullptr);
    std::string out(static_cast<std::size_t>(std::max(length, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length, nullptr,
                          nullptr);
    return out;
}

void Report(const std::string& text) {
    std::fprintf(stderr, "[Engine]: %s\n", text.c_str());
    std::fflush(stderr);
}

void Trace(const std::string& line) {
    static const std::wstring path = [] {
        wchar_t buffer[1024];
        const DWORD length = ::GetEnvironmentVariableW(L"VELORANE_STANDIN_TRACE", buffer, 1024);
        return length > 0 && length < 1024 ? std::wstring(buffer, length) : std::wstring();
    }();
    if (path.empty()) return;
    HANDLE file = ::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::string text = line + "\n";
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
}

std::wstring ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// A path of the project, relative to the program's folder unless absolute.
std::wstring ResolvePath(const wchar_t* path) {
    std::wstring text(path);
    std::replace(text.begin(), text.end(), L'/', L'\\');
    const bool absolute = (text.size() >= 2 && text[1] == L':') || (!text.empty() && text[0] == L'\\');
    return absolute ? text : ProgramFolder() + L'\\' + text;
}

std::string SystemMessage(DWORD error) {
    wchar_t* message = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::wstring text = length > 0 ? std::wstring(message, length) : L"error " + std::to_wstring(error);
    if (message != nullptr) ::LocalFree(message);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.')) text.pop_back();
    return ToUtf8(text);
}

// The stand-in loads nothing; the application library must be a readable file.
bool CanReadFile(const std::wstring& path, DWORD* error) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *error = ::GetLastError();
        return false;
    }
    ::CloseHandle(file);
    return true;
}

LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

const wchar_t* ViewClass() {
    static const bool registered = [] {
        WNDCLASSW view_class{};
        view_class.style = CS_HREDRAW | CS_VREDRAW;
        view_class.lpfnWndProc = &ViewProc;
        view_class.hInstance = Module();
        view_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        view_class.lpszClassName = kViewClassName;
        return ::RegisterClassW(&view_class) != 0;
    }();
    (void)registered;  // a failure shows as a view that cannot be created
    return kViewClassName;
}

}  // namespace

struct EnginePluginRegistrarState {
    EngineState* engine = nullptr;
    std::string name;
};

struct EngineState {
    HWND view_window = nullptr;
    std::vector<std::string> arguments;
    std::vector<std::string> attached_plugins;
    std::map<std::string, std::unique_ptr<EnginePluginRegistrarState>> registrars;
    EngineFrameCallback frame_callback = nullptr;
    void* frame_user_data = nullptr;
    HBITMAP frame = nullptr;
    SIZE frame_size{};
    int frames_drawn = 0;
    bool frame_scheduled = false;
    bool notify_queued = false;
    bool shut_down = false;

    ~EngineState() {
        if (frame != nullptr) ::DeleteObject(frame);
    }

    // Draws a frame soon, from the message loop.
    void ScheduleFrame() {
        if (frame_scheduled || shut_down || view_window == nullptr) return;
        frame_scheduled = ::PostMessageW(view_window, kDrawFrameMessage, 0, 0) != 0;
    }

    // Renders the frame into a bitmap of the view's size, whether or not the
    // view is on screen yet; painting copies it to the window.
    void DrawFrame() {
        frame_scheduled = false;
        if (shut_down) return;
        RECT client{};
        ::GetClientRect(view_window, &client);
        const SIZE size{std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1)};
        HDC window_dc = ::GetDC(view_window);
        if (frame == nullptr || size.cx != frame_size.cx || size.cy != frame_size.cy) {
            if (frame != nullptr) ::DeleteObject(frame);
            frame = ::CreateCompatibleBitmap(window_dc, size.cx, size.cy);
            frame_size = size;
        }
        HDC frame_dc = ::CreateCompatibleDC(window_dc);
        HGDIOBJ previous_bitmap = ::SelectObject(frame_dc, frame);
        RECT area{0, 0, size.cx, size.cy};
        HBRUSH fill = ::CreateSolidBrush(kFrameFill);
        ::FillRect(frame_dc, &area, fill);
        ::DeleteObject(fill);
        HFONT font = ::CreateFontW(-std::max<LONG>(size.cy / 10, 12), 0, 0, 0, FW_SEMIBOLD, FALSE, FALSE, FALSE,
                                   DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                                   DEFAULT_PITCH | FF_SWISS, L"Segoe UI");
        HGDIOBJ previous_font = ::SelectObject(frame_dc, font);
        ::SetBkMode(frame_dc, TRANSPARENT);
        ::SetTextColor(frame_dc, kFrameInk);
        ::DrawTextW(frame_dc, kFrameText, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        ::SelectObject(frame_dc, previous_font);
        ::DeleteObject(font);
        ::SelectObject(frame_dc, previous_bitmap);
        ::DeleteDC(frame_dc);
        ::ReleaseDC(view_window, window_dc);

        ++frames_drawn;
        // What the host's window looked like when the frame was drawn.
        HWND top_level = ::GetAncestor(view_window, GA_ROOT);
        const bool window_visible = ::IsWindowVisible(top_level) != 0;
        const bool big_icon = ::SendMessageW(top_level, WM_GETICON, ICON_BIG, 0) != 0;
        const bool small_icon = ::SendMessageW(top_level, WM_GETICON, ICON_SMALL, 0) != 0;
        Trace("frame=" + std::to_string(frames_drawn) + " window-visible=" + (window_visible ? "yes" : "no") +
              " big-icon=" + (big_icon ? "yes" : "no") + " small-icon=" + (small_icon ? "yes" : "no") +
              " size=" + std::to_string(size.cx) + "x" + std::to_string(size.cy));
        ::InvalidateRect(view_window, nullptr, FALSE);

        // The host hears of the frame from the message loop, never from inside the drawing.
        if (frame_callback != nullptr && !notify_queued) {
            notify_queued = ::PostMessageW(view_window, kFrameDrawnMessage, 0, 0) != 0;
        }
    }

    void NotifyFrameDrawn() {
        notify_queued = false;
        EngineFrameCallback callback = frame_callback;
        void* user_data = frame_user_data;
        frame_callback = nullptr;
        frame_user_data = nullptr;
        if (callback != nullptr && !shut_down) callback(user_data);
    }

    void Paint() {
        PAINTSTRUCT paint{};
        HDC window_dc = ::BeginPaint(view_window, &paint);
        if (frame != nullptr) {
            HDC frame_dc = ::CreateCompatibleDC(window_dc);
            HGDIOBJ previous = ::SelectObject(frame_dc, frame);
            ::BitBlt(window_dc, 0, 0, frame_size.cx, frame_size.cy, frame_dc, 0, 0, SRCCOPY);
            ::SelectObject(frame_dc, previous);
            ::DeleteDC(frame_dc);
        }
        ::EndPaint(view_window, &paint);
    }
};

struct EngineViewState {
    EngineState* engine = nullptr;
};

struct EngineViewControllerState {
    EngineState engine;
    EngineViewState view{&engine};
};

namespace {

LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return ::DefWindowProcW(hwnd, message, wparam, lparam);
    }
    auto* engine = reinterpret_cast<EngineState*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (engine == nullptr) return ::DefWindowProcW(hwnd, message, wparam, lparam);
    switch (message) {
    case kDrawFrameMessage:
        engine->DrawFrame();
        return 0;
    case kFrameDrawnMessage:
        engine->NotifyFrameDrawn();
        return 0;
    case WM_SIZE:
        engine->ScheduleFrame();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        engine->Paint();
        return 0;
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        engine->view_window = nullptr;
        break;
    default:
        break;
    }
    return ::DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

extern "C" {

EngineViewControllerRef EngineViewControllerCreate(int width, int height, const EngineProjectProperties* project) {
    if (project == nullptr || project->app_library_path == nullptr) return nullptr;

    const std::wstring library_path = ResolvePath(project->app_library_path);
    DWORD error = 0;
    if (!CanReadFile(library_path, &error)) {
        Report("Cannot load the application library " + ToUtf8(library_path) + ": " + SystemMessage(error));
        return nullptr;
    }

    auto controller = std::make_unique<EngineViewControllerState>();
    EngineState& engine = controller->engine;
    for (int i = 0; i < project->entrypoint_argc; ++i) {
        const char* argument = project->entrypoint_argv != nullptr ? project->entrypoint_argv[i] : nullptr;
        engine.arguments.emplace_back(argument != nullptr ? argument : "");
    }
    Trace("arguments=" + std::to_string(engine.arguments.size()));
    for (const std::string& argument : engine.arguments) Trace("argument=" + argument);

    // A child window without a parent yet: the host makes it the content of its window.
    engine.view_window = ::CreateWindowExW(0, ViewClass(), L"", WS_CHILD | WS_VISIBLE, 0, 0, std::max(width, 0),
                                           std::max(height, 0), HWND_MESSAGE, nullptr, Module(), &engine);
    if (engine.view_window == nullptr) {
        Report("The engine's view cannot become a window");
        return nullptr;
    }
    // What the application would draw once it has started.
    engine.ScheduleFrame();
    return controller.release();
}

void EngineViewControllerRelease(EngineViewControllerRef controller) {
    if (controller == nullptr) return;
    EngineState& engine = controller->engine;
    engine.shut_down = true;
    engine.frame_callback = nullptr;
    engine.frame_user_data = nullptr;
    if (engine.view_window != nullptr && ::IsWindow(engine.view_window)) ::DestroyWindow(engine.view_window);
    Trace("released");
    delete controller;
}

EngineRef EngineViewControllerGetEngine(EngineViewControllerRef controller) {
    return controller != nullptr ? &controller->engine : nullptr;
}

EngineViewRef EngineViewControllerGetView(EngineViewControllerRef controller) {
    return controller != nullptr && controller->engine.view_window != nullptr ? &controller->view : nullptr;
}

void EngineViewControllerForceRedraw(EngineViewControllerRef controller) {
    if (controller != nullptr) controller->engine.ScheduleFrame();
}

bool EngineViewControllerHandleTopLevelWindowProc(EngineViewControllerRef, HWND, UINT, WPARAM, LPARAM, LRESULT*) {
    // Nothing of the top-level window concerns the stand-in.
    return false;
}

HWND EngineViewGetNativeWindow(EngineViewRef view) { return view != nullptr ? view->engine->view_window : nullptr; }

void EngineReloadSystemFonts(EngineRef engine) {
    if (engine == nullptr) return;
    Trace("fonts-reloaded");
    engine->ScheduleFrame();
}

void EngineSetNextFrameCallback(EngineRef engine, EngineFrameCallback callback, void* user_data) {
    if (engine == nullptr) return;
    engine->frame_callback = callback;
    engine->frame_user_data = user_data;
}

EnginePluginRegistrarRef EngineGetPluginRegistrar(EngineRef engine, const char* plugin_name) {
    if (engine == nullptr || plugin_name == nullptr) return nullptr;
    std::unique_ptr<EnginePluginRegistrarState>& registrar = engine->registrars[plugin_name];
    if (!registrar) {
        registrar = std::make_unique<EnginePluginRegistrarState>();
        registrar->engine = engine;
        registrar->name = plugin_name;
    }
    return registrar.get();
}

void EnginePluginRegistrarAttach(EnginePluginRegistrarRef registrar) {
    if (registrar == nullptr) return;
    std::vector<std::string>& attached = registrar->engine->attached_plugins;
    if (std::find(attached.begin(), attached.end(), registrar->name) == attached.end()) {
        attached.push_back(registrar->name);
        Trace("plugin=" + registrar->name);
    }
}

UINT EngineGetDpiForMonitor(HMONITOR monitor) {
    UINT dpi_x = 0;
    UINT dpi_y = 0;
    if (monitor != nullptr && SUCCEEDED(::GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y)) &&
        dpi_x > 0) {
        return dpi_x;
    }
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

void EngineResyncOutputStreams(void) {
    std::fflush(stdout);
    std::fflush(stderr);
}

}  // extern "C"
