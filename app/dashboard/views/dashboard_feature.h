#pragma once
// The dashboard's part of the main navigation: the leaderboard (slot 13).

namespace dashboard {

void registerFeature();

}  // namespace dashboard
