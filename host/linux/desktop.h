#pragma once
// What the Win32 layer runs on: the native desktop that gives windows their
// surfaces, answers system queries and runs the event loop. The layer keeps
// classes, windows, messages and the queue itself; a Desktop only shows them.
//
// Coordinates are physical pixels, as Win32 reports them to a per-monitor
// DPI-aware program. A window's rectangle is its client area: the desktop's
// window manager draws the frame around it.

#include "linux/winapi.h"

#include <optional>
#include <string>
#include <vector>

namespace winapi {

struct SurfaceSpec {
    std::u16string title;
    RECT rect{};        // screen coordinates for a top-level window, parent client coordinates for a child
    HWND parent = nullptr;
    DWORD style = 0;
    HICON classIcon = nullptr;
    HCURSOR cursor = nullptr;
};

class Desktop {
public:
    virtual ~Desktop() = default;

    // Window surfaces. Every surface starts hidden.
    virtual void CreateSurface(HWND hwnd, const SurfaceSpec& request) = 0;
    virtual void DestroySurface(HWND hwnd) = 0;
    virtual void SetSurfaceGeometry(HWND hwnd, const RECT& rect) = 0;
    virtual void SetSurfaceVisible(HWND hwnd, bool visible) = 0;
    virtual void SetSurfaceParent(HWND hwnd, HWND parent) = 0;
    virtual void SetSurfaceIcons(HWND hwnd, HICON big, HICON small) = 0;
    virtual void FocusSurface(HWND hwnd) = 0;
    // The title bar follows a dark (true) or light (false) app mode.
    virtual void SetDarkTitleBar(HWND hwnd, bool dark) = 0;
    // Lets the frame of a top-level window scale with its monitor's DPI.
    virtual bool EnableNonClientDpiScaling(HWND hwnd) = 0;

    // Default processing of a message no window procedure handled; the base
    // implementation closes on WM_CLOSE and takes the icons of WM_SETICON.
    virtual LRESULT DefaultWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

    // System queries.
    virtual HMONITOR MonitorFromPoint(POINT point, DWORD flags) = 0;
    // A DWORD value of the current user's settings, or nothing when absent.
    virtual std::optional<DWORD> ReadUserSetting(const std::u16string& subKey, const std::u16string& value) = 0;
    // The icon resource `id` at the given size (0 × 0: the whole group).
    virtual HICON LoadIconResource(int id, int width, int height) = 0;

    // Runs the desktop's events until Wake() is called; their handling may
    // send messages to windows or post to the queue.
    virtual void WaitForEvents() = 0;
    virtual void Wake() = 0;
};

// The desktop the layer runs on. There is none until one is installed; the
// program's start-up installs the Qt desktop.
Desktop* CurrentDesktop();
void SetDesktop(Desktop* desktop);

// The process command line as GetCommandLineW() gives it, built from the
// program's arguments with Windows quoting. Bytes that are not UTF-8 become
// lone surrogates, so they fail a strict conversion back to UTF-8.
void SetCommandLineFromArguments(int argc, const char* const* argv);
void SetCommandLine(const std::u16string& commandLine);

// A window for a surface that other code made (the desktop is told through
// CreateSurface as usual): no class, default processing only. WS_VISIBLE in
// `style` makes it show once it has a visible parent.
HWND AdoptSurface(DWORD style, const RECT& rect);

// Window records the desktop reports changes of.
void NotifySurfaceResized(HWND hwnd, const RECT& rect);  // sends WM_SIZE when the size changed
void NotifySurfaceMoved(HWND hwnd, LONG x, LONG y);
// Windows without a parent, in creation order (for messages sent to all of them).
std::vector<HWND> TopLevelWindows();
}  // namespace winapi
