/*
 * Keeps the reset callbacks in registration order and runs them from last to first.
 */
#include "base/singleton.h"

#include <vector>

namespace Singletons {
namespace {
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

void registerReset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void resetAll() {
    // Moved out first, so a reset that registers another cannot disturb this loop.
    auto list = std::move(resets());
    resets().clear();
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)();
}
}  // namespace Singletons
