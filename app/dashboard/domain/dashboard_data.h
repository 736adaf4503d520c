#pragma once
// What the home dashboard shows: today's figures, the streak, the day's
// to-dos, the check-in, today's timetable slots, revisions due and the week.

#include "base/json.h"
#include "dashboard/domain/todo_model.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// One day of the week chart.
struct WeeklyActivityDay {
    QString dayLabel;
    QDateTime date;  // local time
    double hours = 0.0;
    int minutes = 0;
    int sessionCount = 0;

    // {"dayLabel", "date" (ISO-8601), "hours", "minutes", "sessionCount"}.
    Json toJson() const;
    bool operator==(const WeeklyActivityDay&) const = default;
};

// One dashboard record; never stored. A default-constructed record is the
// empty one the home shows until the first record arrives.
struct DashboardData {
    int todayMinutes = 0;
    int dailyTargetMinutes = 120;
    int todaySessions = 0;
    int currentStreak = 1;
    int longestStreak = 1;
    bool streakFrozen = false;
    QList<TodoModel> todos;
    std::optional<Json> todayCheckin;  // the server's reply, as received
    QList<Json> todaySlots;             // today's timetable slots, as received
    int revisionDueCount = 0;
    QList<WeeklyActivityDay> weekActivity;  // Monday first
    double weekTotalHours = 0.0;
    double weekAverageHours = 0.0;  // per day with any study time

    // A copy with only the to-dos replaced.
    DashboardData copyWith(const QList<TodoModel>& newTodos) const;

    bool operator==(const DashboardData&) const = default;
};
