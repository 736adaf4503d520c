#include "dashboard/views/dashboard_feature.h"

#include "dashboard/views/leaderboard_screen.h"
#include "ui/screen_slots.h"

namespace dashboard {

void registerFeature() {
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
