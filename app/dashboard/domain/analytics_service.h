#pragma once
// The server's study analytics for the statistics screen and its trend cards.
//
// A fetch asks for every part at once (the week, the week's and the month's
// subjects, the streak, the year's heatmap), keeps each part of the cached
// record where the server gives nothing new, and stores the result when at
// least one part was answered. An unreachable server never fails a read: it
// is logged and the cached or empty values stand. A reply holding a value of
// the wrong kind is logged and stores nothing: `fetch` then gives none, so the
// caller keeps what it shows, and `fetchTrends` gives the cached or empty
// series.

#include "base/json.h"
#include "base/singleton.h"
#include "dashboard/domain/analytics_data.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class AnalyticsService : public QObject, public Singleton<AnalyticsService> {
    Q_OBJECT
    friend class Singleton<AnalyticsService>;

public:
    static constexpr const char* kCacheKey = "vlr_cached_analytics";
    // "vlr_cached_trend_<metric>_<period>".
    static QString trendCacheKey(const QString& metric, const QString& period);

    // The stored record, at once; none when nothing is stored or it cannot
    // be read.
    std::optional<AnalyticsData> getCached() const;

    // The merged record; none when a reply could not be read (nothing is
    // stored then, and the record on screen stays).
    QCoro::Task<std::optional<AnalyticsData>> fetch();

    // The subjects of "week" or "month"; an empty list when the read fails.
    // Nothing is stored.
    QCoro::Task<QList<SubjectSlice>> fetchSubjects(QString period);

    // The series of `metric` ("goals", "todos") over `period` ("week",
    // "month"): the server's (then stored), else the stored one, else an
    // empty series of that metric and period. Never fails.
    QCoro::Task<TrendData> fetchTrends(QString metric, QString period);

private:
    AnalyticsService() = default;

    // GET `path` with `query`; none on any failure, logged as
    // "[Analytics <path> offline/failed]: <error>".
    QCoro::Task<std::optional<Json>> safeGet(QString path, Json query = Json::object());

    std::optional<TrendData> cachedTrend(const QString& key) const;
    // Stores `record` as the only element under `key`; a failed write is
    // logged and leaves the previous value.
    void store(const QString& key, const Json& record) const;
};
