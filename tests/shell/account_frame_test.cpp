// The account's screens (profile, notifications, wallet) are built through
// their slots inside the frame: beside the rail and under the top bar when
// wide, above the bottom bar when narrow, and in the look they are shown in.
#include "account_fixture.h"
#include "core/screen_catalogue.h"
#include "shell/bottom_nav_bar.h"
#include "shell/main_navigation_app.h"
#include "shell/responsive_navigation_scaffold.h"
#include "ui/app_theme.h"
#include "ui/style.h"

using testsupport::Reply;

namespace {

class AccountInTheFrame : public accounttest::AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        ui::Theme::install();
        const Json user = accounttest::userJson("u1", "Meera Iyer");
        api.on("GET", "/user/profile", Reply::json({{"user", user}}));
        api.on("GET", "/beta/me", Reply::json({{"status", "PENDING"}}));
        api.on("GET", "/user/exam-presets", Reply::json({{"exams", Json::array()}}));
        api.on("GET", "/wallet", Reply::json({{"balance", 0}, {"referralCode", "VLR-MEERA7"}, {"transactions", Json::array()}}));
        api.on("GET", "/notifications", Reply::json({{"items", Json::array()}}));
        signIn("u1", user);
    }
    void TearDown() override {
        AppTheme::brightness() = Brightness::Light;
        AccountTest::TearDown();
    }
    // The window at `size` once what its screen loads is in and its layout has settled.
    QImage show(QSize size) {
        navigator->resize(size);
        EXPECT_TRUE(testsupport::waitForIdle());
        EXPECT_TRUE(testsupport::waitForLayout(navigator));
        return navigator->grab().toImage();
    }
};

TEST_F(AccountInTheFrame, EachScreenThroughItsSlotInBothLooks) {
    struct Shown {
        int index;
        const char* view;
        const char* keyPrefix;
    };
    const Shown screens[] = {{navigation::kProfile, "ProfileScreen", "profile_"},
                             {navigation::kNotifications, "NotificationsScreen", "notifications_"},
                             {navigation::kWallet, "WalletScreen", "wallet_"}};
    QList<QRgb> pageColour[2];
    for (bool dark : {false, true}) {
        AppTheme::brightness() = dark ? Brightness::Dark : Brightness::Light;
        auto* app = mount(new MainNavigationApp);
        for (const Shown& s : screens) {
            SCOPED_TRACE(std::string(s.view) + (dark ? " dark" : " light"));
            app->_setScreenIndex(s.index);
            const QImage image = show(QSize(1280, 800));
            auto* frame = qobject_cast<ResponsiveNavigationScaffold*>(app->frame());
            ASSERT_NE(frame, nullptr);
            QWidget* screen = app->currentScreen();
            ASSERT_NE(screen, nullptr);
            EXPECT_STREQ(screen->metaObject()->className(), s.view);
            EXPECT_TRUE(app->currentKey().startsWith(QString::fromLatin1(s.keyPrefix))) << app->currentKey().toStdString();
            EXPECT_TRUE(frame->isWide());
            EXPECT_TRUE(frame->rail()->isVisible());
            EXPECT_FALSE(frame->bottomBar()->isVisible());
            EXPECT_TRUE(screen->isVisible());
            const QRect area(screen->mapTo(navigator, QPoint(0, 0)), screen->size());
            const QRect rail(frame->rail()->mapTo(navigator, QPoint(0, 0)), frame->rail()->size());
            const QRect top(frame->topBar()->mapTo(navigator, QPoint(0, 0)), frame->topBar()->size());
            EXPECT_GE(area.left(), rail.right());
            EXPECT_GE(area.top(), top.bottom());
            EXPECT_GT(area.width(), 600);
            // The page under the screen's content, to compare the looks.
            pageColour[dark].append(image.pixelColor(area.center().x(), area.bottom() - 2).rgb());
        }
        app->_setScreenIndex(navigation::kProfile);
        show(QSize(420, 860));
        auto* frame = qobject_cast<ResponsiveNavigationScaffold*>(app->frame());
        ASSERT_NE(frame, nullptr);
        // Narrow: the bottom bar instead of the rail, the profile again.
        EXPECT_FALSE(frame->isWide());
        EXPECT_FALSE(frame->rail()->isVisible());
        EXPECT_TRUE(frame->bottomBar()->isVisible());
        ASSERT_NE(app->currentScreen(), nullptr);
        EXPECT_STREQ(app->currentScreen()->metaObject()->className(), "ProfileScreen");
        EXPECT_TRUE(app->currentScreen()->isVisible());
    }
    // Each screen follows the look it is shown in.
    ASSERT_EQ(pageColour[0].size(), pageColour[1].size());
    for (int i = 0; i < pageColour[0].size(); ++i) EXPECT_NE(pageColour[0][i], pageColour[1][i]) << screens[i].view;
}

}  // namespace
