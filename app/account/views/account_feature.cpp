#include "account/views/account_feature.h"

#include "account/views/notifications_screen.h"
#include "account/views/profile_screen.h"
#include "account/views/wallet_screen.h"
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
    for (int i = 0; i < 3; ++i) {
        std::vector<SkeletonBlock> rows{line(110, 14), gap(14)};
        for (int r = 0; r < 2; ++r) {
            rows.push_back(row({circle(24).aligned(Qt::AlignVCenter), gap(12),
                                fullLine(12).stretched(1).aligned(Qt::AlignVCenter), gap(16),
                                box(38, 20, 10).aligned(Qt::AlignVCenter)}));
            rows.push_back(gap(10));
        }
        items.push_back(card(std::nullopt, std::nullopt, QMargins(16, 16, 16, 16),
                             column(std::move(rows), QMargins(), Qt::AlignTop)));
        items.push_back(gap(14));
    }
    return {QStringLiteral("profileSkeleton"), column(std::move(items), QMargins(18, 12, 18, 12), Qt::AlignTop)};
}

namespace {

navigation::Slot slot(int index, const char* screen, const char* keyPrefix, const char* title, bool hasBack) {
    navigation::Slot s;
    s.index = index;
    s.screen = QString::fromLatin1(screen);
    s.keyPrefix = QString::fromLatin1(keyPrefix);
    s.title = QString::fromUtf8(title);
    s.hasBack = hasBack;
    return s;
}

}  // namespace

void registerFeature() {
    navigation::Slot profile = slot(7, "ProfileScreen", "profile_", "Profile", false);
    profile.build = [](const navigation::ScreenRequest&) -> QWidget* { return new ProfileScreen; };
    profile.skeleton = profileSkeleton();
    navigation::registerSlot(std::move(profile));

    navigation::Slot notifications = slot(14, "NotificationsScreen", "notifications_", "Notifications", true);
    notifications.build = [](const navigation::ScreenRequest& request) -> QWidget* {
        return new NotificationsScreen(request.callbacks.onBack);
    };
    notifications.skeleton = skeleton::list(4);
    navigation::registerSlot(std::move(notifications));

    navigation::Slot wallet = slot(26, "WalletScreen", "wallet_", "Wallet & Referrals", true);
    wallet.build = [](const navigation::ScreenRequest& request) -> QWidget* {
        return new WalletScreen(request.callbacks.onBack);
    };
    navigation::registerSlot(std::move(wallet));
}

}  // namespace account
