#pragma once
// The study-session records: one logged session and the day's totals. Both
// read server JSON leniently and write one fixed form, the form of their
// local caches.

#include "base/json.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <algorithm>

// The longest length a session record or a day's total may hold: 31 days in
// seconds. No focus session runs that long (nor a day's study), and every
// figure made from a length within it (minutes × 60, points = 2 × minutes,
// the sums of a day) stays far inside an int. A length read from outside that
// is longer reads as absent.
inline constexpr qint64 kMaxSessionSeconds = 31LL * 24 * 60 * 60;
inline constexpr qint64 kMaxSessionMinutes = kMaxSessionSeconds / 60;

// Minutes of a length in seconds: rounded to the nearest whole minute, halves
// away from zero (held within an int).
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
    // that must be a number is not one; a number out of its field's range
    // (a length beyond kMaxSessionSeconds, a count beyond an int) is absent.
    static StudySessionModel fromJson(const Json& json);
    // The cached form.
    Json toJson() const;

    // `durationSeconds`, or the minutes in seconds when only those are known
    // (held within kMaxSessionSeconds).
    int effectiveSeconds() const {
        if (durationSeconds >= 1) return durationSeconds;
        return static_cast<int>(std::clamp<qint64>(qint64(durationMinutes) * 60, -kMaxSessionSeconds, kMaxSessionSeconds));
    }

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

    // Throws json::TypeError when a present key does not hold a number; a
    // number out of its field's range is absent, as for the session.
    static TodaySessionSummaryModel fromJson(const Json& json);
    Json toJson() const;
};
