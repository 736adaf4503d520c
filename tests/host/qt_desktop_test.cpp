// The Win32 layer on the Qt desktop: windows are widgets, Qt events become
// window messages, the message loop waits in the Qt event loop.

#include "linux/qt_desktop.h"
#include "support/sandbox.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Runs Win32 calls on a real Qt desktop and compares both sides: the state of the widget and the
// messages its window procedure saw. The fixture installs the desktop first, then registers a
// window class whose procedure logs into one list shared by the whole process. Tests that look for
// particular messages empty that list just before the step they check. Effects that arrive through
// Qt's event loop are awaited; the others are checked straight after the call.
struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

// A window procedure is a plain function pointer and cannot carry a fixture, so its log is a
// static that outlives each test.
std::vector<Received>& received() {
    static std::vector<Received> r;
    return r;
}

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // Logged before the default handling, which may send further messages: WM_CLOSE thus comes
    // ahead of the WM_DESTROY it leads to.
    received().push_back({hwnd, message, wparam, lparam});
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

// Tells only that the message came at least once since the last clear, for whichever window.
bool Got(UINT message) {
    for (const Received& r : received()) {
        if (r.message == message) return true;
    }
    return false;
}

class QtDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        received().clear();
        winapi::SetDesktop(&desktop);
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = &RecordingProc;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = L"QtDesktopTest";
        ASSERT_NE(RegisterClassW(&window_class), 0);
    }

    void TearDown() override {
        // Windows go before their class, since a class that still has windows cannot be
        // unregistered.
        for (HWND hwnd : winapi::TopLevelWindows()) DestroyWindow(hwnd);
        UnregisterClassW(L"QtDesktopTest", GetModuleHandleW(nullptr));
        MSG msg;
        // Messages left in the queue could otherwise be picked up by the next test's GetMessageW.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        testsupport::settle();
        // The desktop is a member of the fixture, so the layer must let go of it before the
        // fixture is destroyed.
        winapi::SetDesktop(nullptr);
    }

    HWND MakeWindow(int width = 640, int height = 480) {
        return CreateWindowExW(0, L"QtDesktopTest", L"Velorane", WS_OVERLAPPEDWINDOW, 10, 10, width, height, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    }

    winapi::QtDesktop desktop;
};

TEST_F(QtDesktopTest, AWindowIsAHiddenTopLevelWidgetUntilShown) {
    HWND hwnd = MakeWindow();
    ASSERT_NE(hwnd, nullptr);
    QWidget* widget = desktop.WidgetOf(hwnd);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isWindow());
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Velorane"));
    EXPECT_EQ(widget->size(), QSize(640, 480));
    EXPECT_FALSE(widget->isVisible());

    EXPECT_FALSE(ShowWindow(hwnd, SW_SHOWNORMAL)) << "it was hidden before";
    EXPECT_TRUE(widget->isVisible());
    // ShowWindow returns the earlier visibility, not success, so the same call now gives true.
    EXPECT_TRUE(ShowWindow(hwnd, SW_SHOWNORMAL));
}

TEST_F(QtDesktopTest, TheWindowTakesTheProgramIconsSizesOnceItHasMapped) {
    HWND hwnd = MakeWindow();
    HANDLE big = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR);
    HANDLE small = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(999), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR),
              nullptr);
    SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    QWidget* widget = desktop.WidgetOf(hwnd);
    EXPECT_TRUE(widget->windowIcon().isNull()) << "nothing is decoded before the window shows";

    ShowWindow(hwnd, SW_SHOWNORMAL);
    // The icon is not expected as soon as ShowWindow returns, so the test waits for it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !widget->windowIcon().isNull(); }));
    QList<QSize> sizes = widget->windowIcon().availableSizes();
    // Sorted by width so that the comparison does not depend on the order in which the icon lists
    // its sizes.
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, (QList<QSize>{QSize(16, 16), QSize(32, 32)})) << "only the two sizes asked for";
}

TEST_F(QtDesktopTest, ResizingTheWidgetSendsWmSize) {
    HWND hwnd = MakeWindow();
    ShowWindow(hwnd, SW_SHOWNORMAL);
    // Drops any WM_SIZE from creating or showing the window, which would end the wait early with
    // 640x480.
    received().clear();
    desktop.WidgetOf(hwnd)->resize(800, 600);
    ASSERT_TRUE(testsupport::waitUntil([] { return Got(WM_SIZE); }));
    for (const Received& r : received()) {
        if (r.message != WM_SIZE) continue;
        // WM_SIZE packs the width in the low word and the height in the high one: 800x600 arrives
        // as 0x02580320.
        EXPECT_EQ(LOWORD(r.lparam), 800);
        EXPECT_EQ(HIWORD(r.lparam), 600);
    }
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
}

TEST_F(QtDesktopTest, ClosingTheWidgetDestroysTheWindowThroughWmClose) {
    HWND hwnd = MakeWindow();
    ShowWindow(hwnd, SW_SHOWNORMAL);
    // A QPointer turns null when its widget is deleted, where a plain pointer would dangle.
    QPointer<QWidget> widget = desktop.WidgetOf(hwnd);
    received().clear();

    widget->close();

    std::vector<UINT> messages;
    for (const Received& r : received()) messages.push_back(r.message);
    // The whole log is compared, so one extra message during close() also fails the test.
    EXPECT_EQ(messages, (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(hwnd));
    testsupport::settle();
    EXPECT_TRUE(widget.isNull());
}

TEST_F(QtDesktopTest, ThemeAndFontChangesReachTopLevelWindows) {
    HWND hwnd = MakeWindow();
    QEvent themeChange(QEvent::ThemeChange);
    // sendEvent delivers before it returns and takes no ownership, so the event can live on the
    // stack and no wait is needed.
    QCoreApplication::sendEvent(desktop.WidgetOf(hwnd), &themeChange);
    EXPECT_TRUE(Got(WM_DWMCOLORIZATIONCOLORCHANGED));

    emit qGuiApp->fontDatabaseChanged();
    EXPECT_TRUE(Got(WM_FONTCHANGE));
}

TEST_F(QtDesktopTest, AnAdoptedWidgetBecomesTheChildFillingTheWindow) {
    HWND top = MakeWindow();
    auto* view = new QWidget;
    HWND child = desktop.AdoptWidget(view);
    ASSERT_NE(child, nullptr);

    SetParent(child, top);
    MoveWindow(child, 0, 0, 640, 480, TRUE);
    EXPECT_EQ(view->parentWidget(), desktop.WidgetOf(top));
    EXPECT_EQ(view->geometry(), QRect(0, 0, 640, 480));
    // The top window was never shown, so isVisible() would be false; this asks whether the view
    // would show along with it.
    EXPECT_TRUE(view->isVisibleTo(desktop.WidgetOf(top)));

    // Its owner keeps the widget after the window goes.
    QPointer<QWidget> kept = view;
    DestroyWindow(child);
    testsupport::settle();
    EXPECT_FALSE(kept.isNull());
    delete view;
}

TEST_F(QtDesktopTest, TheMessageLoopWaitsInTheQtEventLoop) {
    HWND hwnd = MakeWindow();
    // The timer fires only in a running event loop, so WM_USER is posted while GetMessageW is
    // already waiting.
    QTimer::singleShot(0, [hwnd] { PostMessageW(hwnd, WM_USER, 1, 2); });
    MSG msg{};
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER);
    received().clear();
    DispatchMessageW(&msg);
    ASSERT_EQ(received().size(), 1u);
    EXPECT_EQ(received()[0].wparam, 1u);

    QTimer::singleShot(0, [] { PostQuitMessage(7); });
    // GetMessageW returns zero for WM_QUIT, which is what ends a message loop; the exit code 7
    // travels in wParam.
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
}

}  // namespace
