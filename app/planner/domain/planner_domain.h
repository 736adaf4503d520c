#pragma once
// What the planner keeps in the core: the outbox's kinds of records a
// student may create offline (timetable slots "ts_", habits "hb_", study
// goals "gl_") and the student's own keys.

namespace planner {

void registerDomain();

}  // namespace planner
