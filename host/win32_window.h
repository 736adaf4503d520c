#pragma once
// A plain top-level Win32 window: scaled to its monitor's DPI when created,
// its title bar following the system's light or dark app mode, one child
// window kept filling its client area, and optionally the end of the message
// loop when it is destroyed.

#include "windows_api.h"

#include <cstdint>
#include <string>

class Win32Window {
public:
    struct Point {
        std::int32_t x = 0;
        std::int32_t y = 0;
    };
    struct Size {
        std::int32_t width = 0;
        std::int32_t height = 0;
    };

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the window, not yet visible. `origin` and `size` are logical
    // pixels, scaled by the DPI of the monitor nearest to the origin. True
    // when the window exists and OnCreate succeeded.
    bool Create(const std::wstring& title, const Point& origin, const Size& size);

    // Shows the window in its normal state; true when it was visible before.
    bool Show();

    // OnDestroy, then the window goes; the window class is unregistered once
    // no window object is left.
    void Destroy();

    // Makes `content` the child window that fills the client area.
    void SetChildContent(HWND content);

    // The client rectangle of the window.
    RECT GetClientArea();

    // Whether destroying the window posts the quit message.
    void SetQuitOnClose(bool quit);

    HWND GetHandle() const { return window_handle; }

protected:
    // Handles one message of the window; a handled message gives 0.
    virtual LRESULT HandleMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

    // The last step of Create; false makes Create fail.
    virtual bool OnCreate();

    // Runs while the window is being destroyed.
    virtual void OnDestroy();

private:
    friend class WindowClassRegistry;

    // The window class's procedure: after WM_NCCREATE every message goes to
    // the object's HandleMessage.
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

    bool quit_on_close = false;
    HWND window_handle = nullptr;
    HWND child_content = nullptr;
};

// Makes the window's title bar dark when the current user's apps use the dark
// mode ("AppsUseLightTheme" 0) and light otherwise; when the setting cannot
// be read, the title bar stays as the system draws it.
void ApplySystemTheme(HWND window);
