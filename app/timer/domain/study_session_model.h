#pragma once
// The study-session records: one logged session and the day's totals. Both
// read server JSON leniently and write one fixed form, the form of their
// local caches.

#include "base/json.h"

#include <QDateTime>
#include <QMap>
#include <QString>

// Minutes of a length in seconds: rounded to the nearest whole minute, halves
// away from zero.
int roundedMinutes(qint64 seconds);

struct StudySessionModel {
    QString id;
    QString subject = QStringLiteral("General Study");
    QString topic;
    int durationMinutes = 0;
    // 0 when only the minutes are known.
    int durationSeconds = 0;
    QString type = QStringLiteral("POMODORO");
    QString notes;
    QString mood = QStringLiteral("GREAT");
    int distractions = 0;
    QDateTime completedAt;
    QDateTime createdAt;
    int xpEarned = 0;

    // Reads any of the server's shapes. Throws json::TypeError when a value
    // that must be a number is not one.
    static StudySessionModel fromJson(const Json& json);
    // The cached form.
    Json toJson() const;

    // `durationSeconds`, or the minutes in seconds when only those are known.
    int effectiveSeconds() const { return durationSeconds >= 1 ? durationSeconds : durationMinutes * 60; }

    // "Pomodoro", "Stopwatch", "Timed", "Manual" or the type capitalised.
    QString formattedMode() const;
    // "45s", "25m 0s", "1h 2m 3s".
    QString formattedDuration() const;
    // Subject and topic, or whichever of subject, topic and notes says most.
    QString title() const;
};

struct TodaySessionSummaryModel {
    int todaySeconds = 0;
    int todayMinutes = 0;
    int sessionCount = 0;
    int currentStreak = 1;
    // Minutes per subject.
    QMap<QString, int> subjectDistribution;
    int xpEarned = 0;

    // Throws json::TypeError when a present key does not hold a number.
    static TodaySessionSummaryModel fromJson(const Json& json);
    Json toJson() const;
};
