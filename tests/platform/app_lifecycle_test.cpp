// What the desktop's application and window states mean to the root flow.
#include "platform/app_lifecycle.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

namespace {

using S = AppLifecycleState;

TEST(AppLifecycle, DesktopStatesMapToResumedAndPaused) {
    QWidget view;
    AppLifecycleObserver observer(&view);
    std::vector<S> seen;
    QObject::connect(&observer, &AppLifecycleObserver::stateChanged, [&](S s) { seen.push_back(s); });
    observer.applicationStateChanged(Qt::ApplicationInactive);

    // The first activation is the start: nothing to report.
    observer.applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(observer.state(), S::Resumed);

    // Focus elsewhere and back: inactive, then resumed.
    observer.applicationStateChanged(Qt::ApplicationInactive);
    observer.applicationStateChanged(Qt::ApplicationActive);
    // Minimised: paused; restored and active again: resumed once.
    observer.windowVisibilityChanged(QWindow::Minimized);
    observer.applicationStateChanged(Qt::ApplicationInactive);
    observer.windowVisibilityChanged(QWindow::Windowed);
    observer.applicationStateChanged(Qt::ApplicationActive);
    // The application hidden: paused.
    observer.applicationStateChanged(Qt::ApplicationHidden);
    const std::vector<S> expected{S::Inactive, S::Resumed, S::Paused, S::Inactive, S::Resumed, S::Paused};
    EXPECT_EQ(seen, expected);
}

TEST(AppLifecycle, AReturnFromPausedBeforeAnyActivationCounts) {
    QWidget view;
    AppLifecycleObserver observer(&view);
    observer.applicationStateChanged(Qt::ApplicationInactive);
    std::vector<S> seen;
    QObject::connect(&observer, &AppLifecycleObserver::stateChanged, [&](S s) { seen.push_back(s); });
    observer.windowVisibilityChanged(QWindow::Minimized);
    observer.windowVisibilityChanged(QWindow::Maximized);
    observer.applicationStateChanged(Qt::ApplicationActive);
    const std::vector<S> expected{S::Paused, S::Inactive, S::Resumed};
    EXPECT_EQ(seen, expected);
}

}  // namespace
