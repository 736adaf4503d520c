/*
 * Turns the server's habit replies into the forms the app keeps. monthListOf joins a reply's
 * habits, ticks and note into one flat list, and monthOf reads such a list into a HabitsMonth;
 * HabitsAnalytics::fromJson reads the month's figures separately. Strictness differs on purpose
 * between the steps: monthListOf throws on a day or position that is no number, so a bad reply
 * yields no list at all, while reading a list or the analytics skips or defaults such values.
 */
#include "planner/domain/habits_month.h"
#include "planner/domain/json_text.h"

#include "base/hex_color.h"

#include <QHash>
#include <cmath>
#include <limits>

namespace {

using plannerjson::textOr;

// An int of a JSON number, truncated toward zero; nullopt for anything else
// or a number beyond an int.
std::optional<int> truncated(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    const double d = value.get<double>();
    // The range is checked before the cast because converting a double outside int's range is
    // undefined. So 3.9 gives 3, -3.9 gives -3, and 3000000000 gives nullopt.
    if (!std::isfinite(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(d);
}

// The same for a value the reply must have right: anything else fails the read.
int strictInt(const Json& value, const char* what) {
    const auto n = truncated(value);
    if (!n) throw json::TypeError(std::string(what) + " is not a number");
    return *n;
}

// A missing member and one that is no usable number both end in the fallback.
int intOf(const Json& object, std::string_view key, int fallback) {
    const Json* v = json::member(object, key);
    return v ? truncated(*v).value_or(fallback) : fallback;
}

const Json* objectOf(const Json& reply, std::string_view key) {
    const Json* v = json::member(reply, key);
    return v && v->is_object() ? v : nullptr;
}

}  // namespace

HabitsAnalytics HabitsAnalytics::fromJson(const Json& reply) {
    HabitsAnalytics a;
    if (!reply.is_object()) return a;
    if (const Json* p = objectOf(reply, "monthlyProgress")) {
        a.completed = intOf(*p, "completed", 0);
        a.total = intOf(*p, "total", 0);
        a.percentage = intOf(*p, "percentage", 0);
    }
    if (const Json* s = objectOf(reply, "bestStreak")) {
        a.bestStreak = intOf(*s, "streak", 0);
        a.bestStreakHabit = textOr(*s, "name", QString());
    }
    if (const Json* weeks = json::member(reply, "weeklyAverages"); weeks && weeks->is_array()) {
        for (const Json& w : *weeks) {
            if (!w.is_object()) continue;
            const Json* average = json::member(w, "average");
            const double value = average && average->is_number() ? average->get<double>() : 0.0;
            // A week without a usable average is kept as 0, so the weeks after it don't move
            // forward one place.
            a.weeklyAverages.append(std::isfinite(value) ? value : 0.0);
        }
    }
    if (const Json* days = json::member(reply, "dailyCompletions"); days && days->is_array()) {
        for (const Json& d : *days) {
            if (!d.is_object()) continue;
            const Json* count = json::member(d, "count");
            const Json* total = json::member(d, "total");
            const double c = count && count->is_number() ? count->get<double>() : 0.0;
            const double t = total && total->is_number() ? total->get<double>() : 0.0;
            // The share of the day's habits that were done: 3 of 4 gives 0.75. A total of 0 gives
            // 0 instead of a division by zero, and the clamp below turns 5 of 4 into 1.
            double fraction = t > 0 && std::isfinite(t) ? c / t : 0.0;
            if (!std::isfinite(fraction)) fraction = 0.0;
            a.dailyCompletions.append(std::clamp(fraction, 0.0, 1.0));
        }
    }
    if (const Json* w = objectOf(reply, "strongestWeek")) {
        a.strongestWeek = intOf(*w, "week", 1);
        a.strongestWeekScore = intOf(*w, "score", 0);
    }
    if (const Json* w = objectOf(reply, "weakestWeek")) {
        a.weakestWeek = intOf(*w, "week", 1);
        a.weakestWeekScore = intOf(*w, "score", 0);
    }
    return a;
}

namespace habitsdata {

std::optional<quint32> parseColor(const std::optional<QString>& text) {
    // Six characters that are not all hexadecimal digits are none too.
    return hexcolor::parse(text.value_or(QString()));
}

bool isNote(const Json& element) {
    // The type is tested before get, which throws on a value that is no boolean; an element with
    // "__note": 1 therefore counts as a habit.
    const Json* note = json::member(element, "__note");
    return note && note->is_boolean() && note->get<bool>();
}

HabitView toScreenShape(const Json& record) {
    HabitView habit;
    habit.id = textOr(record, "id", QString());
    habit.name = textOr(record, "name", QString());
    const Json* color = json::member(record, "color");
    habit.color = parseColor(color ? std::optional<QString>(json::toText(*color)) : std::nullopt);
    habit.position = intOf(record, "position", 0);
    if (const Json* days = json::member(record, "days"); days && days->is_array()) {
        for (const Json& day : *days) {
            // Only ticked days are stored, and a missing key reads as unticked. Days [1, 3, 3]
            // give the keys 1 and 3; an entry that is no number is skipped.
            if (const auto d = truncated(day)) habit.checks.insert(*d, true);
        }
    }
    return habit;
}

std::optional<Json> monthListOf(const Json& reply) {
    if (!reply.is_object()) return std::nullopt;
    // Ticks arrive apart from the habits, keyed by habit id, so they are gathered first and joined
    // to each habit below. Ticks whose id matches no habit are dropped.
    QHash<QString, Json> daysById;
    if (const Json* entries = objectOf(reply, "entries")) {
        for (auto it = entries->begin(); it != entries->end(); ++it) {
            if (!it.value().is_array()) continue;
            Json days = Json::array();
            // Throws out of the whole function on a bad day, whereas an entry that is no array is
            // merely passed over above.
            for (const Json& day : it.value()) days.push_back(strictInt(day, "a ticked day"));
            daysById.insert(QString::fromStdString(it.key()), days);
        }
    }
    Json list = Json::array();
    if (const Json* habits = json::member(reply, "habits"); habits && habits->is_array()) {
        for (const Json& element : *habits) {
            if (!element.is_object()) continue;
            Json record = Json::object();
            const QString id = textOr(element, "id", QString());
            record["id"] = json::ss(id);
            record["name"] = json::ss(textOr(element, "name", QString()));
            record["color"] = json::ss(textOr(element, "color", QString()));
            const Json* position = json::member(element, "position");
            // A missing position is allowed and becomes 0; one that is present but no number
            // throws.
            record["position"] = position ? strictInt(*position, "position") : 0;
            // A habit without ticks still gets an empty array, so each record has "days".
            record["days"] = daysById.value(id, Json::array());
            // Carried for the outbox's queued creates (see PendingOverlay);
            // the cache does not keep it.
            if (const Json* requestId = json::member(element, "clientRequestId")) record["clientRequestId"] = *requestId;
            list.push_back(std::move(record));
        }
    }
    // The note record is added even when the reply has none, so a list made here is never empty.
    // monthOf relies on that: an empty list makes it borrow the previous month's habits, while a
    // fetched month without habits, holding just its note, stays empty.
    Json note = Json{{"__note", true}, {"content", ""}, {"id", nullptr}};
    if (const Json* n = objectOf(reply, "note")) {
        note["content"] = json::ss(textOr(*n, "content", QString()));
        if (const Json* id = json::member(*n, "id")) note["id"] = json::ss(json::toText(*id));
    }
    list.push_back(std::move(note));
    return list;
}

HabitsMonth monthOf(const Json& list, const Json& previous) {
    HabitsMonth month;
    if (list.is_array() && !list.empty()) {
        for (const Json& element : list) {
            if (isNote(element)) {
                // Should a list hold several note records, the last one wins.
                month.noteContent = textOr(element, "content", QString());
                const Json* id = json::member(element, "id");
                month.noteId = id ? std::optional<QString>(json::toText(*id)) : std::nullopt;
            } else if (element.is_object()) {
                month.habits.append(toScreenShape(element));
            }
        }
        return month;
    }
    // Reached only when the month has no list of its own.
    if (!previous.is_array()) return month;
    for (const Json& element : previous) {
        if (isNote(element) || !element.is_object()) continue;
        HabitView habit = toScreenShape(element);
        // The ticks belong to the other month's days, so only id, name, colour and position carry
        // over.
        habit.checks.clear();
        month.habits.append(habit);
    }
    return month;
}

}  // namespace habitsdata
