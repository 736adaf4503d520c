#pragma once
// What the journal and the revision tracker keep in the core: revision
// trackers as a kind of record the outbox creates offline ("local_rev_",
// kept in vlr_store_revision), and their stores as the student's data.

namespace journal {

void registerDomain();

}  // namespace journal
