/*
 * Turns the messages of a top-level window into calls on a C++ object. Create passes the object's
 * pointer to CreateWindowExW, WindowProc stores it with the window at WM_NCCREATE, and later
 * messages reach the virtual HandleMessage through it. Either side can end the window: Destroy
 * calls DestroyWindow, and WM_DESTROY calls Destroy again with the handle already cleared, which
 * stops the recursion. A count of live objects, shared by all windows, decides when the window
 * class is unregistered.
 */
#include "win32_window.h"

#include "engine_api.h"
#include "resources/resource.h"

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers do not name it.
constexpr DWORD kDarkModeAttribute = 20;

constexpr wchar_t kClassName[] = L"VeloraneHostWindow";
constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kLightThemeValue[] = L"AppsUseLightTheme";

// Live Win32Window objects: the constructor adds one, the destructor takes one.
int active_window_count = 0;

int Scaled(std::int32_t logical, double scale) {
    // Towards zero: 12.5 becomes 12.
    return static_cast<int>(logical * scale);
}

// Lets the system scale the frame and title bar with the monitor's DPI, on
// systems that can.
void EnableNonClientScaling(HWND hwnd) {
    HMODULE user32 = ::LoadLibraryA("User32.dll");
    if (user32 == nullptr) return;
    using EnableFunction = BOOL(WINAPI*)(HWND);
    // Looked up at run time, since a direct import would keep the program from starting on a
    // system whose User32 lacks the function.
    FARPROC address = ::GetProcAddress(user32, "EnableNonClientDpiScaling");
    if (address != nullptr) {
        reinterpret_cast<EnableFunction>(reinterpret_cast<void*>(address))(hwnd);
    }
    ::FreeLibrary(user32);
}

// Null until WM_NCCREATE has stored the pointer; WindowProc relies on that to tell the earlier
// messages apart.
Win32Window* ObjectOf(HWND hwnd) {
    return reinterpret_cast<Win32Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

}  // namespace

// Whether the window class is registered. Created on first use and never freed.
class WindowClassRegistry {
public:
    static WindowClassRegistry& Get() {
        static auto* registry = new WindowClassRegistry();
        return *registry;
    }

    // Registers the class unless it is registered already; gives its name.
    const wchar_t* ClassName() {
        if (!registered) {
            HINSTANCE instance = ::GetModuleHandleW(nullptr);
            WNDCLASSW window_class{};
            window_class.style = CS_HREDRAW | CS_VREDRAW;
            window_class.lpfnWndProc = &Win32Window::WindowProc;
            window_class.cbClsExtra = 0;
            window_class.cbWndExtra = 0;
            window_class.hInstance = instance;
            window_class.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP_ICON));
            window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
            // Without a brush the system does not erase the client area; covering it is left to
            // the child content.
            window_class.hbrBackground = nullptr;
            window_class.lpszMenuName = nullptr;
            window_class.lpszClassName = kClassName;
            ::RegisterClassW(&window_class);  // a failure shows as a failed CreateWindowExW
            registered = true;
        }
        return kClassName;
    }

    void Unregister() {
        ::UnregisterClassW(kClassName, ::GetModuleHandleW(nullptr));
        // Cleared whatever the call returns, so the next ClassName registers the class again.
        registered = false;
    }

private:
    WindowClassRegistry() = default;
    bool registered = false;
};

Win32Window::Win32Window() { ++active_window_count; }

Win32Window::~Win32Window() {
    // The count drops before Destroy runs, because Destroy unregisters the class only at zero; the
    // other way round, the last object would leave it registered. Virtual calls made from here no
    // longer reach a derived class, so one that needs its own OnDestroy must call Destroy in its
    // own destructor.
    --active_window_count;
    Destroy();
}

bool Win32Window::Create(const std::wstring& title, const Point& origin, const Size& size) {
    // A repeated Create replaces the earlier window. OnDestroy therefore also runs on the first
    // Create, before any window exists.
    Destroy();

    const wchar_t* class_name = WindowClassRegistry::Get().ClassName();

    const POINT origin_point{static_cast<LONG>(origin.x), static_cast<LONG>(origin.y)};
    HMONITOR monitor = ::MonitorFromPoint(origin_point, MONITOR_DEFAULTTONEAREST);
    // 96 DPI is scale 1. At 144 DPI the scale is 1.5, so an origin of 10, 10 and a size of 1280 by
    // 720 become 15, 15 and 1920 by 1080.
    const double scale = static_cast<double>(EngineGetDpiForMonitor(monitor)) / 96.0;

    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    // The last argument reaches WM_NCCREATE as lpCreateParams, and that message is handled before
    // this call returns, so window_handle is already set afterwards.
    HWND hwnd = ::CreateWindowExW(0, class_name, title.c_str(), WS_OVERLAPPEDWINDOW, Scaled(origin.x, scale),
                                  Scaled(origin.y, scale), Scaled(size.width, scale), Scaled(size.height, scale),
                                  nullptr, nullptr, instance, this);
    if (hwnd == nullptr) return false;

    ApplySystemTheme(hwnd);

    HANDLE large_icon = ::LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP_ICON), IMAGE_ICON,
                                     ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR);
    HANDLE small_icon = ::LoadImageW(instance, MAKEINTRESOURCEW(IDI_APP_ICON), IMAGE_ICON,
                                     ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                     LR_DEFAULTCOLOR);
    ::SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large_icon));
    ::SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon));

    // Runs last so that an override can use the handle and the client area. After a false result
    // the window stays until Destroy or the destructor.
    return OnCreate();
}

bool Win32Window::Show() { return ::ShowWindow(window_handle, SW_SHOWNORMAL) != 0; }

LRESULT CALLBACK Win32Window::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        auto* window = static_cast<Win32Window*>(create->lpCreateParams);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
        EnableNonClientScaling(hwnd);
        window->window_handle = hwnd;
        return ::DefWindowProcW(hwnd, message, wparam, lparam);
    }
    if (Win32Window* window = ObjectOf(hwnd)) {
        return window->HandleMessage(hwnd, message, wparam, lparam);
    }
    // Messages that come before WM_NCCREATE.
    return ::DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT Win32Window::HandleMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    switch (message) {
    case WM_DESTROY:
        // The system is already destroying the window, so the handle is cleared first and Destroy
        // skips DestroyWindow. If Destroy started it all, OnDestroy runs a second time here, so
        // overrides must bear repeated calls.
        window_handle = nullptr;
        Destroy();
        if (quit_on_close) ::PostQuitMessage(0);
        return 0;

    case WM_DPICHANGED: {
        // The system's proposed rectangle is already in physical pixels for the new DPI, so Scaled
        // is not applied. It holds edges: left 100 and right 1300 give a width of 1200.
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        ::SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                       suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }

    case WM_SIZE:
        if (child_content != nullptr) {
            const RECT client = GetClientArea();
            ::MoveWindow(child_content, client.left, client.top, client.right - client.left,
                         client.bottom - client.top, TRUE);
        }
        return 0;

    case WM_ACTIVATE:
        if (child_content != nullptr) ::SetFocus(child_content);
        return 0;

    case WM_DWMCOLORIZATIONCOLORCHANGED:
        // The message carries a colour, not the light or dark mode, so the setting is read again.
        ApplySystemTheme(hwnd);
        return 0;

    default:
        return ::DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

void Win32Window::Destroy() {
    OnDestroy();
    if (window_handle != nullptr) {
        ::DestroyWindow(window_handle);
        window_handle = nullptr;
    }
    // A live object counts itself, so zero is reached only through the destructor; the Destroy at
    // the start of Create keeps the class.
    if (active_window_count == 0) WindowClassRegistry::Get().Unregister();
}

// Needs the window to exist, as it does from OnCreate on. The content is fitted at once, because
// WM_SIZE comes only with the next change of size.
void Win32Window::SetChildContent(HWND content) {
    child_content = content;
    ::SetParent(content, window_handle);
    const RECT client = GetClientArea();
    ::MoveWindow(content, client.left, client.top, client.right - client.left, client.bottom - client.top, TRUE);
    ::SetFocus(content);
}

RECT Win32Window::GetClientArea() {
    // Starts as zeros, so without a window the result is an empty rectangle.
    RECT client{};
    ::GetClientRect(window_handle, &client);
    return client;
}

void Win32Window::SetQuitOnClose(bool quit) { quit_on_close = quit; }

bool Win32Window::OnCreate() { return true; }

void Win32Window::OnDestroy() {}

void ApplySystemTheme(HWND window) {
    DWORD apps_use_light_theme = 0;
    DWORD value_size = sizeof(apps_use_light_theme);
    const LSTATUS status = ::RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kLightThemeValue, RRF_RT_REG_DWORD,
                                          nullptr, &apps_use_light_theme, &value_size);
    // A value that is missing or not a DWORD ends here, before the title bar is touched.
    if (status != ERROR_SUCCESS) return;
    const BOOL dark = apps_use_light_theme == 0 ? TRUE : FALSE;
    ::DwmSetWindowAttribute(window, kDarkModeAttribute, &dark, sizeof(dark));
}
