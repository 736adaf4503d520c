#pragma once
// ISO-8601 date-times as the session records carry them.

#include <QDateTime>
#include <QString>
#include <optional>

namespace isodate {

// Parses "2026-01-05", "2026-01-05T10:30", "2026-01-05 10:30:10.123456",
// "…Z" or "…+05:30" (also without separators). A text without a zone is
// local time. The result is in local time; nullopt when the text does not parse.
std::optional<QDateTime> parse(const QString& text);

// The same, kept as written: a text with a zone ("Z", "+05:30") gives the
// UTC moment (in UTC), a text without one local time.
std::optional<QDateTime> parseAsWritten(const QString& text);

// "2026-01-05T10:30:10.000": local time, milliseconds always, no zone.
QString toLocalText(const QDateTime& time);

// "2026-01-05T05:00:10.000Z".
QString toUtcText(const QDateTime& time);

// "2026-01-05": the local calendar day.
QString dayKey(const QDateTime& time);

}  // namespace isodate
