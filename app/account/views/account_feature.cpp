/*
 * Connects the account's screens to the main navigation: each registration ties a slot to a
 * function that builds its screen on request. The profile and the notifications also hand over a
 * loading placeholder, and the wallet registers none. The profile's placeholder is composed here
 * from skeleton blocks, which are plain descriptions and not widgets.
 */
#include "account/views/account_feature.h"

#include "account/views/notifications_screen.h"
#include "account/views/profile_screen.h"
#include "account/views/wallet_screen.h"
#include "core/screen_catalogue.h"
#include "ui/screen_slots.h"

namespace account {

SkeletonSpec profileSkeleton() {
    using namespace skeleton;
    std::vector<SkeletonBlock> items{gap(16),
                                     circle(88).aligned(Qt::AlignHCenter),
                                     gap(14),
                                     line(140, 18).aligned(Qt::AlignHCenter),
                                     gap(6),
                                     line(190, 11).aligned(Qt::AlignHCenter),
                                     gap(24)};
    // Three cards, each with a heading line and two rows; a row stands for an icon, a label that
    // takes the spare width and a switch-sized box.
    for (int i = 0; i < 3; ++i) {
        std::vector<SkeletonBlock> rows{line(110, 14), gap(14)};
        for (int r = 0; r < 2; ++r) {
            rows.push_back(row({circle(24).aligned(Qt::AlignVCenter), gap(12),
                                fullLine(12).stretched(1).aligned(Qt::AlignVCenter), gap(16),
                                box(38, 20, 10).aligned(Qt::AlignVCenter)}));
            rows.push_back(gap(10));
        }
        // The rows are moved into the card; the next pass starts with a fresh vector.
        items.push_back(card(std::nullopt, std::nullopt, QMargins(16, 16, 16, 16),
                             column(std::move(rows), QMargins(), Qt::AlignTop)));
        items.push_back(gap(14));
    }
    return {QStringLiteral("profileSkeleton"), column(std::move(items), QMargins(18, 12, 18, 12), Qt::AlignTop)};
}

void registerFeature() {
    // The skeleton is built once, here at registration, while the screen is created each time the
    // function is called.
    navigation::registerScreen(
        navigation::kProfile, [](const navigation::ScreenRequest&) -> QWidget* { return new ProfileScreen; },
        profileSkeleton());
    navigation::registerScreen(
        navigation::kNotifications,
        [](const navigation::ScreenRequest& request) -> QWidget* {
            // Passes on the request's back callback, as the wallet does; the profile screen is
            // built without one.
            return new NotificationsScreen(request.callbacks.onBack);
        },
        skeleton::list(4));
    navigation::registerScreen(navigation::kWallet, [](const navigation::ScreenRequest& request) -> QWidget* {
        return new WalletScreen(request.callbacks.onBack);
    });
}

}  // namespace account
