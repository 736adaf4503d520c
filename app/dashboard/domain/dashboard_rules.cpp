/*
 * Turns JSON from the stores and from server replies into the plain figures a dashboard shows:
 * today's minutes and sessions, the daily target, the streak, today's slots, revisions due and the
 * days of a week. The functions keep no state and take today's date from the caller instead of
 * reading the clock. The small readers at the top settle how a missing, negative or wrongly typed
 * number counts, and most of the rest build on them, passing `fromReply` down to choose the strict
 * or the lenient reading. The ways of building a week are alternatives: the two that read a weekly
 * reply give nothing when it does not fit, so that a caller can go on to the two that give seven
 * days from Monday whatever they are handed.
 */
#include "dashboard/domain/dashboard_rules.h"

#include "dashboard/domain/read_values.h"
#include "base/iso_time.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace dashboard {

namespace {

// This table and the two of weekday names run from Monday = 0 to Sunday = 6, like the loops over
// weekDays(). QDate::dayOfWeek() runs from 1 to 7, so it needs 1 taken off before it can be an
// index.
const std::array<const char*, 7> kLabels{"M", "T", "W", "T", "F", "S", "S"};
// Lower case matters: weekFromLookupTable() lower-cases the reply's day names and then looks them
// up by these texts.
const std::array<const char*, 7> kFullNames{"monday", "tuesday", "wednesday", "thursday",
                                            "friday", "saturday", "sunday"};
const std::array<const char*, 7> kShortNames{"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
const std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Sums are kept in 64 bits and narrowed here, so a total too large for an int stops at the limit
// instead of wrapping round to a negative number.
int clampToInt(qint64 value) {
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A length that cannot be negative: a negative or unusable number is none.
std::optional<int> nonNegative(const Json& object, std::initializer_list<std::string_view> keys) {
    // An unusable value does not end the search. With "durationSeconds": -5 and "totalSeconds":
    // 90, the first key is passed over and the result is 90.
    for (auto key : keys) {
        const Json* v = json::member(object, key);
        if (!v) continue;
        const auto d = json::asNumber(*v);
        if (!d) continue;
        const auto i = dashread::truncated(*d);
        if (i && *i >= 0) return i;
    }
    return std::nullopt;
}

// The same search without cutting to a whole number, so 1.5 hours stays 1.5. Infinity and NaN are
// passed over like a negative value.
std::optional<double> nonNegativeNumber(const Json& object, std::initializer_list<std::string_view> keys) {
    for (auto key : keys) {
        const Json* v = json::member(object, key);
        if (!v) continue;
        const auto d = json::asNumber(*v);
        if (d && std::isfinite(*d) && *d >= 0) return d;
    }
    return std::nullopt;
}

// A count or an amount of a reply (a wrong kind fails) or of a store (it
// counts as absent); a negative one is absent either way.
std::optional<int> countOf(const Json& object, std::initializer_list<std::string_view> keys, bool fromReply) {
    if (!fromReply) return nonNegative(object, keys);
    // The strict reader picks the value first and the sign is tested afterwards, so a negative
    // number ends as none here, where the lenient search would go on to the next key.
    const auto v = dashread::replyWhole(object, keys);
    return v && *v >= 0 ? v : std::nullopt;
}

std::optional<double> amountOf(const Json& object, std::initializer_list<std::string_view> keys, bool fromReply) {
    if (!fromReply) return nonNegativeNumber(object, keys);
    const auto v = dashread::replyNumber(object, keys);
    return v && *v >= 0 ? v : std::nullopt;
}

// Rounds to the nearest minute where integer division would cut: 50 s is 1 minute here but 0 by
// division.
int roundedMinutesOf(qint64 seconds) {
    return dashread::rounded(static_cast<double>(seconds) / 60.0).value_or(0);
}

// A missing key or a value that is no scalar gives an empty text. That equals none of the names
// the callers compare with, so they need no check of their own.
QString upperText(const Json& object, std::string_view key) {
    const Json* v = json::member(object, key);
    if (!v) return {};
    return dashread::scalarText(*v).value_or(QString()).toUpper();
}

// Makes a day with its label and start but no figures. `index` must be the day's place in the week
// counted from Monday, or the label will not belong to the date.
WeeklyActivityDay dayOf(QDate day, int index) {
    WeeklyActivityDay d;
    d.dayLabel = weekDayLabel(index);
    d.date = isodate::startOfDay(day);
    return d;
}

}  // namespace

// The same text is the "day" mark of a stored summary and the first key tried in the lookup table,
// so a change of format here would make both stop matching.
QString dayKey(QDate day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

std::optional<QDate> parseDayKey(const QString& text) {
    // The length test turns away a full time stamp at once; an impossible day such as 30 February
    // is caught by isValid() below.
    if (text.size() != 10) return std::nullopt;
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid()) return std::nullopt;
    return day;
}

// Monday is day 1, so a Wednesday (3) steps back 2 days and a Sunday (7) steps back 6: Sunday
// closes the week and does not open a new one.
QDate weekMonday(QDate today) { return today.addDays(1 - today.dayOfWeek()); }

QList<QDate> weekDays(QDate today) {
    const QDate monday = weekMonday(today);
    QList<QDate> days;
    for (int i = 0; i < 7; ++i) days.append(monday.addDays(i));
    return days;
}

QString weekDayLabel(int index) {
    // An index outside the week gets a label too, as reading past the end of the array would be
    // undefined.
    if (index < 0 || index >= 7) return QStringLiteral("M");
    return QString::fromLatin1(kLabels[static_cast<size_t>(index)]);
}

TodayTotals readSummary(const Json& summary, bool withCount, bool fromReply) {
    TodayTotals t;
    // A "todayMinutes" of 0 is a value and wins; the seconds are asked only when it is absent or
    // negative. They are cut to whole minutes, so 119 s gives 1.
    if (auto minutes = countOf(summary, {"todayMinutes"}, fromReply)) {
        t.minutes = *minutes;
    } else if (auto seconds = countOf(summary, {"totalSeconds"}, fromReply)) {
        t.minutes = *seconds / 60;
    }
    const auto sessions = withCount
                              ? countOf(summary, {"totalSessions", "sessionCount", "sessionsCount", "count"}, fromReply)
                              : countOf(summary, {"totalSessions", "sessionCount", "sessionsCount"}, fromReply);
    t.sessions = sessions.value_or(0);
    return t;
}

std::optional<TodayTotals> storedSummaryOf(const Json& list, QDate day) {
    if (!list.is_array() || list.empty() || !list.front().is_object()) return std::nullopt;
    const Json& first = list.front();
    // text() gives nothing when "day" is missing, and nothing differs from any key, so an undated
    // summary is refused by the same test. Without the test, yesterday's minutes would be shown as
    // today's.
    if (dashread::text(first, {"day"}) != dayKey(day)) return std::nullopt;
    return readSummary(first, false);
}

std::optional<QDate> localDayOf(const QString& stamp) {
    const QString t = stamp.trimmed();
    // The common forms "yyyy-MM-dd" and "yyyy-MM-ddTHH:mm[:ss[.fff…]]" without
    // a zone: the day is the text's own.
    const auto digitsAt = [&](int from, int count, int& out) {
        // The length is tested here, so callers may ask for positions past the end of the text.
        // `out` is written only when all the characters are digits.
        if (from + count > t.size()) return false;
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            const QChar c = t.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
            v = v * 10 + (c.unicode() - '0');
        }
        out = v;
        return true;
    };
    int year = 0, month = 0, day = 0;
    if (t.size() >= 10 && t.at(4) == QLatin1Char('-') && t.at(7) == QLatin1Char('-') && digitsAt(0, 4, year) &&
        digitsAt(5, 2, month) && digitsAt(8, 2, day)) {
        const QDate date(year, month, day);
        // A text with the shape of a date but no such day ends here and is not offered to the
        // general parser.
        if (!date.isValid()) return std::nullopt;
        if (t.size() == 10) return date;
        int hour = 0, minute = 0, second = 0;
        const bool separator = t.at(10) == QLatin1Char('T') || t.at(10) == QLatin1Char(' ');
        if (separator && t.size() >= 16 && t.at(13) == QLatin1Char(':') && digitsAt(11, 2, hour) &&
            digitsAt(14, 2, minute) && hour <= 23 && minute <= 59) {
            // `i` is how far the text has been read: 16 after "HH:mm", 19 after the seconds, then
            // past the fraction. Only when it reaches the end is the text known to have no zone. A
            // trailing "Z" or "+05:30" leaves `i` short, and the stamp goes on to the conversion
            // below.
            int i = 16;
            if (i < t.size() && t.at(i) == QLatin1Char(':')) {
                if (!digitsAt(17, 2, second) || second > 59) return std::nullopt;
                i = 19;
                if (i < t.size() && (t.at(i) == QLatin1Char('.') || t.at(i) == QLatin1Char(','))) {
                    ++i;
                    const int fractionStart = i;
                    while (i < t.size() && t.at(i).isDigit()) ++i;
                    // A point or comma with no digit after it makes the whole stamp unreadable.
                    if (i == fractionStart) return std::nullopt;
                }
            }
            if (i == t.size()) return date;
        }
    }
    // A zone, or another ISO-8601 form.
    const auto parsed = isodate::parse(t);
    if (!parsed) return std::nullopt;
    // The day is taken after the change to local time, because the two can differ: 23:30 "Z" is
    // already the next day at +05:30.
    return isodate::toLocal(*parsed).date();
}

std::optional<QDate> sessionDay(const Json& session, bool withDate) {
    // The first key present decides. If its text cannot be parsed the session has no day, even
    // when a later key holds a good stamp.
    const Json* stamp = withDate ? json::firstOf(session, {"startedAt", "completedAt", "endedAt", "createdAt", "date"})
                                 : json::firstOf(session, {"startedAt", "completedAt", "endedAt", "createdAt"});
    if (!stamp) return std::nullopt;
    const auto text = dashread::scalarText(*stamp);
    if (!text) return std::nullopt;
    return localDayOf(*text);
}

int sessionSeconds(const Json& session) {
    return nonNegative(session, {"durationSeconds", "totalSeconds", "duration"}).value_or(0);
}

int sessionMinutes(const Json& session) {
    // Minutes given as 0 are returned as 0 without a look at the seconds. Callers that want a
    // short session to count make up for it themselves from sessionSeconds().
    if (auto minutes = nonNegative(session, {"durationMinutes", "actualDurationMinutes"})) return *minutes;
    const int seconds = sessionSeconds(session);
    return seconds > 0 ? seconds / 60 : 0;
}

TodayTotals todaysCachedSessions(const Json& sessions, QDate today) {
    qint64 minutes = 0;
    int count = 0;
    if (!sessions.is_array()) return {};
    for (const Json& s : sessions) {
        if (!s.is_object()) continue;
        // A session without a readable day compares unequal to `today` and is left out by the same
        // test.
        if (sessionDay(s, false) != today) continue;
        ++count;
        int m = sessionMinutes(s);
        // A session of 45 s has 0 whole minutes and is counted as 1. One of 20 s stays at 0
        // minutes but still adds to the session count.
        if (m < 1) m = roundedMinutesOf(sessionSeconds(s));
        minutes += m;
    }
    return TodayTotals{clampToInt(minutes), count};
}

std::optional<int> dailyTargetMinutes(const Json& goals, bool fromReply) {
    const Json& list = goals;
    if (!list.is_array()) return std::nullopt;
    for (const Json& goal : list) {
        if (!goal.is_object()) continue;
        // Either key is enough, and case does not matter. A goal that has neither gives two empty
        // texts and is passed over.
        if (upperText(goal, "type") != QLatin1String("DAILY") && upperText(goal, "frequency") != QLatin1String("DAILY"))
            continue;
        const QString unit = dashread::text(goal, {"unit"}).value_or(QString()).trimmed().toLower();
        // A goal counted in sessions says nothing about minutes.
        if (unit == QLatin1String("sessions") || unit == QLatin1String("session")) continue;
        const auto value = amountOf(goal, {"targetValue"}, fromReply);
        // The first daily goal not counted in sessions decides: if it has no usable target, the
        // search ends and later goals are not tried.
        if (!value) return std::nullopt;
        // Hours are multiplied before rounding, so 1.5 hours gives 90. Any other unit, or none, is
        // read as minutes and cut, so 45.9 gives 45.
        if (unit == QLatin1String("hours") || unit == QLatin1String("hour")) return dashread::rounded(*value * 60.0);
        return dashread::truncated(*value);
    }
    return std::nullopt;
}

StreakFigures readStreak(const std::optional<Json>& reply, bool fromReply) {
    StreakFigures s;
    if (!reply || !reply->is_object()) return s;
    s.current = countOf(*reply, {"currentStreak", "streak"}, fromReply).value_or(1);
    // The longest streak falls back to the current one: a reply with only "streak": 4 gives 4 and
    // 4.
    s.longest = countOf(*reply, {"longestStreak", "maxStreak"}, fromReply).value_or(s.current);
    s.frozen = dashread::isTrue(*reply, "isFrozen") || dashread::isTrue(*reply, "freezeActive");
    return s;
}

QList<Json> todaysSlots(const Json& reply, QDate today) {
    const Json* slotList = nullptr;
    if (reply.is_array()) {
        for (const Json& timetable : reply) {
            if (!timetable.is_object() || !dashread::isTrue(timetable, "isActive")) continue;
            // An active timetable without a "slots" list is passed over, and the first active one
            // that has it ends the search.
            if ((slotList = dashread::array(timetable, "slots"))) break;
        }
    } else if (reply.is_object()) {
        // A single object is taken as the timetable itself, without asking for "isActive".
        slotList = dashread::array(reply, "slots");
    }
    QList<Json> out;
    if (!slotList) return out;
    const QString name = QString::fromLatin1(kFullNames[static_cast<size_t>(today.dayOfWeek() - 1)]).toUpper();
    for (const Json& slot : *slotList) {
        if (!slot.is_object()) continue;
        // Both sides are in upper case, so "Monday" and "MONDAY" match alike. The slots keep the
        // order of the reply.
        if (upperText(slot, "dayOfWeek") == name || upperText(slot, "day") == name) out.append(slot);
    }
    return out;
}

int revisionDueCount(const Json& reply, bool fromReply) {
    if (reply.is_array()) return clampToInt(static_cast<qint64>(reply.size()));
    if (!reply.is_object()) return 0;
    // An explicit "dueCount" wins over the length of "topics", even when it is 0.
    if (auto due = countOf(reply, {"dueCount"}, fromReply)) return *due;
    if (const Json* topics = dashread::array(reply, "topics")) return clampToInt(static_cast<qint64>(topics->size()));
    return 0;
}

std::optional<QList<WeeklyActivityDay>> weekFromDaysList(const Json& reply, const QDateTime& now, bool fromReply) {
    const Json* days = dashread::array(reply, "days");
    if (!days) return std::nullopt;
    QList<WeeklyActivityDay> out;
    for (const Json& d : *days) {
        if (!d.is_object()) continue;
        WeeklyActivityDay day;
        std::optional<QDateTime> date;
        if (const Json* text = json::member(d, "date")) {
            if (auto t = dashread::scalarText(*text)) date = isodate::parse(*t);
        }
        // A day whose date is missing or unreadable is kept and given the present moment, so its
        // time still counts in the week.
        day.date = isodate::toLocal(date.value_or(now));
        const QString name = dashread::text(d, {"dayName"}).value_or(QString());
        day.dayLabel = name.isEmpty() ? QStringLiteral("M") : name.left(1).toUpper();
        const int seconds = countOf(d, {"totalStudySeconds", "totalSeconds"}, fromReply).value_or(0);
        day.hours = seconds / 3600.0;
        day.minutes = roundedMinutesOf(seconds);
        // Without a session count, a day with some time counts as one session: 5400 s gives 1.5
        // hours, 90 minutes and 1 session.
        day.sessionCount = countOf(d, {"totalSessions"}, fromReply).value_or(seconds > 0 ? 1 : 0);
        out.append(day);
    }
    if (out.isEmpty()) return std::nullopt;
    return out;
}

std::optional<QList<WeeklyActivityDay>> weekFromLookupTable(const Json& reply, QDate today, bool fromReply) {
    if (!reply.is_object()) return std::nullopt;
    const Json* source = json::firstOf(reply, {"data", "weekly", "daily"});
    if (!source) return std::nullopt;
    if (source->is_object()) {
        // The list may sit one level deeper, as "days" inside the object found.
        if (const Json* days = dashread::array(*source, "days")) source = days;
    }
    if (!source->is_array()) return std::nullopt;

    struct Entry {
        double hours = 0.0;
        int minutes = 0;
        int sessions = 0;
    };
    QHash<QString, Entry> table;
    for (const Json& item : *source) {
        if (!item.is_object()) continue;
        const QString key = dashread::text(item, {"date", "day"}).value_or(QString());
        Entry e;
        const int seconds = countOf(item, {"totalStudySeconds", "totalSeconds", "seconds"}, fromReply).value_or(0);
        // Seconds above 0 win over "hours". Otherwise the minutes come from the hours, so "hours":
        // 1.5 gives 90.
        if (seconds > 0) {
            e.hours = seconds / 3600.0;
            e.minutes = roundedMinutesOf(seconds);
        } else {
            e.hours = amountOf(item, {"hours"}, fromReply).value_or(0.0);
            e.minutes = dashread::rounded(e.hours * 60.0).value_or(0);
        }
        e.sessions = countOf(item, {"totalSessions", "sessionsCount", "sessionCount"}, fromReply).value_or(e.minutes > 0 ? 1 : 0);
        if (!key.isEmpty()) {
            table.insert(key, e);
            // A key with a time, such as "yyyy-MM-ddT00:00", is also entered under the part before
            // the "T", which is the form dayKey() asks for. A key without a "T" is just entered
            // twice. When two items share a key, the later one replaces the earlier.
            table.insert(key.section(QLatin1Char('T'), 0, 0), e);
        }
        if (auto name = dashread::text(item, {"dayName"})) table.insert(name->toLower(), e);
    }
    // An item with neither a day key nor a day name enters nothing, so a list of such items counts
    // as no table at all.
    if (table.isEmpty()) return std::nullopt;

    QList<WeeklyActivityDay> out;
    const QList<QDate> days = weekDays(today);
    for (int i = 0; i < 7; ++i) {
        WeeklyActivityDay day = dayOf(days[i], i);
        const QStringList keys{dayKey(days[i]), QStringLiteral("dow_%1").arg(i), QStringLiteral("dow_%1").arg(i + 1),
                               QString::fromLatin1(kFullNames[static_cast<size_t>(i)]),
                               QString::fromLatin1(kShortNames[static_cast<size_t>(i)])};
        // The first key found wins, so an entry for the exact date is preferred to one for the
        // weekday's name. A day with no entry stays in the week with no time.
        for (const QString& key : keys) {
            const auto it = table.constFind(key);
            if (it == table.constEnd()) continue;
            day.minutes = it->minutes;
            day.sessionCount = it->sessions;
            // Hours are worked out again from the minutes so that the two agree. Only an entry
            // that rounds to 0 minutes keeps its own small figure.
            day.hours = it->minutes > 0 ? it->minutes / 60.0 : it->hours;
            break;
        }
        out.append(day);
    }
    return out;
}

QList<WeeklyActivityDay> weekFromSessions(const Json& sessions, int todayMinutes, int todaySessions, QDate today) {
    QHash<QDate, qint64> minutes;
    QHash<QDate, int> counts;
    if (sessions.is_array()) {
        for (const Json& s : sessions) {
            if (!s.is_object()) continue;
            const auto stampDay = sessionDay(s, true);
            if (!stampDay) continue;
            const QDate day = *stampDay;
            int m = sessionMinutes(s);
            const int seconds = sessionSeconds(s);
            if (m == 0 && seconds > 0) m = roundedMinutesOf(seconds);
            // Sessions of other weeks are added up too, but only the seven days of the current
            // week are read out below.
            minutes[day] += m;
            counts[day] += 1;
        }
    }
    // Today is raised and not lowered: sessions adding up to 40 with `todayMinutes` 55 give 55,
    // while 70 stays 70. Passing 0 for both figures changes nothing.
    if (minutes.value(today) < todayMinutes) minutes[today] = todayMinutes;
    if (counts.value(today) < todaySessions) counts[today] = todaySessions;

    QList<WeeklyActivityDay> out;
    const QList<QDate> days = weekDays(today);
    for (int i = 0; i < 7; ++i) {
        WeeklyActivityDay day = dayOf(days[i], i);
        day.minutes = clampToInt(minutes.value(days[i]));
        const auto count = counts.constFind(days[i]);
        // A day can have minutes but no count when today was raised by `todayMinutes` alone; it
        // then shows one session.
        day.sessionCount = count != counts.constEnd() ? *count : (day.minutes > 0 ? 1 : 0);
        day.hours = day.minutes / 60.0;
        out.append(day);
    }
    return out;
}

QList<WeeklyActivityDay> emptyWeek(int todayMinutes, QDate today) {
    QList<WeeklyActivityDay> out;
    const QList<QDate> days = weekDays(today);
    for (int i = 0; i < 7; ++i) {
        WeeklyActivityDay day = dayOf(days[i], i);
        if (days[i] == today && todayMinutes >= 1) {
            day.minutes = todayMinutes;
            day.hours = todayMinutes / 60.0;
            day.sessionCount = 1;
        }
        out.append(day);
    }
    return out;
}

WeekTotals weekTotals(const QList<WeeklyActivityDay>& days, bool twoDecimals) {
    const auto round2 = [](double v) { return std::round(v * 100.0) / 100.0; };
    double total = 0.0;
    int active = 0;
    for (const auto& d : days) {
        total += d.hours;
        if (d.hours > 0) ++active;
    }
    WeekTotals t;
    t.total = twoDecimals ? round2(total) : total;
    // Only days with time share the average: 2, 0 and 1 hours give a total of 3 and an average of
    // 1.5. With `twoDecimals` the average is taken from the rounded total, so it agrees with the
    // total shown. No active day leaves it at 0, which also avoids a division by zero.
    if (active > 0) t.average = twoDecimals ? round2(t.total / active) : total / active;
    return t;
}

QString greetingForHour(int hour) {
    if (hour >= 5 && hour <= 11) return QStringLiteral("Good Morning");
    if (hour >= 12 && hour <= 16) return QStringLiteral("Good Afternoon");
    if (hour >= 17 && hour <= 20) return QStringLiteral("Good Evening");
    return QStringLiteral("Good Night");
}

qint64 calendarDaysBetween(QDate from, QDate to) { return from.daysTo(to); }

QString todoDateLabel(QDate day, QDate today) {
    // The difference is positive when the to-do lies after today, so 1 is tomorrow and -1 is
    // yesterday.
    switch (calendarDaysBetween(today, day)) {
    case 0: return QStringLiteral("Today");
    case 1: return QStringLiteral("Tomorrow");
    case -1: return QStringLiteral("Yesterday");
    default: break;
    }
    return QStringLiteral("%1 %2").arg(day.day()).arg(QString::fromLatin1(kMonths[static_cast<size_t>(day.month() - 1)]));
}

QList<QDate> repeatDays(QDate first, QDate last) {
    QList<QDate> out;
    if (!first.isValid() || !last.isValid()) return out;
    const qint64 span = calendarDaysBetween(first, last);
    if (span < 0) return out;
    // Both ends count, so the same day twice has a span of 0 and gives one entry. The cap is
    // applied before the loop, so a far-off last day costs no more than 366 steps.
    const qint64 count = std::min<qint64>(span + 1, kMaxRepeatDays);
    for (qint64 i = 0; i < count; ++i) out.append(first.addDays(i));
    return out;
}

}  // namespace dashboard
