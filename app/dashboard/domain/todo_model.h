#pragma once
// A to-do the student plans for a day, in the one JSON form of the to-do
// store (vlr_store_todos) and of the server's to-do objects.

#include "base/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

enum class TodoPriority { high, medium, low };

struct TodoModel {
    QString id;
    QString title;
    TodoPriority priority = TodoPriority::medium;
    // A label of the student's own, shown and sent in place of the built-in one.
    std::optional<QString> customPriority;
    bool completed = false;
    // The day the task is planned for.
    std::optional<QDateTime> dueDate;
    QDateTime createdAt;

    // The custom label when it is not blank (as written), else "High",
    // "Medium" or "Low".
    QString priorityString() const;

    // A copy with any of the three replaced; id, label, due date and creation
    // time always stay.
    TodoModel copyWith(const std::optional<QString>& newTitle = std::nullopt,
                       std::optional<TodoPriority> newPriority = std::nullopt,
                       std::optional<bool> newCompleted = std::nullopt) const;

    // "high" and "urgent" give high, "low" gives low, anything else (and
    // none) medium; any case.
    static TodoPriority parsePriority(const std::optional<QString>& text);

    // Reads a server object or a stored element; never throws. A missing or
    // wrongly typed value takes its default: a fresh "todo_" id, the title
    // "Untitled Task", medium, not completed, no due date, created now.
    static TodoModel fromJson(const Json& json);
    // id, title, priority (the label in capitals), customPriority, completed,
    // dueDate, createdAt; times as ISO-8601 text with the local offset.
    Json toJson() const;

    // A local id: `prefix` and the milliseconds since the epoch, with "-<n>"
    // after them for the n-th further id taken within the same millisecond
    // (or after the clock went back), so no two ids of this run are equal.
    static QString newLocalId(const QString& prefix);

    bool operator==(const TodoModel&) const = default;
};

// "HIGH", "MEDIUM", "LOW".
QString todoPriorityName(TodoPriority priority);

// ISO-8601 text of a moment with its local offset ("2026-01-05T09:30:00.000+05:30"),
// so the text keeps both the instant and the student's calendar day.
QString isoWithLocalOffset(const QDateTime& time);
