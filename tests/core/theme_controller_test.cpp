/*
 * Checks how the theme controller picks its mode from the stored preferences, writes changes back
 * and turns the mode into the app's brightness. Each test has its own sandbox and log capture. A
 * stored value reaches a new controller through the store: the test writes a key, resets the
 * singletons, and init() reads it. The last test points the store at a path that cannot be opened
 * and checks the log as well as the mode.
 */
#include "base/brightness.h"
#include "core/local_storage_service.h"
#include "core/system_appearance.h"
#include "core/theme_controller.h"
#include "support/log_capture.h"
#include "support/sandbox.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class ThemeControllerTest : public ::testing::Test {
protected:
    // Looked up anew on each call, so a test holds no reference across the reset in initFresh().
    PreferencesStore& prefs() { return LocalStorageService::instance().prefs(); }
    // Starts over as a new launch would. The directory is set after the reset and before init(),
    // which reads the store.
    ThemeMode initFresh() {
        Singletons::resetAll();
        LocalStorageService::setDirectoryOverride(sandbox.dataDir());
        testsupport::run(ThemeController::instance().init());
        return ThemeController::instance().themeMode.value();
    }
    testsupport::AppSandbox sandbox;
    testsupport::LogCapture log;
};

TEST_F(ThemeControllerTest, StoredModesAreReadFromEitherKey) {
    struct Case {
        const char* themeMode;
        const char* appThemeMode;
        ThemeMode expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, ThemeMode::System},
        {"dark", nullptr, ThemeMode::Dark},
        {"light", "dark", ThemeMode::Light},  // theme_mode is read first
        {nullptr, "dark", ThemeMode::Dark},
        {"automatic", nullptr, ThemeMode::System},
        {"system", nullptr, ThemeMode::System},
        {"blue", nullptr, ThemeMode::System},  // unknown text leaves the mode alone
    };
    for (const Case& c : cases) {
        // Without this the keys of earlier rows would stay: the fourth row would find the third
        // row's "light" under theme_mode and never get to its own "dark".
        prefs().clear();
        if (c.themeMode) prefs().setString(ThemeController::kThemeMode, c.themeMode);
        if (c.appThemeMode) prefs().setString(ThemeController::kAppThemeMode, c.appThemeMode);
        EXPECT_EQ(initFresh(), c.expected) << (c.themeMode ? c.themeMode : "-") << "/" << (c.appThemeMode ? c.appThemeMode : "-");
    }
}

TEST_F(ThemeControllerTest, AChangeWritesBothKeysAndSetsTheBrightness) {
    prefs().setString(ThemeController::kAppThemeMode, "dark");
    EXPECT_EQ(initFresh(), ThemeMode::Dark);
    EXPECT_EQ(appBrightness().value(), Brightness::Dark);
    testsupport::run(ThemeController::instance().setThemeMode(ThemeMode::Light));
    EXPECT_EQ(prefs().getString(ThemeController::kThemeMode), "light");
    EXPECT_EQ(prefs().getString(ThemeController::kAppThemeMode), "light");
    EXPECT_EQ(appBrightness().value(), Brightness::Light);
    // A new run reads what was written.
    prefs().reload();
    EXPECT_EQ(initFresh(), ThemeMode::Light);
}

TEST_F(ThemeControllerTest, SystemModeFollowsThePlatform) {
    auto& theme = ThemeController::instance();
    testsupport::run(theme.setThemeMode(ThemeMode::System));
    // No call to the controller comes between this change and the check, so the brightness has to
    // follow the platform by itself.
    SystemAppearance::instance().setPrefersDark(true);
    EXPECT_EQ(appBrightness().value(), Brightness::Dark);
    EXPECT_TRUE(theme.isDark());
    SystemAppearance::instance().setPrefersDark(false);
    EXPECT_EQ(appBrightness().value(), Brightness::Light);
    EXPECT_FALSE(theme.isDark());
    // An explicit mode ignores the platform.
    testsupport::run(theme.setThemeMode(ThemeMode::Dark));
    SystemAppearance::instance().setPrefersDark(false);
    EXPECT_TRUE(theme.isDark());
}

TEST_F(ThemeControllerTest, StoreFailuresAreLoggedAndTheModeStays) {
    // A store that cannot be opened: its folder is a file.
    Singletons::resetAll();
    const QString blocked = sandbox.dataDir() + "/blocked";
    QFile file(blocked);
    // Opening for writing creates the file, so the path exists but is not a directory.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    LocalStorageService::setDirectoryOverride(blocked);
    auto& theme = ThemeController::instance();
    testsupport::run(theme.init());
    EXPECT_EQ(theme.themeMode.value(), ThemeMode::System);
    // first() and last() need a non-empty list, so the test stops here if nothing was logged.
    ASSERT_FALSE(log.lines().isEmpty());
    EXPECT_TRUE(log.lines().first().startsWith("[ThemeController Init Error] ")) << log.lines().first().toStdString();
    testsupport::run(theme.setThemeMode(ThemeMode::Dark));
    EXPECT_EQ(theme.themeMode.value(), ThemeMode::Dark);
    EXPECT_TRUE(log.lines().last().startsWith("[ThemeController Save Error] ")) << log.lines().last().toStdString();
    LocalStorageService::setDirectoryOverride(sandbox.dataDir());
}

}  // namespace
