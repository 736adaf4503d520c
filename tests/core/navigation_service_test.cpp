/*
 * Checks how NavigationService switches tabs: openTab() sets currentTab, raises navigationTrigger
 * even when the tab is the same, and has an attached navigator close what lies above its first
 * view. The tests go through the shared instance, and the first one counts on it starting at the
 * home tab with a trigger of 0.
 */
#include "core/navigation_service.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

namespace {

class NavigationServiceTest : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
};

TEST_F(NavigationServiceTest, OpenTabBumpsTheTriggerEvenForTheSameIndexAndWithoutANavigator) {
    auto& nav = NavigationService::instance();
    EXPECT_EQ(nav.currentTab.value(), navigation::kHome);
    EXPECT_EQ(nav.navigationTrigger.value(), 0);
    int triggers = 0;
    QObject watcher;
    nav.navigationTrigger.listen(&watcher, [&](int) { ++triggers; });
    nav.openTab(navigation::kRevision);  // no navigator attached yet: the pop is skipped
    nav.openTab(navigation::kRevision);
    EXPECT_EQ(nav.currentTab.value(), navigation::kRevision);
    EXPECT_EQ(nav.navigationTrigger.value(), 2);
    EXPECT_EQ(triggers, 2);
    nav.openTimer();
    EXPECT_EQ(nav.currentTab.value(), navigation::kTimer);
}

TEST_F(NavigationServiceTest, OpenTabClosesWhatIsAboveTheMainViewOfTheAttachedNavigator) {
    // Stands in for the root navigator: counts the closes and can go away.
    class FakeNavigator final : public Navigator {
    public:
        bool isShown() const override { return shown; }
        void popUntilFirst() override { ++pops; }
        bool shown = true;
        int pops = 0;
    };
    auto& nav = NavigationService::instance();
    // The test owns the navigator and deletes it itself below; attach() does not take it over.
    auto* navigator = new FakeNavigator;
    nav.navigatorKey.attach(navigator);
    EXPECT_EQ(nav.navigatorKey.currentState(), navigator);
    EXPECT_TRUE(nav.navigatorKey.isShown());
    nav.openTab(navigation::kAiCoach);
    EXPECT_EQ(navigator->pops, 1);
    EXPECT_EQ(nav.currentTab.value(), navigation::kAiCoach);
    navigator->shown = false;
    EXPECT_FALSE(nav.navigatorKey.isShown());
    // Nothing detaches the navigator first. The key has to notice the deletion by itself, or
    // openTab() below would call into a destroyed object.
    delete navigator;
    EXPECT_EQ(nav.navigatorKey.currentState(), nullptr);
    EXPECT_FALSE(nav.navigatorKey.isShown());
    nav.openTab(navigation::kSyllabus);  // nothing to close
    EXPECT_EQ(nav.currentTab.value(), navigation::kSyllabus);
}

}  // namespace
