#pragma once
// The planner's own colours: the hues its screens name that the palette
// (AppColors) has no role for, and the choices its dialogs offer.

#include "ui/app_colors.h"

#include <QColor>
#include <QList>
#include <QRgb>

namespace planner::palette {

// The hue of the fourth starter habit (no role names it).
inline constexpr QRgb kPeriwinkle = 0xFF818CF8;

// A colour of the data (a slot's, a habit's, an exam's), or the default.
inline QColor dataColor(const std::optional<quint32>& argb, QRgb fallback) {
    return QColor::fromRgba(argb ? *argb : fallback);
}

// The accents of the slot dialog, in order (the first chosen at first).
inline QList<QColor> slotAccents() {
    return {QColor::fromRgba(AppColors::accent), QColor::fromRgba(AppColors::violet), QColor::fromRgba(AppColors::success),
            QColor::fromRgba(AppColors::warning), QColor::fromRgba(AppColors::danger)};
}

// The accents of the habit dialog, in order (the first chosen at first).
inline QList<QColor> habitAccents() {
    return {QColor::fromRgba(AppColors::accent), QColor::fromRgba(AppColors::success),
            QColor::fromRgba(AppColors::warning), QColor::fromRgba(AppColors::violet), QColor::fromRgba(AppColors::pink),
            QColor::fromRgba(AppColors::cyan)};
}

// The starter habits' colours, by their position.
inline QRgb starterColor(int position) {
    static constexpr QRgb colours[] = {AppColors::accent, AppColors::success, AppColors::warning, kPeriwinkle};
    return colours[((position % 4) + 4) % 4];
}

// The success-rate card's colours, by a habit's place on the page.
inline QRgb rateColor(int index) {
    static constexpr QRgb colours[] = {AppColors::blue, AppColors::danger, AppColors::success, AppColors::violet,
                                       AppColors::warning, AppColors::pink, AppColors::cyan, AppColors::orange};
    return colours[((index % 8) + 8) % 8];
}

}  // namespace planner::palette
