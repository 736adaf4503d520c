/*
 * Reads study sessions and day totals from JSON of varying shape and writes them back in one form.
 * Every length and count passes through the bounded readers below before any arithmetic, so the
 * later conversions to int keep their value. Reading a session depends on order: the end time
 * comes before the id made from it, the subject before the topic compared with it, and the length
 * before the points. The writers use keys that the readers accept, so a written record can be read
 * again.
 */
#include "timer/domain/study_session_model.h"

#include "base/clock.h"
#include "base/iso_time.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <string_view>

namespace {

// The whole number under `key` (the fraction dropped) when it lies within
// lowest … highest; absent otherwise, the infinities included. Lengths are
// bounded here, before any arithmetic, so that no product or sum made from
// them can overflow. A present value that is not a number fails the read.
std::optional<qint64> wholeAt(const Json& json, std::string_view key, qint64 lowest, qint64 highest) {
    // A result here also means the key is present, which the dereference on the next line relies
    // on.
    if (!json::strictNumber(json, key)) return std::nullopt;
    return json::integerWithin(*json::member(json, key), lowest, highest);
}

// The length under `key` within ±`cap`.
std::optional<qint64> lengthAt(const Json& json, std::string_view key, qint64 cap) {
    return wholeAt(json, key, -cap, cap);
}

// The count under `key` when it fits an int.
std::optional<int> countAt(const Json& json, std::string_view key) {
    return json::fitInt(wholeAt(json, key, INT_MIN, INT_MAX));
}

// The first of `keys` holding a number above 0 and within `cap`, made whole.
std::optional<qint64> firstPositive(const Json& json, std::initializer_list<std::string_view> keys, qint64 cap) {
    for (auto key : keys) {
        const auto value = json::strictNumber(json, key);
        // Written as a negation so that a NaN is passed over too. Zero, negative and over-long
        // values move on to the next key instead of ending the search. A fraction such as 0.4
        // passes, becomes 0 and is returned, which fromJson then treats as no length found.
        if (!value || !(*value > 0)) continue;
        if (const auto length = wholeAt(json, key, -cap, cap)) return length;
    }
    return std::nullopt;
}

// Accepts a null pointer, so a lookup's result can be passed in unchecked.
bool isNonBlankText(const Json* value) {
    return value && value->is_string() && !json::qs(value->get<std::string>()).trimmed().isEmpty();
}

// Needs a non-null pointer to a string value; callers test for that first.
QString text(const Json* value) {
    return json::qs(value->get<std::string>());
}

}  // namespace

int roundedMinutes(qint64 seconds) {
    // 89 seconds give 1 minute, 90 give 2 and -90 give -2. The clamp comes before the cast because
    // a huge input would not fit an int.
    const long long minutes = std::llround(static_cast<double>(seconds) / 60.0);
    return static_cast<int>(std::clamp<long long>(minutes, INT_MIN, INT_MAX));
}

StudySessionModel StudySessionModel::fromJson(const Json& json) {
    StudySessionModel m;

    // When it ended (now when the record doesn't say: reading the clock in
    // local time costs as much as parsing, so only then).
    QString completedText;
    bool completedParsed = false;
    // Only the first of these keys that is found gets parsed. If its text is not a date, the later
    // keys are not tried and the clock supplies the time.
    if (const Json* when = json::firstOf(json, {"endedAt", "completedAt", "createdAt", "startedAt", "date"})) {
        completedText = json::toText(*when);
        if (auto parsed = isodate::parse(completedText)) {
            m.completedAt = *parsed;
            completedParsed = true;
        }
    }
    if (!completedParsed) m.completedAt = Clock::current().now();

    // How long.
    qint64 seconds = 0;
    qint64 minutes = 0;
    // Seconds are preferred and minutes derived from them; the minute keys count only when no
    // second key gave a length. So durationSeconds 1500 gives 25 minutes, and durationMinutes 25
    // alone gives 1500 seconds. A bare "duration" is taken as seconds here.
    if (auto s = firstPositive(
            json, {"durationSeconds", "totalSeconds", "seconds", "actualDuration", "durationSec", "duration"},
            kMaxSessionSeconds)) {
        seconds = *s;
        minutes = roundedMinutes(seconds);
    } else if (auto mins = firstPositive(json, {"durationMinutes", "actualDurationMinutes"}, kMaxSessionMinutes)) {
        minutes = *mins;
        seconds = minutes * 60;
    }
    // Last resort: the span between start and end. From 10:00:00 to 10:25:30 is 1530 seconds, or
    // 26 minutes after rounding. An end before its start counts as 0, and without both dates the
    // length stays 0.
    if (seconds < 1) {
        const Json* start = json::member(json, "startTime");
        const Json* end = json::member(json, "endTime");
        if (start && end) {
            auto from = isodate::parse(json::toText(*start));
            auto to = isodate::parse(json::toText(*end));
            if (from && to) {
                seconds = std::max<qint64>(0, (to->toMSecsSinceEpoch() - from->toMSecsSinceEpoch()) / 1000);
                if (seconds > kMaxSessionSeconds) seconds = 0;  // no session spans that
                minutes = roundedMinutes(seconds);
            }
        }
    }
    // Both values are at most 31 days by now (2,678,400 seconds or 44,640 minutes), so they fit an
    // int.
    m.durationSeconds = static_cast<int>(seconds);
    m.durationMinutes = static_cast<int>(minutes);

    // What was studied.
    const Json* subject = json::member(json, "subject");
    const Json* title = json::member(json, "title");
    // A blank subject falls through to the title and the name keys, but a subject object ends the
    // search: if it has no name of its own, the default is used even when the record has a title.
    if (isNonBlankText(subject)) {
        m.subject = text(subject).trimmed();
    } else if (subject && subject->is_object()) {
        const Json* named = json::firstOf(*subject, {"name", "title", "subject"});
        m.subject = named ? json::toText(*named) : QStringLiteral("General Study");
    } else if (isNonBlankText(title)) {
        m.subject = text(title).trimmed();
    } else if (const Json* subjectName = json::member(json, "subjectName"); isNonBlankText(subjectName)) {
        m.subject = text(subjectName).trimmed();
    } else if (const Json* name = json::member(json, "name"); name && name->is_string()) {
        const QString trimmed = text(name).trimmed();
        m.subject = trimmed.isEmpty() ? QStringLiteral("General Study") : trimmed;
    } else {
        m.subject = QStringLiteral("General Study");
    }

    const Json* topic = json::member(json, "topic");
    const Json* topicName = json::member(json, "topicName");
    // A topic string settles the matter even when empty, so the title is not consulted. This keeps
    // an empty topic empty when a written record is read back.
    if (topic && topic->is_string()) {
        m.topic = text(topic).trimmed();
    } else if (topic && topic->is_object()) {
        const Json* named = json::firstOf(*topic, {"name", "title"});
        m.topic = named ? json::toText(*named) : QString();
    } else if (topicName && topicName->is_string()) {
        m.topic = text(topicName).trimmed();
    } else if (title && title->is_string()) {
        const QString trimmed = text(title).trimmed();
        // The title may already have served as the subject; repeating it as the topic would say
        // the same thing twice. With subject "English" and title "Grammar", the topic becomes
        // "Grammar".
        m.topic = trimmed == m.subject ? QString() : trimmed;
    }

    if (const Json* id = json::firstOf(json, {"id", "_id"})) {
        m.id = json::toText(*id);
    } else {
        // Built from the end time, so rereading a record without an id gives the same id as long
        // as its date parses. completedAt must be set before this point.
        m.id = QStringLiteral("s_") + QString::number(m.completedAt.toMSecsSinceEpoch());
    }

    const Json* type = json::member(json, "type");
    m.type = (type ? json::toText(*type) : QStringLiteral("POMODORO")).toUpper();
    const Json* notes = json::member(json, "notes");
    m.notes = notes ? json::toText(*notes) : QString();
    const Json* mood = json::member(json, "mood");
    m.mood = mood ? json::toText(*mood) : QStringLiteral("GREAT");
    m.distractions = countAt(json, "distractions").value_or(0);

    m.createdAt = m.completedAt;
    if (const Json* created = json::member(json, "createdAt")) {
        const QString text = json::toText(*created);
        // Identical text would parse to the same moment, which createdAt already holds, so the
        // second parse is skipped. Text that does not parse leaves the end time in place.
        if (!(completedParsed && text == completedText)) {
            if (auto parsed = isodate::parse(text)) m.createdAt = *parsed;
        }
    }

    if (auto xp = countAt(json, "xpEarned")) {
        m.xpEarned = *xp;
    } else {
        // Two points a minute, so 25 minutes earn 50. A stored 0 is a value and is kept.
        m.xpEarned = m.durationMinutes * 2;
    }
    return m;
}

Json StudySessionModel::toJson() const {
    Json out = Json::object();
    out["id"] = id.toStdString();
    out["subject"] = subject.toStdString();
    out["topic"] = topic.toStdString();
    // Carries the length even when only the minutes are known: with durationMinutes 25 and
    // durationSeconds 0 this writes 1500, and fromJson passes over the zero and picks up this key.
    out["duration"] = effectiveSeconds();
    out["durationMinutes"] = durationMinutes;
    out["durationSeconds"] = durationSeconds;
    out["type"] = type.toStdString();
    out["notes"] = notes.toStdString();
    out["mood"] = mood.toStdString();
    out["distractions"] = distractions;
    out["completedAt"] = isodate::toLocalText(completedAt).toStdString();
    out["createdAt"] = isodate::toLocalText(createdAt).toStdString();
    out["xpEarned"] = xpEarned;
    return out;
}

QString StudySessionModel::formattedMode() const {
    const QString lower = type.toLower();
    if (lower.contains(QLatin1String("pomo"))) return QStringLiteral("Pomodoro");
    if (lower.contains(QLatin1String("stop"))) return QStringLiteral("Stopwatch");
    if (lower.contains(QLatin1String("time"))) return QStringLiteral("Timed");
    if (lower.contains(QLatin1String("manu"))) return QStringLiteral("Manual");
    // An unknown type keeps its text with only the first letter raised: "DEEP WORK" becomes "Deep
    // work".
    if (!lower.isEmpty()) return lower.left(1).toUpper() + lower.mid(1);
    return QStringLiteral("Pomodoro");
}

QString StudySessionModel::formattedDuration() const {
    const int total = effectiveSeconds();
    // Also catches a negative length, which would otherwise print negative parts.
    if (total < 1) return QStringLiteral("0s");
    if (total < 60) return QString::number(total) + QLatin1Char('s');
    const int h = total / 3600;
    const int m = (total % 3600) / 60;
    const int s = total % 60;
    if (total < 3600) return QStringLiteral("%1m %2s").arg(m).arg(s);
    return QStringLiteral("%1h %2m %3s").arg(h).arg(m).arg(s);
}

QString StudySessionModel::title() const {
    // The comparison ignores case, so "English" with topic "english" shows once.
    if (!subject.isEmpty() && !topic.isEmpty() && subject.compare(topic, Qt::CaseInsensitive) != 0) {
        return subject + QStringLiteral(" • ") + topic;
    }
    // The default subject says little, so when no distinct topic exists the notes are shown in its
    // place; it returns on the last line if the notes are empty as well.
    if (!subject.isEmpty() && subject != QLatin1String("General Study")) return subject;
    if (!topic.isEmpty()) return topic;
    if (!notes.isEmpty()) return notes;
    return subject.isEmpty() ? QStringLiteral("Study Session") : subject;
}

TodaySessionSummaryModel TodaySessionSummaryModel::fromJson(const Json& json) {
    TodaySessionSummaryModel m;
    // The first key present sets both figures, and a 0 counts as present, unlike in firstPositive.
    // "duration" means minutes here, whereas a session's "duration" means seconds.
    if (auto s = lengthAt(json, "todaySeconds", kMaxSessionSeconds)) {
        m.todaySeconds = static_cast<int>(*s);
        m.todayMinutes = roundedMinutes(m.todaySeconds);
    } else if (auto total = lengthAt(json, "totalSeconds", kMaxSessionSeconds)) {
        m.todaySeconds = static_cast<int>(*total);
        m.todayMinutes = roundedMinutes(m.todaySeconds);
    } else if (auto minutes = lengthAt(json, "todayMinutes", kMaxSessionMinutes)) {
        m.todayMinutes = static_cast<int>(*minutes);
        m.todaySeconds = m.todayMinutes * 60;
    } else if (auto duration = lengthAt(json, "duration", kMaxSessionMinutes)) {
        m.todayMinutes = static_cast<int>(*duration);
        m.todaySeconds = m.todayMinutes * 60;
    }

    if (const Json* distribution = json::member(json, "subjectDistribution");
        distribution && distribution->is_object()) {
        for (auto it = distribution->begin(); it != distribution->end(); ++it) {
            // A bad entry is skipped and the rest are kept, whereas a wrongly typed value under
            // one of the named keys fails the whole read.
            if (!it.value().is_number()) continue;
            if (const auto minutes = json::integerWithin(it.value(), -kMaxSessionMinutes, kMaxSessionMinutes)) {
                m.subjectDistribution.insert(json::qs(it.key()), static_cast<int>(*minutes));
            }
        }
    }

    std::optional<int> count;
    for (auto key : {"totalSessions", "sessionCount", "sessionsCount", "count"}) {
        // Tests whether a count was found, not its value, so a count of 0 stops the search and the
        // sessions array is not measured.
        if ((count = countAt(json, key))) break;
    }
    if (count) {
        m.sessionCount = *count;
    } else if (const Json* sessions = json::member(json, "sessions"); sessions && sessions->is_array()) {
        m.sessionCount = static_cast<int>(sessions->size());
    }

    // With neither key present the streak keeps its default of 1.
    if (auto streak = countAt(json, "currentStreak")) {
        m.currentStreak = *streak;
    } else if (auto other = countAt(json, "streak")) {
        m.currentStreak = *other;
    }

    if (auto xp = countAt(json, "xpEarned")) {
        m.xpEarned = *xp;
    } else {
        // Uses todayMinutes, so it has to follow the length keys above.
        m.xpEarned = m.todayMinutes * 2;
    }
    return m;
}

Json TodaySessionSummaryModel::toJson() const {
    Json distribution = Json::object();
    for (auto it = subjectDistribution.cbegin(); it != subjectDistribution.cend(); ++it) {
        distribution[it.key().toStdString()] = it.value();
    }
    Json out = Json::object();
    // On reading, todaySeconds takes precedence and todayMinutes is recomputed from it.
    out["todaySeconds"] = todaySeconds;
    out["todayMinutes"] = todayMinutes;
    out["sessionCount"] = sessionCount;
    out["currentStreak"] = currentStreak;
    out["subjectDistribution"] = distribution;
    out["xpEarned"] = xpEarned;
    return out;
}
