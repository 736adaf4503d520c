#pragma once
// Host tests run the window code on the recording fakes: a fresh fake desktop
// under the Win32 layer, a fresh fake engine, an empty message queue.

#include "fakes.h"

#include <gtest/gtest.h>

class HostFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fake::Events().clear();
        fake::ResetEngine();
        winapi::SetDesktop(&desktop);
        DrainQueue();
    }

    void TearDown() override {
        DrainQueue();
        EXPECT_TRUE(desktop.surfaces.empty()) << "windows were left behind";
        winapi::SetDesktop(nullptr);
    }

    static void DrainQueue() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    static bool QuitPosted(WPARAM* code = nullptr) {
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) || msg.message != WM_QUIT) return false;
        if (code) *code = msg.wParam;
        return true;
    }

    fake::Desktop desktop;
    fake::Engine& engine = fake::engine();
};

inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << "(" << r.left << ", " << r.top << ") " << (r.right - r.left) << "x" << (r.bottom - r.top);
}
