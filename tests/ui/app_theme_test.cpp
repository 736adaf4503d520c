// The palette and the themes as data, and the colours following the
// brightness the theme controller puts in force.
#include "core/system_appearance.h"
#include "core/theme_controller.h"
#include "support/sandbox.h"
#include "ui/app_colors.h"
#include "ui/app_theme.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(AppColorsTest, TheColoursFollowTheBrightnessInForce) {
    testsupport::AppSandbox sandbox;
    auto& theme = ThemeController::instance();
    testsupport::run(theme.setThemeMode(ThemeMode::System));
    SystemAppearance::instance().setPrefersDark(true);
    EXPECT_TRUE(AppColors::isDark());
    EXPECT_EQ(AppColors::getBg(), QColor::fromRgba(0xFF0A0D14));
    EXPECT_EQ(AppColors::getTextPrimary(), QColor(Qt::white));
    SystemAppearance::instance().setPrefersDark(false);
    EXPECT_FALSE(AppColors::isDark());
    EXPECT_EQ(AppColors::getBg(), QColor::fromRgba(0xFFF1F5F9));
}

TEST(AppColorsTest, PairsPickTheirSideByBrightness) {
    struct Case {
        QColor (*get)(const QWidget*);
        QRgb dark, light;
    };
    const Case cases[] = {
        {&AppColors::getBg, 0xFF0A0D14, 0xFFF1F5F9},
        {&AppColors::getCardSurface, 0xFF131826, 0xFFFFFFFF},
        {&AppColors::getCardSurfaceLight, 0xFF1A2234, 0xFFF8FAFC},
        {&AppColors::getCardBorder, 0xFF1E293B, 0xFFCBD5E1},
        {&AppColors::getTextPrimary, 0xFFFFFFFF, 0xFF0F172A},
        {&AppColors::getTextSecondary, 0xFF94A3B8, 0xFF475569},
        {&AppColors::getTextMuted, 0xFF64748B, 0xFF64748B},
        {&AppColors::getProgressTrack, 0xFF1E263B, 0xFFE2E8F0},
        {&AppColors::getPomodoroBg, 0xFF22141F, 0xFFFEF2F2},
        {&AppColors::getPomodoroBorder, 0xFF3B1D33, 0xFFFECACA},
        {&AppColors::getStopwatchBg, 0xFF0F2035, 0xFFF0F9FF},
        {&AppColors::getStopwatchBorder, 0xFF193454, 0xFFBAE6FD},
        {&AppColors::getTimedBg, 0xFF1B1530, 0xFFFAF5FF},
        {&AppColors::getTimedBorder, 0xFF2E2252, 0xFFE9D5FF},
        {&AppColors::getAccent, 0xFF38BDF8, 0xFF38BDF8},
        {&AppColors::primary, 0xFF38BDF8, 0xFF3B82F6},
        {&AppColors::getOnPrimary, 0xFF000000, 0xFFFFFFFF},
        {&AppColors::getSuccess, 0xFF34D399, 0xFF059669},
        {&AppColors::getWarning, 0xFFFBBF24, 0xFFD97706},
        {&AppColors::getDanger, 0xFFF87171, 0xFFDC2626},
        {&AppColors::getInfo, 0xFF60A5FA, 0xFF2563EB},
    };
    QWidget dark, light;
    AppColors::setBrightnessOverride(&dark, true);
    AppColors::setBrightnessOverride(&light, false);
    QWidget insideDark(&dark);
    for (const Case& c : cases) {
        EXPECT_EQ(c.get(&dark).rgba(), c.dark);
        EXPECT_EQ(c.get(&insideDark).rgba(), c.dark);  // forced on an ancestor
        EXPECT_EQ(c.get(&light).rgba(), c.light);
    }
}

TEST(AppThemeTest, ThemesAndCardDecoration) {
    const ThemeData dark = AppTheme::darkTheme(), light = AppTheme::lightTheme();
    EXPECT_EQ(dark.primaryColor.rgba(), 0xFF38BDF8u);
    EXPECT_EQ(light.primaryColor.rgba(), 0xFF3B82F6u);
    EXPECT_EQ(dark.colorScheme.error.rgba(), 0xFFCF6679u);
    EXPECT_EQ(light.colorScheme.error.rgba(), 0xFFB00020u);
    EXPECT_EQ(dark.textTheme.display.size, 26);
    EXPECT_EQ(dark.textTheme.display.weight, 800);
    EXPECT_EQ(dark.textTheme.display.letterSpacing, -0.5);
    EXPECT_EQ(dark.textTheme.title.color.rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(light.textTheme.caption.color.rgba(), 0xFF475569u);
    EXPECT_EQ(dark.snackBar.background.rgba(), 0xFF1A2234u);
    EXPECT_EQ(light.snackBar.actionText.rgba(), 0xFF3B82F6u);

    const BoxDecoration cd = AppTheme::cardDecoration(true);
    EXPECT_EQ(cd.color.rgba(), 0xFF131826u);
    EXPECT_EQ(cd.radius, CornerRadii::all(20));
    ASSERT_EQ(cd.shadows.size(), 2);  // the shadow and the faint accent glow
    EXPECT_EQ(cd.shadows[0].offset, QPointF(0, 6));
    EXPECT_EQ(cd.shadows[0].blur, 16);
    EXPECT_NEAR(cd.shadows[1].color.alphaF(), 0.025, 0.005);
    const BoxDecoration cl = AppTheme::cardDecoration(false);
    EXPECT_EQ(cl.color, QColor(Qt::white));
    EXPECT_EQ(cl.borderColor.rgba(), 0xFFCBD5E1u);
    ASSERT_EQ(cl.shadows.size(), 1);
    EXPECT_EQ(cl.shadows[0].blur, 12);
}

}  // namespace
