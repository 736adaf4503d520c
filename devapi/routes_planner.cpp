// The planner's endpoints: the student's timetables with their class slots,
// habits with their daily ticks, monthly notes and analytics, and study
// goals whose progress comes from the student's completed study sessions.
// Every record belongs to one student; another student's id answers 404. A
// create sent again with the same clientRequestId answers the record it made
// the first time.
#include "input_checks.h"
#include "server.h"
#include "study_days.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

// Named rather than anonymous, so that these helpers meet no other route
// file's in a unity build.
namespace plannerroutes {

using M = QHttpServerRequest::Method;

// Names of the collections the student's records are kept under. The DELETE statements further
// down bind the same constants as the collection column, so a changed text would no longer find
// records stored under the former one. Study sessions are only read here, to work out the progress
// of goals.
const QString kTimetables = QStringLiteral("timetables");
const QString kSlots = QStringLiteral("timetable-slots");
const QString kHabits = QStringLiteral("habits");
const QString kTicks = QStringLiteral("habit-entries");
const QString kHabitNotes = QStringLiteral("habit-notes");
const QString kGoals = QStringLiteral("study-goals");
const QString kSessions = QStringLiteral("study-sessions");

constexpr qsizetype kMaxRecordName = 200;
constexpr qsizetype kMaxText = 2000;
constexpr qsizetype kMaxNote = 50000;
using api::kMaxRequestId;
// The refusal in goalTarget spells this limit out as 1000000, so the number and that message have
// to change together.
constexpr double kMaxTarget = 1'000'000;

// All five types are accepted, but only two steer the calculation in currentValueOf:
// SESSIONS_COUNT counts sessions whatever the unit says, and SUBJECT_HOURS narrows the study to
// one subject. For the rest, the unit alone decides between hours and sessions.
const QStringList kGoalTypes = {QStringLiteral("DAILY_HOURS"), QStringLiteral("WEEKLY_HOURS"),
                                QStringLiteral("SUBJECT_HOURS"), QStringLiteral("SESSIONS_COUNT"),
                                QStringLiteral("CUSTOM")};
// The first three name a period that starts again each day, week or month. ONE_TIME has no branch
// of its own in currentValueOf and falls through to counting from the day the goal was made.
const QStringList kFrequencies = {QStringLiteral("DAILY"), QStringLiteral("WEEKLY"), QStringLiteral("MONTHLY"),
                                  QStringLiteral("ONE_TIME")};
const QStringList kUnits = {QStringLiteral("hours"), QStringLiteral("sessions")};

using api::stdText;
using api::textOf;

// Records in the order they were made (the store lists newest first).
std::vector<Json> oldestFirst(std::vector<Json> records) {
    // The parameter is the function's own copy, so the reversal leaves the caller's list alone,
    // and the result can be looped over directly, with elements moved out of it.
    std::reverse(records.begin(), records.end());
    return records;
}

// The record of a create sent before under the same clientRequestId.
std::optional<Json> madeBefore(const std::vector<Json>& records, const std::optional<QString>& requestId) {
    // An empty id counts as no id, in step with the create routes, which leave an empty
    // clientRequestId off the record they store.
    if (!requestId || requestId->isEmpty()) return std::nullopt;
    for (const Json& record : records) {
        if (textOf(record, "clientRequestId") == *requestId) return record;
    }
    return std::nullopt;
}

std::optional<QString> requestIdOf(const Json& body) { return checks::text(body, "clientRequestId", kMaxRequestId); }

// --- Timetable slots -------------------------------------------------------

// "HH:mm" on a 24-hour clock.
QString clockTime(const Json& body, const char* key) {
    // The hour is 00 to 19 or 20 to 23 and always has two digits: 09:30 and 23:59 pass, while 9:30
    // and 24:00 are refused. The pattern is static, so it is built once and shared by later calls.
    static const QRegularExpression pattern(QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d$"));
    const auto value = checks::text(body, key, 5);
    // The dereference below relies on checks::badRequest not returning. The other checks in this
    // namespace are built the same way, with no return or else after the refusal.
    if (!value || !pattern.match(*value).hasMatch())
        checks::badRequest(key, QStringLiteral("%1 must be a time written HH:mm.").arg(QLatin1String(key)));
    return *value;
}

// A slot date: an ISO-8601 date or date and time; null clears it.
Json slotDate(const Json& body, const char* key) {
    const auto value = checks::text(body, key, 64);
    if (!value || value->isEmpty()) return nullptr;
    // Only the day part is parsed, while the text is stored as it was sent: 2024-03-05T10:00 is
    // checked as 2024-03-05 and keeps its time. A missing or empty value never gets this far and
    // is stored as null.
    const QString day = value->left(10);
    if (!days::parseKey(day))
        checks::badRequest(key, QStringLiteral("%1 must be an ISO-8601 date.").arg(QLatin1String(key)));
    return stdText(*value);
}

QString colorText(const Json& body, const char* key) {
    static const QRegularExpression pattern(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    const auto value = checks::text(body, key, 7);
    if (!value || !pattern.match(*value).hasMatch())
        checks::badRequest(key, QStringLiteral("%1 must be a colour written #RRGGBB.").arg(QLatin1String(key)));
    // Upper case gives one spelling per colour, so #3b82f6 and #3B82F6 are stored alike.
    return value->toUpper();
}

// The key must be present, because the iterator is used without a test for the end of the object.
// slotFields makes sure of that, and also keeps null away, which would be refused here as not
// boolean.
bool flag(const Json& body, const char* key) {
    const auto it = body.find(key);
    if (!it->is_boolean()) checks::badRequest(key, QStringLiteral("%1 must be true or false.").arg(QLatin1String(key)));
    return it->get<bool>();
}

// The slot fields of a create (every required one) or a change (those sent).
Json slotFields(const Json& body, bool creating) {
    // The result is built from known keys alone, so an unknown key in the body, or one such as id
    // or timetableId, never reaches the record. With creating set, every field gets a value or the
    // call is refused; without it, a field that was not sent stays out of the result and so leaves
    // the stored one unchanged.
    Json out = Json::object();
    if (creating || body.contains("subject")) {
        const QString subject = checks::text(body, "subject", kMaxRecordName).value_or(QString());
        if (subject.isEmpty()) checks::badRequest("subject", QStringLiteral("Subject is required."));
        out["subject"] = stdText(subject);
    }
    // These two are optional: a create without them stores empty text, which gives every new slot
    // both keys.
    for (const char* key : {"notes", "location"}) {
        if (body.contains(key)) out[key] = stdText(checks::text(body, key, kMaxText).value_or(QString()));
        else if (creating) out[key] = "";
    }
    if (creating || body.contains("dayOfWeek"))
        out["dayOfWeek"] = checks::wholeNumber(body, "dayOfWeek", 0, 6).value_or(0);
    for (const char* key : {"startTime", "endTime"}) {
        if (creating || body.contains(key)) out[key] = stdText(clockTime(body, key));
    }
    if (body.contains("color")) out["color"] = stdText(colorText(body, "color"));
    else if (creating) out["color"] = "#3B82F6";
    // A null is treated like a missing key: a create takes the default and a change leaves the
    // stored flag alone. The test with contains has to come first, since indexing a const Json
    // object by a key it lacks is undefined.
    if (body.contains("repeatWeekly") && !body["repeatWeekly"].is_null()) out["repeatWeekly"] = flag(body, "repeatWeekly");
    else if (creating) out["repeatWeekly"] = true;
    if (body.contains("cancelled") && !body["cancelled"].is_null()) out["cancelled"] = flag(body, "cancelled");
    else if (creating) out["cancelled"] = false;
    // On a create, a date that was not sent is stored as null. On a change, leaving the key out
    // keeps the old date, while sending null clears it.
    for (const char* key : {"oneTimeDate", "rangeStartDate", "rangeEndDate", "activeFrom"}) {
        if (creating || body.contains(key)) out[key] = slotDate(body, key);
    }
    return out;
}

// --- Habits ----------------------------------------------------------------

// The year and month of the query (the current ones when absent).
std::pair<int, int> monthOf(const Request& r) {
    // Each part falls back by itself, so month=2 without a year means February of the current
    // year. The bounds also make sure that the QDate values built from the pair are valid.
    const QDate today = QDate::currentDate();
    const int year = int(checks::queryNumber(r, "year", 2000, 2100, today.year()));
    const int month = int(checks::queryNumber(r, "month", 1, 12, today.month()));
    return {year, month};
}

// Habits, their ticked days of one month and the analytics made of them.
struct MonthTicks {
    std::vector<Json> habits;                   // oldest first
    QHash<QString, QList<int>> days;            // habit id → ticked days of the month
};

// The last day of the month whose ticks count: today in the current month,
// the month's last day in a past one, none in a future one.
int elapsedDays(int year, int month) {
    // On 12 June this gives 12 for June, 31 for May and 0 for July. Today counts as a full day, so
    // a habit not yet ticked today already lowers the month's rates.
    const QDate first(year, month, 1);
    const QDate today = QDate::currentDate();
    if (first > today) return 0;
    if (today.year() == year && today.month() == month) return today.day();
    return first.daysInMonth();
}

// Walks the habits once, collecting their rates, the best streak and a count of ticks per day,
// then sums those daily counts into weeks. Days after the last elapsed one are left out
// everywhere. In a future month elapsed is 0: the lists of days and weeks stay empty, each rate is
// 0, and the strongest and weakest weeks are null.
Json analyticsOf(const MonthTicks& month, int year, int monthNumber) {
    const int habits = int(month.habits.size());
    const int elapsed = elapsedDays(year, monthNumber);
    const int daysInMonth = QDate(year, monthNumber, 1).daysInMonth();
    // One element more than the month has days, so that a day number is its own index; element 0
    // stays unused.
    QList<int> perDay(daysInMonth + 1, 0);
    qint64 completed = 0;
    qint64 bestStreak = 0;
    QString bestName;
    Json rates = Json::array();
    for (const Json& habit : month.habits) {
        const QString id = textOf(habit, "id");
        // The set makes a day count once even if two ticks carry the same date. Without it, a rate
        // could pass 100 and a day could show more ticks than there are habits.
        QSet<int> ticked;
        for (int d : month.days.value(id)) {
            if (d >= 1 && d <= elapsed) ticked.insert(d);
        }
        for (int d : ticked) ++perDay[d];
        completed += ticked.size();
        qint64 run = 0;
        for (int d = 1; d <= elapsed; ++d) {
            // A missed day sets the run back to 0, so ticks on days 1, 2, 4, 5 and 6 give a best
            // run of 3. Runs start afresh on day 1 and do not reach back into the month before.
            // Only a longer run replaces the best one, so on a tie the older habit keeps its name
            // in the reply.
            run = ticked.contains(d) ? run + 1 : 0;
            if (run > bestStreak) {
                bestStreak = run;
                bestName = textOf(habit, "name");
            }
        }
        // Integer division cuts the rate down: 2 ticked days out of 3 give 66, not 67. The test on
        // elapsed avoids dividing by zero in a future month.
        rates.push_back({{"habitId", stdText(id)},
                         {"name", stdText(textOf(habit, "name"))},
                         {"rate", elapsed > 0 ? int(ticked.size() * 100 / elapsed) : 0}});
    }
    const qint64 total = qint64(habits) * elapsed;
    Json daily = Json::array();
    for (int d = 1; d <= elapsed; ++d) daily.push_back({{"day", d}, {"count", perDay[d]}, {"total", habits}});
    Json weekly = Json::array();
    std::optional<std::pair<int, int>> strongest, weakest;
    // A week enters the list once its first day has been reached, so on day 15 there are three,
    // the third holding one day. Weeks are counted from the 1st of the month, not from a weekday.
    for (int week = 1; (week - 1) * 7 + 1 <= elapsed; ++week) {
        const int from = (week - 1) * 7 + 1;
        // The fourth week takes in the days after the 28th: in a past month of 31 days it runs
        // from 22 to 31, ten days. The divisor follows the real length, so 3 habits make 30
        // scheduled ticks, and 12 done give an average of 40. In the current month it stops at
        // today.
        const int to = std::min(elapsed, week == 4 ? daysInMonth : week * 7);
        int done = 0;
        for (int d = from; d <= to; ++d) done += perDay[d];
        const int scheduled = habits * (to - from + 1);
        const double average = scheduled > 0 ? done * 100.0 / scheduled : 0.0;
        weekly.push_back({{"week", week}, {"average", std::round(average * 10) / 10}});
        // The weeks are compared by whole percent, not by the one decimal shown in weeklyAverages.
        // Both comparisons are strict, so among equal scores the earliest week wins, and with a
        // single week the strongest and the weakest are the same.
        const int score = int(std::lround(average));
        if (!strongest || score > strongest->second) strongest = {{week, score}};
        if (!weakest || score < weakest->second) weakest = {{week, score}};
        if (week == 4) break;  // the fourth week runs to the month's end
    }
    Json reply = Json::object();
    reply["monthlyProgress"] = {{"completed", completed},
                                {"total", total},
                                {"percentage", total > 0 ? int(completed * 100 / total) : 0}};
    reply["bestStreak"] = {{"streak", bestStreak}, {"name", bestStreak > 0 ? Json(stdText(bestName)) : Json()}};
    reply["weeklyAverages"] = weekly;
    reply["dailyCompletions"] = daily;
    reply["strongestWeek"] = strongest ? Json{{"week", strongest->first}, {"score", strongest->second}} : Json();
    reply["weakestWeek"] = weakest ? Json{{"week", weakest->first}, {"score", weakest->second}} : Json();
    reply["habitSuccessRates"] = rates;
    return reply;
}

// --- Goals -----------------------------------------------------------------

// The study a goal counts, in its unit: hours (or sessions) of the student's
// completed sessions in the goal's period, of its subject for SUBJECT_HOURS.
double currentValueOf(const Json& goal, const std::vector<days::Study>& study) {
    const QDate today = QDate::currentDate();
    const QString frequency = textOf(goal, "frequency");
    // An invalid date means no lower bound. It stays invalid if the frequency is none of the three
    // periods and createdAt gives no moment, and then all the completed study handed in is
    // counted.
    QDate from;
    if (frequency == QLatin1String("DAILY")) from = today;
    else if (frequency == QLatin1String("WEEKLY")) from = days::weekStart(today);
    else if (frequency == QLatin1String("MONTHLY")) from = QDate(today.year(), today.month(), 1);
    else if (const auto made = days::momentOf(goal, "createdAt")) from = days::localDay(*made);
    const bool sessions = textOf(goal, "type") == QLatin1String("SESSIONS_COUNT") ||
                          textOf(goal, "unit") == QLatin1String("sessions");
    // Empty text switches the subject filter off. That holds for goals of other types and also for
    // a SUBJECT_HOURS goal stored without a subject, which then counts the study of every subject.
    const QString subject = textOf(goal, "type") == QLatin1String("SUBJECT_HOURS") ? textOf(goal, "subject").trimmed()
                                                                                   : QString();
    qint64 seconds = 0;
    qint64 count = 0;
    for (const days::Study& s : study) {
        if (from.isValid() && s.day < from) continue;
        if (!subject.isEmpty() && s.subject.compare(subject, Qt::CaseInsensitive) != 0) continue;
        seconds += s.seconds;
        ++count;
    }
    if (sessions) return double(count);
    // Hours are rounded to two decimals: 5400 seconds give 1.5, and 1000 seconds give 0.28.
    // Rounding the sum rather than each session keeps many short sessions from adding up to an
    // error.
    return std::round(double(seconds) / 3600.0 * 100.0) / 100.0;
}

double goalTarget(const Json& body) {
    const auto it = body.find("targetValue");
    if (it == body.end() || !it->is_number())
        checks::badRequest("targetValue", QStringLiteral("targetValue must be a number."));
    const double value = it->get<double>();
    // The test for a finite number is needed beside the other two, because NaN fails both
    // comparisons and would pass as a valid target.
    if (!std::isfinite(value) || value <= 0 || value > kMaxTarget)
        checks::badRequest("targetValue", QStringLiteral("targetValue must be above 0 and at most 1000000."));
    return value;
}

QString choice(const Json& body, const char* key, const QStringList& allowed, const QString& fallback) {
    const auto value = checks::text(body, key, 40);
    // The fallback stands in for an absent value only. One that is present must match a listed
    // word exactly, upper and lower case included, so daily is refused where DAILY is allowed.
    if (!value) return fallback;
    if (!allowed.contains(*value))
        checks::badRequest(key, QStringLiteral("%1 must be one of %2.").arg(QLatin1String(key), allowed.join(QStringLiteral(", "))));
    return *value;
}

}  // namespace plannerroutes

void DevApiServer::addPlannerRoutes() {
    using namespace plannerroutes;
    // --- Timetables and their slots ---

    const auto slotsOf = [this](const QString& timetableId, const QString& userId) {
        Json out = Json::array();
        for (Json& slot : oldestFirst(records(kSlots, userId))) {
            if (textOf(slot, "timetableId") == timetableId) out.push_back(std::move(slot));
        }
        return out;
    };
    const auto ownTimetable = [this](const QString& id, const QString& userId) {
        if (record(kTimetables, id, userId).is_null()) api::notFound(QStringLiteral("Timetable not found."));
    };

    route(M::Get, "/timetables", Access::Student, [this, slotsOf](Request& r) {
        Json out = Json::array();
        for (Json& timetable : oldestFirst(records(kTimetables, r.userId))) {
            // The slots are put into the copy that goes into the reply and are not written back;
            // in the store a slot points to its timetable through timetableId.
            timetable["slots"] = slotsOf(textOf(timetable, "id"), r.userId);
            out.push_back(std::move(timetable));
        }
        return Reply{200, out};
    });

    route(M::Post, "/timetables", Access::Student, [this](Request& r) {
        const Json body = r.object();
        QString name = checks::text(body, "name", kMaxRecordName).value_or(QString());
        if (name.isEmpty()) name = QStringLiteral("My Timetable");
        // The student's first timetable is the active one.
        const bool first = records(kTimetables, r.userId).empty();
        return Reply{201, insertRecord(kTimetables, r.userId, {{"name", stdText(name)}, {"isActive", first}})};
    });

    route(M::Post, "/timetables/:id/slots", Access::Student, [this, ownTimetable](Request& r) {
        const QString timetableId = r.params.value(0);
        ownTimetable(timetableId, r.userId);
        const Json body = r.object();
        // The fields are checked before the search for an earlier create, so a repeated request
        // must still be valid. When the earlier slot is found, it is answered as it stands now,
        // with status 200 instead of 201, and the new fields are dropped.
        Json fields = slotFields(body, true);
        const auto requestId = requestIdOf(body);
        if (const auto before = madeBefore(records(kSlots, r.userId), requestId)) return Reply{200, *before};
        fields["timetableId"] = stdText(timetableId);
        if (requestId && !requestId->isEmpty()) fields["clientRequestId"] = stdText(*requestId);
        return Reply{201, insertRecord(kSlots, r.userId, fields)};
    });

    route(M::Patch, "/timetables/:id/slots/:slot", Access::Student, [this, ownTimetable](Request& r) {
        ownTimetable(r.params.value(0), r.userId);
        const QString id = r.params.value(1);
        Json slot = record(kSlots, id, r.userId);
        // Owning both records is not enough: the slot must also hang on the timetable named in the
        // path, or the answer is 404.
        if (slot.is_null() || textOf(slot, "timetableId") != r.params.value(0)) api::notFound(QStringLiteral("Slot not found."));
        const Json fields = slotFields(r.object(), false);
        // Lays the sent fields over the stored slot. Keys that slotFields does not produce, such
        // as timetableId, keep their stored values.
        for (auto it = fields.begin(); it != fields.end(); ++it) slot[it.key()] = it.value();
        updateRecord(kSlots, id, r.userId, slot);
        return Reply{200, record(kSlots, id, r.userId)};
    });

    route(M::Delete, "/timetables/:id/slots/:slot", Access::Student, [this, ownTimetable](Request& r) {
        ownTimetable(r.params.value(0), r.userId);
        const Json slot = record(kSlots, r.params.value(1), r.userId);
        if (slot.is_null() || textOf(slot, "timetableId") != r.params.value(0)) api::notFound(QStringLiteral("Slot not found."));
        m_db.run("DELETE FROM records WHERE collection = ?1 AND id = ?2 AND owner = ?3", kSlots, r.params.value(1),
                 r.userId);
        return Reply{200, {{"ok", true}}};
    });

    // --- Habits ---

    // The student's habits and their ticks of one month.
    const auto monthTicks = [this](const QString& userId, int year, int month) {
        MonthTicks out;
        out.habits = oldestFirst(records(kHabits, userId));
        for (const Json& tick : records(kTicks, userId)) {
            const auto day = days::parseKey(textOf(tick, "date"));
            if (day && day->year() == year && day->month() == month) out.days[textOf(tick, "habitId")].append(day->day());
        }
        return out;
    };
    const auto ownHabit = [this](const QString& id, const QString& userId) {
        Json habit = record(kHabits, id, userId);
        if (habit.is_null()) api::notFound(QStringLiteral("Habit not found."));
        return habit;
    };

    route(M::Get, "/habits", Access::Student, [this, monthTicks](Request& r) {
        const auto [year, month] = monthOf(r);
        const MonthTicks ticks = monthTicks(r.userId, year, month);
        Json habits = Json::array();
        int position = 0;
        for (const Json& habit : ticks.habits) {
            Json shown = habit;
            // The position is worked out from the order of creation for each reply and is not
            // stored, so deleting a habit moves the later ones up without a gap.
            shown["position"] = position++;
            habits.push_back(std::move(shown));
        }
        Json entries = Json::object();
        // A habit without a tick in this month has no key in entries. Sorting is needed because
        // ticks come in the order they were made: ticking the 9th and then the 3rd must still list
        // 3, 9.
        for (auto it = ticks.days.constBegin(); it != ticks.days.constEnd(); ++it) {
            Json list = Json::array();
            QList<int> sorted = it.value();
            std::sort(sorted.begin(), sorted.end());
            for (int d : sorted) list.push_back(d);
            entries[stdText(it.key())] = list;
        }
        Json reply = {{"habits", habits}, {"entries", entries}};
        // The reply has a note key only if the student wrote one for this month.
        for (const Json& note : records(kHabitNotes, r.userId)) {
            if (note.value("year", 0) == year && note.value("month", 0) == month) {
                reply["note"] = {{"id", note["id"]}, {"content", note.value("content", "")}};
                break;
            }
        }
        return Reply{200, reply};
    });

    route(M::Get, "/habits/analytics", Access::Student, [monthTicks](Request& r) {
        const auto [year, month] = monthOf(r);
        return Reply{200, analyticsOf(monthTicks(r.userId, year, month), year, month)};
    });

    route(M::Post, "/habits", Access::Student, [this](Request& r) {
        const Json body = r.object();
        const QString name = checks::text(body, "name", kMaxRecordName).value_or(QString());
        if (name.isEmpty()) checks::badRequest("name", QStringLiteral("Name is required."));
        const QString color = body.contains("color") && !body["color"].is_null() ? colorText(body, "color")
                                                                                   : QStringLiteral("#38BDF8");
        const auto requestId = requestIdOf(body);
        if (const auto before = madeBefore(records(kHabits, r.userId), requestId)) return Reply{200, *before};
        Json habit = {{"name", stdText(name)}, {"color", stdText(color)}};
        if (requestId && !requestId->isEmpty()) habit["clientRequestId"] = stdText(*requestId);
        return Reply{201, insertRecord(kHabits, r.userId, habit)};
    });

    route(M::Put, "/habits/entries", Access::Student, [this, ownHabit](Request& r) {
        const Json body = r.object();
        const QString habitId = checks::text(body, "habitId", kMaxRequestId).value_or(QString());
        if (habitId.isEmpty()) checks::badRequest("habitId", QStringLiteral("habitId is required."));
        const auto day = checks::day(body, "date");
        if (!day) checks::badRequest("date", QStringLiteral("date is required (yyyy-MM-dd)."));
        // Must come before any tick is written, so that no tick is stored for a habit the student
        // does not own. The call flips the day, so sending it twice brings back the state before;
        // done in the reply tells which state was reached.
        ownHabit(habitId, r.userId);
        // A tick toggles the day.
        for (const Json& tick : records(kTicks, r.userId)) {
            if (textOf(tick, "habitId") == habitId && textOf(tick, "date") == days::key(*day)) {
                m_db.run("DELETE FROM records WHERE collection = ?1 AND id = ?2 AND owner = ?3", kTicks,
                         textOf(tick, "id"), r.userId);
                return Reply{200, {{"habitId", stdText(habitId)}, {"date", stdText(days::key(*day))}, {"done", false}}};
            }
        }
        insertRecord(kTicks, r.userId, {{"habitId", stdText(habitId)}, {"date", stdText(days::key(*day))}});
        return Reply{200, {{"habitId", stdText(habitId)}, {"date", stdText(days::key(*day))}, {"done", true}}};
    });

    route(M::Put, "/habits/notes", Access::Student, [this](Request& r) {
        const Json body = r.object();
        const auto it = body.find("content");
        // Empty text passes, which is how a note is emptied; a missing or null content is refused.
        if (it == body.end() || !it->is_string()) checks::badRequest("content", QStringLiteral("content must be text."));
        const QString content = QString::fromStdString(it->get<std::string>());
        if (checks::characters(content) > kMaxNote)
            checks::badRequest("content", QStringLiteral("content is too long (at most %1 characters).").arg(kMaxNote));
        // 0 lies outside both permitted ranges, so it can mark a missing year or month for the
        // test below.
        const qint64 year = checks::wholeNumber(body, "year", 2000, 2100).value_or(0);
        const qint64 month = checks::wholeNumber(body, "month", 1, 12).value_or(0);
        if (year == 0 || month == 0) checks::badRequest("month", QStringLiteral("year and month are required."));
        // Keeps one note per month: an existing one gets the new content, and a record is inserted
        // only if the loop finds none. The loop variable is a copy because it is changed before
        // being written back.
        for (Json note : records(kHabitNotes, r.userId)) {
            if (note.value("year", 0) == year && note.value("month", 0) == month) {
                note["content"] = stdText(content);
                updateRecord(kHabitNotes, textOf(note, "id"), r.userId, note);
                return Reply{200, note};
            }
        }
        return Reply{200, insertRecord(kHabitNotes, r.userId, {{"year", year}, {"month", month}, {"content", stdText(content)}})};
    });

    route(M::Patch, "/habits/:id", Access::Student, [this, ownHabit](Request& r) {
        Json habit = ownHabit(r.params.value(0), r.userId);
        const Json body = r.object();
        if (body.contains("name")) {
            const QString name = checks::text(body, "name", kMaxRecordName).value_or(QString());
            if (name.isEmpty()) checks::badRequest("name", QStringLiteral("Name is required."));
            habit["name"] = stdText(name);
        }
        if (body.contains("color")) habit["color"] = stdText(colorText(body, "color"));
        updateRecord(kHabits, r.params.value(0), r.userId, habit);
        return Reply{200, record(kHabits, r.params.value(0), r.userId)};
    });

    route(M::Delete, "/habits/:id", Access::Student, [this, ownHabit](Request& r) {
        const QString id = r.params.value(0);
        ownHabit(id, r.userId);
        m_db.run("DELETE FROM records WHERE collection = ?1 AND id = ?2 AND owner = ?3", kHabits, id, r.userId);
        // The ticks have to go with their habit, since GET /habits builds entries from the ticks
        // alone and would go on listing days under an id that no longer has a habit.
        for (const Json& tick : records(kTicks, r.userId)) {
            if (textOf(tick, "habitId") == id)
                m_db.run("DELETE FROM records WHERE collection = ?1 AND id = ?2 AND owner = ?3", kTicks,
                         textOf(tick, "id"), r.userId);
        }
        return Reply{200, {{"ok", true}}};
    });

    // --- Study goals ---

    const auto withProgress = [this](Json goal, const QString& userId) {
        // Progress is worked out for each reply from the sessions stored at that time. It is set
        // on a copy of the goal and never saved, so adding or deleting a session shows up in the
        // next answer without touching the goal.
        goal["currentValue"] = currentValueOf(goal, days::completed(records(kSessions, userId)));
        return goal;
    };

    route(M::Get, "/study-goals", Access::Student, [this, withProgress](Request& r) {
        Json out = Json::array();
        for (Json& goal : oldestFirst(records(kGoals, r.userId))) out.push_back(withProgress(std::move(goal), r.userId));
        return Reply{200, out};
    });

    route(M::Post, "/study-goals", Access::Student, [this, withProgress](Request& r) {
        const Json body = r.object();
        const QString title = checks::text(body, "title", kMaxRecordName).value_or(QString());
        if (title.isEmpty()) checks::badRequest("title", QStringLiteral("Title is required."));
        Json goal = Json::object();
        goal["title"] = stdText(title);
        goal["type"] = stdText(choice(body, "type", kGoalTypes, QStringLiteral("DAILY_HOURS")));
        goal["targetValue"] = goalTarget(body);
        goal["unit"] = stdText(choice(body, "unit", kUnits, QStringLiteral("hours")));
        goal["frequency"] = stdText(choice(body, "frequency", kFrequencies, QStringLiteral("DAILY")));
        goal["status"] = "ACTIVE";
        const auto subject = checks::text(body, "subject", kMaxRecordName);
        // A missing or empty subject is stored as null, which currentValueOf reads as no filter.
        goal["subject"] = subject && !subject->isEmpty() ? Json(stdText(*subject)) : Json();
        const auto requestId = requestIdOf(body);
        // The goal made before is answered with fresh progress, so a repeated create may show a
        // higher currentValue than the first answer did.
        if (const auto before = madeBefore(records(kGoals, r.userId), requestId))
            return Reply{200, withProgress(*before, r.userId)};
        if (requestId && !requestId->isEmpty()) goal["clientRequestId"] = stdText(*requestId);
        return Reply{201, withProgress(insertRecord(kGoals, r.userId, goal), r.userId)};
    });

    route(M::Post, "/study-goals/:id/manual-complete", Access::Student, [this, withProgress](Request& r) {
        const QString id = r.params.value(0);
        Json goal = record(kGoals, id, r.userId);
        if (goal.is_null()) api::notFound(QStringLiteral("Goal not found."));
        // The status is set whatever the progress, so a goal can be closed below its target.
        // withProgress comes after the update, which keeps currentValue out of the stored record.
        goal["status"] = "COMPLETED";
        updateRecord(kGoals, id, r.userId, goal);
        return Reply{200, withProgress(record(kGoals, id, r.userId), r.userId)};
    });

    route(M::Delete, "/study-goals/:id", Access::Student, [this](Request& r) {
        m_db.run("DELETE FROM records WHERE collection = ?1 AND id = ?2 AND owner = ?3", kGoals, r.params.value(0),
                 r.userId);
        // The number of deleted rows takes the place of a look-up beforehand: 0 means that the
        // student has no goal with this id.
        if (m_db.changes() == 0) api::notFound(QStringLiteral("Goal not found."));
        return Reply{200, {{"ok", true}}};
    });
}
