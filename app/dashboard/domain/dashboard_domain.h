#pragma once
// What the dashboard keeps in the core: its to-dos as a kind of record the
// outbox creates offline ("td_", kept in vlr_store_todos).

namespace dashboard {

void registerDomain();

}  // namespace dashboard
