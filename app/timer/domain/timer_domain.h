#pragma once
// What the focus timer keeps in the core: its local-id kind (study sessions
// logged on this device, "s_…", in the session cache until the server knows
// them), the outbox's replay of a queued session (its create, then its
// completion) and the student's keys outside the core's prefixes (the
// running timer's snapshot).

namespace timer {

void registerDomain();

}  // namespace timer
