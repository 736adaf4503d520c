// The bottom bar's taps, its hub button and where they sit.
#include "core/screen_catalogue.h"
#include "shell/bottom_nav_bar.h"
#include "shell_fixture.h"

#include <QPushButton>
#include <QTest>

namespace {

// Each test calls build() first, since the pointers are null until then. The body and the bar are
// children of the window, which deletes them.
class BottomBar : public ShellTest {
protected:
    // A 370 x 800 window: a body button under the bar's overhang and the bar.
    void build(int index, int w = 370, int h = 800) {
        window = new QWidget;
        window->resize(w, h);
        body = new QPushButton("body", window);
        // The body fills the whole window and is created before the bar, so it lies underneath. A
        // click that the bar lets through lands on it.
        body->setGeometry(0, 0, w, h);
        bar = new CustomBottomNavBar(
            index, [this](int i) { taps.append(i); }, [this] { ++hubTaps; }, window);
        // The class has to be set before barHeight() is read, because the height depends on it: 66
        // at 370 x 800 and 54 at 900 x 500.
        bar->setWindowClass(shell::isCompact(w), shell::isLandscape(w, h));
        bar->setGeometry(0, h - bar->barHeight(), w, bar->barHeight());
        window->show();
        testsupport::settle();
    }
    void TearDown() override {
        delete window;
        ShellTest::TearDown();
    }
    QWidget* window = nullptr;
    QPushButton* body = nullptr;
    CustomBottomNavBar* bar = nullptr;
    QList<int> taps;
    int hubTaps = 0;
};

TEST_F(BottomBar, ItemsCallOnTapAndTheHubOnlyOnHubTap) {
    build(navigation::kHome);
    int bodyClicks = 0;
    QObject::connect(body, &QPushButton::clicked, [&] { ++bodyClicks; });
    // Stops the test if the number of items differs from the six positions that the loop below
    // clicks.
    ASSERT_EQ(bottomNavItems().size(), 6u);
    using namespace navigation;
    const int expected[] = {kTimer, kTimetable, kAiCoach, kSyllabus, kRevision, kStatistics};
    for (int position = 0; position < 6; ++position) {
        QAbstractButton* item = bar->itemButton(position);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(item, Qt::LeftButton);
        EXPECT_EQ(taps.last(), expected[position]);
    }
    EXPECT_FALSE(taps.contains(kHome));  // the bar never selects the home dashboard itself
    taps.clear();
    AnimatedHubFab* hub = bar->hub();
    ASSERT_NE(hub, nullptr);
    QTest::mouseClick(hub, Qt::LeftButton, {}, QPoint(hub->width() / 2, hub->height() / 2));
    EXPECT_EQ(hubTaps, 1);
    EXPECT_TRUE(taps.isEmpty());
    // Neither the item clicks nor the hub click fell through to the button underneath.
    EXPECT_EQ(bodyClicks, 0);
}

TEST_F(BottomBar, HubSitsAboveTheBarAndClicksBesideItReachTheScreen) {
    build(navigation::kHome);
    AnimatedHubFab* hub = bar->hub();
    ASSERT_TRUE(hub->isVisible());
    EXPECT_EQ(bar->barHeight(), 66);
    EXPECT_EQ(hub->diameter(), 48);
    // The ring (48 + 10) has its top 14 above the bar's top edge.
    const QPointF centre = QRectF(hub->geometry()).center();
    // Half the ring is 29. The bar's top is at 800 - 66 = 734, so the ring starts at 720 and its
    // centre is near 749.
    EXPECT_NEAR(centre.y() - 29, bar->y() - 14, 1.0);
    EXPECT_NEAR(centre.x(), 185, 1.0);
    // Just above the bar beside the hub, the glows paint but do not take the click.
    int bodyClicks = 0;
    QObject::connect(body, &QPushButton::clicked, [&] { ++bodyClicks; });
    // childAt() finds the widget that a real press would hit. The click below is sent straight to
    // the body, so it could not show this by itself.
    QWidget* target = window->childAt(QPoint(60, bar->y() - 20));
    EXPECT_EQ(target, body);
    QTest::mouseClick(body, Qt::LeftButton, {}, QPoint(60, bar->y() - 20));
    EXPECT_EQ(bodyClicks, 1);
    EXPECT_EQ(hubTaps, 0);
}

TEST_F(BottomBar, HubStateFollowsTheIndexAndWindowClass) {
    build(navigation::kAiCoach, 900, 500);
    AnimatedHubFab* hub = bar->hub();
    EXPECT_FALSE(hub->isActive());
    EXPECT_EQ(hub->drawnScale(), 1.0);  // inactive: no swelling
    EXPECT_EQ(hub->diameter(), 44);     // landscape
    EXPECT_EQ(bar->barHeight(), 54);
    bar->setCurrentIndex(navigation::kHome);
    EXPECT_TRUE(hub->isActive());
    // The animation may be anywhere in its cycle here, so only the bounds are checked.
    EXPECT_GE(hub->drawnScale(), 0.98);
    EXPECT_LE(hub->drawnScale(), 1.06);
    EXPECT_GE(hub->glowValue(), 0.45);
    EXPECT_LE(hub->glowValue(), 0.95);
    bar->setCurrentIndex(navigation::kProfile);
    EXPECT_FALSE(hub->isActive());
}

TEST_F(BottomBar, BreathingValuesRunBetweenTheirBounds) {
    build(navigation::kHome);
    AnimatedHubFab* hub = bar->hub();
    // Sets the controller by hand to get exact values: 0 gives the low end of both scale and glow,
    // 1 the high end.
    hub->controller()->setValue(0);
    EXPECT_DOUBLE_EQ(hub->scaleValue(), 0.98);
    EXPECT_DOUBLE_EQ(hub->glowValue(), 0.45);
    hub->controller()->setValue(1);
    EXPECT_DOUBLE_EQ(hub->scaleValue(), 1.06);
    EXPECT_DOUBLE_EQ(hub->glowValue(), 0.95);
}

TEST_F(BottomBar, RemovingTheBarRemovesItsHub) {
    build(navigation::kHome);
    QPointer<AnimatedHubFab> hub = bar->hub();
    // Deleting the bar also takes it out of the window's children, so TearDown() does not delete
    // it again. The glow layer is searched for in the whole window, because it must not stay
    // behind there.
    delete bar;
    EXPECT_TRUE(hub.isNull());
    EXPECT_TRUE(window->findChildren<QWidget*>("hubGlowLayer").isEmpty());
}

}  // namespace
