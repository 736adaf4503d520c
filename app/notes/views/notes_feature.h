#pragma once
// The notebook's screens in the main navigation.

namespace notes {

void registerFeature();

}  // namespace notes
