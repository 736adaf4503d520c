#pragma once
// One in-app notification: the element of the list that the notifications
// screen and the bell sheet show, and of the cache vlr_cached_notifications.

#include "base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct AppNotification {
    QString id;
    QString title;
    QString body;
    QString type = QStringLiteral("GENERAL");
    bool isRead = false;
    // Kept as read: UTC when the text carried a zone ("Z" or an offset),
    // local time otherwise.
    QDateTime createdAt;
    std::optional<QString> link;

    // Reads a server or cached object. `body` falls back to `message`; a
    // missing or unreadable `createdAt` is the current time. A present
    // `isRead` that is not a boolean throws json::TypeError.
    static AppNotification fromJson(const Json& map);
    // The seven keys id, title, body, type, isRead, createdAt, link, in this
    // order; createdAt ends in "Z" only when it was read as UTC.
    Json toJson() const;
    AppNotification copyWith(std::optional<bool> isRead = std::nullopt) const;

    bool operator==(const AppNotification& other) const = default;

    // Number of entries whose isRead is false.
    static int unreadIn(const QList<AppNotification>& list);
};

namespace isotime {
// ISO-8601 text to an instant: UTC when the text has "Z" or an offset,
// local time when it has no zone. nullopt when it does not parse.
std::optional<QDateTime> parse(const QString& text);
// "yyyy-MM-ddTHH:mm:ss.zzz", followed by "Z" for a UTC instant.
QString format(const QDateTime& instant);
}  // namespace isotime
