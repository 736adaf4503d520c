#pragma once
// A root navigator on the offscreen screen for view tests, a wait for a
// settled layout, and the screen tests' navigator helpers (ScreenHost).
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
#include "ui/screen_slots.h"
#include "ui/snack_bar.h"
#include "ui/style.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QList>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>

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

// The navigator side of a screen test, mixed into its fixture: the theme, a
// root navigator with the screen under test as its main view, the snack bars
// shown recorded, and the dialogs, sheets and pages opened on top at hand.
//
//   class NotesScreenTest : public NotesTest, protected testsupport::ScreenHost {
//       void SetUp() override { NotesTest::SetUp(); startNavigator({1280, 720}); }
//       void TearDown() override { stopNavigator(); NotesTest::TearDown(); }
//   };
class ScreenHost {
protected:
    void startNavigator(QSize size) {
        ui::Theme::install();
        navigator = showNavigator(size);
        QObject::connect(navigator->messenger(), &ui::SnackBarMessenger::shown, navigator,
                         [this](const QString& text) { shownSnacks << text; });
    }
    void stopNavigator() {
        closeNavigator(navigator);
        navigator = nullptr;
    }

    // `screen` as the navigator's main view, laid out.
    template <typename Screen>
    Screen* open(Screen* screen) {
        navigator->setHome(screen);
        settle();
        return screen;
    }
    // The screen the navigation builds for `slot`, opened as above; `backed`
    // (when given) turns true when the screen asks to go back.
    QWidget* openSlot(int slot, bool* backed = nullptr) {
        navigation::ScreenRequest request;
        request.index = slot;
        request.callbacks.onBack = [backed] {
            if (backed) *backed = true;
        };
        return open(navigation::buildScreen(request));
    }

    ui::Route* topRoute() const { return navigator->topRoute(); }
    // A widget named `name` (the first of type T with no name) in the dialog,
    // sheet or page on top; null when nothing is on top.
    template <typename T = QWidget>
    T* inRoute(const QString& name = {}) const {
        return inTopRoute<T>(navigator, name);
    }
    // The page on top of the navigator, when it is an active `Screen`.
    template <typename Screen>
    Screen* topPage() const {
        ui::Route* route = navigator->topRoute();
        return route && route->isActive() ? qobject_cast<Screen*>(route->content()) : nullptr;
    }
    // Clicks the button `name` of the route on top, and lets what it started run.
    void press(const QString& name) { ASSERT_TRUE(pressInTopRoute(navigator, name)) << name.toStdString(); }
    // Clicks the button `name` below `root`, and lets what it started run.
    static void click(const QWidget* root, const QString& name) {
        ASSERT_TRUE(clickButton(root, name)) << name.toStdString();
    }

    // Waits for the snack bar `text` (shown now or earlier).
    bool snackShown(const QString& text) {
        return waitUntil([&] { return shownSnacks.contains(text); });
    }
    // The kind of the snack bar showing now.
    std::optional<ui::SnackBar::Kind> snackKind() const {
        const ui::SnackBar* bar = navigator->messenger()->currentBar();
        return bar ? std::optional(bar->kind) : std::nullopt;
    }

    // A screenshot, once laid out, for a look by eye when VELORANE_SHOTS_DIR is set.
    void shot(const QString& name) const {
        const QString dir = qEnvironmentVariable("VELORANE_SHOTS_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        waitForLayout(navigator);
        navigator->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    ui::RootNavigator* navigator = nullptr;
    QStringList shownSnacks;
};

}  // namespace testsupport
