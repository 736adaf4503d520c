#pragma once
// The features of the application, listed once: each registers its screens
// (navigation slots) from its own folder. The slots of the features still to
// come show placeholders with their names.

namespace shell {

// Registers every feature's slots; later calls do nothing.
void registerFeatures();

}  // namespace shell
