#pragma once
// What the mock tests keep in the core: their local-id kind ("mock_"
// records, their analyses and the attempts that name them) and their lists
// of the server pull.

namespace mocks {

void registerDomain();

}  // namespace mocks
