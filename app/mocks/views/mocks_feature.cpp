/*
 * Ties three navigation keys to a factory and a skeleton each. The factories take the back
 * callback out of the request they are given and return a newly allocated screen with no parent,
 * so whoever asked for it has to place it. The skeletons are plain block descriptions built once,
 * while registering, from two local helpers.
 */
#include "mocks/views/mocks_feature.h"

#include "core/screen_catalogue.h"
#include "mocks/views/error_analysis_screen.h"
#include "mocks/views/mock_dashboard_screen.h"
#include "mocks/views/weak_topics_screen.h"
#include "ui/screen_slots.h"

namespace mocks {

namespace {

using namespace skeleton;

const QMargins kPage(16, 14, 16, 14);

// The band card, two tiles, three figures and two rows.
SkeletonSpec dashboardSkeleton() {
    std::vector<SkeletonBlock> items{
        box(std::nullopt, 170, 20), gap(18),
        row({box(std::nullopt, 64, 16).stretched(1), gap(12), box(std::nullopt, 64, 16).stretched(1)}), gap(18),
        row({box(std::nullopt, 86, 16).stretched(1), gap(10), box(std::nullopt, 86, 16).stretched(1), gap(10),
             box(std::nullopt, 86, 16).stretched(1)}),
        gap(18), box(std::nullopt, 150, 20), gap(18)};
    // Both passes add a card and a gap, so the column also ends with a gap of 10 below the last
    // card.
    for (int i = 0; i < 2; ++i) {
        items.push_back(card(std::nullopt, std::nullopt, QMargins(12, 12, 12, 12),
                             row({box(46, 46, 12), gap(12),
                                  column({line(160, 12), gap(6), line(110, 9)}, QMargins(), Qt::AlignVCenter).stretched(1),
                                  chip(60, 22).aligned(Qt::AlignVCenter)})));
        items.push_back(gap(10));
    }
    return {QStringLiteral("mockDashboardSkeleton"), column(std::move(items), kPage, Qt::AlignTop)};
}

// The exam card, a row of chips and `cards` cards.
SkeletonSpec focusSkeleton(const char* name, bool chips, int cards) {
    // The block count follows from the arguments: with chips and three cards it is 2 + 2 + 6 = 10
    // blocks, without chips 8.
    std::vector<SkeletonBlock> items{box(std::nullopt, 100, 20), gap(16)};
    // The closing fill() takes the width the chips leave over, which keeps them at their own
    // widths at the start of the row.
    if (chips) {
        items.push_back(row({chip(120, 32), gap(8), chip(100, 32), gap(8), chip(110, 32), fill()}));
        items.push_back(gap(16));
    }
    for (int i = 0; i < cards; ++i) {
        items.push_back(card(std::nullopt, std::nullopt, QMargins(16, 16, 16, 16),
                             column({row({line(170, 14), fill(), chip(80, 22)}), gap(10), line(130, 10), gap(10),
                                     line(150, 11), gap(12), box(std::nullopt, 40, 10)})));
        items.push_back(gap(12));
    }
    // fromLatin1() copies the characters, so `name` need not outlive this call, but it has to be
    // Latin-1 text.
    return {QString::fromLatin1(name), column(std::move(items), kPage, Qt::AlignTop)};
}

}  // namespace

void registerFeature() {
    navigation::registerScreen(
        navigation::kMockDashboard,
        [](const navigation::ScreenRequest& r) -> QWidget* { return new MockDashboardScreen(r.callbacks.onBack); },
        dashboardSkeleton());
    navigation::registerScreen(
        navigation::kErrorAnalysis,
        [](const navigation::ScreenRequest& r) -> QWidget* { return new ErrorAnalysisScreen(r.callbacks.onBack); },
        focusSkeleton("errorAnalysisSkeleton", true, 3));
    navigation::registerScreen(
        navigation::kWeakTopics,
        [](const navigation::ScreenRequest& r) -> QWidget* { return new WeakTopicsScreen(r.callbacks.onBack); },
        focusSkeleton("weakTopicsSkeleton", false, 3));
}

}  // namespace mocks
