// The main navigation: the 27 slots, their keys, the epoch, and switching
// from the frame, the screens' callbacks and NavigationService.
#include "shell/main_navigation_app.h"
#include "shell/navigation_frame.h"
#include "shell/features.h"
#include "ui/screen_slots.h"
#include "core/navigation_service.h"
#include "shell/app_drawer.h"
#include "shell/drawer_model.h"
#include "shell/bottom_nav_bar.h"
#include "shell/responsive_navigation_scaffold.h"
#include "ui/screen_placeholder.h"
#include "support/api_fixture.h"
#include "timer/domain/pip_service.h"
#include "timer/views/pip_timer_overlay.h"
#include "timer/views/session_history_screen.h"
#include "timer/views/timer_screen.h"
#include "ui/buttons.h"
#include "ui/kit_fixture.h"
#include "ui/mounted.h"

#include <QAbstractButton>
#include <QPointer>

namespace {

class MainNavigation : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        sandbox.useApi(api.baseUrl());
    }
    testsupport::ApiFixture api;
    MainNavigationApp* mount() {
        auto* app = new MainNavigationApp;
        navigator->setHome(app);
        testsupport::settle();
        return app;
    }
};

TEST_F(MainNavigation, KeysFollowTheIndexTable) {
    const std::pair<int, const char*> expected[] = {
        {0, "dash_7"},         {1, "timer_default_7"},  {2, "timetable_7"},   {3, "aichat_7"},
        {4, "subject_7"},      {5, "revision_7"},       {6, "stats_7"},       {7, "profile_7"},
        {8, "sessions_7"},     {9, "exams_7"},          {10, "journal_7"},    {11, "habits_7"},
        {12, "tutorials_7"},   {13, "leaderboard_7"},   {14, "notifications_7"}, {15, "goals_7"},
        {16, "notes_7"},       {17, "mocks_7"},         {18, "errors_7"},     {19, "weak_7"},
        {20, "flashcards_7"},  {21, "formulas_7"},      {22, "currentaffairs_7"}, {23, "doubts_7"},
        {24, "examalerts_7"},  {26, "wallet_7"}};
    shell::registerFeatures();
    for (const auto& [index, key] : expected) EXPECT_EQ(navigation::keyFor(index, 7), key) << index;
    EXPECT_EQ(navigation::keyFor(1, 3, QStringLiteral("Stopwatch")), "timer_Stopwatch_3");
    EXPECT_EQ(navigation::kScreenCount, 27);
}

// A screen still to come is titled as the drawer tile that opens it.
TEST_F(MainNavigation, PlaceholderTitlesAreTheDrawerLabels) {
    shell::registerFeatures();
    const auto all = [](const QString&) { return true; };
    int checked = 0;
    for (bool mock : {false, true}) {
        const shell::DrawerModel model = shell::drawerModel(all, mock);
        QList<shell::DrawerTileSpec> tiles = model.modeTiles;
        tiles << model.firstTile;
        for (const shell::DrawerSectionSpec& section : model.sections) tiles << section.tiles;
        for (const shell::DrawerTileSpec& tile : tiles) {
            const navigation::Slot& slot = navigation::slot(tile.index);
            if (slot.build) continue;  // a real screen titles itself
            // The coach's slot is also a bottom-bar destination under its own name.
            if (tile.index == 3) continue;
            EXPECT_EQ(slot.title, tile.label) << tile.index;
            ++checked;
        }
    }
    EXPECT_GT(checked, 5);
}

TEST_F(MainNavigation, OpensAtTheCurrentTabAndBuildsAfreshOnEverySwitch) {
    NavigationService::instance().currentTab = 0;
    MainNavigationApp* app = mount();
    EXPECT_EQ(app->currentIndex(), 0);
    EXPECT_EQ(app->currentKey(), "dash_0");

    QPointer<QWidget> first = app->currentScreen();
    app->_setScreenIndex(0);  // the same index again: a new screen all the same
    testsupport::settle();
    EXPECT_EQ(app->currentKey(), "dash_1");
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(app->currentScreen(), nullptr);

    // The home screen's start-timer callback opens the timer in that mode;
    // the frame's pick of the timer afterwards opens it without one.
    app->_setScreenIndex(navigation::kTimer, QStringLiteral("Pomodoro"));
    EXPECT_EQ(app->currentKey(), "timer_Pomodoro_2");
    EXPECT_NE(qobject_cast<TimerScreen*>(app->currentScreen()), nullptr);
    EXPECT_EQ(app->timerMode(), QStringLiteral("Pomodoro"));
    app->frame()->findChild<QAbstractButton*>("railItem1")->click();  // the rail's timer
    EXPECT_EQ(app->currentKey(), "timer_default_3");
    EXPECT_FALSE(app->timerMode().has_value());
    EXPECT_EQ(NavigationService::instance().currentTab.value(), 1);

    // The hub button of the narrow layout leads home.
    navigator->resize(370, 800);
    testsupport::settle();
    app->frame()->findChild<QAbstractButton*>("hubButton")->click();
    EXPECT_EQ(app->currentIndex(), 0);
    EXPECT_EQ(app->screenEpoch(), 4);

    // A slot still waiting for its screen names it.
    app->_setScreenIndex(11);
    auto* placeholder = qobject_cast<ScreenPlaceholder*>(app->currentScreen());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->title(), "Habit Tracker");
    app->_setScreenIndex(8);
    EXPECT_NE(qobject_cast<SessionHistoryScreen*>(app->currentScreen()), nullptr);
    app->_setScreenIndex(navigation::kUnused);
    EXPECT_EQ(qobject_cast<ScreenPlaceholder*>(app->currentScreen()), nullptr);
}

TEST_F(MainNavigation, TheFramesDrawerSwitchesScreens) {
    MainNavigationApp* app = mount();
    auto* frame = qobject_cast<ResponsiveNavigationScaffold*>(app->frame());
    ASSERT_NE(frame, nullptr);
    frame->openDrawer();
    testsupport::settle();
    auto* tile = navigator->findChild<QAbstractButton*>("drawerTile16");
    ASSERT_NE(tile, nullptr);
    tile->click();
    EXPECT_EQ(app->currentIndex(), 16);
    EXPECT_EQ(app->currentKey(), "notes_1");
    EXPECT_EQ(frame->currentIndex(), 16);
    EXPECT_TRUE(navigator->routes().isEmpty());
}

// Every button that shows only an icon says what it does in a tooltip: the
// frame's, the drawer's and those of the screens built so far, wide and narrow.
TEST_F(MainNavigation, EveryIconOnlyButtonHasATooltip) {
    const auto untitled = [this](const char* where) {
        QStringList missing;
        for (QAbstractButton* b : navigator->findChildren<QAbstractButton*>()) {
            if (!b->isVisibleTo(navigator)) continue;
            // Only what can be pressed: a picture that takes no click needs no tip.
            const bool pressable = b->isEnabled() && !b->testAttribute(Qt::WA_TransparentForMouseEvents) &&
                                   ((b->focusPolicy() & Qt::TabFocus) || b->cursor().shape() == Qt::PointingHandCursor);
            if (!pressable) continue;
            const bool iconOnly = qobject_cast<ui::IconButton*>(b) || b->text().trimmed().isEmpty();
            if (iconOnly && b->toolTip().trimmed().isEmpty()) {
                missing << QStringLiteral("%1: %2 (%3)").arg(where, b->objectName(), b->metaObject()->className());
            }
        }
        return missing;
    };
    QStringList missing;
    int checked = 0;
    for (const QSize size : {QSize(1280, 720), QSize(370, 800)}) {
        navigator->resize(size);
        MainNavigationApp* app = mount();
        for (const int index : {1, 8, 7, 14, 26, 6, 16}) {
            app->_setScreenIndex(index);
            testsupport::settle();
            missing << untitled(qPrintable(QStringLiteral("%1 wide, screen %2").arg(size.width()).arg(index)));
            checked += int(navigator->findChildren<ui::IconButton*>().size());
        }
        auto* frame = qobject_cast<ResponsiveNavigationScaffold*>(app->frame());
        ASSERT_NE(frame, nullptr);
        frame->openDrawer();
        testsupport::settle();
        missing << untitled(qPrintable(QStringLiteral("%1 wide, drawer").arg(size.width())));
        navigator->popUntilFirst();
        testsupport::settle();
    }
    EXPECT_GT(checked, 10) << "the walk reached the icon buttons";
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainNavigation, CrossingTheFramesLayoutsBuildsTheScreenAnew) {
    MainNavigationApp* app = mount();
    app->_setScreenIndex(8);
    QPointer<QWidget> wide = app->currentScreen();
    navigator->resize(500, 800);
    testsupport::settle();
    EXPECT_TRUE(wide.isNull());
    EXPECT_NE(qobject_cast<SessionHistoryScreen*>(app->currentScreen()), nullptr);
    EXPECT_EQ(app->currentIndex(), 8);
}

TEST_F(MainNavigation, BackCallbacksReturnHome) {
    MainNavigationApp* app = mount();
    for (int index : {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26}) {
        app->_setScreenIndex(index);
        // Built screens carry their own back arrow; the others the placeholder's.
        const char* name = index == 13   ? "leaderboardBack"
                           : index == 14 ? "notificationsBack"
                           : index == 26 ? "walletBack"
                                         : "placeholderBack";
        auto* back = app->currentScreen()->findChild<QAbstractButton*>(name);
        ASSERT_NE(back, nullptr) << index;
        back->click();
        EXPECT_EQ(app->currentIndex(), 0) << index;
    }
    for (int index : {1, 2, 7, 12}) {
        app->_setScreenIndex(index);
        EXPECT_EQ(app->currentScreen()->findChild<QAbstractButton*>("placeholderBack"), nullptr) << index;
    }
}

TEST_F(MainNavigation, OpenTabSwitchesRebuildsAndClosesRoutes) {
    MainNavigationApp* app = mount();
    app->_setScreenIndex(5);
    QPointer<QWidget> before = app->currentScreen();
    navigator->showDialog(new QLabel("a dialog"));
    navigator->pushPage(new QLabel("a page"));
    NavigationService::instance().openTab(5);  // the index already shown
    testsupport::settle();
    EXPECT_TRUE(navigator->routes().isEmpty());
    EXPECT_TRUE(before.isNull());
    EXPECT_EQ(app->currentKey(), "revision_2");

    NavigationService::instance().openTimer();
    EXPECT_EQ(app->currentKey(), "timer_default_3");
}

TEST_F(MainNavigation, OpenTabWhileSignedOutOnlyMovesTheCurrentTab) {
    MainNavigationApp* app = mount();
    app->_setScreenIndex(3);
    navigator->setHome(new QLabel("signed out"));  // the main navigation is gone
    testsupport::settle();
    NavigationService::instance().openTab(9);
    EXPECT_EQ(NavigationService::instance().currentTab.value(), 9);
    MainNavigationApp* next = mount();
    EXPECT_EQ(next->currentIndex(), 9);
    EXPECT_EQ(next->currentKey(), "exams_0");
}

TEST_F(MainNavigation, AViewThatHasGoneIgnoresSwitches) {
    MainNavigationApp* app = mount();
    app->_setScreenIndex(2);
    ui::markDisposed(app);
    app->_setScreenIndex(6);
    EXPECT_EQ(app->currentIndex(), 2);
    EXPECT_EQ(NavigationService::instance().currentTab.value(), 2);
}

}  // namespace

namespace {

TEST_F(MainNavigation, PictureInPictureShowsOnlyTheCompactTimerThenBuildsAnew) {
    MainNavigationApp* app = mount();
    app->_setScreenIndex(9);
    QPointer<QWidget> frame = app->frame();
    QPointer<QWidget> screen = app->currentScreen();
    PipService::instance().isInPipMode = true;
    testsupport::settle();
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(screen.isNull());
    ASSERT_NE(qobject_cast<PipTimerOverlay*>(app->pipOverlay()), nullptr);
    EXPECT_EQ(app->currentScreen(), nullptr);

    // Switches while in picture-in-picture only move the selection.
    NavigationService::instance().openTab(4);
    EXPECT_EQ(app->currentIndex(), 4);
    EXPECT_NE(app->pipOverlay(), nullptr);

    PipService::instance().isInPipMode = false;
    testsupport::settle();
    EXPECT_EQ(app->pipOverlay(), nullptr);
    ASSERT_NE(app->currentScreen(), nullptr);
    EXPECT_EQ(app->currentKey(), "subject_2");

    // A main navigation made while picture-in-picture is on starts with it.
    PipService::instance().isInPipMode = true;
    MainNavigationApp* next = mount();
    EXPECT_TRUE(next->isShowingPip());
    EXPECT_EQ(next->currentScreen(), nullptr);
    PipService::instance().isInPipMode = false;
}

}  // namespace
