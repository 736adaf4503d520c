#pragma once
// A root navigator on the offscreen screen for view tests.
//
//   navigator = testsupport::showNavigator({800, 600}, new QLabel("home"));
//   …
//   testsupport::closeNavigator(navigator);

#include "shell/navigator_binding.h"
#include "support/sandbox.h"
#include "ui/animation.h"
#include "ui/root_navigator.h"

#include <QSize>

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

}  // namespace testsupport
