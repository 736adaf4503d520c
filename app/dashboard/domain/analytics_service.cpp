/*
 * Fetches study analytics over HTTP and backs them with local storage. Requests go through one
 * helper that turns a failure into an empty optional, so the callers decide between the reply and
 * what was stored. Each stored record sits as the single element of a list under its own key. The
 * full fetch and the trend fetch read the cache before they wait and write after the reply has
 * been read successfully, so an unreadable reply cannot replace a good record.
 */
#include "dashboard/domain/analytics_service.h"

#include "core/api_client.h"
#include "base/clock.h"
#include "core/local_storage_service.h"
#include "base/log.h"

#include <QPointer>

QString AnalyticsService::trendCacheKey(const QString& metric, const QString& period) {
    return QStringLiteral("vlr_cached_trend_") + metric + QLatin1Char('_') + period;
}

std::optional<AnalyticsData> AnalyticsService::getCached() const {
    try {
        const Json list = LocalStorageService::instance().getEntityList(QString::fromLatin1(kCacheKey));
        // front() on an empty list is undefined, so this check has to come first.
        if (list.empty()) return std::nullopt;
        return AnalyticsData::fromJson(list.front());
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Analytics cache parse error"), e);
        return std::nullopt;
    }
}

std::optional<TrendData> AnalyticsService::cachedTrend(const QString& key) const {
    // A stored series that cannot be read counts as none, without a word.
    try {
        const Json list = LocalStorageService::instance().getEntityList(key);
        if (list.empty()) return std::nullopt;
        return TrendData::fromJson(list.front());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A failed write is swallowed here, so the fetch that called it still returns its fresh record.
void AnalyticsService::store(const QString& key, const Json& record) const {
    try {
        // Json::array makes the one-element list explicit; the readers take its front element.
        LocalStorageService::instance().saveEntityList(key, Json::array({record}));
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Analytics cache write error"), e);
    }
}

// The parameters are taken by value because the coroutine keeps them across the wait, when a
// caller's temporaries would already be gone.
QCoro::Task<std::optional<Json>> AnalyticsService::safeGet(QString path, Json query) {
    QString failure;
    try {
        Json reply = co_await ApiClient::instance().get(path, std::move(query));
        co_return reply;
    } catch (...) {
        // Called inside the handler, while the exception is still the current one; catch (...)
        // also takes types not derived from std::exception.
        failure = vlog::describeCurrent();
    }
    vlog::debug(QStringLiteral("Analytics ") + path + QStringLiteral(" offline/failed"), failure);
    co_return std::nullopt;
}

QCoro::Task<std::optional<AnalyticsData>> AnalyticsService::fetch() {
    // The service can be destroyed while the replies are awaited; the pointer then turns null and
    // is checked before anything is stored.
    const QPointer<AnalyticsService> self(this);
    const std::optional<AnalyticsData> cached = getCached();
    const QString year = QString::number(Clock::current().now().date().year());

    // All five start now and run side by side; each catches its own failure.
    auto weekly = safeGet(QStringLiteral("/analytics/weekly"));
    auto weekSubjects = safeGet(QStringLiteral("/analytics/subjects"), Json{{"period", "week"}});
    auto monthSubjects = safeGet(QStringLiteral("/analytics/subjects"), Json{{"period", "month"}});
    auto streak = safeGet(QStringLiteral("/analytics/streak"));
    auto heatmap = safeGet(QStringLiteral("/analytics/heatmap"), Json{{"year", json::ss(year)}});

    // Awaiting one after another does not queue the requests, which are already running; the total
    // wait is about that of the slowest.
    AnalyticsReplies replies;
    replies.weekly = co_await std::move(weekly);
    replies.weekSubjects = co_await std::move(weekSubjects);
    replies.monthSubjects = co_await std::move(monthSubjects);
    replies.streak = co_await std::move(streak);
    replies.heatmap = co_await std::move(heatmap);
    if (!self) co_return std::nullopt;

    AnalyticsData merged;
    try {
        // A wrong kind in one reply discards the other four as well, leaving the stored record
        // untouched.
        merged = mergeAnalytics(cached, replies);
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Analytics Fetch Error"), e);
        co_return std::nullopt;
    }
    // With no answer at all there is nothing new to write. The caller still gets a record then:
    // the cached values, or an empty record without a cache.
    if (replies.anyAnswered()) store(QString::fromLatin1(kCacheKey), merged.toJson());
    co_return merged;
}

QCoro::Task<QList<SubjectSlice>> AnalyticsService::fetchSubjects(QString period) {
    // The query is built before the wait: GCC 12 mishandles a braced JSON
    // temporary inside a co_await expression.
    Json query = Json::object();
    query["period"] = json::ss(period);
    const std::optional<Json> reply = co_await safeGet(QStringLiteral("/analytics/subjects"), std::move(query));
    // A failed request, a reply without a list and an unreadable slice all end as an empty list,
    // so callers cannot tell them from a period without study.
    if (!reply) co_return QList<SubjectSlice>{};
    try {
        co_return subjectsOfReply(*reply).value_or(QList<SubjectSlice>{});
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Analytics Subjects Fetch Error"), e);
    }
    co_return QList<SubjectSlice>{};
}

QCoro::Task<TrendData> AnalyticsService::fetchTrends(QString metric, QString period) {
    const QPointer<AnalyticsService> self(this);
    const QString key = trendCacheKey(metric, period);
    const std::optional<TrendData> cached = cachedTrend(key);
    // Prepared before the wait so that every failure below can return it. Without a cached series
    // it is labelled with the requested metric and period, since a default one has no metric.
    TrendData fallback = cached.value_or(TrendData{});
    if (!cached) {
        fallback.metric = metric;
        fallback.period = period;
    }

    Json query = Json::object();
    query["metric"] = json::ss(metric);
    query["period"] = json::ss(period);
    const std::optional<Json> reply = co_await safeGet(QStringLiteral("/analytics/trends"), std::move(query));
    if (!self || !reply || !reply->is_object()) co_return fallback;
    try {
        TrendData series = TrendData::fromJson(*reply);
        // Reached after the whole series was read, so a reply that throws leaves the stored one in
        // place.
        store(key, series.toJson());
        co_return series;
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Analytics Trends Fetch Error"), e);
    }
    co_return fallback;
}
