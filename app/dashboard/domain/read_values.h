#pragma once
// Readers of the dashboard's replies and stores over the lenient JSON
// readers: the first of several keys that holds a value of the right kind
// wins; a value of another kind (a text where a number belongs, an object
// where a text belongs) or a number out of range counts as absent.

#include "base/json.h"

#include <QString>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace dashread {

// A text, number or boolean as text; nothing for null, objects and arrays.
std::optional<QString> scalarText(const Json& value);
// The first of `keys` holding a scalar, as text.
std::optional<QString> text(const Json& object, std::initializer_list<std::string_view> keys);
// The first of `keys` holding a finite number (or numeric text).
std::optional<double> number(const Json& object, std::initializer_list<std::string_view> keys);
// The same with its fraction dropped; a value outside the range of int is absent.
std::optional<int> whole(const Json& object, std::initializer_list<std::string_view> keys);
// `value` with its fraction dropped when it fits an int.
std::optional<int> truncated(double value);
// `value` rounded to the nearest whole number, halves away from zero, when it fits an int.
std::optional<int> rounded(double value);
// Readers of the server's replies where the record says what kind a value
// is: the first of `keys` present (not null) wins, and a value of another
// kind there (a text, "45" included, a list, an object) fails the read with
// a json::TypeError naming the key. Numbers of any kind; whole() truncates a
// fraction and holds the value to the range of int; integer() takes only a
// whole number.
std::optional<double> replyNumber(const Json& object, std::initializer_list<std::string_view> keys);
std::optional<int> replyWhole(const Json& object, std::initializer_list<std::string_view> keys);
std::optional<int> replyInteger(const Json& object, std::initializer_list<std::string_view> keys);

// Whether `key` holds the boolean true.
bool isTrue(const Json& object, std::string_view key);
// The array under `key`, or nullptr.
const Json* array(const Json& object, std::string_view key);
// The object under `key`, or nullptr.
const Json* object(const Json& object, std::string_view key);

}  // namespace dashread
