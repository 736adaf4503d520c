/*
 * Reads ISO 8601 style date texts into local QDateTime values and writes times back as local text,
 * UTC text or a day key. The parser matches the whole trimmed text first, then checks the date,
 * the time of day and the offset in turn, and yields nullopt at the first that does not hold.
 */
#include "timer/iso_time.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace isotime {

std::optional<QDateTime> parse(const QString& input) {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?\s?(Z|z|[+-]\d\d(?::?\d\d)?)?)?$)"));
    const QRegularExpressionMatch m = pattern.match(input.trimmed());
    if (!m.hasMatch()) return std::nullopt;

    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) return std::nullopt;

    int hour = 0, minute = 0, second = 0, ms = 0;
    if (m.hasCaptured(4)) hour = m.captured(4).toInt();
    if (m.hasCaptured(5)) minute = m.captured(5).toInt();
    if (m.hasCaptured(6)) second = m.captured(6).toInt();
    // Milliseconds come from the first three digits of the fraction, padded on the right: "5"
    // becomes 500 and "123456" becomes 123.
    if (m.hasCaptured(7)) ms = m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime time(hour, minute, second, ms);
    if (!time.isValid()) return std::nullopt;

    const QString zone = m.captured(8);
    QDateTime result;
    if (zone.isEmpty()) {
        result = QDateTime(date, time, Qt::LocalTime);
    } else if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) == 0) {
        result = QDateTime(date, time, Qt::UTC);
    } else {
        const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
        QString digits = zone.mid(1);
        digits.remove(QLatin1Char(':'));
        const int offsetHours = digits.left(2).toInt();
        const int offsetMinutes = digits.size() >= 4 ? digits.mid(2, 2).toInt() : 0;
        if (offsetHours > 23 || offsetMinutes > 59) return std::nullopt;
        // The offset is in seconds east of UTC: "-05:30" gives -(5 * 3600 + 30 * 60) = -19800.
        result = QDateTime(date, time, Qt::OffsetFromUTC, sign * (offsetHours * 3600 + offsetMinutes * 60));
    }
    if (!result.isValid()) return std::nullopt;
    return result.toLocalTime();
}

QString toLocalText(const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString toUtcText(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

// The day is the local one, so a UTC time near midnight can fall on the neighbouring date.
QString dayKey(const QDateTime& time) { return time.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace isotime
