// The frame hosting the main navigation's screens: which screen, which
// layout, and where each control leads.
#include "core/local_storage_service.h"
#include "core/notifications_service.h"
#include "core/screen_catalogue.h"
#include "core/theme_controller.h"
#include "core/system_appearance.h"
#include "shell/bottom_nav_bar.h"
#include "shell/responsive_navigation_scaffold.h"
#include "shell_fixture.h"
#include "ui/buttons.h"
#include "ui/snack_bar.h"

#include <QLineEdit>
#include <QTest>

namespace {

using namespace navigation;

// The tests drive a ResponsiveNavigationScaffold set as the home of the fixture's navigator, and
// resize that navigator to move between the wide layout with a rail and the narrow one with a
// bottom bar. The frame receives its behaviour as callbacks: build() passes two that record taps
// and one that makes a labelled screen and counts it. A recorded tap never changes the index, so a
// test that wants another screen calls setCurrentIndex() itself. After each resize, settle() runs
// before the outcome is checked.
QString screenName(int slot) { return QStringLiteral("screen%1").arg(slot); }
QString railItem(int slot) { return QStringLiteral("railItem%1").arg(slot); }

// gtest creates a new fixture object for each test, so the tap list and both counters start empty
// without a reset.
class Scaffold : public ShellTest {
protected:
    // The window gets its size before the frame becomes the home, so the first layout already
    // happens at the width under test. The default of 700 is narrow.
    ResponsiveNavigationScaffold* build(int index, QSize window = {700, 900}) {
        navigator->resize(window);
        frame = new ResponsiveNavigationScaffold(
            index, [this](int i) { taps << i; }, [this] { ++hubTaps; },
            [this](int i) {
                // Counting the calls tells a rebuilt screen from a kept one, which the index alone
                // cannot show.
                ++built;
                auto* screen = new QLabel(QStringLiteral("screen %1").arg(i));
                // The name must match screenName(), through which the tests recognise the slot of
                // currentScreen().
                screen->setObjectName(QStringLiteral("screen%1").arg(i));
                return screen;
            });
        navigator->setHome(frame);
        testsupport::settle();
        return frame;
    }
    // The default type suits clicks; pass QWidget where only a property is read. A name found on
    // another type gives null. The search covers the frame's children only, so the drawer and the
    // sheet are looked up through the navigator's top route instead.
    template <typename T = QAbstractButton>
    T* find(const QString& name) {
        return frame->findChild<T*>(name);
    }
    // Null until a test places a frame, and find() dereferences it, so build() comes first.
    ResponsiveNavigationScaffold* frame = nullptr;
    QList<int> taps;
    int hubTaps = 0;
    int built = 0;
};

TEST_F(Scaffold, HostsTheScreenOfTheIndexBuiltAfreshOnEverySwitch) {
    build(kSyllabus);
    ASSERT_NE(frame->currentScreen(), nullptr);
    EXPECT_EQ(frame->currentScreen()->objectName(), screenName(kSyllabus));
    EXPECT_EQ(frame->screenKey(), QStringLiteral("screen_mobile_%1").arg(kSyllabus));
    // A QPointer turns null when its widget is destroyed. Comparing plain addresses could mislead,
    // since a new screen may reuse the old one's memory.
    QPointer<QWidget> first = frame->currentScreen();
    frame->setCurrentIndex(kSyllabus);  // the same index: a new instance all the same
    testsupport::settle();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(frame->currentScreen()->objectName(), screenName(kSyllabus));
    frame->setCurrentIndex(kScreenCount + 72);  // past the last slot: the last
    EXPECT_EQ(frame->currentIndex(), kScreenCount - 1);
    EXPECT_EQ(frame->currentScreen()->objectName(), screenName(kScreenCount - 1));
    // An index below the range falls back to the home screen.
    frame->setCurrentIndex(-3);
    EXPECT_EQ(frame->currentScreen()->objectName(), screenName(kHome));
}

TEST_F(Scaffold, CrossingTheWideThresholdMakesANewScreen) {
    build(kTimer, {1280, 720});
    EXPECT_TRUE(frame->isWide());
    EXPECT_EQ(frame->screenKey(), QStringLiteral("screen_wide_%1").arg(kTimer));
    QPointer<QWidget> wide = frame->currentScreen();
    // Taken after the first build, so the checks below count only what the resizes cause.
    const int before = built;
    // Only the height changes here, from 720 to 800.
    navigator->resize(1280, 800);  // still wide: the screen stays
    testsupport::settle();
    EXPECT_EQ(frame->currentScreen(), wide.data());
    EXPECT_EQ(built, before);
    navigator->resize(700, 900);
    testsupport::settle();
    EXPECT_FALSE(frame->isWide());
    EXPECT_EQ(frame->screenKey(), QStringLiteral("screen_mobile_%1").arg(kTimer));
    EXPECT_TRUE(wide.isNull());
    EXPECT_EQ(built, before + 1);
}

// Building for the narrow layout first and again once the real width is known would make the count
// 2.
TEST_F(Scaffold, FirstShownWideBuildsTheScreenOnce) {
    build(kTimetable, {1280, 720});
    EXPECT_EQ(built, 1);
    EXPECT_EQ(frame->screenKey(), QStringLiteral("screen_wide_%1").arg(kTimetable));
}

TEST_F(Scaffold, WideLayoutCentresTheBodyAtMost1200Wide) {
    build(kTimetable, {1600, 900});
    EXPECT_TRUE(frame->rail()->isVisible());
    EXPECT_FALSE(frame->bottomBar()->isVisible());
    EXPECT_EQ(frame->rail()->width(), 84);
    EXPECT_EQ(frame->currentScreen()->width(), 1200);
    // 1600 - 84 - 1200 leaves 316, so the body starts at 84 + 158 = 242. It is centred in the
    // space beside the rail; centring in the whole window would give 200.
    const int free = 1600 - 84 - 1200;
    EXPECT_EQ(frame->currentScreen()->mapTo(frame, QPoint()).x(), 84 + free / 2);
}

TEST_F(Scaffold, NarrowLayoutKeepsTheChatClearOfTheBar) {
    build(kAiCoach, {700, 900});
    EXPECT_TRUE(frame->bottomBar()->isVisible());
    EXPECT_EQ(frame->bottomBar()->height(), 72);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. The chat's body ends at
    // 826, which reserves 2 pixels more than the bar's height of 72.
    EXPECT_EQ(frame->bodyArea()->geometry().bottom() + 1, 900 - 74);
    // The body's geometry is read without settle(), so the switch has to apply the new bottom edge
    // at once.
    frame->setCurrentIndex(kRevision);
    EXPECT_EQ(frame->bodyArea()->geometry().bottom() + 1, 900);  // the body runs under the bar
    navigator->resize(370, 800);
    testsupport::settle();
    EXPECT_EQ(frame->bottomBar()->height(), 66);
}

TEST_F(Scaffold, EveryControlLeadsWhereItShould) {
    build(kStatistics, {1280, 720});
    QTest::mouseClick(find(railItem(kHome)), Qt::LeftButton);  // "Hub" selects the home ...
    QTest::mouseClick(find(railItem(kAiCoach)), Qt::LeftButton);
    QTest::mouseClick(find("railLogo"), Qt::LeftButton);
    QTest::mouseClick(find("topBarBrand"), Qt::LeftButton);
    auto* avatar = find("topBarAvatar");
    QTest::mouseClick(avatar, Qt::LeftButton, {}, avatar->rect().center());
    // One list checks both target and order: the two rail items, then logo and brand both leading
    // home, then the avatar.
    EXPECT_EQ(taps, (QList<int>{kHome, kAiCoach, kHome, kHome, kProfile}));
    EXPECT_EQ(hubTaps, 0);                                  // ... never the hub action
    // The highlight follows the frame's index, not the last tap: the callback only recorded the
    // taps, so Statistics is still current.
    EXPECT_TRUE(find<QWidget>(railItem(kStatistics))->property("selected").toBool());
    EXPECT_FALSE(find<QWidget>(railItem(kHome))->property("selected").toBool());
    frame->setCurrentIndex(kLeaderboard);  // a screen without a rail item
    for (int i : {kHome, kTimer, kTimetable, kAiCoach, kSyllabus, kRevision, kStatistics})
        EXPECT_FALSE(find<QWidget>(railItem(i))->property("selected").toBool()) << i;

    navigator->resize(370, 800);
    testsupport::settle();
    // Drops the five taps from the wide layout, so the next list holds the bar's alone.
    taps.clear();
    QTest::mouseClick(frame->bottomBar()->itemButton(1), Qt::LeftButton);
    AnimatedHubFab* hub = frame->bottomBar()->hub();
    QTest::mouseClick(hub, Qt::LeftButton, {}, QPoint(hub->width() / 2, hub->height() / 2));
    // The bar's button 1 reports slot 2: its position in the bar is not the slot index. The hub
    // button adds no tap and runs the hub action instead.
    EXPECT_EQ(taps, QList<int>{2});
    EXPECT_EQ(hubTaps, 1);

    QTest::mouseClick(find("menuButton"), Qt::LeftButton);
    testsupport::settle();
    ASSERT_NE(navigator->topRoute(), nullptr);
    EXPECT_EQ(navigator->topRoute()->objectName(), "drawerRoute");
    // The drawer has to go first, so that the top route checked next is the one the bell opened.
    navigator->popUntilFirst();
    QTest::mouseClick(find("bellButton"), Qt::LeftButton);
    testsupport::settle();
    ASSERT_NE(navigator->topRoute(), nullptr);
    EXPECT_EQ(navigator->topRoute()->objectName(), "notificationSheet");
}

// Crossing the layouts with nothing typed leaves no focus ring on the bar:
// the focus goes with the screen it was in.
TEST_F(Scaffold, ResizingAcrossTheLayoutsShowsNoFocusRing) {
    // Sized before setHome(), as in build(), which is not used here because its label screens have
    // no field to hold the focus.
    navigator->resize(1280, 720);
    frame = new ResponsiveNavigationScaffold(
        kHome, [](int) {}, [] {},
        [](int) {
            auto* screen = new QWidget;
            auto* field = new QLineEdit(screen);
            field->setObjectName(QStringLiteral("screenField"));
            field->setGeometry(10, 10, 200, 30);
            return screen;
        });
    navigator->setHome(frame);
    testsupport::settle();
    auto* field = frame->findChild<QLineEdit*>(QStringLiteral("screenField"));
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, QStringLiteral("Ohm"));
    // Without the focus inside the screen, the ring checks below would pass without testing
    // anything.
    ASSERT_TRUE(field->hasFocus());
    // Crossing to narrow replaces the screen, so the field pointer must not be used from here on.
    navigator->resize(700, 720);
    testsupport::settle();
    auto* menu = find<ui::IconButton>(QStringLiteral("menuButton"));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->ringVisible());
    navigator->resize(1280, 720);
    testsupport::settle();
    // Back in the wide layout the focus could land on any button, so both button classes are
    // searched in full.
    for (auto* button : frame->findChildren<ui::IconButton*>()) EXPECT_FALSE(button->ringVisible()) << button->objectName().toStdString();
    for (auto* button : frame->findChildren<ui::PaintedButton*>()) EXPECT_FALSE(button->ringVisible()) << button->objectName().toStdString();
}

TEST_F(Scaffold, BellDotFollowsTheUnreadCount) {
    build(kHome);
    auto* bell = find("bellButton");
    ASSERT_NE(bell, nullptr);
    const QImage none = bell->grab().toImage();
    NotificationsService::instance().unreadCount.setValue(1);
    const QImage one = bell->grab().toImage();
    EXPECT_NE(none, one);
    // The red dot sits at the bell's upper right.
    const QColor dot = one.pixelColor(one.width() - 6, 3);
    EXPECT_GT(dot.red(), 200);
    EXPECT_LT(dot.green(), 120);
    // The image must match the first one pixel for pixel, so the dot may leave no trace behind.
    NotificationsService::instance().unreadCount.setValue(0);
    EXPECT_EQ(bell->grab().toImage(), none);
}

TEST_F(Scaffold, RailThemeToggleOnADarkSystem) {
    SystemAppearance::instance().setPrefersDark(true);
    // Mode and look are set before build(), so the toggle is created in System mode with a dark
    // look.
    ThemeController::instance().setThemeMode(ThemeMode::System);
    AppTheme::brightness().setValue(Brightness::Dark);
    build(kHome, {1280, 720});
    auto* toggle = frame->findChild<ui::IconButton*>("railThemeToggle");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->iconName(), "light_mode");  // a sun while the look is dark
    QTest::mouseClick(toggle, Qt::LeftButton);
    // From System the first tap fixes the mode to Dark, although the look is dark already and the
    // icon shows a sun. Only the second tap reaches Light.
    EXPECT_EQ(ThemeController::instance().themeMode.value(), ThemeMode::Dark);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(ThemeController::instance().themeMode.value(), ThemeMode::Light);
    EXPECT_EQ(LocalStorageService::instance().prefs().getString("theme_mode"), QString("light"));
}

}  // namespace
