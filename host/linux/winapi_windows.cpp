// Window classes, windows, messages and the message queue of the Win32 layer.
// Everything runs on the one thread that runs the message loop.

#include "linux/desktop.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>

namespace winapi {
namespace {

// These two wrap the Win32 codes 87 (0x57) and 6 as HRESULTs. The cast to a signed type makes them
// negative, which is what marks an HRESULT as a failure.
constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT kInvalidHandle = static_cast<HRESULT>(0x80070006u);

// info points into name, so an entry must not be copied or moved once filled in. The map that
// holds it keeps its elements in place.
struct ClassEntry {
    WNDCLASSW info{};
    std::wstring name;  // lpszClassName points here
    ATOM atom = 0;
};

// What the layer remembers of one window. For a child, rect is relative to the parent. classKey
// stays empty for windows made by AdoptSurface, which belong to no class.
struct WindowEntry {
    std::u16string classKey;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    RECT rect{};
    HWND parent = nullptr;
    LONG_PTR userData = 0;
    bool visible = false;  // WS_VISIBLE: shown when its parents are
    // Set for the length of DestroyWindow, so that a second call made from the window procedure
    // returns at once.
    bool destroying = false;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
};

struct State {
    std::map<std::u16string, ClassEntry> classes;  // by lower-case name
    std::map<std::uintptr_t, WindowEntry> windows;  // by handle, so in creation order
    // Handles go up by 4 and are not handed out again, so the handle of a destroyed window is
    // simply not found. Null is not found either, since counting starts at 0x10000.
    std::uintptr_t nextHandle = 0x10000;
    ATOM nextAtom = 0xC000;
    std::deque<MSG> queue;
    // Kept beside the queue rather than in it, so that messages already waiting are delivered
    // before WM_QUIT.
    bool quitPosted = false;
    int quitCode = 0;
    HWND focus = nullptr;
    // Not owned. It may be null before start-up and during teardown, so each use tests it first.
    Desktop* desktop = nullptr;
};

State& state() {
    static State s;
    return s;
}

std::u16string ToU16(LPCWSTR text) {
    std::u16string out;
    if (!text) return out;
    for (; *text; ++text) out.push_back(static_cast<char16_t>(*text));
    return out;
}

// Makes class names match regardless of case, for ASCII letters only: MyWindow and MYWINDOW share
// the key mywindow.
std::u16string ClassKey(LPCWSTR name) {
    std::u16string key = ToU16(name);
    for (char16_t& c : key) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return key;
}

// The pointer stays good while other windows come and go, but not after this window is erased.
// Since a window procedure may destroy its own window, look the entry up again after sending a
// message.
WindowEntry* Find(HWND hwnd) {
    auto& windows = state().windows;
    auto it = windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    return it == windows.end() ? nullptr : &it->second;
}

WindowEntry* FindOrFail(HWND hwnd) {
    WindowEntry* entry = Find(hwnd);
    if (!entry) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return entry;
}

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

Desktop* CurrentDesktop() { return state().desktop; }
// Start-up sets this before wWinMain and clears it before the desktop object goes out of scope.
void SetDesktop(Desktop* desktop) { state().desktop = desktop; }

// Handles what a window procedure passes on to DefWindowProcW. Messages without a case here are
// answered with 0.
LRESULT Desktop::DefaultWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_NCCREATE:
        // CreateWindowExW takes 0 as a refusal, so without this answer a procedure that forwards
        // WM_NCCREATE could not create its window.
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SETICON: {
        WindowEntry* entry = Find(hwnd);
        if (!entry) return 0;
        HICON icon = reinterpret_cast<HICON>(lparam);
        // Values other than ICON_BIG go to the small slot. The icon that was in the slot is
        // returned to the sender.
        HICON& slot = wparam == ICON_BIG ? entry->bigIcon : entry->smallIcon;
        HICON previous = slot;
        slot = icon;
        SetSurfaceIcons(hwnd, entry->bigIcon, entry->smallIcon);
        return reinterpret_cast<LRESULT>(previous);
    }
    default:
        return 0;
    }
}

// Called with a window's new rectangle to bring the stored one in line. An unknown handle is
// ignored.
void NotifySurfaceResized(HWND hwnd, const RECT& rect) {
    WindowEntry* entry = Find(hwnd);
    if (!entry) return;
    // SetWindowPos stores its rectangle before it tells the desktop, so the same size reported
    // back compares as equal here and sends no second WM_SIZE.
    const bool sized = Width(rect) != Width(entry->rect) || Height(rect) != Height(entry->rect);
    // Must precede the message, so that a procedure calling GetClientRect during WM_SIZE sees the
    // new size.
    entry->rect = rect;
    if (sized) SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(Width(rect), Height(rect)));
}

// Shifts the stored rectangle and keeps its size. The window procedure is not told.
void NotifySurfaceMoved(HWND hwnd, LONG x, LONG y) {
    WindowEntry* entry = Find(hwnd);
    if (!entry) return;
    const LONG w = Width(entry->rect), h = Height(entry->rect);
    entry->rect = RECT{x, y, x + w, y + h};
}

// Returns the handles in creation order as a separate list, so a caller may create or destroy
// windows while walking it. Windows already in DestroyWindow are left out.
std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> out;
    for (auto& [handle, entry] : state().windows) {
        if (!entry.parent && !entry.destroying) out.push_back(reinterpret_cast<HWND>(handle));
    }
    return out;
}

}  // namespace winapi

using winapi::state;

// --- Window classes ---------------------------------------------------------

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
    // An integer in place of the name is refused, so classes are known by text alone and the
    // returned atom cannot be used to create a window.
    if (!windowClass || !windowClass->lpfnWndProc || !windowClass->lpszClassName ||
        IS_INTRESOURCE(windowClass->lpszClassName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string key = winapi::ClassKey(windowClass->lpszClassName);
    if (key.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& classes = state().classes;
    if (classes.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    winapi::ClassEntry& entry = classes[key];
    entry.name = windowClass->lpszClassName;
    entry.info = *windowClass;
    // The copied struct still points at the caller's string; this moves it to the entry's own
    // copy, which lives until the class is unregistered.
    entry.info.lpszClassName = entry.name.c_str();
    // The pointer belongs to the caller and may not outlive this call, so it is dropped.
    entry.info.lpszMenuName = nullptr;
    entry.atom = state().nextAtom++;
    return entry.atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
    if (!className || IS_INTRESOURCE(className)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::u16string key = winapi::ClassKey(className);
    auto& classes = state().classes;
    auto it = classes.find(key);
    if (it == classes.end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // A class stays while a window still carries its key, including a window in the middle of
    // DestroyWindow.
    for (const auto& [handle, window] : state().windows) {
        if (window.classKey == key) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
    }
    classes.erase(it);
    return TRUE;
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, WNDCLASSW* windowClass) {
    if (!className || IS_INTRESOURCE(className) || !windowClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto& classes = state().classes;
    // The caller's copy shares the lpszClassName pointer with the entry, so that name is good only
    // while the class stays registered.
    auto it = classes.find(winapi::ClassKey(className));
    if (it == classes.end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *windowClass = it->second.info;
    return TRUE;
}

// --- Windows ------------------------------------------------------------------

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    winapi::State& s = state();
    if (!s.desktop) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (!className || IS_INTRESOURCE(className)) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    const std::u16string key = winapi::ClassKey(className);
    auto cls = s.classes.find(key);
    if (cls == s.classes.end()) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // A child needs a living parent; a null parent fails this test too.
    if ((style & WS_CHILD) && !winapi::Find(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // For other windows a parent is optional but must exist when given. It is passed on in
    // CREATESTRUCTW and is not recorded as the parent.
    if (!(style & WS_CHILD) && parent && !winapi::Find(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }

    const std::uintptr_t id = s.nextHandle;
    s.nextHandle += 4;
    HWND hwnd = reinterpret_cast<HWND>(id);
    winapi::WindowEntry entry;
    entry.classKey = key;
    entry.proc = cls->second.info.lpfnWndProc;
    // The entry starts hidden. WS_VISIBLE is acted on at the very end, so the window does not
    // appear before WM_CREATE has been handled.
    entry.style = style & ~WS_VISIBLE;
    // Negative sizes become 0, so right and bottom never lie before left and top.
    entry.rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    entry.parent = (style & WS_CHILD) ? parent : nullptr;
    // Has to happen before the surface is made and the first message sent, because SendMessageW
    // finds the window procedure through this table.
    s.windows.emplace(id, entry);

    winapi::SurfaceSpec request;
    request.title = winapi::ToU16(windowName);
    request.rect = entry.rect;
    request.parent = entry.parent;
    request.style = style;
    request.classIcon = cls->second.info.hIcon;
    request.cursor = cls->second.info.hCursor;
    s.desktop->CreateSurface(hwnd, request);

    CREATESTRUCTW create{};
    create.lpCreateParams = param;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cx = width;
    create.cy = height;
    create.x = x;
    create.y = y;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = className;
    create.dwExStyle = exStyle;

    // A refusal here skips WM_CREATE and WM_DESTROY. The procedure gets WM_NCDESTROY alone, its
    // chance to release what it set up for the window.
    if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
        if (s.desktop) s.desktop->DestroySurface(hwnd);
        s.windows.erase(id);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!winapi::Find(hwnd)) return nullptr;  // destroyed while being created
    // -1 cancels the creation. The window is complete by now, so it goes through DestroyWindow and
    // receives both WM_DESTROY and WM_NCDESTROY.
    if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!winapi::Find(hwnd)) return nullptr;
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

// Hides the window, sends WM_DESTROY, destroys the children, sends WM_NCDESTROY, and only then
// drops the surface and the entry. The handle is therefore still valid in both messages.
BOOL DestroyWindow(HWND hwnd) {
    winapi::WindowEntry* entry = winapi::FindOrFail(hwnd);
    if (!entry) return FALSE;
    if (entry->destroying) return TRUE;
    entry->destroying = true;
    winapi::State& s = state();
    if (entry->visible) {
        entry->visible = false;
        if (s.desktop) s.desktop->SetSurfaceVisible(hwnd, false);
    }
    // Walks up from the focused window, so focus is also cleared when it sits in a child or deeper
    // descendant of this window.
    for (HWND w = s.focus; w; w = GetParent(w)) {
        if (w == hwnd) {
            s.focus = nullptr;
            break;
        }
    }

    SendMessageW(hwnd, WM_DESTROY, 0, 0);

    // Children still alive after the window's own WM_DESTROY go with it.
    std::vector<HWND> children;
    // The handles are collected first because each DestroyWindow call erases from the table being
    // walked.
    for (const auto& [handle, window] : s.windows) {
        if (window.parent == hwnd) children.push_back(reinterpret_cast<HWND>(handle));
    }
    for (HWND child : children) {
        // Destroying one child may run code that destroys another, so each is looked up again.
        if (winapi::Find(child)) DestroyWindow(child);
    }

    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);

    // Comes after the last message, so anything the procedure posted to the window while it was
    // going away is removed too.
    s.queue.erase(std::remove_if(s.queue.begin(), s.queue.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }),
                  s.queue.end());
    if (s.desktop) s.desktop->DestroySurface(hwnd);
    s.windows.erase(reinterpret_cast<std::uintptr_t>(hwnd));
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return winapi::Find(hwnd) ? TRUE : FALSE; }

// A window counts as visible when it and all its ancestors are shown. The walk succeeds on
// reaching a shown top-level window.
BOOL IsWindowVisible(HWND hwnd) {
    for (winapi::WindowEntry* entry = winapi::Find(hwnd); entry; entry = winapi::Find(entry->parent)) {
        if (!entry->visible) return FALSE;
        if (!entry->parent) return TRUE;
    }
    return FALSE;
}

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    winapi::Desktop* desktop = state().desktop;
    // With no desktop, WM_NCCREATE must still be accepted; other messages get 0.
    if (!desktop) return message == WM_NCCREATE ? TRUE : 0;
    return desktop->DefaultWindowProc(hwnd, message, wparam, lparam);
}

// Calls the window procedure directly and returns its answer, bypassing the queue. An unknown
// handle gives 0, which a procedure may also return.
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    winapi::WindowEntry* entry = winapi::FindOrFail(hwnd);
    if (!entry) return 0;
    WNDPROC proc = entry->proc;  // the entry may go away while the procedure runs
    return proc(hwnd, message, wparam, lparam);
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // A null window is allowed: the message reaches the loop, and DispatchMessageW then drops it.
    if (hwnd && !winapi::FindOrFail(hwnd)) return FALSE;
    winapi::State& s = state();
    s.queue.push_back(MSG{hwnd, message, wparam, lparam, 0, POINT{0, 0}});
    // GetMessageW may be blocked in WaitForEvents, and it looks at the queue again only after that
    // returns.
    if (s.desktop) s.desktop->Wake();
    return TRUE;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    winapi::WindowEntry* entry = winapi::FindOrFail(hwnd);
    if (!entry) return 0;
    if (index != GWLP_USERDATA) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const LONG_PTR previous = entry->userData;
    entry->userData = value;
    // The previous value may itself be 0, so clearing the error lets a caller tell that from a
    // failure.
    SetLastError(ERROR_SUCCESS);
    return previous;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    winapi::WindowEntry* entry = winapi::FindOrFail(hwnd);
    if (!entry) return 0;
    if (index != GWLP_USERDATA) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return entry->userData;
}

// Starts from the stored rectangle and replaces the parts that the flags do not exclude. The
// insertAfter window is ignored.
BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int width, int height, UINT flags) {
    winapi::WindowEntry* entry = winapi::FindOrFail(hwnd);
    if (!entry) return FALSE;
    RECT rect = entry->rect;
    if (!(flags & SWP_NOMOVE)) {
        const LONG w = winapi::Width(rect), h = winapi::Height(rect);
        rect = RECT{x, y, x + w, y + h};
    }
    if (!(flags & SWP_NOSIZE)) {
        // Measured from the possibly moved left and top: a window at 10 with width 200 ends at
        // 210.
        rect.right = rect.left + std::max(width, 0);
        rect.bottom = rect.top + std::max(height, 0);
    }
    const bool sized = winapi::Width(rect) != winapi::Width(entry->rect) ||
                       winapi::Height(rect) != winapi::Height(entry->rect);
    // Stored before the desktop and the window procedure are told, so both see the new rectangle
    // if they ask for it.
    entry->rect = rect;
    if (winapi::Desktop* desktop = state().desktop) desktop->SetSurfaceGeometry(hwnd, rect);
    if (sized) {
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(winapi::Width(rect), winapi::Height(rect)));
    }
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Gives the stored size with its origin at 0,0. No frame is subtracted, so the stored rectangle
// stands for the client area.
BOOL GetClientRect(HWND hwnd, RECT* rect) {
    winapi::WindowEntry* entry = winapi::FindOrFail(hwnd);
    if (!entry || !rect) return FALSE;
    *rect = RECT{0, 0, winapi::Width(entry->rect), winapi::Height(entry->rect)};
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    winapi::WindowEntry* entry = winapi::FindOrFail(hwnd);
    if (!entry || !rect) return FALSE;
    RECT r = entry->rect;
    // Child rectangles are relative to their parent, so each ancestor's origin is added. A child
    // at 10,20 in a top-level window at 100,100 starts at 110,120.
    for (winapi::WindowEntry* p = winapi::Find(entry->parent); p; p = winapi::Find(p->parent)) {
        r.left += p->rect.left;
        r.right += p->rect.left;
        r.top += p->rect.top;
        r.bottom += p->rect.top;
    }
    *rect = r;
    return TRUE;
}

HWND SetParent(HWND child, HWND newParent) {
    winapi::WindowEntry* entry = winapi::FindOrFail(child);
    if (!entry) return nullptr;
    if (newParent && !winapi::FindOrFail(newParent)) return nullptr;
    HWND previous = entry->parent;
    entry->parent = newParent;
    if (winapi::Desktop* desktop = state().desktop) {
        desktop->SetSurfaceParent(child, newParent);
        // Applies the window's own shown state again after the move to the new parent. A hidden
        // window is left alone.
        if (entry->visible) desktop->SetSurfaceVisible(child, true);
    }
    return previous;
}

HWND GetParent(HWND hwnd) {
    winapi::WindowEntry* entry = winapi::Find(hwnd);
    return entry ? entry->parent : nullptr;
}

// Returns the window that had the focus before. Null clears the stored focus without telling the
// desktop, and an unknown handle changes nothing.
HWND SetFocus(HWND hwnd) {
    winapi::State& s = state();
    HWND previous = s.focus;
    if (!hwnd) {
        s.focus = nullptr;
        return previous;
    }
    if (!winapi::FindOrFail(hwnd)) return nullptr;
    s.focus = hwnd;
    if (s.desktop) s.desktop->FocusSurface(hwnd);
    return previous;
}

HWND GetFocus() { return state().focus; }

// Returns whether the window was shown before the call, not whether the call worked. The desktop
// is told only when the state changes.
BOOL ShowWindow(HWND hwnd, int showCommand) {
    winapi::WindowEntry* entry = winapi::FindOrFail(hwnd);
    if (!entry) return FALSE;
    const bool wasVisible = entry->visible;
    const bool visible = showCommand != SW_HIDE;
    entry->visible = visible;
    if (visible != wasVisible) {
        if (winapi::Desktop* desktop = state().desktop) desktop->SetSurfaceVisible(hwnd, visible);
    }
    return wasVisible ? TRUE : FALSE;
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
    winapi::Desktop* desktop = state().desktop;
    return desktop ? desktop->MonitorFromPoint(point, flags) : nullptr;
}

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    default:
        return 0;
    }
}

// --- Resources ----------------------------------------------------------------

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
    winapi::Desktop* desktop = state().desktop;
    // Icons are found by number in the program's own resources, so an instance is required and a
    // name given as text is not found.
    if (!instance || !IS_INTRESOURCE(name) || !desktop) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // Passes no size; LoadImageW is the call that forwards a wanted width and height.
    return desktop->LoadIconResource(LOWORD(name), 0, 0);
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
    // Only the system arrow is known; the desktop draws it by default.
    if (!instance && name == IDC_ARROW) return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(32512));
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
}

HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT) {
    winapi::Desktop* desktop = state().desktop;
    if (type != IMAGE_ICON || !instance || !IS_INTRESOURCE(name) || !desktop) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    return desktop->LoadIconResource(LOWORD(name), width, height);
}

// --- Message queue --------------------------------------------------------------
// Message filters are not supported: the program's loop takes every message.

BOOL PeekMessageW(MSG* msg, HWND, UINT, UINT, UINT removeFlags) {
    winapi::State& s = state();
    if (!msg) return FALSE;
    // Queued messages come first, in the order they were posted. This is what delays WM_QUIT until
    // the queue has run dry.
    if (!s.queue.empty()) {
        *msg = s.queue.front();
        if (removeFlags & PM_REMOVE) s.queue.pop_front();
        return TRUE;
    }
    if (s.quitPosted) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, 0, POINT{0, 0}};
        // A peek without PM_REMOVE leaves the request standing, so a later call still sees
        // WM_QUIT.
        if (removeFlags & PM_REMOVE) s.quitPosted = false;
        return TRUE;
    }
    return FALSE;
}

// Blocks until there is a message. FALSE means WM_QUIT, whose wParam holds the exit code, and ends
// the caller's loop.
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    winapi::State& s = state();
    for (;;) {
        if (PeekMessageW(msg, hwnd, filterMin, filterMax, PM_REMOVE)) return msg->message == WM_QUIT ? FALSE : TRUE;
        if (!s.desktop) {
            // Nothing can ever arrive: end the loop rather than spin.
            std::fputs("[Win32] No desktop to wait on; ending the message loop\n", stderr);
            *msg = MSG{nullptr, WM_QUIT, 0, 0, 0, POINT{0, 0}};
            return FALSE;
        }
        // May return without a message for the program, hence the loop back to PeekMessageW.
        s.desktop->WaitForEvents();
    }
}

BOOL TranslateMessage(const MSG*) {
    // Keyboard input goes to the desktop's widgets directly; nothing to translate.
    return FALSE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    // Messages without a window, WM_QUIT among them, have no procedure to go to.
    if (!msg || !msg->hwnd) return 0;
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Raises a flag instead of queueing. A second call before the loop sees it replaces the exit code.
void PostQuitMessage(int exitCode) {
    winapi::State& s = state();
    s.quitPosted = true;
    s.quitCode = exitCode;
    if (s.desktop) s.desktop->Wake();
}

// --- Registry and desktop window manager --------------------------------------

LSTATUS RegGetValueW(HKEY key, LPCWSTR subKey, LPCWSTR value, DWORD flags, LPDWORD type, PVOID data,
                     LPDWORD dataSize) {
    // Errors are returned directly, and GetLastError is not touched. A buffer without its size is
    // refused because it could not be checked.
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    if (!(flags & RRF_RT_REG_DWORD)) return ERROR_INVALID_PARAMETER;  // only DWORD values are kept
    winapi::Desktop* desktop = state().desktop;
    if (key != HKEY_CURRENT_USER || !desktop) return ERROR_FILE_NOT_FOUND;
    const std::optional<DWORD> setting = desktop->ReadUserSetting(winapi::ToU16(subKey), winapi::ToU16(value));
    if (!setting) return ERROR_FILE_NOT_FOUND;
    if (type) *type = REG_DWORD;
    if (data) {
        // Reports the needed size so that the caller can try again with enough room; the buffer is
        // not written. With a null data pointer, the call gives the type and size alone.
        if (*dataSize < sizeof(DWORD)) {
            *dataSize = sizeof(DWORD);
            return ERROR_MORE_DATA;
        }
        std::memcpy(data, &*setting, sizeof(DWORD));
    }
    if (dataSize) *dataSize = sizeof(DWORD);
    return ERROR_SUCCESS;
}

// Supports the dark title bar and nothing else. An unknown window is reported before the attribute
// is checked, and success does not depend on a desktop being set.
HRESULT DwmSetWindowAttribute(HWND hwnd, DWORD attribute, const void* value, DWORD valueSize) {
    if (!winapi::Find(hwnd)) return winapi::kInvalidHandle;
    if (attribute != DWMWA_USE_IMMERSIVE_DARK_MODE || !value || valueSize != sizeof(BOOL)) {
        return winapi::kInvalidArgument;
    }
    BOOL dark = FALSE;
    // Copies the bytes because value is an untyped pointer with no promised alignment.
    std::memcpy(&dark, value, sizeof(BOOL));
    if (winapi::Desktop* desktop = state().desktop) desktop->SetDarkTitleBar(hwnd, dark != FALSE);
    return S_OK;
}

// --- Windows made by other code -------------------------------------------------

namespace winapi {

// Gives a window made by other code a handle and an entry, so that calls such as SetParent and
// MoveWindow work on it. No class is involved, and neither WM_NCCREATE nor WM_CREATE is sent.
HWND AdoptSurface(DWORD style, const RECT& rect) {
    State& s = state();
    if (!s.desktop) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const std::uintptr_t id = s.nextHandle;
    s.nextHandle += 4;
    HWND hwnd = reinterpret_cast<HWND>(id);
    WindowEntry entry;
    // Such a window has no procedure of its own, so messages sent to it get the default handling,
    // under which WM_CLOSE destroys it.
    entry.proc = &DefWindowProcW;
    entry.style = style & ~WS_VISIBLE;
    entry.rect = rect;
    // Taken from the style at once, since ShowWindow is not called here as it is in
    // CreateWindowExW.
    entry.visible = (style & WS_VISIBLE) != 0;
    s.windows.emplace(id, entry);
    SurfaceSpec request;
    request.rect = rect;
    request.style = style;
    s.desktop->CreateSurface(hwnd, request);
    return hwnd;
}

}  // namespace winapi
