#pragma once
// The answer of the version check: whether a newer release exists for this
// platform and build, whether it is required, and its release notes.

#include "base/json.h"

#include <QString>
#include <QStringList>
#include <optional>

struct AppUpdateInfo {
    bool updateAvailable = false;
    bool forceUpdate = false;
    QString platform = QStringLiteral("ios");
    QString clientVersion = QStringLiteral("0.0.0");
    qint64 clientBuildNumber = 0;
    QString latestVersion = QStringLiteral("1.0.0");
    qint64 latestBuildNumber = 1;
    QString minVersion = QStringLiteral("1.0.0");
    qint64 minBuildNumber = 1;
    QString title = QStringLiteral("Update Available");
    QString releaseNotes = QStringLiteral("This update includes important performance improvements and bug fixes.");
    QString storeUrl;
    std::optional<QString> fallbackUrl;

    // Every key is optional. Booleans are true only for JSON true; a text
    // key holding anything but text or null, or a number key holding a
    // non-number, throws json::TypeError (the whole answer is unreadable).
    static AppUpdateInfo fromJson(const Json& map);
    // The thirteen keys in the order above.
    Json toJson() const;

    // The release notes as bullets: split at line feeds, trimmed, empty
    // lines dropped; a leading "•", "-" or "*" is removed and the rest trimmed.
    QStringList formattedBulletPoints() const;

    bool operator==(const AppUpdateInfo& other) const = default;
};
