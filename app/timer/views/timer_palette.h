#pragma once
// The timer views' own colours: the picture-in-picture panel's night ground,
// which no palette role names (AppColors). Everything else reads the palette.

#include <QColor>

namespace timerui {

inline const QColor kPipGround = QColor::fromRgba(0xFF0B1020);

}  // namespace timerui
