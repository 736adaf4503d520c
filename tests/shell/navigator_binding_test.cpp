// The root navigator as the services see it: attached once, it closes every
// route above the main view when a screen is opened from outside.
#include "core/navigation_service.h"
#include "shell/navigator_binding.h"
#include "support/sandbox.h"
#include "ui/animation.h"
#include "ui/mounted.h"
#include "ui/root_navigator.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Animations are off while a test runs, because routes are checked right after a call, without
// waiting for a transition to end. The switch belongs to no fixture object, so TearDown turns it
// on again for later tests.
class NavigatorBindingTest : public ::testing::Test {
protected:
    void SetUp() override { ui::Motion::setEnabled(false); }
    void TearDown() override { ui::Motion::setEnabled(true); }
    testsupport::AppSandbox sandbox;
};

TEST_F(NavigatorBindingTest, OpenTabClosesEveryPageDialogAndSheet) {
    ui::RootNavigator navigator;
    navigator.resize(800, 600);
    navigator.setHome(new QLabel("home"));
    navigator.show();
    auto& nav = NavigationService::instance();
    shell::attachRootNavigator(&navigator);
    EXPECT_TRUE(nav.navigatorKey.isShown());
    EXPECT_EQ(ui::RootNavigator::applicationNavigator(), &navigator);
    EXPECT_EQ(ui::RootNavigator::of(nullptr), &navigator);

    auto* page = navigator.pushPage(new QLabel("page"));
    auto* dialog = navigator.showDialog(new QLabel("dialog"));
    // This dialog refuses both the barrier and Escape, so the test shows that openTab closes even
    // what a user could not dismiss that way.
    ui::DialogOptions forced;
    forced.barrierDismissible = false;
    forced.escapeDismisses = false;
    auto* blocking = navigator.showDialog(new QLabel("forced"), forced);
    auto* sheet = navigator.showSheet(new QLabel("sheet"));
    // The home widget is not a route: one page, two dialogs and one sheet make four.
    ASSERT_EQ(navigator.routes().size(), 4);
    // Taken before openTab, so the checks afterwards go through these results and not through
    // pointers to closed routes.
    const ui::RouteResult results[] = {page->result(), dialog->result(), blocking->result(), sheet->result()};

    nav.openTab(navigation::kAiCoach);
    EXPECT_TRUE(navigator.routes().isEmpty());
    // Each result must be finished yet empty, so code waiting on a route learns that it closed
    // without an answer.
    for (const auto& r : results) {
        EXPECT_TRUE(r.isDone());
        EXPECT_FALSE(r.value().has_value());
    }
    EXPECT_EQ(nav.currentTab.value(), navigation::kAiCoach);
    EXPECT_NE(navigator.home(), nullptr);  // the main view stays
}

TEST_F(NavigatorBindingTest, ANavigatorBeingDisposedOrGoneIsNotShown) {
    auto& key = NavigationService::instance().navigatorKey;
    auto* navigator = new ui::RootNavigator;
    shell::attachRootNavigator(navigator);
    shell::attachRootNavigator(navigator);  // one adapter, however often
    EXPECT_EQ(navigator->findChildren<Navigator*>().size(), 1);
    EXPECT_TRUE(key.isShown());
    ui::markDisposed(navigator);
    // The key turns false while the object still exists; after the delete currentState() must be
    // null as well.
    EXPECT_FALSE(key.isShown());
    delete navigator;
    EXPECT_EQ(key.currentState(), nullptr);
    EXPECT_EQ(ui::RootNavigator::applicationNavigator(), nullptr);
}

}  // namespace
