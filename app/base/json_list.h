#pragma once
// A long JSON list read one element at a time (stored lists that grow
// without bound: sessions, to-dos, notes).

#include "base/json.h"

#include <QString>
#include <functional>

namespace json {

// `each` takes every element of the list as soon as it is read, so the list
// never stands whole as values and its cost per element stays the same at
// any length. Refuses what parse() refuses, and a text that is not a list
// (NotJson); elements given before a fault further on were given all the
// same, so a caller keeps them only when this returns true.
bool parseEachElement(const QString& text, const std::function<void(Json&&)>& each, ParseFailure* failure = nullptr);

}  // namespace json
