#pragma once
// The habits of one month as the habits page holds them, and the server's
// figures of a month.
//
// A month's cache list ("vlr_cached_habits_" + year + "_" + month, both
// without leading zeros) holds habit records {"id", "name", "color"
// ("#RRGGBB", empty when the server sent none), "position", "days": [ticked
// days]} and at most one note record
// {"__note": true, "content", "id" (or null)}; any element whose "__note" is
// not exactly true is a habit record.

#include "base/json.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// One habit as the page shows it.
struct HabitView {
    QString id;
    QString name;
    // Opaque; none when the stored text is no "#RRGGBB" colour (the page
    // shows the habits' default then, and a starter habit its own).
    std::optional<quint32> color;
    int position = 0;
    QMap<int, bool> checks;       // day of month → ticked (only true ticks)

    bool isTicked(int day) const { return checks.value(day, false); }
    bool operator==(const HabitView&) const = default;
};

struct HabitsMonth {
    QList<HabitView> habits;
    QString noteContent;
    std::optional<QString> noteId;
    bool operator==(const HabitsMonth&) const = default;
};

// The server's figures of a month; every field keeps its default when the
// reply lacks it (the empty analytics holds them all).
struct HabitsAnalytics {
    int completed = 0;
    int total = 0;
    int percentage = 0;
    int bestStreak = 0;
    QString bestStreakHabit;
    QList<double> weeklyAverages;    // percentages, one per week
    QList<double> dailyCompletions;  // fractions 0 … 1, one per day
    int strongestWeek = 1;
    int strongestWeekScore = 0;
    int weakestWeek = 1;
    int weakestWeekScore = 0;

    // Reads the reply of GET /habits/analytics. Integers are JSON numbers
    // truncated toward zero; a value of another kind, or beyond an int,
    // keeps its default, as does a member of a parent that is no object.
    static HabitsAnalytics fromJson(const Json& reply);
    bool operator==(const HabitsAnalytics&) const = default;
};

namespace habitsdata {

// The colour of a stored text: every "#" removed, six hexadecimal digits
// make an opaque colour; anything else none (shown as the default).
std::optional<quint32> parseColor(const std::optional<QString>& text);

// Whether a month-list element is the note record.
bool isNote(const Json& element);

// A habit record as the page shows it.
HabitView toScreenShape(const Json& record);

// The month list a GET /habits reply makes: the habit records in the
// server's order (with the clientRequestId of a create, when the server
// sends it), then the note record. Throws json::TypeError for a value
// of the wrong kind (a text "position", a day that is not a number); a reply
// that is no object gives nullopt.
std::optional<Json> monthListOf(const Json& reply);

// The month of a month list; `previous` (the month before's list) stands in
// for an empty list: its habits without ticks, no note.
HabitsMonth monthOf(const Json& list, const Json& previous);

}  // namespace habitsdata
