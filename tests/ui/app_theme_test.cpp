// The palette and the themes by the contrast between their roles (text on
// every surface, ink on the accents, edges against what they edge), in both
// looks, and the colours following the brightness the theme controller puts
// in force.
#include "core/system_appearance.h"
#include "core/theme_controller.h"
#include "support/sandbox.h"
#include "ui/app_colors.h"
#include "ui/app_theme.h"

#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using Role = AppColors::Role;

// The contrast ratio of two opaque colours (1 to 21), from their relative
// luminance in sRGB.
double luminance(const QColor& c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

const char* lookName(bool dark) { return dark ? "dark" : "light"; }

// What a screen puts text, marks and edges on.
const Role kSurfaces[] = {Role::Bg, Role::CardSurface, Role::CardSurfaceLight,
                          Role::PomodoroBg, Role::StopwatchBg, Role::TimedBg};

TEST(PaletteContrast, TextReadsOnEverySurface) {
    struct Case {
        Role text;
        double least;  // 7: the body text standard's enhanced level; 4.5 its minimum; 3 large text and hints
    };
    const Case cases[] = {{Role::TextPrimary, 7.0}, {Role::TextSecondary, 4.5}, {Role::TextMuted, 3.0}};
    for (bool dark : {false, true}) {
        for (const Case& c : cases) {
            for (Role surface : kSurfaces) {
                const QColor text = AppColors::pair(c.text).pick(dark), under = AppColors::pair(surface).pick(dark);
                EXPECT_GE(contrast(text, under), c.least)
                    << lookName(dark) << ": text role " << int(c.text) << " on surface role " << int(surface);
            }
        }
    }
}

TEST(PaletteContrast, InkOnTheAccentsAndTheCardsAndEdgesThatShow) {
    for (bool dark : {false, true}) {
        SCOPED_TRACE(lookName(dark));
        const auto colour = [dark](Role role) { return AppColors::pair(role).pick(dark); };
        // Labels and marks on a primary fill (bold button labels).
        EXPECT_GE(contrast(colour(Role::OnPrimary), colour(Role::Primary)), 3.0);
        // The semantic inks and the primary as text or marks on a card.
        for (Role ink : {Role::Primary, Role::Success, Role::Warning, Role::Danger, Role::Info}) {
            for (Role card : {Role::CardSurface, Role::CardSurfaceLight}) {
                EXPECT_GE(contrast(colour(ink), colour(card)), 3.0) << "ink role " << int(ink) << " on " << int(card);
            }
        }
        // Chart series against the card they are drawn on.
        for (int i = 0; i < AppColors::chartSeriesCount; ++i) {
            EXPECT_GE(contrast(AppColors::chartSeries[i].pick(dark), colour(Role::CardSurface)), 2.0) << "series " << i;
        }
        // Edges and tracks stand out from what they edge.
        const std::pair<Role, Role> edges[] = {{Role::CardBorder, Role::CardSurface}, {Role::CardBorder, Role::Bg},
                                               {Role::ProgressTrack, Role::CardSurface},
                                               {Role::PomodoroBorder, Role::PomodoroBg},
                                               {Role::StopwatchBorder, Role::StopwatchBg},
                                               {Role::TimedBorder, Role::TimedBg}};
        for (const auto& [edge, surface] : edges) {
            EXPECT_GE(contrast(colour(edge), colour(surface)), 1.15) << "edge role " << int(edge) << " on " << int(surface);
        }
        // A card is told from the page.
        EXPECT_NE(colour(Role::CardSurface), colour(Role::Bg));
        EXPECT_NE(colour(Role::CardSurfaceLight), colour(Role::CardSurface));
    }
}

TEST(PaletteContrast, TheDarkLookIsLightOnDarkAndTheLightLookTheOpposite) {
    for (Role surface : kSurfaces) {
        const ColorPair under = AppColors::pair(surface);
        const ColorPair text = AppColors::pair(Role::TextPrimary);
        EXPECT_GT(luminance(text.pick(true)), luminance(under.pick(true))) << int(surface);
        EXPECT_LT(luminance(text.pick(false)), luminance(under.pick(false))) << int(surface);
    }
}

TEST(AppColorsTest, TheColoursFollowTheBrightnessInForce) {
    testsupport::AppSandbox sandbox;
    auto& theme = ThemeController::instance();
    testsupport::run(theme.setThemeMode(ThemeMode::System));
    SystemAppearance::instance().setPrefersDark(true);
    EXPECT_TRUE(AppColors::isDark());
    EXPECT_EQ(AppColors::getBg(), AppColors::bg.pick(true));
    EXPECT_EQ(AppColors::getTextPrimary(), AppColors::textPrimary.pick(true));
    SystemAppearance::instance().setPrefersDark(false);
    EXPECT_FALSE(AppColors::isDark());
    EXPECT_EQ(AppColors::getBg(), AppColors::bg.pick(false));
    EXPECT_NE(AppColors::bg.pick(false), AppColors::bg.pick(true));
}

TEST(AppColorsTest, RolesPickTheirSideByTheBrightnessAtTheWidget) {
    QWidget dark, light;
    AppColors::setBrightnessOverride(&dark, true);
    AppColors::setBrightnessOverride(&light, false);
    QWidget insideDark(&dark);
    for (int r = int(Role::Bg); r <= int(Role::Info); ++r) {
        const Role role = Role(r);
        const ColorPair pair = AppColors::pair(role);
        EXPECT_EQ(AppColors::get(role, &dark), pair.pick(true)) << r;
        EXPECT_EQ(AppColors::get(role, &insideDark), pair.pick(true)) << r;  // forced on an ancestor
        EXPECT_EQ(AppColors::get(role, &light), pair.pick(false)) << r;
    }
    // The getters by name are the roles.
    EXPECT_EQ(AppColors::getCardSurface(&dark), AppColors::get(Role::CardSurface, &dark));
    EXPECT_EQ(AppColors::primary(&light), AppColors::get(Role::Primary, &light));
    EXPECT_EQ(AppColors::getOnPrimary(&light), AppColors::get(Role::OnPrimary, &light));
}

TEST(AppThemeTest, TheThemesTakeThePalettesRolesAndReadWell) {
    for (bool dark : {false, true}) {
        SCOPED_TRACE(lookName(dark));
        const ThemeData t = dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
        const auto colour = [dark](Role role) { return AppColors::pair(role).pick(dark); };
        EXPECT_EQ(t.isDark(), dark);
        EXPECT_EQ(t.scaffoldBackground, colour(Role::Bg));
        EXPECT_EQ(t.primaryColor, colour(Role::Primary));
        EXPECT_EQ(t.colorScheme.primary, colour(Role::Primary));
        EXPECT_EQ(t.card.color, colour(Role::CardSurface));
        EXPECT_EQ(t.card.borderColor, colour(Role::CardBorder));
        EXPECT_EQ(t.textTheme.title.color, colour(Role::TextPrimary));
        EXPECT_EQ(t.textTheme.body.color, colour(Role::TextPrimary));
        EXPECT_EQ(t.textTheme.caption.color, colour(Role::TextSecondary));
        EXPECT_EQ(t.snackBar.borderColor, colour(Role::CardBorder));
        // Each "on" colour of the scheme reads on its fill.
        const auto& s = t.colorScheme;
        EXPECT_GE(contrast(s.onPrimary, s.primary), 3.0);
        EXPECT_GE(contrast(s.onSecondary, s.secondary), 4.5);
        EXPECT_GE(contrast(s.onError, s.error), 4.5);
        EXPECT_GE(contrast(s.onSurface, s.surface), 7.0);
        EXPECT_GE(contrast(s.onBackground, s.background), 7.0);
        // The snack bar's text and action on its background.
        EXPECT_GE(contrast(t.snackBar.content.color, t.snackBar.background), 7.0);
        EXPECT_GE(contrast(t.snackBar.actionText, t.snackBar.background), 3.0);
    }
}

TEST(AppThemeTest, TextScaleAndCardDecoration) {
    const ThemeData dark = AppTheme::darkTheme();
    EXPECT_EQ(dark.textTheme.display.size, 26);
    EXPECT_EQ(dark.textTheme.display.weight, 800);
    EXPECT_EQ(dark.textTheme.display.letterSpacing, -0.5);

    const BoxDecoration cd = AppTheme::cardDecoration(true);
    EXPECT_EQ(cd.color, AppColors::cardSurface.pick(true));
    EXPECT_EQ(cd.borderColor, AppColors::cardBorder.pick(true));
    EXPECT_EQ(cd.radius, CornerRadii::all(20));
    ASSERT_EQ(cd.shadows.size(), 2);  // the shadow and the faint accent glow
    EXPECT_EQ(cd.shadows[0].offset, QPointF(0, 6));
    EXPECT_EQ(cd.shadows[0].blur, 16);
    EXPECT_NEAR(cd.shadows[1].color.alphaF(), 0.025, 0.005);
    const BoxDecoration cl = AppTheme::cardDecoration(false);
    EXPECT_EQ(cl.color, AppColors::cardSurface.pick(false));
    EXPECT_EQ(cl.borderColor, AppColors::cardBorder.pick(false));
    ASSERT_EQ(cl.shadows.size(), 1);
    EXPECT_EQ(cl.shadows[0].blur, 12);
}

}  // namespace
