#pragma once
// The features of the application, listed once. Each registers from its own
// folder what it keeps in the core (its domain: local-id kinds of the outbox,
// the student's keys, lists of the server pull) and its screens (its views:
// navigation slots). The slots of the features still to come show
// placeholders with their names.

namespace shell {

// Registers every feature's domain and views; later calls do nothing. Start-up
// runs it before the outbox or a session reads the store.
void registerFeatures();

}  // namespace shell
