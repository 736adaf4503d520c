#pragma once
// The account's part of the main navigation: the profile (slot 7), the
// notifications (slot 14) and the wallet (slot 26).

#include "ui/skeletons.h"

namespace account {

void registerFeature();

// The profile screen's loading placeholder: avatar, name and three cards of
// settings rows.
SkeletonSpec profileSkeleton();

}  // namespace account
