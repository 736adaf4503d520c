/*
 * Makes the timer and the session history known to the navigation, each as a factory that builds a
 * new widget per request and hands on the navigate callback. The timer also gets a placeholder:
 * timerSkeleton() describes it as nested rows and columns of blocks, and registerFeature() builds
 * that description once, when it runs, rather than for each request.
 */
#include "timer/views/timer_feature.h"

#include "core/screen_catalogue.h"
#include "timer/views/session_history_screen.h"
#include "timer/views/timer_screen.h"
#include "ui/screen_slots.h"

namespace timer {

SkeletonSpec timerSkeleton() {
    using namespace skeleton;
    std::vector<SkeletonBlock> modes;
    for (int i = 0; i < 3; ++i) {
        modes.push_back(gap(4));
        modes.push_back(box(std::nullopt, 38, 10).stretched(1));
        modes.push_back(gap(4));
    }
    std::vector<SkeletonBlock> figures;
    for (int i = 0; i < 2; ++i) {
        figures.push_back(
            card(std::nullopt, 80, QMargins(16, 16, 16, 16), column({line(70, 10), gap(6), line(50, 18)})).stretched(1));
    }
    return {QStringLiteral("timerSkeleton"),
            column({row(std::move(modes)), gap(36), circle(200).aligned(Qt::AlignHCenter), gap(32),
                    row({fill(), circle(44).aligned(Qt::AlignVCenter), gap(16), circle(64).aligned(Qt::AlignVCenter),
                         gap(16), circle(44).aligned(Qt::AlignVCenter), fill()}),
                    gap(32), row(std::move(figures)).spaced(12)},
                   QMargins(20, 16, 20, 16), Qt::AlignTop)};
}

void registerFeature() {
    navigation::registerScreen(
        navigation::kTimer,
        [](const navigation::ScreenRequest& request) -> QWidget* {
            // A request without a mode becomes an empty string, on which TimerScreen keeps the
            // mode it starts with.
            return new TimerScreen(request.callbacks.onNavigate, request.mode.value_or(QString()));
        },
        timerSkeleton());
    navigation::registerScreen(navigation::kSessionHistory, [](const navigation::ScreenRequest& request) -> QWidget* {
        return new SessionHistoryScreen(request.callbacks.onNavigate);
    });
}

}  // namespace timer
