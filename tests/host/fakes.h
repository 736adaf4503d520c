#pragma once
// Recording fakes under the host program: a desktop under the Win32 layer and
// a UI engine under the window code. Both write to one event log, so tests
// can check the order of what happened.

#include "engine_api.h"
#include "linux/desktop.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fake {

// "default WM_FONTCHANGE", "engine fonts", "geometry <window>", ... in call order.
std::vector<std::string>& Events();
bool Logged(const std::string& event);
std::string MessageName(UINT message);

struct Surface {
    std::u16string title;
    RECT rect{};
    HWND parent = nullptr;
    bool visible = false;
    bool everShown = false;
    HICON big = nullptr;
    HICON small = nullptr;
    HICON classIcon = nullptr;
};

class Desktop : public winapi::Desktop {
public:
    std::map<HWND, Surface> surfaces;
    std::optional<DWORD> appsUseLightTheme;
    std::vector<std::pair<HWND, bool>> darkTitleBar;  // every SetDarkTitleBar call
    std::vector<HWND> nonClientScaling;
    std::vector<POINT> monitorPoints;
    std::vector<DWORD> monitorFlags;
    std::vector<std::pair<int, int>> iconLoads;  // sizes asked for resource 101
    HWND focused = nullptr;
    HMONITOR monitor = reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(0x5A));
    // One step runs per wait of the message loop.
    std::deque<std::function<void()>> script;

    void CreateSurface(HWND hwnd, const winapi::SurfaceSpec& request) override;
    void DestroySurface(HWND hwnd) override;
    void SetSurfaceGeometry(HWND hwnd, const RECT& rect) override;
    void SetSurfaceVisible(HWND hwnd, bool visible) override;
    void SetSurfaceParent(HWND hwnd, HWND parent) override;
    void SetSurfaceIcons(HWND hwnd, HICON big, HICON small) override;
    void FocusSurface(HWND hwnd) override;
    void SetDarkTitleBar(HWND hwnd, bool dark) override;
    bool EnableNonClientDpiScaling(HWND hwnd) override;
    LRESULT DefaultWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) override;
    HMONITOR MonitorFromPoint(POINT point, DWORD flags) override;
    std::optional<DWORD> ReadUserSetting(const std::u16string& subKey, const std::u16string& value) override;
    HICON LoadIconResource(int id, int width, int height) override;
    void WaitForEvents() override;
    void Wake() override {}

    // The only top-level surface that is not an engine view.
    HWND MainWindow() const;
};

struct Engine {
    // Set before the window is created.
    UINT dpi = 96;
    bool failToStart = false;
    bool withoutView = false;
    std::map<UINT, LRESULT> handles;  // messages the engine handles, with their results

    // Recorded.
    int controllers = 0;
    int released = 0;
    int redraws = 0;
    int width = 0;
    int height = 0;
    std::wstring appLibrary;
    std::wstring assets;
    std::wstring icuData;
    bool defaultEntrypoint = false;
    std::vector<std::string> arguments;
    std::vector<std::string> registrars;  // names asked for, in order
    std::vector<std::string> attached;
    std::vector<HMONITOR> dpiQueries;
    HWND view = nullptr;
    EngineFrameCallback frameCallback = nullptr;
    void* frameData = nullptr;

    // The engine draws a frame: the one-shot callback runs.
    void DrawFrame();
};

Engine& engine();
void ResetEngine();

}  // namespace fake
