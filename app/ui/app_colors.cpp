/*
 * Answers which colour a role has at a given widget. A role gives a dark and light pair, and
 * isDark chooses the half by walking from the widget up through its parents to a forced
 * brightness, falling back to the application's. The forced entries live in one shared map that
 * setBrightnessOverride fills and widget destruction empties.
 */
#include "ui/app_colors.h"

#include "ui/app_theme.h"

#include <QHash>
#include <QObject>
#include <QWidget>

namespace {

// The widgets with a forced brightness (UI thread only). Most paints find it
// empty and take the application's brightness without walking up the tree.
QHash<const QWidget*, bool>& overrides() {
    // The keys are compared as addresses and never dereferenced.
    static QHash<const QWidget*, bool> map;
    return map;
}

}  // namespace

// Hues without a light variant fill both halves with the same colour. The meaning roles, such as
// Success, give the ink for text and not the fill colour of the same name.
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
    // The one role here that joins two brand colours: accent when dark, blue when light.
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
    // Reached only by a value outside the enum. Without a default label, compilers can warn when a
    // new role has no case.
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
    const auto& forced = overrides();
    if (!forced.isEmpty()) {
        // Starts at the widget itself, and the nearest entry wins: a panel forced light inside a
        // splash forced dark reads light.
        for (const QWidget* w = context; w; w = w->parentWidget()) {
            const auto it = forced.constFind(w);
            if (it != forced.constEnd()) return *it;
        }
    }
    return AppTheme::brightness().value() == Brightness::Dark;
}

void AppColors::setBrightnessOverride(QWidget* widget, std::optional<bool> dark) {
    if (!widget) return;
    auto& forced = overrides();
    if (dark) {
        // Connects only when the widget has no entry, so changing a forced value does not pile up
        // connections. The removal on destruction matters because a later widget could get the
        // same address and would inherit the brightness.
        if (!forced.contains(widget)) {
            QObject::connect(widget, &QObject::destroyed, [widget] { overrides().remove(widget); });
        }
        forced.insert(widget, *dark);
    } else {
        forced.remove(widget);
    }
    // Schedules a repaint and nothing more: colours fetched while painting follow, but a colour a
    // view stored earlier stays as it was.
    widget->update();
}
