#pragma once
// The timer views' colours: the brand's sky and orange, the outcome green,
// red and amber, the violet of the timed mode and the picture-in-picture
// panel's night ground.

#include "ui/app_colors.h"

#include <QColor>

namespace timerui {

inline const QColor kSky = QColor::fromRgba(AppColors::accent);
inline const QColor kOrange = QColor::fromRgba(AppColors::orange);
inline const QColor kGreen = QColor::fromRgba(AppColors::success);
inline const QColor kRed = QColor::fromRgba(AppColors::failure);
inline const QColor kAmber = QColor::fromRgba(AppColors::savedForLater);
inline const QColor kViolet = QColor::fromRgba(0xFF8B5CF6);
inline const QColor kPipGround = QColor::fromRgba(0xFF0B1020);

}  // namespace timerui
