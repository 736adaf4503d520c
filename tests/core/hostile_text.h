#pragma once
// Hostile texts for the readers of outside and stored JSON: nesting deep
// enough to overflow the stack of any walk that recurses per level, at the
// sizes found by fuzzing.

#include <QByteArray>
#include <string>

namespace hostile {

// `levels` nested arrays around `inner`.
inline std::string nested(int levels, const std::string& inner = "") {
    return std::string(static_cast<size_t>(levels), '[') + inner + std::string(static_cast<size_t>(levels), ']');
}

// The reply shape that overflowed the stack through json::unwrapObject.
inline std::string deepReply(int levels = 80'000) { return R"({"data":{"x":)" + nested(levels) + "}}"; }

// A notification whose title is nested as deep as the fuzzed one.
inline std::string deepNotification(int levels = 107'000) {
    return R"({"id":"deep","title":)" + nested(levels) + R"(,"body":"B"})";
}

inline QByteArray bytes(const std::string& text) { return QByteArray::fromStdString(text); }

}  // namespace hostile
