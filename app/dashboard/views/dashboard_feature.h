#pragma once
// The dashboard's part of the main navigation: the home, the statistics and
// the leaderboard screens.

#include "ui/skeletons.h"

namespace dashboard {

void registerFeature();

// The statistics screen's loading placeholder: the header, the switch, the
// bar chart, four stat cards and three subject rows.
SkeletonSpec statisticsSkeleton();
// The home's: the greeting, three figures, the summary, the week's bars and
// three rows.
SkeletonSpec homeSkeleton();

}  // namespace dashboard
