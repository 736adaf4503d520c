#pragma once
// The study-time ranking of a period, cache-first.
//
// fetchLeaderboard asks the server for one period and keeps the last good
// ranking of every period (vlr_cached_leaderboard_<PERIOD>_ALL) and the first
// 20 students of the last good ranking of any period (vlr_cached_leaderboard).
// getCachedLeaderboard answers at once from those: the period's own ranking,
// else this week's, else the last list. Neither fails: offline or on any
// error the result is the cached ranking, or an empty one that still carries
// the student's own entry.

#include "base/json.h"
#include "base/singleton.h"
#include "dashboard/domain/leaderboard_models.h"

#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class LeaderboardService : public QObject, public Singleton<LeaderboardService> {
    Q_OBJECT
    friend class Singleton<LeaderboardService>;

public:
    static constexpr const char* kLegacyCacheKey = "vlr_cached_leaderboard";
    static constexpr int kLegacyCacheSize = 20;

    // The leaderboard screen asks with the chosen period and 50; the home
    // with "THIS_WEEK" and 3.
    QCoro::Task<LeaderboardResult> fetchLeaderboard(QString period, int limit = 50);
    std::optional<LeaderboardResult> getCachedLeaderboard(const QString& period) const;

    // "vlr_cached_leaderboard_<period>_<exam or ALL>".
    static QString cacheKey(const QString& period, const std::optional<QString>& exam = std::nullopt);

    // The student's own entry when the server names none: today's minutes,
    // rank 0, the signed-in student's name, picture and exam.
    LeaderboardUser defaultCurrentUser() const;

private:
    LeaderboardService() = default;
    QList<LeaderboardUser> loadCachedLeaderboard(const std::optional<QString>& currentUserId) const;
};
