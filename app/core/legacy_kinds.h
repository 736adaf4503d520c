#pragma once
// Records of a feature still to come that the outbox already knows: habits
// ("hb_", in the month caches vlr_cached_habits_<month>). Queued changes of
// earlier versions carry these ids. They move into the planner's folder when
// it arrives.

namespace legacykinds {

// Registers the kinds above with the outbox (see core/local_id_kinds.h).
void registerLocalIdKinds();

}  // namespace legacykinds
