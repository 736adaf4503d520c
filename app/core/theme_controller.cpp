/*
 * Two inputs, the chosen mode and the desktop's dark preference, resolve into one brightness,
 * worked out again whenever either notifier reports. init() and setThemeMode() only write
 * themeMode; the listener set in the constructor carries the change on to appBrightness().
 */
#include "core/theme_controller.h"

#include "core/local_storage_service.h"
#include "base/log.h"
#include "core/system_appearance.h"

ThemeController::ThemeController() {
    themeMode.listen(this, [this](ThemeMode) { applyBrightness(); });
    SystemAppearance::instance().prefersDark.listen(this, [this](bool) { applyBrightness(); });
    // Puts a brightness in force at construction, before either notifier has reported anything.
    applyBrightness();
}

Brightness ThemeController::resolve(ThemeMode mode, bool platformPrefersDark) {
    switch (mode) {
    case ThemeMode::Dark: return Brightness::Dark;
    case ThemeMode::Light: return Brightness::Light;
    case ThemeMode::System: break;
    }
    return platformPrefersDark ? Brightness::Dark : Brightness::Light;
}

void ThemeController::applyBrightness() {
    appBrightness() = resolve(themeMode.value(), SystemAppearance::instance().prefersDark.value());
}

QString ThemeController::toText(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::Dark: return QStringLiteral("dark");
    case ThemeMode::Light: return QStringLiteral("light");
    case ThemeMode::System: break;
    }
    return QStringLiteral("system");
}

std::optional<ThemeMode> ThemeController::parse(const QString& text) {
    if (text == QLatin1String("light")) return ThemeMode::Light;
    if (text == QLatin1String("dark")) return ThemeMode::Dark;
    // "automatic" is read but not written back: toText() gives "system", so the next save replaces
    // it.
    if (text == QLatin1String("system") || text == QLatin1String("automatic")) return ThemeMode::System;
    return std::nullopt;
}

QCoro::Task<> ThemeController::init() {
    // Started outside the try and before the store opens, so a store failure does not stop the
    // desktop's preference from being followed.
    SystemAppearance::instance().start();
    try {
        auto& storage = LocalStorageService::instance();
        storage.init();
        const auto& prefs = storage.prefs();
        std::optional<QString> stored = prefs.getString(kThemeMode);
        // The second key counts only when the first is absent. With "blue" under the first and
        // "dark" under the second, parse() rejects "blue" and the mode stays.
        if (!stored) stored = prefs.getString(kAppThemeMode);
        if (!stored) {
            themeMode = ThemeMode::System;
        } else if (auto mode = parse(*stored)) {
            themeMode = *mode;
        }
        // Any other text leaves the mode as it is.
    } catch (const std::exception& e) {
        vlog::line(QStringLiteral("[ThemeController Init Error] ") + vlog::describe(e));
    }
    co_return;
}

QCoro::Task<> ThemeController::setThemeMode(ThemeMode mode) {
    // Set before the store is touched, so the new look does not depend on the save.
    themeMode = mode;
    try {
        auto& storage = LocalStorageService::instance();
        storage.init();
        auto& prefs = storage.prefs();
        const QString text = toText(mode);
        prefs.setString(kThemeMode, text);
        prefs.setString(kAppThemeMode, text);
    } catch (const std::exception& e) {
        vlog::line(QStringLiteral("[ThemeController Save Error] ") + vlog::describe(e));
    }
    co_return;
}
