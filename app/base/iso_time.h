#pragma once
// ISO-8601 date-times as the session records carry them, and local time: the
// one place where the app converts between instants and the local calendar.
//
// Local times are taken in the system's time zone as read once and kept
// (QTimeZone's tables), not through the C library, which checks the zone
// file again on every conversion. The zone is the one TZ names, else the one
// the zone file (TZ ":/path", else /etc/localtime) links to or holds a copy
// of. The kept zone follows a change of TZ at once; a zone file re-pointed
// or replaced is found by refreshLocalZone(), which the app runs once a
// minute and when it comes back to the foreground. Thread-safe.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QTimeZone>
#include <optional>

namespace isodate {

// The system's time zone as last read (invalid only when the system names
// none Qt knows; the conversions below then fall back to the C library).
QTimeZone localZone();
// Looks at TZ and the zone file again, and reads the zone again when either
// changed; true when the zone changed.
bool refreshLocalZone();

// `time` in the local zone.
QDateTime toLocal(const QDateTime& time);
// An instant, in milliseconds since the epoch, in the local zone.
QDateTime fromMsecs(qint64 msecsSinceEpoch);
// A local calendar day and wall time (a time a clock change skips moves on
// by the length of the change).
QDateTime localDateTime(QDate date, QTime time);
// The first moment of a local calendar day.
QDateTime startOfDay(QDate date);

// Parses "2026-01-05", "2026-01-05T10:30", "2026-01-05 10:30:10.123456",
// "…Z", "…+05:30" (also without separators) or "…+00:53:28". A text without a zone is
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
