#pragma once
// The application's brightness in force: set by the theme controller from the
// student's theme mode and the desktop's preference, read by every view.

#include "base/value_notifier.h"

enum class Brightness { Light, Dark };

// Lives as long as the process (views read it until the end).
ValueNotifier<Brightness>& appBrightness();
