#pragma once
// What the journal and the revision tracker keep in the core: revision
// trackers as a kind of record the outbox creates offline ("local_rev_",
// kept in vlr_store_revision), their stores as the student's data, and the
// outbox's purge of journal entries queued without any text, which the
// server would never take.

namespace journal {

void registerDomain();

}  // namespace journal
