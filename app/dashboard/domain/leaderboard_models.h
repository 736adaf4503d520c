#pragma once
// One ranked student, and one ranking of a period ("TODAY", "THIS_WEEK",
// "THIS_MONTH", "ALL_TIME").

#include "base/json.h"

#include <QList>
#include <QString>
#include <optional>

struct LeaderboardUser {
    int rank = 0;  // 1 = first; 0 in the built-in own entry
    QString userId;
    QString name;
    std::optional<QString> avatarUrl;
    double studyHours = 0.0;  // one decimal
    int studyMinutes = 0;
    int studySeconds = 0;
    int streak = 0;
    std::optional<QString> targetExam;
    int badgesCount = 0;
    bool isCurrentUser = false;

    // Reads any of the server's entry shapes (a nested "user", "student" or
    // "account" profile included); `rankIndex` is the entry's 1-based place in
    // the reply. A missing or wrongly typed value takes its default. Never throws.
    static LeaderboardUser fromJson(const Json& json, const std::optional<QString>& currentUserId,
                                    std::optional<int> rankIndex = std::nullopt);
    // rank, userId, name, avatarUrl, studyHours, studyMinutes, studySeconds,
    // streak, targetExam, badgesCount, isCurrentUser.
    Json toJson() const;

    // The study time: "1h 1m", "4m 10s" (seconds only under five minutes),
    // "5m", "45s", or "0h 0m".
    QString durationFormatted() const;

    bool operator==(const LeaderboardUser&) const = default;
};

// `hours` with one decimal, as its one-decimal text reads back (2.26 → 2.3).
double oneDecimal(double hours);

struct LeaderboardResult {
    QList<LeaderboardUser> users;  // in the server's order
    std::optional<LeaderboardUser> currentUser;
    QString period;
    std::optional<QString> exam;
    int totalParticipants = 0;

    // Reads a stored result. Throws json::TypeError when "users" is not a
    // list or "currentUser" is not an object.
    static LeaderboardResult fromJson(const Json& json, const std::optional<QString>& currentUserId);
    // users, currentUser, period, exam, totalParticipants.
    Json toJson() const;

    bool operator==(const LeaderboardResult&) const = default;
};
