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
    case Role::Accent: return {accent, accent};
    case Role::Primary: return {accent, blue};
    case Role::OnPrimary: return onPrimary;
    case Role::Success: return successInk;
    case Role::Warning: return warningInk;
    case Role::Danger: return dangerInk;
    case Role::Info: return infoInk;
    }
    return textPrimary;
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
