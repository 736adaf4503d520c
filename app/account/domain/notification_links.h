#pragma once
// Where a notification leads: its look and the screen that its main button
// opens, from its type and its link. Shared by the bell sheet and the
// notifications screen.

#include "base/color_role.h"
#include "core/app_notification.h"
#include "core/screen_catalogue.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

namespace account {

struct NotificationTarget {
    int targetIndex = navigation::kNotifications;  // the slot the main button opens
    QString actionLabel;           // the main button's label
    QString category;              // "streak", "leaderboard", "exam" or "system"
    QString icon;                  // Material icon name
    ColorRole tint = ColorRole::Accent;
};

// The type decides the look and the default screen; a non-empty link (after
// trimming) may replace the screen and the label by the first keyword it holds.
NotificationTarget notificationTarget(const QString& type, const std::optional<QString>& link);

// "Just now", "5m ago", "3h ago", "Yesterday", "4d ago", else "d/M/yyyy" of
// the time as it was read (no conversion to local time).
QString relativeTime(const QDateTime& time, const QDateTime& now);

// The address a link opens in the system browser: only links that begin with
// "http://" or "https://" and name a host; nullopt for anything else.
std::optional<QUrl> browserUrl(const QString& link);

}  // namespace account

// The bell sheet's and the notifications screen's view of one notification.
struct NotificationItem {
    QString id;
    QString title;
    QString body;
    QString timeAgo;
    QString category;
    QString icon;
    ColorRole tint = ColorRole::Accent;
    QString actionLabel;
    int targetIndex = navigation::kNotifications;
    std::optional<QString> link;  // trimmed
    bool isRead = false;

    // The look and target of `n`, its time relative to `now`.
    static NotificationItem fromApi(const AppNotification& n, const QDateTime& now);
    static NotificationItem fromApi(const AppNotification& n);
};
