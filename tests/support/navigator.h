#pragma once
// A root navigator on the offscreen screen for view tests, and a wait for a
// settled layout.
//
//   navigator = testsupport::showNavigator({800, 600}, new QLabel("home"));
//   navigator->resize(370, 800);
//   ASSERT_TRUE(testsupport::waitForLayout(navigator));
//   …
//   testsupport::closeNavigator(navigator);

#include "shell/navigator_binding.h"
#include "support/sandbox.h"
#include "ui/animation.h"
#include "ui/root_navigator.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QRect>
#include <QAbstractButton>
#include <QSize>
#include <QWidget>

namespace testsupport {

// Turns animations off, shows a root navigator of `size` with `home` as its
// main view (none when null) and attaches it as the application's navigator.
inline ui::RootNavigator* showNavigator(QSize size, QWidget* home = nullptr) {
    ui::Motion::setEnabled(false);
    auto* navigator = new ui::RootNavigator;
    navigator->resize(size);
    if (home) navigator->setHome(home);
    navigator->show();
    shell::attachRootNavigator(navigator);
    return navigator;
}

// Deletes the navigator, lets the deletions run and turns animations back on.
inline void closeNavigator(ui::RootNavigator* navigator) {
    delete navigator;
    settle();
    ui::Motion::setEnabled(true);
}

// A widget named `name` in the dialog, sheet or page on top of `navigator`
// (the first of type T with no name given); null when nothing is on top.
template <typename T = QWidget>
T* inTopRoute(const ui::RootNavigator* navigator, const QString& name = {}) {
    ui::Route* route = navigator->topRoute();
    return route ? route->findChild<T*>(name) : nullptr;
}

// Clicks the button named `name` below `root` and lets what it started run;
// false when there is no such button.
inline bool clickButton(const QWidget* root, const QString& name) {
    auto* button = root ? root->findChild<QAbstractButton*>(name) : nullptr;
    if (!button) return false;
    button->click();
    settle();
    return true;
}

// Clicks the button `name` of the route on top and lets what it queued run;
// false when there is no such button.
inline bool pressInTopRoute(const ui::RootNavigator* navigator, const QString& name) {
    return clickButton(navigator->topRoute(), name);
}

// Waits until the layout under `root` has settled: a pass of queued events
// (layout requests included) moves, resizes, shows or hides no widget any more.
inline bool waitForLayout(QWidget* root, int timeoutMs = kEventBudgetMs) {
    const auto geometry = [root] {
        QList<QRect> out{root->geometry()};
        for (const QWidget* w : root->findChildren<QWidget*>()) out << (w->isVisible() ? w->geometry() : QRect());
        return out;
    };
    QDeadlineTimer deadline(timeoutMs);
    QList<QRect> last = geometry();
    while (!deadline.hasExpired()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        settle();
        const QList<QRect> now = geometry();
        if (now == last) return true;
        last = now;
    }
    return false;
}

}  // namespace testsupport
