#pragma once
// Expectations for the host checks that run on Windows (or under Wine), where
// the test framework of the other desktops is not built. A failed expectation
// prints what was expected and what came, and the checks go on; the program
// ends with 1 when any failed.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace check {

inline int failures = 0;

inline std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length, nullptr,
                          nullptr);
    return out;
}

inline std::string Show(const std::string& value) {
    if (value.size() > 80) return "(" + std::to_string(value.size()) + " bytes)";
    return "\"" + value + "\"";
}
inline std::string Show(const std::wstring& value) { return Show(Utf8(value)); }
inline std::string Show(const std::vector<std::string>& values) {
    std::string out = "[";
    for (const std::string& value : values) out += (out.size() > 1 ? ", " : "") + Show(value);
    return out + "]";
}
template <typename Number>
std::string Show(Number value) {
    return std::to_string(value);
}

inline void Fail(const std::string& what, const std::string& detail) {
    ++failures;
    std::printf("[FAIL] %s: %s\n", what.c_str(), detail.c_str());
    std::fflush(stdout);
}

inline bool Expect(bool condition, const std::string& what) {
    if (!condition) Fail(what, "not so");
    return condition;
}

template <typename Actual, typename Expected>
bool ExpectEq(const Actual& actual, const Expected& expected, const std::string& what) {
    if (actual == expected) return true;
    Fail(what, Show(actual) + ", expected " + Show(Actual(expected)));
    return false;
}

inline void Section(const std::string& name) {
    std::printf("[windows-host] %s\n", name.c_str());
    std::fflush(stdout);
}

}  // namespace check
