#pragma once
// The study analytics records of the statistics screen: the week's days, the
// subjects, the streak and the year's heatmap (AnalyticsData), and the trend
// series of the trend cards (TrendData). Each is named field by field like
// its JSON keys and writes them in the same order.
//
// Numbers are taken as numbers of any kind (an integer field drops a fraction,
// a real field accepts an integer). A value of the wrong kind (a text where a
// number belongs, a list that is not a list) fails the whole read with
// json::TypeError, naming the key; the callers decide what a failed read means.

#include "base/json.h"
#include "base/iso_time.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// One day of the server's week.
struct WeeklyDay {
    // The present moment when the reply has none or it cannot be read.
    QDateTime date;
    QString dayName;
    qint64 totalStudySeconds = 0;
    qint64 totalSessions = 0;

    // The local calendar day of `date`.
    QDate day() const { return isodate::toLocal(date).date(); }

    static WeeklyDay fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const WeeklyDay&) const = default;
};

// One subject's share of the study time.
struct SubjectSlice {
    QString name = QStringLiteral("Unknown");
    qint64 seconds = 0;
    double hours = 0;
    // 0–100 as the server sends it (not limited here).
    double percentage = 0;
    qint64 sessions = 0;

    static SubjectSlice fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const SubjectSlice&) const = default;
};

// The whole analytics of one fetch.
struct AnalyticsData {
    QList<WeeklyDay> weekly;
    qint64 weeklyTotalSeconds = 0;
    qint64 weeklyActiveDays = 0;
    QString bestDayName;
    double bestDayHours = 0;
    // The subjects to show: the week's, else the month's.
    QList<SubjectSlice> subjects;
    QList<SubjectSlice> weeklySubjects;
    QList<SubjectSlice> monthlySubjects;
    qint64 currentStreak = 0;
    qint64 totalActiveDays = 0;
    // Study hours by day key ("yyyy-MM-dd"), the days of the current year.
    QMap<QString, double> heatmap;
    double yearTotalHours = 0;
    qint64 yearActiveDays = 0;

    // Study hours per active day of the week; 0 without active days.
    double weeklyAvgHours() const;

    // A copy with either subject list replaced; `subjects` and every other
    // field are carried over.
    AnalyticsData copyWith(std::optional<QList<SubjectSlice>> weeklySubjects,
                           std::optional<QList<SubjectSlice>> monthlySubjects = std::nullopt) const;

    // Throws json::TypeError for a value of the wrong kind.
    static AnalyticsData fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const AnalyticsData&) const = default;
};

// One point of a trend series.
struct TrendBucket {
    QString label;
    double value = 0;

    static TrendBucket fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const TrendBucket&) const = default;
};

// One trend series, oldest bucket first.
struct TrendData {
    QString metric;
    QString period = QStringLiteral("week");
    // Elements of the JSON list that are not objects are skipped.
    QList<TrendBucket> buckets;
    double totalValue = 0;

    // The buckets whose value is above 0.
    int activeBuckets() const;

    // Throws json::TypeError for a value of the wrong kind ("buckets" that is
    // not a list, a text where the total belongs).
    static TrendData fromJson(const Json& json);
    Json toJson() const;
    bool operator==(const TrendData&) const = default;
};

// The five replies a fetch gathers; none for a read that got no answer.
struct AnalyticsReplies {
    std::optional<Json> weekly;
    std::optional<Json> weekSubjects;
    std::optional<Json> monthSubjects;
    std::optional<Json> streak;
    std::optional<Json> heatmap;

    // Whether at least one read was answered.
    bool anyAnswered() const { return weekly || weekSubjects || monthSubjects || streak || heatmap; }
};

// The record a fetch builds: each part from its reply when the reply gives
// it, else from `cached` (or empty and 0 without a cache). The week's totals
// are the reply's (0 when absent); the streak's and the heatmap's totals
// replace the cached ones only when present. Throws json::TypeError when a
// reply holds a value of the wrong kind.
AnalyticsData mergeAnalytics(const std::optional<AnalyticsData>& cached, const AnalyticsReplies& replies);

// The subjects of a subjects reply: the objects of its "breakdown" list;
// none when the reply is not an object with such a list. Throws
// json::TypeError for a slice with a value of the wrong kind.
std::optional<QList<SubjectSlice>> subjectsOfReply(const Json& reply);
