#pragma once
// What the journal keeps in the core: the outbox's purge of journal entries
// queued without any text, which the server would never take.

namespace journal {

void registerDomain();

}  // namespace journal
