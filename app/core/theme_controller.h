#pragma once
// The student's theme mode (system, light or dark), kept in the local store,
// and the brightness it puts in force (appBrightness()).

#include "base/brightness.h"
#include "base/singleton.h"
#include "base/value_notifier.h"

#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

enum class ThemeMode { System, Light, Dark };

class ThemeController : public QObject, public Singleton<ThemeController> {
    Q_OBJECT
    friend class Singleton<ThemeController>;

public:
    static constexpr const char* kThemeMode = "theme_mode";
    static constexpr const char* kAppThemeMode = "app_theme_mode";

    // System at start.
    ValueNotifier<ThemeMode> themeMode{ThemeMode::System};

    // Loads the stored mode; opens the store when it is not open yet. A
    // failure is logged and the mode stays system.
    QCoro::Task<> init();
    // Sets the mode at once, then stores it under both keys. A failure is
    // logged and the mode stays set for this run.
    QCoro::Task<> setThemeMode(ThemeMode mode);

    // The brightness a mode puts in force given the platform's preference.
    static Brightness resolve(ThemeMode mode, bool platformPrefersDark);
    bool isDark() const { return appBrightness().value() == Brightness::Dark; }

    // "light", "dark", "system"; parse also reads "automatic" as system and
    // yields nullopt for any other text.
    static QString toText(ThemeMode mode);
    static std::optional<ThemeMode> parse(const QString& text);

private:
    ThemeController();
    void applyBrightness();
};
