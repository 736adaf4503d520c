#include "dashboard/views/dashboard_feature.h"

#include "dashboard/views/leaderboard_screen.h"
#include "dashboard/views/statistics_screen.h"
#include "ui/screen_slots.h"

namespace dashboard {

namespace {

using namespace skeleton;

const QMargins kPage(18, 12, 18, 12);

// A row spread over the width: a title line and a chip.
SkeletonBlock titleRow(qreal lineW, qreal lineH, qreal chipW, qreal chipH) {
    return row({line(lineW, lineH).aligned(Qt::AlignVCenter), fill(), chip(chipW, chipH).aligned(Qt::AlignVCenter)});
}

// Bars standing on the bottom edge, spaced around (half a share before the
// first and after the last).
SkeletonBlock barsRow(std::initializer_list<int> heights, qreal barW, qreal barRadius) {
    std::vector<SkeletonBlock> items{fill(1)};
    for (int h : heights) {
        items.push_back(box(barW, h, barRadius).aligned(Qt::AlignBottom));
        items.push_back(fill(2));
    }
    items.back() = fill(1);
    return row(std::move(items));
}

}  // namespace

SkeletonSpec statisticsSkeleton() {
    using namespace skeleton;
    std::vector<SkeletonBlock> items{
        titleRow(140, 20, 80, 28),
        gap(16),
        box(std::nullopt, 40, 12),
        gap(18),
        card(std::nullopt, 190, QMargins(16, 16, 16, 16),
             column({line(120, 12), fill(), barsRow({60, 45, 95, 75, 35, 85, 25}, 26, 6)})),
        gap(18),
    };
    for (int r = 0; r < 2; ++r) {
        std::vector<SkeletonBlock> pair;
        for (int c = 0; c < 2; ++c) {
            pair.push_back(card(std::nullopt, 80, QMargins(16, 16, 16, 16), column({line(70, 10), gap(6), line(55, 16)}))
                               .stretched(1));
        }
        items.push_back(row(std::move(pair)).spaced(10));
        if (r == 0) items.push_back(gap(10));
    }
    items.push_back(gap(16));
    items.push_back(line(150, 14).aligned(Qt::AlignLeft));
    items.push_back(gap(12));
    for (int i = 0; i < 3; ++i) {
        items.push_back(card(std::nullopt, std::nullopt, QMargins(12, 12, 12, 12),
                             row({circle(36).aligned(Qt::AlignVCenter), gap(12),
                                  column({line(130, 12), gap(6), line(70, 9)}, QMargins(), Qt::AlignVCenter).stretched(1),
                                  box(48, 20, 6).aligned(Qt::AlignVCenter)})));
        items.push_back(gap(10));
    }
    return {QStringLiteral("statisticsSkeleton"), column(std::move(items), kPage, Qt::AlignTop)};
}

void registerFeature() {
    navigation::Slot statistics;
    statistics.index = navigation::kStatistics;
    statistics.screen = QStringLiteral("StatisticsScreen");
    statistics.keyPrefix = QStringLiteral("stats_");
    statistics.title = QStringLiteral("Statistics");
    statistics.build = [](const navigation::ScreenRequest&) -> QWidget* { return new StatisticsScreen; };
    statistics.skeleton = statisticsSkeleton();
    navigation::registerSlot(std::move(statistics));

    navigation::Slot leaderboard;
    leaderboard.index = 13;
    leaderboard.screen = QStringLiteral("LeaderboardScreen");
    leaderboard.keyPrefix = QStringLiteral("leaderboard_");
    leaderboard.title = QStringLiteral("Leaderboard");
    leaderboard.hasBack = true;
    leaderboard.build = [](const navigation::ScreenRequest& request) -> QWidget* {
        return new LeaderboardScreen(request.callbacks.onBack);
    };
    navigation::registerSlot(std::move(leaderboard));
}

}  // namespace dashboard
