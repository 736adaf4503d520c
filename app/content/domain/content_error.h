#pragma once
// The failures the learning content's services raise themselves (a reply
// they cannot use, a question they refuse), and the text a screen shows for
// any failure.

#include <QString>
#include <exception>
#include <stdexcept>

namespace content {

// A failure of the content's own services: a message for the student. Its
// text form is "Exception: " followed by the message.
struct ContentError : std::runtime_error {
    explicit ContentError(const QString& message) : std::runtime_error(message.toStdString()), message(message) {}
    QString message;
};

// The text form of a failure: "ApiException (<status>): <message>" for a
// refusal of the server, "Exception: <message>" for a ContentError, the
// error's own text for anything else (no connection, a time-out).
QString errorText(const std::exception& error);
// The same inside a catch block, for the exception being handled.
QString currentErrorText();
// `text` without its first "Exception: " (the boxes of the screens).
QString withoutExceptionPrefix(const QString& text);

}  // namespace content
