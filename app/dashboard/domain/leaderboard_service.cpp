/*
 * Answers with the study-time ranking of a period, from the server when that works and from local
 * storage otherwise. A fetch reads the cached answer first, then sends the request, brings the
 * reply's varying shapes into one Ranking, builds the records and stores them under two keys.
 * Errors in the request or in reading the reply are logged and turned into the cached ranking or
 * an empty one. The student's own entry comes from the reply, from the marked row of the list, or
 * is put together from locally stored minutes and the profile.
 */
#include "dashboard/domain/leaderboard_service.h"

#include "core/api_client.h"
#include "core/auth_service.h"
#include "base/clock.h"
#include "core/local_storage_service.h"
#include "base/log.h"
#include "dashboard/domain/dashboard_rules.h"
#include "dashboard/domain/dashboard_service.h"
#include "dashboard/domain/read_values.h"

#include <QPointer>
#include <QUrl>

namespace {

const QString kWeek = QStringLiteral("THIS_WEEK");

// Asks whether AuthService exists before using its instance; without one the student counts as
// signed out.
std::optional<UserProfile> signedIn() {
    if (!AuthService::exists()) return std::nullopt;
    return AuthService::instance().currentUser.value();
}

std::optional<QString> currentUserId() {
    const auto user = signedIn();
    if (!user) return std::nullopt;
    return user->id;
}

// The entries, the explicit own entry and the total of a reply.
struct Ranking {
    Json entries = Json::array();
    std::optional<Json> own;
    // 0 stands for a reply without a total; the fetch then counts the users.
    int total = 0;
};

// A reply can be a bare list, an object with the list inside a "data" object, or an object holding
// the list directly. The first key that holds a list wins, even an empty one. A reply of another
// kind gives an empty Ranking.
Ranking rankingOf(const Json& reply) {
    Ranking r;
    if (reply.is_array()) {
        r.entries = reply;
        return r;
    }
    if (!reply.is_object()) return r;
    if (const Json* data = dashread::object(reply, "data")) {
        for (auto key : {"rankings", "leaderboard", "users"}) {
            if (const Json* list = dashread::array(*data, key)) {
                r.entries = *list;
                break;
            }
        }
        for (auto key : {"userRank", "currentUser"}) {
            if (const Json* own = dashread::object(*data, key)) {
                r.own = *own;
                break;
            }
        }
        // A total that is present but not a whole number, such as the text "50" or 12.5, throws
        // json::TypeError and so sends the whole fetch to its fallback.
        r.total = dashread::replyInteger(*data, {"total", "totalParticipants"}).value_or(0);
    } else {
        for (auto key : {"data", "leaderboard", "rankings"}) {
            if (const Json* list = dashread::array(reply, key)) {
                r.entries = *list;
                break;
            }
        }
    }
    // Top-level fields win over those inside "data".
    for (auto key : {"userRank", "currentUser"}) {
        if (const Json* own = dashread::object(reply, key)) {
            r.own = *own;
            break;
        }
    }
    // Assigned only when present, so a total found inside "data" survives a reply without a
    // top-level one.
    if (auto total = dashread::replyInteger(reply, {"total", "totalCount"})) r.total = *total;
    return r;
}

}  // namespace

// Rankings are stored and looked up under this text, so changing its form leaves those already
// saved unread.
QString LeaderboardService::cacheKey(const QString& period, const std::optional<QString>& exam) {
    return QStringLiteral("vlr_cached_leaderboard_") + period + QLatin1Char('_') + exam.value_or(QStringLiteral("ALL"));
}

LeaderboardUser LeaderboardService::defaultCurrentUser() const {
    // Stays 0 when the store cannot be read or holds no summary for today, so the entry can still
    // be built.
    int minutes = 0;
    try {
        const Json stored =
            LocalStorageService::instance().getEntityList(QString::fromLatin1(DashboardService::kStoreSessionsKey));
        // A summary of another day says nothing about today.
        if (auto today = dashboard::storedSummaryOf(stored, Clock::current().now().date())) minutes = today->minutes;
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Leaderboard Own Entry Info"), e);
    }
    const auto user = signedIn();
    LeaderboardUser me;
    me.rank = 0;
    me.userId = user && !user->id.isEmpty() ? user->id : QStringLiteral("me");
    me.name = user && !user->name.isEmpty() ? user->name : QStringLiteral("Aspirant");
    if (user && !user->avatarUrl.isEmpty()) me.avatarUrl = user->avatarUrl;
    me.studyHours = oneDecimal(minutes / 60.0);
    me.studyMinutes = minutes;
    // Zero seconds make durationFormatted go by the minutes: 90 stored minutes show as "1h 30m",
    // beside 1.5 study hours.
    me.studySeconds = 0;
    me.streak = 1;
    me.targetExam = user && !user->targetExam.isEmpty() ? user->targetExam : QStringLiteral("UPSC");
    me.badgesCount = 0;
    me.isCurrentUser = true;
    return me;
}

// An exception from an element is not caught here; it reaches getCachedLeaderboard, which then
// answers with nothing.
QList<LeaderboardUser> LeaderboardService::loadCachedLeaderboard(const std::optional<QString>& currentUserId) const {
    QList<LeaderboardUser> users;
    for (const Json& element : LocalStorageService::instance().getEntityList(QString::fromLatin1(kLegacyCacheKey))) {
        users.append(LeaderboardUser::fromJson(element, currentUserId));
    }
    return users;
}

std::optional<LeaderboardResult> LeaderboardService::getCachedLeaderboard(const QString& period) const {
    const auto me = currentUserId();
    try {
        auto& store = LocalStorageService::instance();
        if (const auto cached = store.getGenericJson(cacheKey(period))) {
            // This inner try keeps a malformed ranking from ending the search: the error is logged
            // and the next source is tried.
            try {
                return LeaderboardResult::fromJson(*cached, me);
            } catch (const std::exception& e) {
                vlog::line(QStringLiteral("[Leaderboard] Cache parse error: ") + vlog::describe(e));
            }
        }
        // This week's ranking stands in for another period and keeps its stored period text,
        // whereas the last list below is labelled with the period asked for.
        if (period != kWeek) {
            if (const auto week = store.getGenericJson(cacheKey(kWeek))) {
                try {
                    return LeaderboardResult::fromJson(*week, me);
                } catch (const std::exception&) {
                    // passed over: the last list follows
                }
            }
        }
        const QList<LeaderboardUser> users = loadCachedLeaderboard(me);
        if (users.isEmpty()) return std::nullopt;
        LeaderboardResult r;
        r.users = users;
        for (const auto& u : users) {
            if (u.isCurrentUser) {
                r.currentUser = u;
                break;
            }
        }
        if (!r.currentUser) r.currentUser = defaultCurrentUser();
        r.period = period;
        r.totalParticipants = static_cast<int>(users.size());
        return r;
    } catch (const std::exception& e) {
        vlog::debug(QStringLiteral("Leaderboard Cache Read Info"), e);
    }
    return std::nullopt;
}

QCoro::Task<LeaderboardResult> LeaderboardService::fetchLeaderboard(QString period, int limit) {
    // The service can be destroyed while the request is pending, and this pointer then turns null.
    // The id and the fallback are read before the wait, so neither needs the service afterwards.
    QPointer<LeaderboardService> self(this);
    const auto me = currentUserId();
    const std::optional<LeaderboardResult> fallback = getCachedLeaderboard(period);
    QString failure;
    try {
        // The period goes into the query as one escaped value.
        const QString path = QStringLiteral("/leaderboard?period=") +
                             QString::fromLatin1(QUrl::toPercentEncoding(period)) + QStringLiteral("&limit=") +
                             QString::number(limit);
        const Json reply = co_await ApiClient::instance().get(path);
        // Past this point members are used, so a destroyed service ends here, with the fallback or
        // an empty ranking that has no own entry.
        if (!self) co_return fallback.value_or(LeaderboardResult{{}, std::nullopt, period, std::nullopt, 0});

        const Ranking ranking = rankingOf(reply);
        LeaderboardResult result;
        int position = 0;
        for (const Json& entry : ranking.entries) {
            // Counted before the kind check, so a skipped entry still uses up its place: after a
            // malformed second entry, the next one gets 3 as its default rank.
            ++position;
            if (entry.is_object()) result.users.append(LeaderboardUser::fromJson(entry, me, position));
        }
        if (ranking.own) {
            result.currentUser = LeaderboardUser::fromJson(*ranking.own, me);
        } else {
            for (const auto& u : result.users) {
                if (u.isCurrentUser) {
                    result.currentUser = u;
                    break;
                }
            }
            if (!result.currentUser) result.currentUser = defaultCurrentUser();
        }
        // A server total of 0 or less gives way to the number of users read.
        result.totalParticipants = ranking.total >= 1 ? ranking.total : static_cast<int>(result.users.size());
        result.period = period;

        // An empty ranking is returned but not stored, so the last good one stays in the cache.
        if (!result.users.isEmpty()) {
            auto& store = LocalStorageService::instance();
            store.saveEntityList(cacheKey(period), result.toJson());
            Json legacy = Json::array();
            for (qsizetype i = 0; i < result.users.size() && i < kLegacyCacheSize; ++i)
                legacy.push_back(result.users.at(i).toJson());
            store.saveEntityList(QString::fromLatin1(kLegacyCacheKey), legacy);
        }
        co_return result;
    } catch (...) {
        // One entry with a figure of the wrong kind also ends here, since its json::TypeError
        // leaves the loop above; nothing of that reply is then returned or stored.
        failure = vlog::describeCurrent();
    }
    vlog::debug(QStringLiteral("Leaderboard Fetch Info"), failure);
    if (fallback) co_return *fallback;
    LeaderboardResult empty;
    empty.period = period;
    // Building the own entry needs the service, so it is left out when the service is gone.
    if (self) empty.currentUser = defaultCurrentUser();
    co_return empty;
}
