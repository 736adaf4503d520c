/*
 * Writes a week-chart day as a JSON object and copies a dashboard record with its to-do list
 * swapped, leaving the source unchanged.
 */
#include "dashboard/domain/dashboard_data.h"

Json WeeklyActivityDay::toJson() const {
    Json out = Json::object();
    out["dayLabel"] = dayLabel.toStdString();
    out["date"] = isoWithLocalOffset(date).toStdString();
    out["hours"] = hours;
    out["minutes"] = minutes;
    out["sessionCount"] = sessionCount;
    return out;
}

DashboardData DashboardData::copyWith(const QList<TodoModel>& newTodos) const {
    DashboardData copy = *this;
    copy.todos = newTodos;
    return copy;
}
