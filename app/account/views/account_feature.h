#pragma once
// The account's part of the main navigation: the profile, the notifications
// and the wallet screens.

#include "ui/skeletons.h"

namespace account {

void registerFeature();

// The profile screen's loading placeholder: avatar, name and three cards of
// settings rows.
SkeletonSpec profileSkeleton();

}  // namespace account
