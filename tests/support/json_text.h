#pragma once
// JSON written out in a test, read back; the text must be valid.

#include "base/json.h"

#include <string_view>

namespace testsupport {

inline Json parsed(const char* text) { return *json::parse(std::string_view(text)); }

}  // namespace testsupport
