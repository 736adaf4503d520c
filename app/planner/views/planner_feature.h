#pragma once
// The planner's part of the main navigation: the timetable, the habit
// tracker and the goals screens, each with its loading placeholder.

#include "ui/skeletons.h"

namespace planner {

void registerFeature();

// The timetable's placeholder: a title line, the week's seven days and four
// class cards.
SkeletonSpec timetableSkeleton();
// The habit tracker's: the header, the days and four habit rows.
SkeletonSpec habitsSkeleton();

}  // namespace planner
