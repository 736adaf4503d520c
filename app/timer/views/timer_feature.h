#pragma once
// The focus timer's part of the main navigation: the timer and the session
// history screens.

#include "ui/skeletons.h"

namespace timer {

void registerFeature();

// The timer screen's loading placeholder: mode tabs, the dial, the controls
// and two figures.
SkeletonSpec timerSkeleton();

}  // namespace timer
