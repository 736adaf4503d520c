#pragma once
// The phone-verification sheet's rules: how a typed number is normalised and
// checked, and the text shown for a failed request.

#include <QString>
#include <exception>

namespace phone {

// The typed number without spaces, "-", "(" and ")", in international form:
// kept as it is with a leading "+"; 10 digits get "+91"; "91" and 10 more
// characters get "+"; "0" and 10 more get "+91" in place of the "0";
// anything else gets "+".
QString cleanPhoneNumber(const QString& typed);
// The normalised number holds 10 to 15 digits.
bool isValidPhone(const QString& typed);

// The text shown for a failed request: the server's message for a refusal,
// else `fallback`; a message naming the server's database layer ("prisma",
// "invocation") becomes the server-updating text.
QString failureText(const std::exception& error, const QString& fallback);

}  // namespace phone
