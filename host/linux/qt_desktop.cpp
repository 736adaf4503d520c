/*
 * Shows the Win32 layer's windows as Qt widgets. A map from window handle to surface record links
 * the two sides: requests come in with physical rectangles and are converted to Qt's logical ones,
 * while widget events go back as window messages or as geometry reports in physical pixels. The
 * light or dark preference is read from the desktop portal after the first window is shown,
 * cached, and served as a user setting. Messages and widget calls stay on the GUI thread; just the
 * connection to the session bus is made on a pool thread.
 */
#include "linux/qt_desktop.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtMath>

#ifdef KELVARA_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

namespace winapi {
namespace {

// Both names are kept in lower case because ReadUserSetting() lowers the names it is asked for
// before comparing them.
constexpr char16_t kPersonalizeKey[] = u"software\\microsoft\\windows\\currentversion\\themes\\personalize";
constexpr char16_t kLightThemeValue[] = u"appsuselighttheme";

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");
const QString kAccentColorKey = QStringLiteral("accent-color");
constexpr int kPortalTimeoutMs = 1000;

// The sizes of every icon group of the program's resources, one PNG each:
// :/kelvara/icons/<id>/<size>.png.
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

QString IconFile(int id, int size) { return QStringLiteral(":/kelvara/icons/%1/%2.png").arg(id).arg(size); }

// Folds the ASCII letters alone, independent of any locale; other characters pass through
// unchanged.
std::u16string Lower(std::u16string text) {
    for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return text;
}

// Qt scales a screen's size but leaves its origin unscaled, so just the size is multiplied: a 1280
// × 720 screen at (1920, 0) with ratio 1.5 becomes 1920 × 1080 at the same origin.
QRect NativeGeometry(const QScreen* screen) {
    const QRect logical = screen->geometry();
    const qreal dpr = screen->devicePixelRatio();
    return QRect(logical.topLeft(), QSize(qRound(logical.width() * dpr), qRound(logical.height() * dpr)));
}

// The screen a physical point lies on, else the nearest one.
QScreen* ScreenAtNative(const QPoint& point, bool nearest) {
    QScreen* best = nullptr;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect native = NativeGeometry(screen);
        if (native.contains(point)) return screen;
        // The distance is 0 along an axis on which the point lies within the screen. For a screen
        // starting at (0, 0), the point (-30, -40) has dx 30 and dy 40, so the squared distance is
        // 2500. No root is needed to compare, and 64-bit values keep the squares from overflowing.
        const qint64 dx = point.x() < native.left() ? native.left() - point.x()
                          : point.x() > native.right() ? point.x() - native.right() : 0;
        const qint64 dy = point.y() < native.top() ? native.top() - point.y()
                          : point.y() > native.bottom() ? point.y() - native.bottom() : 0;
        const qint64 distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = screen;
        }
    }
    return nearest ? best : nullptr;
}

// "color-scheme" of the desktop portal: 1 prefers dark, 2 prefers light,
// 0 (or no portal) publishes no preference.
std::optional<DWORD> AppsUseLightThemeOf(QVariant value) {
    while (value.userType() == qMetaTypeId<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    // The portal's Read call wraps the value in one variant more than its change signal does; the
    // loop above opens however many layers there are, so both can be passed in.
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok) return std::nullopt;
    // The two scales run in opposite directions: a preference for dark means that apps do not use
    // the light theme, hence 0.
    if (scheme == 1) return DWORD{0};
    if (scheme == 2) return DWORD{1};
    return std::nullopt;
}

// A top-level window's widget: reports what happens to it as window messages.
class SurfaceWidget final : public QWidget {
public:
    SurfaceWidget(QtDesktop* desktop, HWND hwnd) : desktop_(desktop), hwnd_(hwnd) {
        setObjectName(QStringLiteral("hostWindow"));
    }

protected:
    // Messages are sent just while the widget is a top-level window; as a child it behaves as a
    // plain QWidget. The messages are synchronous, so the window procedure has finished before Qt
    // goes on with the event.
    bool event(QEvent* event) override {
        if (isWindow()) {
            switch (event->type()) {
            case QEvent::Close:
                // The window closes through WM_CLOSE, whose default processing destroys it.
                event->ignore();
                ::SendMessageW(hwnd_, WM_CLOSE, 0, 0);
                // Returning here keeps the event from QWidget, which would otherwise hide the
                // window by itself. The other cases break out, so that Qt still does its own part.
                return true;
            case QEvent::WindowActivate:
                ::SendMessageW(hwnd_, WM_ACTIVATE, WA_ACTIVE, 0);
                break;
            case QEvent::WindowDeactivate:
                ::SendMessageW(hwnd_, WM_ACTIVATE, WA_INACTIVE, 0);
                break;
            case QEvent::ThemeChange:
                ::SendMessageW(hwnd_, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
                break;
            default:
                break;
            }
        }
        return QWidget::event(event);
    }

    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // Reported after the base class has run; the desktop reads the new size from the widget's
        // geometry, not from the event.
        if (isWindow()) desktop_->SurfaceResized(hwnd_);
    }

    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        if (isWindow()) desktop_->SurfaceMoved(hwnd_);
    }

private:
    QtDesktop* desktop_;
    HWND hwnd_;
};

}  // namespace

// Returns the running application object if it is a QApplication and creates one if there is none.
// A null result means that an application object of another kind exists, beside which no second
// one can be made.
QApplication* EnsureApplication() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
    if (QCoreApplication::instance()) return nullptr;  // a non-widget application object: unusable
    // QApplication keeps a reference to argc and the pointer to argv, so both must outlive this
    // call; static storage sees to that.
    static int argc = 1;
    static char programName[] = "kelvara";
    static char* argv[] = {programName, nullptr};
    auto* app = new QApplication(argc, argv);
    // The program ends when its message loop does, not when a window closes.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    return app;
}

QtDesktop::QtDesktop() {
    EnsureApplication();
    // Naming this object as the context ends the connection with it, so the lambda cannot run on a
    // destroyed desktop.
    connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, [this] { SendToTopLevelWindows(WM_FONTCHANGE); });
}

QtDesktop::~QtDesktop() {
    // Withdrawn first, so that anything the widgets trigger while they are deleted no longer finds
    // this desktop through Current().
    if (Current() == this) SetDesktop(nullptr);
    for (const Surface& surface : std::as_const(surfaces_)) {
        // Adopted widgets belong to the code that made them and are left alone.
        if (surface.owned && surface.widget) delete surface.widget.data();
    }
}

QtDesktop* QtDesktop::Current() { return dynamic_cast<QtDesktop*>(CurrentDesktop()); }

HWND QtDesktop::AdoptWidget(QWidget* widget) {
    // AdoptSurface() has no parameter for a widget, so it is handed over through this field: the
    // call leads back into CreateSurface(), which takes the widget from here. It must be null
    // again afterwards, or the next surface created would take the same widget.
    adopting_ = widget;
    const qreal dpr = widget->devicePixelRatioF();
    const RECT rect{0, 0, qRound(widget->width() * dpr), qRound(widget->height() * dpr)};
    HWND hwnd = AdoptSurface(WS_CHILD | WS_VISIBLE, rect);
    adopting_ = nullptr;
    return hwnd;
}

QWidget* QtDesktop::WidgetOf(HWND hwnd) const {
    auto it = surfaces_.constFind(hwnd);
    return it == surfaces_.constEnd() ? nullptr : it->widget.data();
}

QScreen* QtDesktop::ScreenOf(HMONITOR monitor) const {
    for (QScreen* screen : QGuiApplication::screens()) {
        // The handle is the screen's address and is just compared, never dereferenced, so a handle
        // to a screen that has been unplugged gives null.
        if (reinterpret_cast<HMONITOR>(screen) == monitor) return screen;
    }
    return nullptr;
}

// 96 DPI stands for a ratio of 1, so 1.25 gives 120 and 2 gives 192; without a screen the unscaled
// 96 is used.
UINT QtDesktop::DpiOf(const QScreen* screen) {
    return screen ? static_cast<UINT>(qRound(96.0 * screen->devicePixelRatio())) : 96u;
}

// Children are scaled about their parent's origin, top-level windows about the origin of their
// screen. The choice depends on the widget's current state, so the widget must be registered and
// have its parent before this is called.
QRect QtDesktop::ToLogical(HWND hwnd, const RECT& rect) const {
    QWidget* widget = WidgetOf(hwnd);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (widget && !widget->isWindow()) {
        const qreal dpr = widget->devicePixelRatioF();
        return QRect(qRound(rect.left / dpr), qRound(rect.top / dpr), qRound(width / dpr), qRound(height / dpr));
    }
    // The top-left corner picks the screen, and a corner outside all of them takes the nearest, so
    // null means that there are no screens.
    QScreen* screen = ScreenAtNative(QPoint(rect.left, rect.top), true);
    if (!screen) return QRect(rect.left, rect.top, width, height);
    const qreal dpr = screen->devicePixelRatio();
    const QPoint origin = screen->geometry().topLeft();
    // With a screen origin of 1920 and ratio 2, a physical left of 2120 lies 200 pixels in, which
    // is 100 logical, and becomes 2020.
    const QPoint offset(qRound((rect.left - origin.x()) / dpr), qRound((rect.top - origin.y()) / dpr));
    return QRect(origin + offset, QSize(qRound(width / dpr), qRound(height / dpr)));
}

// The inverse of ToLogical(), read from the widget's present geometry. Right and bottom are built
// from the rounded corner plus the rounded size, so moving a window does not change its reported
// size. An unknown handle gives an empty rectangle.
RECT QtDesktop::ToPhysical(HWND hwnd) const {
    QWidget* widget = WidgetOf(hwnd);
    if (!widget) return RECT{};
    const QRect logical = widget->geometry();
    if (!widget->isWindow()) {
        const qreal dpr = widget->devicePixelRatioF();
        const LONG left = qRound(logical.x() * dpr), top = qRound(logical.y() * dpr);
        return RECT{left, top, left + qRound(logical.width() * dpr), top + qRound(logical.height() * dpr)};
    }
    QScreen* screen = widget->screen();
    const qreal dpr = screen ? screen->devicePixelRatio() : 1.0;
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    const LONG left = origin.x() + qRound((logical.x() - origin.x()) * dpr);
    const LONG top = origin.y() + qRound((logical.y() - origin.y()) * dpr);
    return RECT{left, top, left + qRound(logical.width() * dpr), top + qRound(logical.height() * dpr)};
}

void QtDesktop::CreateSurface(HWND hwnd, const SurfaceSpec& request) {
    Surface surface;
    surface.owned = adopting_ == nullptr;
    surface.classIcon = request.classIcon;
    QWidget* widget = adopting_ ? adopting_ : new SurfaceWidget(this, hwnd);
    surface.widget = widget;
    // Registered before any geometry is set: ToLogical() finds the widget through this map, and
    // the resize and move reports drop handles that are not in it.
    surfaces_.insert(hwnd, surface);
    if (!surface.owned) return;

    // A parent without a surface counts as no parent, and the window is then set up as a top-level
    // one.
    if (QWidget* parent = request.parent ? WidgetOf(request.parent) : nullptr) {
        // The parent comes first, because ToLogical() chooses parent-relative scaling by whether
        // the widget is still a window.
        widget->setParent(parent);
        widget->setGeometry(ToLogical(hwnd, request.rect));
        return;
    }
    widget->setWindowTitle(QString::fromUtf16(request.title.data(), static_cast<qsizetype>(request.title.size())));
    if (QScreen* screen = ScreenAtNative(QPoint(request.rect.left, request.rect.top), true)) widget->setScreen(screen);
    widget->setGeometry(ToLogical(hwnd, request.rect));
    // Asking for the id forces the native window into being; before that windowHandle() can be
    // null and there would be no screenChanged signal to connect to.
    widget->winId();
    // Written through the map, since the local record was copied into it. This is the value
    // SurfaceScreenChanged() compares with later.
    surfaces_[hwnd].dpi = DpiOf(widget->screen());
    if (QWindow* window = widget->windowHandle()) {
        connect(window, &QWindow::screenChanged, this, [this, hwnd] { SurfaceScreenChanged(hwnd); });
    }
}

void QtDesktop::DestroySurface(HWND hwnd) {
    auto it = surfaces_.find(hwnd);
    if (it == surfaces_.end()) return;
    // The copy keeps the widget reachable after the record is erased. Erasing comes before hiding,
    // so resize or move events arriving from then on are no longer reported to the layer.
    const Surface surface = *it;
    surfaces_.erase(it);
    if (surface.owned && surface.widget) {
        // The widget may be inside one of its own event handlers: let the event loop delete it.
        surface.widget->hide();
        surface.widget->deleteLater();
    }
}

void QtDesktop::SetSurfaceGeometry(HWND hwnd, const RECT& rect) {
    if (QWidget* widget = WidgetOf(hwnd)) widget->setGeometry(ToLogical(hwnd, rect));
}

void QtDesktop::SetSurfaceVisible(HWND hwnd, bool visible) {
    QWidget* widget = WidgetOf(hwnd);
    if (!widget) return;
    // Worked out before setVisible(), after which isVisible() could no longer tell a first showing
    // from a repeated one.
    const bool mapping = visible && widget->isWindow() && !widget->isVisible();
    widget->setVisible(visible);
    if (visible && widget->isWindow()) {
        widget->activateWindow();
    }
    if (mapping) {
        // Once the map has gone out: the icons, then (once) the session bus.
        QTimer::singleShot(0, this, [this, hwnd] {
            // Runs from the event loop, when the window may already be gone; ApplyIcons() looks
            // the handle up again and does nothing then.
            ApplyIcons(hwnd);
            StartDesktopBus();
        });
    }
}

void QtDesktop::SetSurfaceParent(HWND hwnd, HWND parent) {
    QWidget* widget = WidgetOf(hwnd);
    if (!widget) return;
    // Qt hides a widget when its parent changes, so it has to be shown again afterwards. A null or
    // unknown parent makes it a top-level widget.
    widget->setParent(parent ? WidgetOf(parent) : nullptr);
}

void QtDesktop::SetSurfaceIcons(HWND hwnd, HICON big, HICON small) {
    auto it = surfaces_.find(hwnd);
    if (it == surfaces_.end()) return;
    // Kept even while the window is hidden: SetSurfaceVisible() applies them once it is shown.
    it->bigIcon = big;
    it->smallIcon = small;
    if (it->widget && it->widget->isVisible()) ApplyIcons(hwnd);
}

QIcon QtDesktop::IconOf(HICON handle) const {
    const auto index = reinterpret_cast<std::uintptr_t>(handle);
    // Handles count from 1, so that a null handle can mean no icon; handle 3 is entry 2 of the
    // list. A number past the end gives an empty icon.
    if (index == 0 || index > icons_.size()) return {};
    const IconResource& resource = icons_[index - 1];
    QIcon icon;
    if (resource.width <= 0 || resource.height <= 0) {
        for (int size : kIconSizes) icon.addFile(IconFile(resource.id, size), QSize(size, size));
        return icon;
    }
    // The smallest image that covers the size asked for, else the largest.
    const int wanted = std::max(resource.width, resource.height);
    // The search below relies on the sizes being in ascending order: 40 takes 48, the first that
    // is large enough, and 300 finds none and keeps 256.
    int size = kIconSizes[std::size(kIconSizes) - 1];
    for (int candidate : kIconSizes) {
        if (candidate >= wanted) {
            size = candidate;
            break;
        }
    }
    icon.addFile(IconFile(resource.id, size), QSize(size, size));
    return icon;
}

void QtDesktop::ApplyIcons(HWND hwnd) {
    auto it = surfaces_.constFind(hwnd);
    if (it == surfaces_.constEnd() || !it->widget || !it->widget->isWindow() || !it->widget->isVisible()) return;
    QIcon icon;
    // Both icons are merged into one, as a Qt window has a single icon holding several sizes. The
    // class icon steps in just when neither handle gives an image.
    for (HICON handle : {it->bigIcon, it->smallIcon}) {
        const QIcon part = IconOf(handle);
        for (const QSize& size : part.availableSizes()) icon.addPixmap(part.pixmap(size));
    }
    if (icon.isNull()) icon = IconOf(it->classIcon);
    if (!icon.isNull()) it->widget->setWindowIcon(icon);
}

void QtDesktop::FocusSurface(HWND hwnd) {
    QWidget* widget = WidgetOf(hwnd);
    if (!widget) return;
    // Focus already inside the window stays where it is.
    QWidget* focused = QApplication::focusWidget();
    if (focused == widget || widget->isAncestorOf(focused)) return;
    widget->setFocus(Qt::OtherFocusReason);
}

void QtDesktop::SetDarkTitleBar(HWND hwnd, bool dark) {
    QWidget* widget = WidgetOf(hwnd);
    if (!widget || !widget->isWindow()) return;
#ifdef KELVARA_HAVE_XCB
    // X11 window managers draw the frame in the theme variant the window asks for.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Without an X11 connection, as under Wayland, the title bar is left as it is.
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    // Each call waits for the X server's answer. The reply is allocated by xcb and must be freed
    // here; a failed request gives XCB_ATOM_NONE, which ends the change below.
    auto intern = [connection](const char* name) -> xcb_atom_t {
        const xcb_intern_atom_cookie_t cookie =
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    };
    const xcb_atom_t variant = intern("_GTK_THEME_VARIANT");
    const xcb_atom_t utf8 = intern("UTF8_STRING");
    if (variant == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) return;
    const char* value = dark ? "dark" : "light";
    // The value is written as 8-bit units, and its length leaves out the terminator: 4 for "dark",
    // 5 for "light".
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(widget->winId()), variant, utf8,
                        8, static_cast<uint32_t>(std::strlen(value)), value);
    // xcb collects requests in a buffer; without the flush the change could sit there until
    // something else is sent.
    xcb_flush(connection);
#else
    Q_UNUSED(dark);
#endif
}

bool QtDesktop::EnableNonClientDpiScaling(HWND) {
    // The window manager scales the frames it draws.
    return true;
}

HMONITOR QtDesktop::MonitorFromPoint(POINT point, DWORD flags) {
    // With neither flag set, a point outside all screens gives null; the primary flag falls back
    // to the primary screen instead of the nearest.
    QScreen* screen = ScreenAtNative(QPoint(point.x, point.y), flags == MONITOR_DEFAULTTONEAREST);
    if (!screen && flags == MONITOR_DEFAULTTOPRIMARY) screen = QGuiApplication::primaryScreen();
    return reinterpret_cast<HMONITOR>(screen);
}

std::optional<DWORD> QtDesktop::ReadUserSetting(const std::u16string& subKey, const std::u16string& value) {
    if (Lower(subKey) != kPersonalizeKey || Lower(value) != kLightThemeValue) return std::nullopt;
    // Empty until the portal has answered with a preference, which the caller sees as an absent
    // setting.
    return appsUseLightTheme_;
}

HICON QtDesktop::LoadIconResource(int id, int width, int height) {
    // A group exists when its smallest image does; nothing is decoded here.
    if (!QFileInfo::exists(IconFile(id, kIconSizes[0]))) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // Loading the same icon twice adds two entries. Entries are appended and not removed, so the
    // handles given out earlier keep pointing at theirs.
    icons_.push_back(IconResource{id, width, height});
    return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(icons_.size()));
}

void QtDesktop::WaitForEvents() {
    QEventLoop loop;
    // Published so that Wake(), called from an event handler inside exec(), can end this loop; it
    // is cleared again below because the loop lives on this stack frame.
    waitLoop_ = &loop;
    woken_ = false;
    const int code = loop.exec();
    waitLoop_ = nullptr;
    // Wake() sets the flag before it quits the loop, so a loop that ended with the flag unset was
    // ended by something else, and its exit code is passed on.
    if (!woken_) {
        // Someone told the Qt event loop to exit: that ends the message loop too.
        ::PostQuitMessage(code);
    }
}

void QtDesktop::Wake() {
    woken_ = true;
    if (waitLoop_) waitLoop_->quit();
}

void QtDesktop::SurfaceResized(HWND hwnd) {
    // A widget can still receive events between DestroySurface() and its deletion; its handle is
    // no longer in the map by then.
    if (!surfaces_.contains(hwnd)) return;
    NotifySurfaceResized(hwnd, ToPhysical(hwnd));
}

void QtDesktop::SurfaceMoved(HWND hwnd) {
    if (!surfaces_.contains(hwnd)) return;
    const RECT rect = ToPhysical(hwnd);
    NotifySurfaceMoved(hwnd, rect.left, rect.top);
}

void QtDesktop::SurfaceScreenChanged(HWND hwnd) {
    auto it = surfaces_.find(hwnd);
    if (it == surfaces_.end() || !it->widget) return;
    const UINT dpi = DpiOf(it->widget->screen());
    // Moving between screens of equal scale sends nothing.
    if (dpi == it->dpi) return;
    // Stored before the message goes out, because its handler may move the window and bring
    // control back here; the same DPI is then not announced twice.
    it->dpi = dpi;
    // The rectangle lives on this stack frame, which is enough because SendMessageW() returns
    // after the handler has finished with the pointer.
    RECT suggested = ToPhysical(hwnd);
    ::SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

bool QtDesktop::SessionBusReachable() {
    // A set address is taken as it is, without trying to connect; otherwise the socket named "bus"
    // in the runtime folder must exist.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

void QtDesktop::StartDesktopBus() {
    if (busStarted_) return;
    // Set before the check below, so there is one attempt per desktop, even if no bus is found.
    busStarted_ = true;
    // Without an address the bus library would start a daemon of its own.
    if (!SessionBusReachable()) return;
    // Connecting waits for the bus: on the thread pool, then back here.
    QPointer<QtDesktop> self(this);
    QThreadPool::globalInstance()->start([self] {
        const bool connected = QDBusConnection::sessionBus().isConnected();
        // Queued to the application object, so the inner function runs on the GUI thread. The
        // pointer is tested there and not on the pool thread, where the desktop could vanish
        // between the test and the call.
        QMetaObject::invokeMethod(qApp, [self, connected] {
            if (self) self->DesktopBusReady(connected);
        }, Qt::QueuedConnection);
    });
}

void QtDesktop::DesktopBusReady(bool connected) {
    if (!connected) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Subscribed before the current value is asked for, so that a change made in the meantime is
    // not missed.
    bus.connect(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"), this,
                SLOT(PortalSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings,
                                                       QStringLiteral("Read"));
    call << kAppearanceGroup << kColorSchemeKey;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kPortalTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &QtDesktop::PortalReplied);
}

void QtDesktop::PortalReplied(QDBusPendingCallWatcher* watcher) {
    // Scheduled at once, so the early return below does not leave the watcher behind.
    watcher->deleteLater();
    const QDBusMessage reply = watcher->reply();
    // An error, a timeout or an empty answer leaves the cached setting as it was.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
    SetColorScheme(AppsUseLightThemeOf(reply.arguments().constFirst()));
}

void QtDesktop::SetColorScheme(std::optional<DWORD> appsUseLightTheme) {
    // An unchanged preference sends nothing, so a repeated portal signal does not make the windows
    // update again.
    if (appsUseLightTheme == appsUseLightTheme_) return;
    // The new value must be in place before the message, because a window that reads the setting
    // while handling it gets this field.
    appsUseLightTheme_ = appsUseLightTheme;
    SendToTopLevelWindows(WM_DWMCOLORIZATIONCOLORCHANGED);
}

void QtDesktop::PortalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    if (group != kAppearanceGroup) return;
    if (key == kColorSchemeKey) {
        SetColorScheme(AppsUseLightThemeOf(value.variant()));
    } else if (key == kAccentColorKey) {
        // The accent colour is not cached; the windows are just told that colours have changed.
        SendToTopLevelWindows(WM_DWMCOLORIZATIONCOLORCHANGED);
    }
}

void QtDesktop::SendToTopLevelWindows(UINT message) {
    for (HWND hwnd : TopLevelWindows()) {
        // The list is a copy made before the first message. A handler may destroy other windows in
        // it, so each handle is looked up again just before its turn.
        if (surfaces_.contains(hwnd)) ::SendMessageW(hwnd, message, 0, 0);
    }
}

}  // namespace winapi
