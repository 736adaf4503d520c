#pragma once
// The planner's own colours: the hues its screens name that the palette
// (AppColors) has no role for, and the choices its dialogs offer.

#include "ui/app_colors.h"

#include <QColor>
#include <QList>
#include <QRgb>

namespace planner::palette {

// Hues of the planner's marks.
inline constexpr QRgb kViolet = 0xFF8B5CF6;      // overnight pills, the weekly bars' label
inline constexpr QRgb kPurple = 0xFFA855F7;      // the weekly bars' top
inline constexpr QRgb kIndigo = 0xFF6366F1;      // the weekly bars' bottom
inline constexpr QRgb kPink = 0xFFEC4899;
inline constexpr QRgb kCyan = 0xFF06B6D4;
inline constexpr QRgb kPeriwinkle = 0xFF818CF8;  // the fourth starter habit
inline constexpr QRgb kSlate = 0xFF64748B;       // chart labels and the target line

// A colour of the data (a slot's, a habit's, an exam's), or the default.
inline QColor dataColor(const std::optional<quint32>& argb, QRgb fallback) {
    return QColor::fromRgba(argb ? *argb : fallback);
}

// The accents of the slot dialog, in order (the first chosen at first).
inline QList<QColor> slotAccents() {
    return {QColor::fromRgba(AppColors::accent), QColor::fromRgba(kViolet), QColor::fromRgba(AppColors::success),
            QColor::fromRgba(AppColors::warning), QColor::fromRgba(AppColors::danger)};
}

// The accents of the habit dialog, in order (the first chosen at first).
inline QList<QColor> habitAccents() {
    return {QColor::fromRgba(AppColors::accent), QColor::fromRgba(AppColors::success),
            QColor::fromRgba(AppColors::warning), QColor::fromRgba(kViolet), QColor::fromRgba(kPink),
            QColor::fromRgba(kCyan)};
}

// The starter habits' colours, by their position.
inline QRgb starterColor(int position) {
    static constexpr QRgb colours[] = {AppColors::accent, AppColors::success, AppColors::warning, kPeriwinkle};
    return colours[((position % 4) + 4) % 4];
}

// The success-rate card's colours, by a habit's place on the page.
inline QRgb rateColor(int index) {
    static constexpr QRgb colours[] = {AppColors::blue, AppColors::danger, AppColors::success, kViolet,
                                       AppColors::warning, kPink, kCyan, AppColors::orange};
    return colours[((index % 8) + 8) % 8];
}

}  // namespace planner::palette
