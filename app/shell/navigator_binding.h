#pragma once
// One root navigator for the whole application: the views find it through
// ui::RootNavigator::of, the services through NavigationService.navigatorKey.

namespace ui {
class RootNavigator;
}

namespace shell {

// Makes `navigator` the application's root navigator for both (nullptr: none).
void attachRootNavigator(ui::RootNavigator* navigator);

}  // namespace shell
