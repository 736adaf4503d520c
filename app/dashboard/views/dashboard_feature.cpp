/*
 * Describes the loading placeholders of the home and statistics screens as trees of blocks and
 * registers three screens with the navigation. Small helpers build the repeated rows, and the two
 * skeleton functions stack them into one column with shared page margins. registerFeature ties
 * each screen's key to a function that creates the widget, and passes a skeleton along for home
 * and statistics but not for the leaderboard. The sizes are fixed figures here, so a changed
 * screen layout does not carry over by itself.
 */
#include "dashboard/views/dashboard_feature.h"

#include "core/screen_catalogue.h"
#include "dashboard/views/home_dashboard_screen.h"
#include "dashboard/views/leaderboard_screen.h"
#include "dashboard/views/statistics_screen.h"
#include "ui/screen_slots.h"

namespace dashboard {

namespace {

using namespace skeleton;

const QMargins kPage(18, 12, 18, 12);

// A row spread over the width: a title line and a chip.
SkeletonBlock titleRow(qreal lineW, qreal lineH, qreal chipW, qreal chipH) {
    // The fill between the two takes up the spare width and pushes the chip to the far edge.
    return row({line(lineW, lineH).aligned(Qt::AlignVCenter), fill(), chip(chipW, chipH).aligned(Qt::AlignVCenter)});
}

// Bars standing on the bottom edge, spaced around (half a share before the
// first and after the last).
SkeletonBlock barsRow(std::initializer_list<int> heights, qreal barW, qreal barRadius) {
    // Starts with one share and adds two after each bar. Seven bars make 1 + 7 × 2, and the last 2
    // is then cut to 1, which leaves 14 shares in all.
    std::vector<SkeletonBlock> items{fill(1)};
    for (int h : heights) {
        items.push_back(box(barW, h, barRadius).aligned(Qt::AlignBottom));
        items.push_back(fill(2));
    }
    // With no heights the list still holds the first fill, so back() has an element to refer to.
    items.back() = fill(1);
    return row(std::move(items));
}

// The same with a label line under each bar.
SkeletonBlock labelledBarsRow(std::initializer_list<int> heights, qreal barW, qreal barRadius) {
    std::vector<SkeletonBlock> items{fill(1)};
    for (int h : heights) {
        // The gap and label add 6 + 8 = 14 below each bar, so a bar of 70 needs 84 in height.
        // Columns are aligned to the bottom, which puts the labels on one line whatever the bar
        // heights.
        items.push_back(column({box(barW, h, barRadius).aligned(Qt::AlignHCenter), gap(6),
                                line(16, 8).aligned(Qt::AlignHCenter)},
                               QMargins(), Qt::AlignBottom));
        items.push_back(fill(2));
    }
    items.back() = fill(1);
    return row(std::move(items));
}

}  // namespace

SkeletonSpec homeSkeleton() {
    using namespace skeleton;
    // Collected apart from the page's items, because the three cards become a single row there;
    // equal stretch gives them the same width.
    std::vector<SkeletonBlock> stats;
    for (int i = 0; i < 3; ++i) {
        stats.push_back(card(std::nullopt, 84, QMargins(10, 10, 10, 10),
                             column({circle(20), gap(8), line(50, 14), gap(4), line(40, 8)}, QMargins(),
                                    Qt::AlignLeft | Qt::AlignVCenter))
                            .stretched(1));
    }
    // The order here is the order down the page, with the distances given as gap blocks between
    // the parts. In the bars card, 170 less 32 of padding, a 14 title and a 16 gap leaves 108,
    // enough for the 84 of the tallest labelled bar.
    std::vector<SkeletonBlock> items{
        row({column({line(150, 20, 6), gap(6), line(110, 12)}).stretched(1), gap(8),
             chip(80, 34).aligned(Qt::AlignVCenter)}),
        gap(18),
        row(std::move(stats)).spaced(10),
        gap(18),
        card(std::nullopt, 120, QMargins(16, 16, 16, 16),
             row({circle(56).aligned(Qt::AlignVCenter), gap(16),
                  column({line(140, 14), gap(8), line(190, 11), gap(12), fullLine(6, 3)}, QMargins(), Qt::AlignVCenter)
                      .stretched(1)})),
        gap(18),
        card(std::nullopt, 170, QMargins(16, 16, 16, 16),
             column({row({line(130, 14), fill(), line(60, 12)}), gap(16),
                     labelledBarsRow({30, 55, 42, 70, 50, 62, 28}, 20, 5).stretched(1)})),
        gap(18),
        row({line(120, 16).aligned(Qt::AlignVCenter), fill(), chip(70, 26).aligned(Qt::AlignVCenter)}),
        gap(12),
    };
    for (int i = 0; i < 3; ++i) {
        // These cards are given no height of their own, unlike the ones above.
        items.push_back(card(std::nullopt, std::nullopt, QMargins(14, 12, 14, 12),
                             row({box(22, 22, 6).aligned(Qt::AlignVCenter), gap(12),
                                  column({fullLine(12), gap(6), line(90, 9)}).stretched(1), gap(12),
                                  box(48, 18, 4).aligned(Qt::AlignVCenter)})));
        items.push_back(gap(10));
    }
    return {QStringLiteral("dashboardSkeleton"), column(std::move(items), kPage, Qt::AlignTop)};
}


SkeletonSpec statisticsSkeleton() {
    using namespace skeleton;
    // The chart card has 190 - 32 = 158 inside; the title takes 12 and the tallest bar 95, so the
    // fill between them is left with 51.
    std::vector<SkeletonBlock> items{
        titleRow(140, 20, 80, 28),
        gap(16),
        box(std::nullopt, 40, 12),
        gap(18),
        card(std::nullopt, 190, QMargins(16, 16, 16, 16),
             column({line(120, 12), fill(), barsRow({60, 45, 95, 75, 35, 85, 25}, 26, 6)})),
        gap(18),
    };
    // Two rows of two cards; each row is built in its own list and then moved into the page.
    for (int r = 0; r < 2; ++r) {
        std::vector<SkeletonBlock> pair;
        for (int c = 0; c < 2; ++c) {
            pair.push_back(card(std::nullopt, 80, QMargins(16, 16, 16, 16), column({line(70, 10), gap(6), line(55, 16)}))
                               .stretched(1));
        }
        items.push_back(row(std::move(pair)).spaced(10));
        // Only between the rows, as the wider gap of 16 follows the second one.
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

// Each function passed here creates a new widget whenever it is called, whereas the two skeletons
// are built once, during registration.
void registerFeature() {
    navigation::registerScreen(
        navigation::kHome,
        [](const navigation::ScreenRequest& request) -> QWidget* {
            // The three callbacks are matched by position, so their order must follow what
            // HomeDashboardScreen expects.
            return new HomeDashboardScreen(
                {request.callbacks.onViewStats, request.callbacks.onNavigate, request.callbacks.onStartTimer});
        },
        homeSkeleton());
    navigation::registerScreen(
        navigation::kStatistics, [](const navigation::ScreenRequest&) -> QWidget* { return new StatisticsScreen; },
        statisticsSkeleton());
    navigation::registerScreen(navigation::kLeaderboard, [](const navigation::ScreenRequest& request) -> QWidget* {
        return new LeaderboardScreen(request.callbacks.onBack);
    });
}

}  // namespace dashboard
