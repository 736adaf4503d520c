// The splash: its timeline, its completion timer and its look.
#include "ui/app_colors.h"
#include "ui/app_theme.h"
#include "core/branding_service.h"
#include "shell/brand_logo_image.h"
#include "shell/splash_screen.h"
#include "support/sandbox.h"
#include "ui/animation.h"
#include "ui/mounted.h"

#include <QImage>
#include <gtest/gtest.h>
#include <memory>

namespace {

qreal at(int ms) { return ms / 2200.0; }

class Splash : public ::testing::Test {
protected:
    void SetUp() override { ui::Motion::setEnabled(false); }
    void TearDown() override { ui::Motion::setEnabled(true); }
    testsupport::AppSandbox sandbox;
};

TEST_F(Splash, TimelineBringsThePartsInOneAfterAnother) {
    using F = SplashScreen;
    // Start values before each part of the timeline, end values after it.
    EXPECT_DOUBLE_EQ(F::frameAt(0).logoScale, 0.7);
    EXPECT_DOUBLE_EQ(F::frameAt(0).logoOpacity, 0);
    EXPECT_NEAR(F::frameAt(at(990)).logoScale, 1.0, 1e-9);
    EXPECT_NEAR(F::frameAt(at(770)).logoOpacity, 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(F::frameAt(at(770)).titleFade, 0);
    EXPECT_GT(F::frameAt(at(800)).titleFade, 0);
    EXPECT_NEAR(F::frameAt(at(1430)).titleFade, 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(F::frameAt(at(1210)).mottoFade, 0);
    EXPECT_GT(F::frameAt(at(1250)).mottoFade, 0);
    EXPECT_NEAR(F::frameAt(at(1870)).mottoFade, 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(F::frameAt(at(440)).progress, 0);
    EXPECT_GT(F::frameAt(at(480)).progress, 0);
    EXPECT_NEAR(F::frameAt(at(2090)).progress, 1.0, 1e-9);
    EXPECT_NEAR(F::frameAt(1).logoScale, 1.0, 1e-9);

    // The logo grows a little past its size, then settles.
    qreal peak = 0;
    for (int ms = 0; ms <= 990; ms += 10) peak = std::max(peak, F::frameAt(at(ms)).logoScale);
    EXPECT_GT(peak, 1.01);
    // The progress bar never runs backwards.
    qreal last = 0;
    for (int ms = 0; ms <= 2200; ms += 20) {
        const qreal p = F::frameAt(at(ms)).progress;
        EXPECT_GE(p, last);
        last = p;
    }
}

TEST_F(Splash, CompletesOnceAfterItsTimeOnlyWhileShown) {
    int completed = 0;
    auto splash = std::make_unique<SplashScreen>([&] { ++completed; });
    EXPECT_TRUE(splash->completionTimer().isActive());
    EXPECT_TRUE(splash->completionTimer().isSingleShot());
    EXPECT_EQ(splash->completionTimer().interval(), 2200);
    splash->expire();
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(splash->completionTimer().isActive());

    // Removed before its time: the timer never calls back.
    int late = 0;
    auto* gone = new SplashScreen([&] { ++late; });
    ui::dispose(gone);
    gone->expire();
    EXPECT_EQ(late, 0);
    testsupport::settle();
}

TEST_F(Splash, StaysDarkInTheLightLookAndFitsANarrowWindow) {
    AppTheme::brightness() = Brightness::Light;
    BrandingService::instance().updateFromSyncPull(
        {{"logoLightUrl", "http://127.0.0.1:9/light.png"}, {"logoDarkUrl", "http://127.0.0.1:9/dark.png"}});
    SplashScreen splash([] {});
    EXPECT_TRUE(AppColors::isDark(&splash));
    // The branding known before the splash: its dark logo.
    EXPECT_EQ(splash.logo()->address(), "http://127.0.0.1:9/dark.png");
    splash.resize(1280, 720);
    const QImage shot = splash.grab().toImage();
    const QColor corner = shot.pixelColor(2, 2);
    EXPECT_LT(corner.lightness(), 40);

    // The wordmark scales down to the width (24 px margins) instead of wrapping.
    const auto wide = splash.layoutFor(QSizeF(1280, 720));
    EXPECT_DOUBLE_EQ(wide.titleScale, 1.0);
    const auto narrow = splash.layoutFor(QSizeF(120, 500));
    EXPECT_LT(narrow.titleScale, 1.0);
    EXPECT_LE(narrow.title.width(), 120 - 48 + 0.01);
    EXPECT_GE(narrow.title.left(), 24 - 0.01);
    // Order from top to bottom with the gaps of the design.
    EXPECT_NEAR(wide.title.top() - wide.logo.bottom(), 28, 0.01);
    EXPECT_NEAR(wide.motto.top() - wide.title.bottom(), 8, 0.01);
    EXPECT_NEAR(wide.progress.top() - wide.motto.bottom(), 48, 0.01);
    EXPECT_NEAR(720 - wide.foot.bottom(), 32, 0.01);
    EXPECT_EQ(wide.progress.size(), QSizeF(140, 3));
}

}  // namespace
