#pragma once
// The system's debug lines: "[Tag]: " followed by the error.
//
// Every line passes through redact(), so a bearer token, a password, a token
// in a query string or a token member of a JSON text never reaches the log.

#include <QString>
#include <exception>

namespace vlog {

// Writes "[tag]: message" (the tag without brackets is passed in).
void debug(const QString& tag, const QString& message);
void debug(const QString& tag, const std::exception& error);

// Writes a line as it is (after redaction), for lines that are not "[Tag]: ".
void line(const QString& text);

// Masks secrets in a text: Authorization headers, bearer tokens, and the values
// of token/password members or query parameters.
QString redact(const QString& text);

// Text of an exception for a log line.
QString describe(const std::exception& error);
// Inside a catch block: the text of the exception being handled, "unknown
// error" for one that is no std::exception.
QString describeCurrent();

// Tests capture log lines through this hook (nullptr restores the default).
using Sink = void (*)(const QString& line);
void setSink(Sink sink);

}  // namespace vlog
