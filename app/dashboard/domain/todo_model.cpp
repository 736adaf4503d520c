/*
 * Converts to-dos to and from JSON, filling gaps with defaults, and makes ids for those that have
 * none. On reading, the priority text sets the level through parsePriority and is also kept as a
 * custom label when it is not a built-in name; on writing, priorityString picks the label that
 * goes out. Ids come from a counter shared by all callers of newLocalId.
 */
#include "dashboard/domain/todo_model.h"

#include "base/clock.h"
#include "dashboard/domain/read_values.h"
#include "base/iso_time.h"

namespace {

std::optional<QDateTime> parseTime(const Json& json, std::string_view key) {
    const Json* v = json::member(json, key);
    // The type is checked before get, which would throw on a value that is not a string.
    if (!v || !v->is_string()) return std::nullopt;
    return isodate::parse(json::qs(v->get<std::string>()));
}

bool isBuiltInName(const QString& text) {
    const QString lower = text.toLower();
    // "urgent" is not listed although parsePriority knows it, so a task sent as "urgent" becomes
    // high and keeps "urgent" as its label.
    return lower == QLatin1String("high") || lower == QLatin1String("medium") || lower == QLatin1String("low");
}

}  // namespace

QString todoPriorityName(TodoPriority priority) {
    switch (priority) {
    case TodoPriority::high: return QStringLiteral("HIGH");
    case TodoPriority::low: return QStringLiteral("LOW");
    case TodoPriority::medium: break;
    }
    return QStringLiteral("MEDIUM");
}

QString isoWithLocalOffset(const QDateTime& time) {
    const QDateTime local = isodate::toLocal(time);
    // Qt leaves the offset out of ISO text for a plain local time, so the time is first given a
    // fixed offset.
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QString TodoModel::priorityString() const {
    if (customPriority && !customPriority->trimmed().isEmpty()) return *customPriority;
    switch (priority) {
    case TodoPriority::high: return QStringLiteral("High");
    case TodoPriority::low: return QStringLiteral("Low");
    case TodoPriority::medium: break;
    }
    return QStringLiteral("Medium");
}

TodoModel TodoModel::copyWith(const std::optional<QString>& newTitle, std::optional<TodoPriority> newPriority,
                              std::optional<bool> newCompleted) const {
    TodoModel copy = *this;
    if (newTitle) copy.title = *newTitle;
    if (newPriority) copy.priority = *newPriority;
    // The test asks whether a value was given, not what it is, so passing false does reopen a
    // completed task.
    if (newCompleted) copy.completed = *newCompleted;
    return copy;
}

TodoPriority TodoModel::parsePriority(const std::optional<QString>& text) {
    if (!text) return TodoPriority::medium;
    const QString lower = text->toLower();
    if (lower == QLatin1String("high") || lower == QLatin1String("urgent")) return TodoPriority::high;
    if (lower == QLatin1String("low")) return TodoPriority::low;
    return TodoPriority::medium;
}

TodoModel TodoModel::fromJson(const Json& json) {
    TodoModel m;
    const auto id = dashread::text(json, {"id"});
    // An empty id is replaced like a missing one, so tasks without an id don't all share the empty
    // text.
    m.id = id && !id->isEmpty() ? *id : newLocalId(QStringLiteral("todo_"));
    m.title = dashread::text(json, {"title"}).value_or(QStringLiteral("Untitled Task"));
    const auto priorityText = dashread::text(json, {"priority"});
    m.priority = parsePriority(priorityText);
    // An explicit label takes precedence; the priority text is only the fallback.
    if (auto custom = dashread::text(json, {"customPriority"})) {
        m.customPriority = custom;
    } else if (priorityText && !isBuiltInName(*priorityText)) {
        m.customPriority = priorityText;
    }
    m.completed = dashread::isTrue(json, "completed") || dashread::isTrue(json, "isCompleted");
    m.dueDate = parseTime(json, "dueDate");
    m.createdAt = parseTime(json, "createdAt").value_or(Clock::current().now());
    return m;
}

Json TodoModel::toJson() const {
    Json out = Json::object();
    out["id"] = id.toStdString();
    out["title"] = title.toStdString();
    out["priority"] = priorityString().toUpper().toStdString();
    // An absent label or due date is written as null, so the object has the same keys for each
    // task.
    out["customPriority"] = customPriority ? Json(customPriority->toStdString()) : Json();
    out["completed"] = completed;
    out["dueDate"] = dueDate ? Json(isoWithLocalOffset(*dueDate).toStdString()) : Json();
    out["createdAt"] = isoWithLocalOffset(createdAt).toStdString();
    return out;
}

QString TodoModel::newLocalId(const QString& prefix) {
    // One sequence for the whole run: ids of every prefix stay apart, and a
    // clock that goes back never gives an id again.
    static qint64 lastMs = -1;
    static int sequence = 0;
    qint64 ms = Clock::current().nowMs();
    // Readings of 1000, 1000, 990 and 1001 ms give 1000, 1000-1, 1000-2 and 1001. Holding on to
    // the last time while the clock is behind it is what prevents a repeat.
    if (ms <= lastMs) {
        ms = lastMs;
        ++sequence;
    } else {
        lastMs = ms;
        sequence = 0;
    }
    QString id = prefix + QString::number(ms);
    if (sequence > 0) id += QLatin1Char('-') + QString::number(sequence);
    return id;
}
