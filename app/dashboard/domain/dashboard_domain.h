#pragma once
// What the dashboard keeps in the core: its to-dos as a kind of record the
// outbox creates offline ("td_", kept in vlr_store_todos), and the outbox's
// purge of changes to the sample to-dos, which no server holds.

namespace dashboard {

void registerDomain();

}  // namespace dashboard
