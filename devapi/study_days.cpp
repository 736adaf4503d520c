/*
 * Turns stored session records into per-day study figures and streaks. completed() filters raw
 * JSON records, using momentOf() and parseMoment() for the time and boundedSeconds() for the
 * length; activeDays() reduces its result to a set of days, and streakOf() counts runs in that
 * set. The functions share no changing state, so the only order is this chain from records to days
 * to runs.
 */
#include "study_days.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace days {

namespace {

const QLocale& english() {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

}  // namespace

QDate localDay(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms).date(); }

QString key(QDate day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

std::optional<QDate> parseKey(const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!shape.match(text).hasMatch()) return std::nullopt;
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid()) return std::nullopt;
    return day;
}

// dayOfWeek() runs from 1 for Monday to 7 for Sunday: a Wednesday moves by 1 - 3 = -2 days and a
// Sunday by -6.
QDate weekStart(QDate day) { return day.addDays(1 - day.dayOfWeek()); }

QString dayName(QDate day) { return english().dayName(day.dayOfWeek(), QLocale::LongFormat); }

QString label(QDate day, const char* pattern) { return english().toString(day, QString::fromLatin1(pattern)); }

qint64 boundedSeconds(const Json& value) {
    // Unsigned values come first: one above the signed range would turn negative if read as qint64
    // and end up as 0 instead of 86,400.
    if (value.is_number_unsigned()) return static_cast<qint64>(std::min<quint64>(value.get<quint64>(), kMaxSessionSeconds));
    if (value.is_number_integer()) return std::clamp<qint64>(value.get<qint64>(), 0, kMaxSessionSeconds);
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!std::isfinite(d) || d <= 0) return 0;
        return static_cast<qint64>(std::min<double>(std::floor(d), kMaxSessionSeconds));
    }
    return 0;
}

std::optional<qint64> parseMoment(const QString& text) {
    // An offset with seconds ("+00:53:28": the local mean time a zone kept
    // before standard time), which the ISO form of Qt does not read.
    static const QRegularExpression secondsOffset(QStringLiteral("^(.+)([+-])(\\d\\d):(\\d\\d):(\\d\\d)$"));
    if (const auto m = secondsOffset.match(text.trimmed()); m.hasMatch()) {
        const QDateTime local = QDateTime::fromString(m.captured(1), Qt::ISODateWithMs);
        const int h = m.captured(3).toInt(), mins = m.captured(4).toInt(), secs = m.captured(5).toInt();
        // The part before the offset must carry no zone of its own, so a text with both a Z and an
        // offset is refused.
        if (!local.isValid() || local.timeSpec() != Qt::LocalTime || h > 23 || mins > 59 || secs > 59)
            return std::nullopt;
        const int sign = m.captured(2) == QLatin1String("-") ? -1 : 1;
        // "+00:53:28" gives 0 + 53 × 60 + 28 = 3208 seconds east of UTC; a minus sign turns the
        // whole sum negative.
        const QDateTime at(local.date(), local.time(), Qt::OffsetFromUTC, sign * (h * 3600 + mins * 60 + secs));
        if (!at.isValid()) return std::nullopt;
        return at.toMSecsSinceEpoch();
    }
    QDateTime dt = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!dt.isValid()) dt = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (!dt.isValid()) return std::nullopt;
    return dt.toMSecsSinceEpoch();
}

std::optional<qint64> momentOf(const Json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || !it->is_string()) return std::nullopt;
    return parseMoment(QString::fromStdString(it->get<std::string>()));
}

std::vector<Study> completed(const std::vector<Json>& sessions) {
    std::vector<Study> out;
    for (const Json& s : sessions) {
        if (!s.is_object()) continue;
        const auto status = s.find("status");
        if (status == s.end() || *status != "COMPLETED") continue;
        const auto at = momentOf(s, "completedAt");
        if (!at) continue;
        Study study;
        study.day = localDay(*at);
        // A missing duration arrives as null and counts 0 seconds: the session stays in the list,
        // but activeDays() does not count its day on that account.
        study.seconds = boundedSeconds(s.value("durationSeconds", Json()));
        const auto subject = s.find("subject");
        if (subject != s.end() && subject->is_string())
            study.subject = QString::fromStdString(subject->get<std::string>()).trimmed();
        if (study.subject.isEmpty()) study.subject = QStringLiteral("General Study");
        out.push_back(std::move(study));
    }
    return out;
}

QSet<QDate> activeDays(const std::vector<Study>& study) {
    QSet<QDate> out;
    for (const Study& s : study) {
        if (s.seconds > 0) out.insert(s.day);
    }
    return out;
}

Streak streakOf(const QSet<QDate>& active, QDate today) {
    Streak streak;
    streak.activeDays = active.size();
    // An empty today does not break the streak yet: with days 1, 2, 3 and 5 active and today the
    // 6th, counting starts at 5 and gives 1.
    QDate day = active.contains(today) ? today : today.addDays(-1);
    while (active.contains(day)) {
        ++streak.current;
        day = day.addDays(-1);
    }
    // The longest run: walk from every day that starts one.
    for (const QDate& first : active) {
        // A day whose predecessor is active lies inside a run, so each run is walked once, from
        // its first day: days 1, 2, 3 and 5 give runs of 3 and 1.
        if (active.contains(first.addDays(-1))) continue;
        qint64 run = 0;
        for (QDate d = first; active.contains(d); d = d.addDays(1)) ++run;
        streak.longest = std::max(streak.longest, run);
    }
    return streak;
}

}  // namespace days
