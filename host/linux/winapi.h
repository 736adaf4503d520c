/*
 * Gives the host program Win32-named types, constants and functions to compile against; the bodies
 * are in winapi_system.cpp and winapi_windows.cpp. A window's life runs through RegisterClassW,
 * CreateWindowExW, the GetMessageW and DispatchMessageW loop and DestroyWindow, with its window
 * procedure called back along the way. The calls share one last-error value and one table of
 * classes and windows, so order matters: a class must be registered before a window can name it,
 * and a desktop must be set before a window can be created. Many failing calls return zero, null
 * or FALSE and leave the reason in GetLastError, while the registry and DWM calls return their
 * code directly.
 */
#pragma once
// The part of the Win32 API that the host program uses, for desktops without
// Win32. Windows are top-level Qt widgets (see desktop.h); messages, classes,
// the message queue, the registry read for the app theme, the console and the
// command line behave as the host program expects of Windows.
//
// Text is UTF-16: every WCHAR holds one UTF-16 code unit (wchar_t is wider
// here, so a character outside the BMP takes two WCHARs, as on Windows).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <type_traits>

// Calling-convention markers have no meaning on this platform.
#ifndef WINAPI
#define WINAPI
#endif
#ifndef CALLBACK
#define CALLBACK
#endif
#ifndef APIENTRY
#define APIENTRY
#endif

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using LONG_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HRESULT = std::int32_t;
using LSTATUS = LONG;
using ATOM = WORD;
using WCHAR = wchar_t;
using LPWSTR = WCHAR*;
using PWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using PCWSTR = const WCHAR*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using PVOID = void*;
using LPDWORD = DWORD*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Handles are opaque pointers of distinct types.
struct HWND__;
struct HINSTANCE__;
struct HICON__;
struct HCURSOR__;
struct HBRUSH__;
struct HMENU__;
struct HMONITOR__;
struct HKEY__;
using HWND = HWND__*;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using HICON = HICON__*;
using HCURSOR = HCURSOR__*;
using HBRUSH = HBRUSH__*;
using HMENU = HMENU__*;
using HMONITOR = HMONITOR__*;
using HKEY = HKEY__*;
using HANDLE = void*;
using HLOCAL = void*;
using HGDIOBJ = void*;
using FARPROC = std::intptr_t (*)();

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// PostMessageW and the WM_QUIT made by PeekMessageW fill time and pt with zeros, so neither can be
// used to order messages or to find the pointer.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// RegisterClassW needs lpfnWndProc and a non-empty lpszClassName. It keeps its own copy of the
// struct and of the class name, so the caller's may go away afterwards.
struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};

// Reaches the window procedure as the lparam of WM_NCCREATE and WM_CREATE. It is a local of
// CreateWindowExW, so a procedure must copy what it needs, usually lpCreateParams, and not keep
// the pointer.
struct CREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};

// Resource identifiers: a small integer carried in a pointer.
#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(i))))
// True when nothing is set above the low 16 bits. Null passes too, so code that takes a name must
// test for null separately if it wants to tell the two apart.
#define IS_INTRESOURCE(p) ((reinterpret_cast<std::uintptr_t>(p) >> 16) == 0)

namespace winapi_detail {
// Lets LOWORD and HIWORD take pointers as well as integers, since the two need different casts. A
// negative integer is sign-extended first, so LOWORD(-1) is 0xFFFF.
template <typename T>
inline std::uintptr_t Bits(T value) {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<std::uintptr_t>(value);
    } else {
        return static_cast<std::uintptr_t>(value);
    }
}
}  // namespace winapi_detail

#define LOWORD(v) (static_cast<WORD>(winapi_detail::Bits(v) & 0xffff))
#define HIWORD(v) (static_cast<WORD>((winapi_detail::Bits(v) >> 16) & 0xffff))
// Packs two 16-bit halves, low first: MAKELPARAM(800, 600) is 0x02580320. Each half loses its bits
// above 16, and going through DWORD keeps a high half of 0x8000 or more from turning the 64-bit
// result negative.
#define MAKELPARAM(lo, hi) \
    (static_cast<LPARAM>(static_cast<DWORD>((static_cast<WORD>(lo)) | (static_cast<DWORD>(static_cast<WORD>(hi)) << 16))))
#define MAKEWPARAM(lo, hi) \
    (static_cast<WPARAM>(static_cast<DWORD>((static_cast<WORD>(lo)) | (static_cast<DWORD>(static_cast<WORD>(hi)) << 16))))

// Messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
// Sent when the stored size changes, with the width in the low word and the height in the high
// word of lparam. A move alone does not send it.
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_CLOSE = 0x0010;
// Not queued by PostQuitMessage: PeekMessageW makes this message from a flag once the queue is
// empty, and GetMessageW answers it with FALSE.
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_FONTCHANGE = 0x001D;
constexpr UINT WM_SETICON = 0x0080;
// Comes before WM_CREATE, and a zero answer cancels the creation. A window procedure that passes
// it to DefWindowProcW gets TRUE.
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_DPICHANGED = 0x02E0;
constexpr UINT WM_DWMCOLORIZATIONCOLORCHANGED = 0x0320;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// Class and window styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CHILD = 0x40000000;
// Combines to 0x00CF0000. WS_OVERLAPPED is zero, so it adds no bit and cannot be tested for with a
// mask.
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// The one index that SetWindowLongPtrW and GetWindowLongPtrW accept; others fail with
// ERROR_INVALID_PARAMETER.
constexpr int GWLP_USERDATA = -21;

constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;

// SetWindowPos acts on SWP_NOSIZE and SWP_NOMOVE. It does not look at SWP_NOZORDER or
// SWP_NOACTIVATE, as it changes neither stacking nor activation itself.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;

// ShowWindow treats each value other than SW_HIDE as a plain request to show the window.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWDEFAULT = 10;

// The wparam of WM_SETICON. The default handling compares with ICON_BIG, so other values go to the
// small slot.
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;

// GetSystemMetrics answers these four indexes and returns 0 for others.
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;

// An identifier in a pointer's clothing, not a string: compare it, but do not read through it.
// LoadCursorW knows it only together with a null instance.
#define IDC_ARROW MAKEINTRESOURCEW(32512)

// Zero, so it cannot be tested as a bit. PeekMessageW checks PM_REMOVE and otherwise leaves the
// message at the head of the queue.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// Registry.
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))
// RegGetValueW fails with ERROR_INVALID_PARAMETER unless this bit is among the flags.
constexpr DWORD RRF_RT_REG_DWORD = 0x00000010;
constexpr DWORD REG_DWORD = 4;

// Error codes (GetLastError and registry results).
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_INSUFFICIENT_BUFFER = 122;
constexpr LONG ERROR_MOD_NOT_FOUND = 126;
constexpr LONG ERROR_PROC_NOT_FOUND = 127;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_UNICODE_TRANSLATION = 1113;
constexpr LONG ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr LONG ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr LONG ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr LONG ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr LONG ERROR_CLASS_HAS_WINDOWS = 1412;
constexpr LONG ERROR_ACCESS_DENIED = 5;

// COM.
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;

// Console.
constexpr DWORD ATTACH_PARENT_PROCESS = static_cast<DWORD>(-1);

// Text conversion.
constexpr UINT CP_UTF8 = 65001;
// Makes WideCharToMultiByte fail on a lone surrogate. Without it, each such unit becomes U+FFFD.
constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;

// Desktop window manager.
using DWMWINDOWATTRIBUTE = DWORD;
constexpr DWMWINDOWATTRIBUTE DWMWA_USE_IMMERSIVE_DARK_MODE = 20;

// --- Errors ---------------------------------------------------------------
DWORD GetLastError();
void SetLastError(DWORD error);

// --- Process, console, COM ------------------------------------------------
BOOL AttachConsole(DWORD processId);
BOOL AllocConsole();
BOOL IsDebuggerPresent();
HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
void CoUninitialize();
HMODULE GetModuleHandleW(LPCWSTR moduleName);
HMODULE LoadLibraryA(LPCSTR fileName);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);

// The C run time's console helpers. "CONOUT$" names the terminal.
int freopen_s(FILE** result, const char* fileName, const char* mode, FILE* stream);
int _fileno(FILE* stream);
int _dup2(int fd1, int fd2);

// --- Command line and text ------------------------------------------------
LPWSTR GetCommandLineW();
// The result is a single block to be released with one LocalFree call on the returned pointer; the
// strings must not be freed one by one.
LPWSTR* CommandLineToArgvW(LPCWSTR cmdLine, int* numArgs);
HLOCAL LocalFree(HLOCAL memory);
// Pass a multiByteSize of 0 to get the needed byte count, then call again with a buffer of that
// size. A result of 0 means failure.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideStr, int wideLength, LPSTR multiByteStr,
                        int multiByteSize, LPCSTR defaultChar, BOOL* usedDefaultChar);

// --- Window classes and windows -------------------------------------------
ATOM RegisterClassW(const WNDCLASSW* windowClass);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* windowClass);
// Runs the window procedure before it returns, so state the procedure relies on must be ready by
// then or travel in param.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Queues the message and returns at once, unlike SendMessageW, which runs the window procedure
// before returning.
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
// A null newParent makes the window top-level.
HWND SetParent(HWND child, HWND newParent);
HWND GetParent(HWND hwnd);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
BOOL ShowWindow(HWND hwnd, int showCommand);
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
int GetSystemMetrics(int index);

// --- Resources --------------------------------------------------------------
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags);

// --- Message queue ----------------------------------------------------------
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
void PostQuitMessage(int exitCode);

// --- Registry and desktop window manager ----------------------------------
LSTATUS RegGetValueW(HKEY key, LPCWSTR subKey, LPCWSTR value, DWORD flags, LPDWORD type, PVOID data, LPDWORD dataSize);
HRESULT DwmSetWindowAttribute(HWND hwnd, DWORD attribute, const void* value, DWORD valueSize);

// The program's entry point, which the start-up code calls (linux/startup.cpp).
int wWinMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine, int showCommand);
