#include "ui/app_colors.h"

#include "ui/app_theme.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* kOverrideProperty = "veloraneDarkOverride";
}

ColorPair AppColors::pair(Role role) {
    switch (role) {
    case Role::Bg: return bg;
    case Role::CardSurface: return cardSurface;
    case Role::CardSurfaceLight: return cardSurfaceLight;
    case Role::CardBorder: return cardBorder;
    case Role::TextPrimary: return textPrimary;
    case Role::TextSecondary: return textSecondary;
    case Role::TextMuted: return textMuted;
    case Role::ProgressTrack: return progressTrack;
    case Role::PomodoroBg: return pomodoroBg;
    case Role::PomodoroBorder: return pomodoroBorder;
    case Role::StopwatchBg: return stopwatchBg;
    case Role::StopwatchBorder: return stopwatchBorder;
    case Role::TimedBg: return timedBg;
    case Role::TimedBorder: return timedBorder;
    case Role::RaisedSurface: return raisedSurface;
    case Role::RaisedBorder: return raisedBorder;
    case Role::SunkenSurface: return sunkenSurface;
    case Role::SunkenBorder: return sunkenBorder;
    case Role::Accent: return {accent, accent};
    case Role::AccentInk: return accentInk;
    case Role::Primary: return {accent, blue};
    case Role::OnPrimary: return onPrimary;
    case Role::Success: return successInk;
    case Role::Warning: return warningInk;
    case Role::Danger: return dangerInk;
    case Role::Info: return infoInk;
    case Role::OnColor: return {onColor, onColor};
    case Role::Red: return {red, red};
    case Role::Orange: return {orange, orange};
    case Role::Amber: return {amber, amber};
    case Role::Yellow: return {yellow, yellow};
    case Role::Gold: return {gold, gold};
    case Role::Green: return {green, green};
    case Role::Emerald: return {emerald, emerald};
    case Role::Teal: return {teal, teal};
    case Role::Cyan: return {cyan, cyan};
    case Role::Sky: return {sky, sky};
    case Role::Blue: return {blue, blue};
    case Role::BlueDeep: return {blueDeep, blueDeep};
    case Role::Indigo: return {indigo, indigo};
    case Role::Violet: return {violet, violet};
    case Role::Purple: return {purple, purple};
    case Role::Pink: return {pink, pink};
    case Role::Slate: return {slate, slate};
    case Role::Bronze: return {bronze, bronze};
    }
    return textPrimary;
}

const AppColors::Tone& AppColors::tone(ColorRole meaning) {
    switch (meaning) {
    case Role::Success: return successTone;
    case Role::Warning: return warningTone;
    case Role::Danger: return dangerTone;
    default: return infoTone;
    }
}

bool AppColors::isDark(const QWidget* context) {
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        const QVariant forced = w->property(kOverrideProperty);
        if (forced.isValid()) return forced.toBool();
    }
    return AppTheme::brightness().value() == Brightness::Dark;
}

void AppColors::setBrightnessOverride(QWidget* widget, std::optional<bool> dark) {
    if (!widget) return;
    widget->setProperty(kOverrideProperty, dark ? QVariant(*dark) : QVariant());
    widget->update();
}
