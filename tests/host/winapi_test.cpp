// Behaviour of the Win32 layer the window code relies on.

#include "host_fixture.h"

#include <map>

namespace {

// Checks the order of window destruction, the rules for window classes and the results of a
// registry read. The window procedure looks up each handle's test name in a shared map and writes
// to the fake's event list, which also holds the "destroy" entries, so one list shows how they
// interleave.
std::map<HWND, std::string>& names() {
    static std::map<HWND, std::string> n;
    return n;
}

LRESULT RecordingDestroyProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY || message == WM_NCDESTROY) {
        fake::Events().push_back(names()[hwnd] + " " + fake::MessageName(message));
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

class Win32LayerTest : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        WNDCLASSW recording{};
        recording.lpfnWndProc = &RecordingDestroyProc;
        recording.lpszClassName = L"Recording";
        ASSERT_NE(RegisterClassW(&recording), 0);
    }
    void TearDown() override {
        // Succeeds only if the test has already destroyed its windows of this class.
        EXPECT_TRUE(UnregisterClassW(L"Recording", nullptr));
        names().clear();
        HostFixture::TearDown();
    }

    HWND Make(const std::string& name, HWND parent = nullptr) {
        HWND hwnd = CreateWindowExW(0, L"Recording", L"", parent ? WS_CHILD : WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                                    parent, nullptr, nullptr, nullptr);
        // The name is stored only after creation returns, which is early enough because the
        // procedure logs nothing but destruction.
        names()[hwnd] = name;
        return hwnd;
    }
};

TEST_F(Win32LayerTest, DestroyingAWindowTakesItsChildrenAndItsPostedMessages) {
    HWND parent = Make("parent");
    HWND child = Make("child", parent);
    ASSERT_TRUE(PostMessageW(parent, WM_USER, 0, 0));
    fake::Events().clear();

    ASSERT_TRUE(DestroyWindow(parent));
    // Removes the entries that begin with "default "; rfind from position 0 matches only at the
    // start.
    std::erase_if(fake::Events(), [](const std::string& e) { return e.rfind("default ", 0) == 0; });
    // WM_DESTROY reaches the parent first, WM_NCDESTROY the child first, and each handle goes
    // right after its own WM_NCDESTROY.
    EXPECT_EQ(fake::Events(),
              (std::vector<std::string>{"parent WM_DESTROY", "child WM_DESTROY", "child WM_NCDESTROY",
                                        "destroy " + std::to_string(reinterpret_cast<std::uintptr_t>(child)),
                                        "parent WM_NCDESTROY",
                                        "destroy " + std::to_string(reinterpret_cast<std::uintptr_t>(parent))}));
    EXPECT_FALSE(IsWindow(child));
    MSG msg;
    // The WM_USER posted to the parent was never fetched, so an empty queue shows that it went
    // with the window.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(Win32LayerTest, AClassWithWindowsCannotBeUnregistered) {
    HWND hwnd = Make("window");
    EXPECT_FALSE(UnregisterClassW(L"recording", nullptr));
    // This error shows that the lower-case name did find the class and that the open window was
    // the obstacle.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
    DestroyWindow(hwnd);
    WNDCLASSW info{};
    EXPECT_TRUE(GetClassInfoW(nullptr, L"RECORDING", &info)) << "class names ignore case";
}

TEST_F(Win32LayerTest, TheAppModeReadAsksForAFourByteBuffer) {
    desktop.appsUseLightTheme = 1;
    DWORD value = 7;
    // Two bytes cannot hold a four-byte DWORD, so the read must fail and leave the 7 in place.
    DWORD size = 2;
    const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(value, 7u);
    // The call also writes to the size, so it is set again before the retry.
    size = sizeof(value);
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 1u);
    desktop.appsUseLightTheme.reset();
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size),
              ERROR_FILE_NOT_FOUND);
}

}  // namespace
