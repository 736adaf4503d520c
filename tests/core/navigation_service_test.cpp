#include "core/navigation_service.h"
#include "support/sandbox.h"
#include "ui/animation.h"
#include "ui/root_navigator.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

class NavigationServiceTest : public ::testing::Test {
protected:
    void SetUp() override { ui::Motion::setEnabled(false); }
    void TearDown() override { ui::Motion::setEnabled(true); }
    testsupport::AppSandbox sandbox;
};

TEST_F(NavigationServiceTest, OpenTabBumpsTheTriggerEvenForTheSameIndexAndWithoutANavigator) {
    auto& nav = NavigationService::instance();
    EXPECT_EQ(nav.currentTab.value(), 0);
    EXPECT_EQ(nav.navigationTrigger.value(), 0);
    int triggers = 0;
    QObject watcher;
    nav.navigationTrigger.listen(&watcher, [&](int) { ++triggers; });
    nav.openTab(5);  // no navigator attached yet: the pop is skipped
    nav.openTab(5);
    EXPECT_EQ(nav.currentTab.value(), 5);
    EXPECT_EQ(nav.navigationTrigger.value(), 2);
    EXPECT_EQ(triggers, 2);
    nav.openTimer();
    EXPECT_EQ(nav.currentTab.value(), 1);
}

TEST_F(NavigationServiceTest, OpenTabClosesEveryPageDialogAndSheet) {
    ui::RootNavigator navigator;
    navigator.resize(800, 600);
    navigator.setHome(new QLabel("home"));
    navigator.show();
    auto& nav = NavigationService::instance();
    nav.navigatorKey.attach(&navigator);
    EXPECT_EQ(nav.navigatorKey.currentContext(), &navigator);

    auto* page = navigator.pushPage(new QLabel("page"));
    auto* dialog = navigator.showDialog(new QLabel("dialog"));
    ui::DialogOptions forced;
    forced.barrierDismissible = false;
    forced.escapeDismisses = false;
    auto* blocking = navigator.showDialog(new QLabel("forced"), forced);
    auto* sheet = navigator.showSheet(new QLabel("sheet"));
    ASSERT_EQ(navigator.routes().size(), 4);
    const ui::RouteResult results[] = {page->result(), dialog->result(), blocking->result(), sheet->result()};

    nav.openTab(3);
    EXPECT_TRUE(navigator.routes().isEmpty());
    for (const auto& r : results) {
        EXPECT_TRUE(r.isDone());
        EXPECT_FALSE(r.value().has_value());
    }
    EXPECT_EQ(nav.currentTab.value(), 3);
    EXPECT_NE(navigator.home(), nullptr);  // the main view stays
}

}  // namespace
