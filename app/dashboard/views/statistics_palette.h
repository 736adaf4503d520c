#pragma once
// The statistics screen's colours: the palette's accent, success, danger and
// warning under the names the screen uses, the violet series, and the three
// greens of study intensity (calendar, heatmap and their legends), and the
// top and bottom of each bar kind's gradient.

#include "ui/app_colors.h"

#include <QRgb>

namespace statsui {

inline constexpr QRgb kSkyBlue = AppColors::accent;
inline constexpr QRgb kGreen = AppColors::success;
inline constexpr QRgb kRed = AppColors::danger;
inline constexpr QRgb kViolet = 0xFF8B5CF6;
inline constexpr QRgb kAmber = AppColors::warning;
inline constexpr QRgb kWhite = 0xFFFFFFFF;
inline constexpr QRgb kDarkGreen = 0xFF065F46;
inline constexpr QRgb kMidGreen = 0xFF059669;
inline constexpr QRgb kBrightGreen = AppColors::success;

inline constexpr QRgb kCurrentBarTop = AppColors::accent;
inline constexpr QRgb kCurrentBarBottom = 0xFF2563EB;
inline constexpr QRgb kPeakBarTop = 0xFFFBBF24;
inline constexpr QRgb kPeakBarBottom = 0xFFD97706;
inline constexpr QRgb kNormalBarTop = 0xFF34D399;
inline constexpr QRgb kNormalBarBottom = 0xFF059669;

}  // namespace statsui
