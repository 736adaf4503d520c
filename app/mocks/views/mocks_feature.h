#pragma once
// The mock tests' screens in the main navigation: the dashboard, error
// analysis and weak topics, each with its back callback and skeleton.

namespace mocks {

void registerFeature();

}  // namespace mocks
