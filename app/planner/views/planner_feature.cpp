/*
 * Registers three screens with the main navigation, giving each a factory that builds the widget
 * on request and a skeleton to stand in while it loads. Two of the skeletons are composed here
 * from blocks: a list is filled in a loop, then moved into a row or column that becomes the page.
 * The goals screen uses the stock list skeleton instead. registerFeature() has to run before
 * navigation can open any of these screens through this code.
 */
#include "planner/views/planner_feature.h"

#include "core/screen_catalogue.h"
#include "planner/views/goals_screen.h"
#include "planner/views/habits_screen.h"
#include "planner/views/timetable_screen.h"
#include "ui/screen_slots.h"

namespace planner {

namespace {

using namespace skeleton;

const QMargins kSkeletonPage(18, 12, 18, 12);

}  // namespace

SkeletonSpec timetableSkeleton() {
    std::vector<SkeletonBlock> days;
    for (int i = 0; i < 7; ++i) days.push_back(box(48, 60, 12));
    // The trailing fill takes the spare width, so the seven boxes keep their 48 px and stay at the
    // left on a wide page.
    days.push_back(fill(1));
    std::vector<SkeletonBlock> items{line(150, 20), gap(16), row(std::move(days)).spaced(8), gap(20)};
    for (int i = 0; i < 4; ++i) {
        // The 14 px gap lowers the time box beside the card, whose own content starts 16 px down.
        items.push_back(row({column({gap(14), box(55, 16, 4)}, QMargins(), Qt::AlignTop), gap(12),
                             card(std::nullopt, 85, QMargins(16, 16, 16, 16), column({line(140, 13), gap(8), line(90, 10)}))
                                 .stretched(1)},
                            Qt::AlignTop));
        items.push_back(gap(12));
    }
    return {QStringLiteral("timetableSkeleton"), column(std::move(items), kSkeletonPage, Qt::AlignTop)};
}

SkeletonSpec habitsSkeleton() {
    std::vector<SkeletonBlock> days;
    for (int i = 0; i < 6; ++i) days.push_back(box(44, 58, 12));
    days.push_back(fill(1));
    std::vector<SkeletonBlock> items{
        row({line(140, 20).aligned(Qt::AlignVCenter), fill(), chip(80, 30).aligned(Qt::AlignVCenter)}), gap(16),
        row(std::move(days)).spaced(8), gap(20)};
    for (int i = 0; i < 4; ++i) {
        std::vector<SkeletonBlock> ticks;
        for (int t = 0; t < 4; ++t) ticks.push_back(box(24, 24, 6));
        items.push_back(card(std::nullopt, std::nullopt, QMargins(14, 14, 14, 14),
                             row({circle(34).aligned(Qt::AlignVCenter), gap(12),
                                  column({line(140, 12), gap(6), line(80, 9)}, QMargins(), Qt::AlignVCenter).stretched(1),
                                  row(std::move(ticks)).spaced(5)})));
        items.push_back(gap(12));
    }
    return {QStringLiteral("habitsSkeleton"), column(std::move(items), kSkeletonPage, Qt::AlignTop)};
}

void registerFeature() {
    navigation::registerScreen(
        navigation::kTimetable,
        [](const navigation::ScreenRequest& request) -> QWidget* {
            // The callback is copied out of the request, because the lambda given to the screen is
            // called long after this factory and its reference have ended. It may be empty, hence
            // the test before the call.
            const auto navigate = request.callbacks.onNavigate;
            return new TimetableScreen([navigate] {
                if (navigate) navigate(navigation::kTimer);
            });
        },
        timetableSkeleton());
    navigation::registerScreen(
        navigation::kHabits, [](const navigation::ScreenRequest&) -> QWidget* { return new HabitsScreen; },
        habitsSkeleton());
    navigation::registerScreen(
        navigation::kGoals,
        [](const navigation::ScreenRequest& request) -> QWidget* { return new GoalsScreen(request.callbacks.onBack); },
        skeleton::list(4));
}

}  // namespace planner
