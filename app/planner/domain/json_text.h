#pragma once
// The planner's records read a text from any JSON value's text form.

#include "base/json.h"

#include <QString>
#include <string_view>

namespace plannerjson {

// The text form of `key`'s value, or `fallback` when it is absent or null.
inline QString textOr(const Json& map, std::string_view key, const QString& fallback) {
    const Json* v = json::member(map, key);
    return v ? json::toText(*v) : fallback;
}

}  // namespace plannerjson
