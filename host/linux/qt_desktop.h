#pragma once
// The desktop of the Win32 layer on Qt: every window is a Qt widget (a
// top-level widget for a top-level window), and the matching Qt events raise
// WM_SIZE, WM_ACTIVATE, WM_CLOSE (and so WM_DESTROY), WM_DPICHANGED,
// WM_FONTCHANGE and WM_DWMCOLORIZATIONCOLORCHANGED. The message loop waits in
// the Qt event loop. The app-mode setting comes from the desktop's published
// colour-scheme preference.
//
// Nothing here slows the first window down: a window's icons are decoded and
// set once it has mapped (only the sizes asked for), and the session bus is
// reached after that, off the UI thread, never starting a bus daemon of its
// own. Until the desktop portal has answered, the app-mode setting reads as
// absent; its answer then comes as WM_DWMCOLORIZATIONCOLORCHANGED.

#include "linux/desktop.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <optional>
#include <vector>

class QApplication;
class QDBusPendingCallWatcher;
class QDBusVariant;
class QEventLoop;
class QScreen;
class QWidget;

namespace winapi {

// The process's Qt application object, created on first use (without any of
// the program's arguments, which all belong to the application).
QApplication* EnsureApplication();

class QtDesktop : public QObject, public Desktop {
    Q_OBJECT

public:
    QtDesktop();
    ~QtDesktop() override;

    // The installed desktop when it is a Qt one.
    static QtDesktop* Current();

    // Makes `widget` a window of the layer (a child-to-be, WS_CHILD |
    // WS_VISIBLE); its owner keeps it and deletes it after DestroyWindow.
    HWND AdoptWidget(QWidget* widget);
    QWidget* WidgetOf(HWND hwnd) const;
    // The screen of a monitor handle, or null when it is gone.
    QScreen* ScreenOf(HMONITOR monitor) const;
    // 96 × the screen's device pixel ratio.
    static UINT DpiOf(const QScreen* screen);

    void CreateSurface(HWND hwnd, const SurfaceSpec& request) override;
    void DestroySurface(HWND hwnd) override;
    void SetSurfaceGeometry(HWND hwnd, const RECT& rect) override;
    void SetSurfaceVisible(HWND hwnd, bool visible) override;
    void SetSurfaceParent(HWND hwnd, HWND parent) override;
    void SetSurfaceIcons(HWND hwnd, HICON big, HICON small) override;
    void FocusSurface(HWND hwnd) override;
    void SetDarkTitleBar(HWND hwnd, bool dark) override;
    bool EnableNonClientDpiScaling(HWND hwnd) override;
    HMONITOR MonitorFromPoint(POINT point, DWORD flags) override;
    std::optional<DWORD> ReadUserSetting(const std::u16string& subKey, const std::u16string& value) override;
    HICON LoadIconResource(int id, int width, int height) override;
    void WaitForEvents() override;
    void Wake() override;

    // Reported by the widgets of top-level windows.
    void SurfaceResized(HWND hwnd);
    void SurfaceMoved(HWND hwnd);
    void SurfaceScreenChanged(HWND hwnd);

    // Whether a session bus can be reached without starting one: its address
    // is set, or the user's bus socket exists.
    static bool SessionBusReachable();

private slots:
    void PortalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    struct Surface {
        QPointer<QWidget> widget;
        bool owned = true;
        HICON classIcon = nullptr;
        HICON bigIcon = nullptr;
        HICON smallIcon = nullptr;
        UINT dpi = 96;
    };
    // An icon resource at a size (0 × 0: every size of the group), decoded
    // only when a window shows it.
    struct IconResource {
        int id;
        int width;
        int height;
    };

    void SendToTopLevelWindows(UINT message);
    QRect ToLogical(HWND hwnd, const RECT& rect) const;
    RECT ToPhysical(HWND hwnd) const;
    // Sets the window icon of a shown top-level surface from its handles.
    void ApplyIcons(HWND hwnd);
    QIcon IconOf(HICON handle) const;
    // After the first window has mapped: the session bus, then the portal.
    void StartDesktopBus();
    void DesktopBusReady(bool connected);
    void PortalReplied(QDBusPendingCallWatcher* watcher);
    void SetColorScheme(std::optional<DWORD> appsUseLightTheme);

    QHash<HWND, Surface> surfaces_;
    std::vector<IconResource> icons_;  // HICON n is icons_[n - 1]
    QWidget* adopting_ = nullptr;
    bool busStarted_ = false;
    std::optional<DWORD> appsUseLightTheme_;
    QEventLoop* waitLoop_ = nullptr;
    bool woken_ = false;
};

}  // namespace winapi
