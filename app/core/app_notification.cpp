/*
 * Reads and writes ISO 8601 times, and converts notifications between JSON and AppNotification
 * with them. A time with a zone is turned into UTC and one without is taken as local; format keeps
 * that difference by ending only UTC times in "Z". Unreadable times come back from parse as
 * nullopt, and the caller chooses the substitute.
 */
#include "core/app_notification.h"

#include "base/clock.h"
#include "base/iso_time.h"

#include <QRegularExpression>

namespace isotime {

std::optional<QDateTime> parse(const QString& raw) {
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*([+-]?\\d{4,6})-(\\d{2})-(\\d{2})"
        "(?:[T ](\\d{2})(?::?(\\d{2})(?::?(\\d{2})(?:[.,](\\d+))?)?)?)?"
        "\\s*(Z|z|[+-]\\d{2}(?::?\\d{2})?)?\\s*$"));
    const auto m = pattern.match(raw);
    if (!m.hasMatch()) return std::nullopt;
    // The pattern checks digits only; QDate refuses impossible days such as 30 February.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid()) return std::nullopt;
    int ms = 0;
    if (m.hasCaptured(7)) {
        // Pads or cuts to three digits without rounding: "5" becomes "500" (500 ms) and "123987"
        // becomes "123".
        const QString fraction = (m.captured(7) + QStringLiteral("000")).left(3);
        ms = fraction.toInt();
    }
    // Groups that did not match read as 0, so a date alone means midnight. Hour 24 and second 60
    // are refused.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    if (!time.isValid()) return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty()) {
        const QDateTime local = isodate::localDateTime(date, time);
        if (!local.isValid()) return std::nullopt;
        return local;
    }
    QDateTime utc(date, time, Qt::UTC);
    if (zone.compare(QLatin1String("z"), Qt::CaseInsensitive) != 0) {
        const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
        QString digits = zone.mid(1);
        digits.remove(QLatin1Char(':'));
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
        // An offset ahead of UTC is subtracted: 10:00+02:00 moves by -7200 s to 08:00, and
        // 10:00-0530 by +19800 s to 15:30.
        utc = utc.addSecs(-sign * (hours * 3600 + minutes * 60));
    }
    return utc;
}

QString format(const QDateTime& instant) {
    if (instant.timeSpec() == Qt::UTC) {
        return instant.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
    }
    return isodate::toLocalText(instant);
}

}  // namespace isotime

AppNotification AppNotification::fromJson(const Json& map) {
    AppNotification n;
    if (const Json* v = json::member(map, "id")) n.id = json::toText(*v);
    if (const Json* v = json::member(map, "title")) n.title = json::toText(*v);
    // "body" is preferred, with "message" as the second choice.
    if (const Json* v = json::firstOf(map, {"body", "message"})) n.body = json::toText(*v);
    if (const Json* v = json::member(map, "type")) n.type = json::toText(*v);
    n.isRead = json::strictBool(map, "isRead").value_or(false);
    std::optional<QDateTime> created;
    if (const Json* v = json::member(map, "createdAt")) created = isotime::parse(json::toText(*v));
    // A missing or unreadable time becomes the present, so createdAt is set in either case.
    n.createdAt = created ? *created : Clock::current().now();
    if (const Json* v = json::member(map, "link")) n.link = json::toText(*v);
    return n;
}

Json AppNotification::toJson() const {
    Json out = Json::object();
    out["id"] = id.toStdString();
    out["title"] = title.toStdString();
    out["body"] = body.toStdString();
    out["type"] = type.toStdString();
    out["isRead"] = isRead;
    out["createdAt"] = isotime::format(createdAt).toStdString();
    out["link"] = link ? Json(link->toStdString()) : Json();
    return out;
}

// Changes a copy and leaves this object as it is; nullopt keeps the current flag.
AppNotification AppNotification::copyWith(std::optional<bool> read) const {
    AppNotification copy = *this;
    if (read) copy.isRead = *read;
    return copy;
}

int AppNotification::unreadIn(const QList<AppNotification>& list) {
    int n = 0;
    for (const auto& item : list) n += item.isRead ? 0 : 1;
    return n;
}
