#pragma once
// Records of features still to come that the outbox already knows: to-dos
// ("td_", kept in vlr_store_todos) and habits ("hb_", in the month caches
// vlr_cached_habits_<month>). Queued changes of earlier versions carry these
// ids. Each moves into its feature's folder when that feature arrives (the
// dashboard takes the to-dos, the planner the habits).

namespace legacykinds {

// Registers the kinds above with the outbox (see core/local_id_kinds.h).
void registerLocalIdKinds();

}  // namespace legacykinds
