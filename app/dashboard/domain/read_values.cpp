/*
 * Looks up values in JSON objects under several possible keys, in two manners. text, number and
 * whole pass over a key whose value does not suit and try the next, while the reply readers settle
 * on the first key present and throw json::TypeError if its kind is wrong. A number too large for
 * int is absent in the first manner and held to the nearest limit in the second.
 */
#include "dashboard/domain/read_values.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace dashread {

std::optional<QString> scalarText(const Json& value) {
    if (value.is_string() || value.is_number() || value.is_boolean()) return json::toText(value);
    return std::nullopt;
}

std::optional<QString> text(const Json& object, std::initializer_list<std::string_view> keys) {
    for (auto key : keys) {
        if (const Json* v = json::member(object, key)) {
            if (auto t = scalarText(*v)) return t;
        }
    }
    return std::nullopt;
}

std::optional<double> number(const Json& object, std::initializer_list<std::string_view> keys) {
    for (auto key : keys) {
        const Json* v = json::member(object, key);
        if (!v) continue;
        if (auto d = json::asNumber(*v); d && std::isfinite(*d)) return d;
    }
    return std::nullopt;
}

std::optional<int> truncated(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double t = std::trunc(value);
    // The range is checked on the double, because converting a value outside int is undefined
    // behaviour. The fraction is already gone, so 2147483647.9 still fits.
    if (t < static_cast<double>(std::numeric_limits<int>::min()) ||
        t > static_cast<double>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    return static_cast<int>(t);
}

std::optional<int> rounded(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return truncated(std::round(value));
}

std::optional<int> whole(const Json& object, std::initializer_list<std::string_view> keys) {
    for (auto key : keys) {
        const Json* v = json::member(object, key);
        if (!v) continue;
        const auto d = json::asNumber(*v);
        if (!d) continue;
        // A number that does not fit an int does not end the search; the next key is tried.
        if (auto i = truncated(*d)) return i;
    }
    return std::nullopt;
}

namespace {

// The first present value of `keys` and its key, or nothing.
std::pair<const Json*, std::string_view> firstPresent(const Json& object, std::initializer_list<std::string_view> keys) {
    for (auto key : keys) {
        if (const Json* v = json::member(object, key)) return {v, key};
    }
    return {nullptr, {}};
}

[[noreturn]] void wrongKind(std::string_view key, const char* expected) {
    throw json::TypeError("expected " + std::string(expected) + " for '" + std::string(key) + "'");
}

// Needs a finite value, since NaN would pass both comparisons and reach the cast; replyNumber
// rejects such values beforehand. 3e9 becomes 2147483647 and -2.7 becomes -2.
int heldToInt(double value) {
    const double t = std::trunc(value);
    if (t <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (t >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(t);
}

}  // namespace

std::optional<double> replyNumber(const Json& object, std::initializer_list<std::string_view> keys) {
    const auto [v, key] = firstPresent(object, keys);
    if (!v) return std::nullopt;
    if (!v->is_number()) wrongKind(key, "a number");
    const double d = v->get<double>();
    if (!std::isfinite(d)) wrongKind(key, "a finite number");
    return d;
}

std::optional<int> replyWhole(const Json& object, std::initializer_list<std::string_view> keys) {
    const auto d = replyNumber(object, keys);
    if (!d) return std::nullopt;
    return heldToInt(*d);
}

std::optional<int> replyInteger(const Json& object, std::initializer_list<std::string_view> keys) {
    const auto [v, key] = firstPresent(object, keys);
    if (!v) return std::nullopt;
    // The test is on the stored kind, so 50.0 is refused as well as 50.5.
    if (!v->is_number_integer()) wrongKind(key, "a whole number");
    return heldToInt(v->get<double>());
}

bool isTrue(const Json& object, std::string_view key) {
    const Json* v = json::member(object, key);
    // Only a boolean counts: the text "true" and the number 1 give false.
    return v && v->is_boolean() && v->get<bool>();
}

const Json* array(const Json& object, std::string_view key) {
    const Json* v = json::member(object, key);
    return v && v->is_array() ? v : nullptr;
}

const Json* object(const Json& value, std::string_view key) {
    const Json* v = json::member(value, key);
    return v && v->is_object() ? v : nullptr;
}

}  // namespace dashread
