// Renders the account screens and dialogs in the light and the dark look to
// PNG files for a look by eye (VELORANE_SCREENS_DIR, else <build>/screens),
// and checks that the two looks differ where the palette says they should.
#include "account_fixture.h"
#include "ui/app_colors.h"
#include "ui/app_theme.h"
#include "core/app_update_service.h"
#include "core/sync_service.h"
#include "shell/main_navigation_app.h"
#include "shell/responsive_navigation_scaffold.h"
#include "shell/bottom_nav_bar.h"
#include "core/notifications_service.h"
#include "shell/announcement_popup_dialog.h"
#include "ui/network_image.h"
#include "account/views/notifications_screen.h"
#include "account/views/profile_screen.h"
#include "shell/update_dialogs.h"
#include "account/views/wallet_screen.h"
#include "ui/style.h"
#include "screens_dir.h"

#include <QBuffer>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>

using testsupport::Reply;
using testsupport::waitUntil;

namespace {

using shelltest::screensDir;

// Serves canned replies for one signed-in student, mounts account screens and dialogs on the
// fixture's navigator and saves each one as a light and a dark PNG. SetUp registers the replies
// before signing in, and the tests then mount a screen, wait for its load and call shoot, which
// switches the look, resizes, grabs and saves. The images it returns are kept in arrays indexed by
// the dark flag, so a pixel of one look can be compared with the same pixel of the other. The look
// is shared application state, so it carries over from one shot to the next until TearDown resets
// it.
class AccountShots : public accounttest::AccountTest {
protected:
    // The base set-up comes first because it creates the navigator and points the app at the
    // loopback API. The replies are registered before signIn, so anything the sign-in sets off
    // already finds its answer, and signIn clears the request log afterwards, so the tests count
    // only their own requests.
    void SetUp() override {
        AccountTest::SetUp();
        ui::Theme::install();
        Json user = accounttest::userJson("65f0a1b2c3d4e5f6a7b8c9d0", "Meera Iyer");
        user["email"] = "meera.iyer@example.org";
        user["phone"] = "+919876543210";
        user["city"] = "Pune";
        user["bio"] = "Two mocks a week, revision every Sunday.";
        user["preparingExams"] = {"SSC CGL 2026", "SBI PO 2026", "RRB NTPC 2026"};
        api.on("GET", "/user/profile", Reply::json({{"user", user}}));
        api.on("GET", "/beta/me", Reply::json({{"status", "PENDING"}}));
        api.on("GET", "/user/exam-presets", Reply::json({{"exams", {"SSC CGL 2026", "SBI PO 2026"}}}));
        // The raw string needs the delimiter J: a title such as "Referral Reward (Kabir S.)"
        // contains a closing bracket followed by a quote, which would end a plain raw string in
        // the middle of the JSON.
        api.on("GET", "/wallet", Reply::json(Json::parse(R"J({"balance":249.6,"referralCode":"VLR-MEERA7",
            "totalReferrals":5,"transactions":[
              {"title":"Referral Reward (Kabir S.)","date":"Yesterday","amount":"+₹50","isCredit":true},
              {"title":"Referral Reward (Nisha P.)","date":"3 days ago","amount":"+₹50","isCredit":true}]})J")));
        signIn("65f0a1b2c3d4e5f6a7b8c9d0", user);
        // Times are counted back from now, so each item keeps about the same age whenever the test
        // runs. at(95) subtracts 5700 seconds, at(60 * 30) is 30 hours ago and at(60 * 24 * 9) is
        // nine days ago.
        const auto at = [](qint64 minutesAgo) {
            return QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo).toString(Qt::ISODateWithMs).toStdString();
        };
        Json items = Json::array();
        items.push_back({{"id", "n1"}, {"title", "🔥 12-day streak! Keep it going"}, {"body", "A 25-minute focus session today keeps your streak alive."},
                         {"type", "STREAK"}, {"isRead", false}, {"createdAt", at(4)}, {"link", "/timer"}});
        items.push_back({{"id", "n2"}, {"title", "New badge unlocked: Night Owl"}, {"body", "You studied after 10 PM on five days this week."},
                         {"type", "BADGE"}, {"isRead", false}, {"createdAt", at(95)}, {"link", nullptr}});
        // This item has an empty body, so the list is also drawn with an entry that has only a
        // title.
        items.push_back({{"id", "n3"}, {"title", "SSC CGL 2026 mock results are in"}, {"body", ""},
                         {"type", "MOCK"}, {"isRead", true}, {"createdAt", at(60 * 30)}, {"link", "/mock-tests/42"}});
        items.push_back({{"id", "n4"}, {"title", "Revise Polity: 3 topics due"}, {"body", "Indian Constitution — Fundamental Rights, DPSP and Amendments."},
                         {"type", "REVISION"}, {"isRead", true}, {"createdAt", at(60 * 24 * 9)}, {"link", "/revision"}});
        api.on("GET", "/notifications", Reply::json({{"items", items}}));
        // A banner picture for the announcement.
        QImage banner(800, 450, QImage::Format_RGB32);
        QPainter p(&banner);
        QLinearGradient g(0, 0, 800, 450);
        g.setColorAt(0, QColor(0xFFD946EF));
        g.setColorAt(1, QColor(0xFF1D4ED8));
        p.fillRect(banner.rect(), g);
        // Painting must end before the image is encoded below; the painter would otherwise still
        // be active on it.
        p.end();
        QByteArray png;
        // The buffer writes straight into png, so the encoded bytes can be handed to the reply
        // without reading them back.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        banner.save(&buffer, "PNG");
        api.on("GET", "/banner.png", Reply::text(png, 200, "image/png"));
    }
    // The brightness outlives the test object, so it is put back to light here; otherwise a test
    // that ended in the dark look would pass it on to the next one in the process.
    void TearDown() override {
        AppTheme::brightness() = Brightness::Light;
        AccountTest::TearDown();
    }

    // Sets the look before resizing and settling, so the grab shows the mounted screen after both
    // changes. The look is part of the file name: "wallet" with dark set becomes wallet_dark.png.
    // The image is returned for callers that compare looks.
    QImage shoot(const QString& name, bool dark, QSize size) {
        AppTheme::brightness() = dark ? Brightness::Dark : Brightness::Light;
        navigator->resize(size);
        testsupport::settle(30);
        const QImage image = navigator->grab().toImage();
        image.save(screensDir() + "/" + name + (dark ? "_dark.png" : "_light.png"));
        return image;
    }
};

TEST_F(AccountShots, ProfileWalletAndUpdateDialogsInBothLooks) {
    QImage profile[2], wallet[2];
    for (bool dark : {false, true}) {
        // The look is not set until the first shoot of the round. In the dark round this screen is
        // therefore built while the look is still light from the previous shot and has to change
        // while it is on screen; the screens mounted later in that round are built dark.
        auto* screen = mount(new ProfileScreen);
        // Both loads must be over before the page is measured, since the presets and the profile
        // data can change its height.
        ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading() && !screen->isLoadingPresets(); }));
        drain();
        // The whole page at once: as tall as its content.
        auto* page = screen->findChild<QScrollArea*>("profilePage");
        // The 40 pixels leave room around the content, and 3200 caps the window. A hint of 2000
        // gives a window 2040 high, while 3500 would give 3540 and is cut to 3200.
        const int height = page->widget()->sizeHint().height() + 40;
        profile[dark] = shoot("profile", dark, QSize(820, std::min(height, 3200)));
        shoot("profile_top", dark, QSize(820, 760));
        // Its sheets.
        screen->showAddExamSheet();
        testsupport::settle(50);
        shoot("sheet_add_exam", dark, QSize(820, 760));
        // Each sheet is popped before the next one opens, so a shot shows one sheet over the page
        // and not a stack of them.
        navigator->popUntilFirst();
        testsupport::settle(30);
        screen->showPhoneSheet();
        testsupport::settle(50);
        shoot("sheet_phone", dark, QSize(820, 760));
        navigator->popUntilFirst();
        testsupport::settle(30);
        screen->showAvatarOptionsModal();
        testsupport::settle(50);
        shoot("sheet_photo", dark, QSize(820, 760));
        navigator->popUntilFirst();
        testsupport::settle(30);
        screen->toggleEditing();
        testsupport::settle(30);
        shoot("profile_editing", dark, QSize(820, 1500));
        // Editing is switched off again by the same toggle, so the calls have to stay in pairs.
        screen->toggleEditing();

        mount(new NotificationsScreen([] {}));
        // The request count tells that the new screen has asked for its data. It works in the
        // second round only because the log is cleared at the end of the first; a leftover count
        // would end the wait at once.
        ASSERT_TRUE(waitUntil([this] { return api.count("GET", "/notifications") > 0; }));
        drain();
        shoot("notifications", dark, QSize(820, 900));

        mount(new WalletScreen([] {}));
        ASSERT_TRUE(waitUntil([this] { return api.count("GET", "/wallet") > 0; }));
        drain();
        wallet[dark] = shoot("wallet", dark, QSize(820, 1180));

        AppUpdateInfo info;
        info.clientVersion = "1.0.8";
        info.latestVersion = "1.2.0";
        info.title.clear();
        // The lines start with three different bullet marks (•, - and *), so the shot shows how
        // each is drawn. The optional update below uses notes without marks.
        info.releaseNotes = "• Focus timer keeps time across sleep\n- Faster notes search\n* Fixes in mock analysis\n- "
                            "Smoother dark mode";
        // An empty page replaces the wallet, so the dialogs are shot over a plain background.
        mount(new QWidget);
        UpdateDialogPresenter presenter;
        // The result is kept but not waited for, because the dialog has to stay open for the shot;
        // popUntilFirst then takes it down.
        auto forced = presenter.showForceUpdate(info, [] {});
        shoot("update_required", dark, QSize(820, 900));
        navigator->popUntilFirst();
        testsupport::settle(30);
        info.releaseNotes = "New planner views\nStreak freeze";
        auto optional = presenter.showOptionalUpdate(info);
        shoot("update_optional", dark, QSize(820, 900));
        navigator->popUntilFirst();
        testsupport::settle(30);

        // The popup carries an earlier vote and its results, so the poll appears already answered.
        // The figures agree: 800 + 356 + 128 = 1284 votes, which rounds to 62, 28 and 10 percent.
        Json popup = {{"id", "p1"},
                      {"title", "Mock marathon this Sunday"},
                      {"body", "Three full-length mocks back to back, with a live leaderboard after each one."},
                      {"kind", "FEATURE"},
                      {"imageUrl", "/banner.png"},
                      {"ctaLabel", "See the schedule"},
                      {"ctaUrl", "/mock-tests"},
                      {"pollQuestion", "Will you join the marathon?"},
                      {"pollOptions", {"Yes, all three", "Only one or two", "Not this time"}},
                      {"userVotedOption", 0},
                      {"pollResults",
                       {{"totalVotes", 1284},
                        {"results",
                         {{{"index", 0}, {"text", "a"}, {"count", 800}, {"percentage", 62}},
                          {{"index", 1}, {"text", "b"}, {"count", 356}, {"percentage", 28}},
                          {{"index", 2}, {"text", "c"}, {"count", 128}, {"percentage", 10}}}}}}};
        AnnouncementDialogPresenter announcements;
        auto shown = announcements.showAnnouncement(AnnouncementPopup::fromJson(popup), {});
        // The popup names the picture by path, while the image store is asked by full address,
        // base URL included. Without this wait the shot could be taken before the banner has been
        // decoded.
        ASSERT_TRUE(waitUntil([this] { return !NetworkImages::instance().image(api.baseUrl() + "/banner.png").isNull(); }));
        testsupport::settle(100);
        shoot("announcement", dark, QSize(820, 1000));
        navigator->popUntilFirst();
        testsupport::settle(30);
        // Empties the request log so that the waits on /notifications and /wallet in the dark
        // round see that round's own requests.
        api.clearRequests();
    }
    // The page background follows the look.
    const QPoint corner(4, 4);
    // Only a difference is required, not particular colours, so a palette change does not break
    // the test as long as the two looks stay apart at this corner.
    EXPECT_NE(profile[0].pixelColor(corner), profile[1].pixelColor(corner));
    EXPECT_NE(wallet[0].pixelColor(corner), wallet[1].pixelColor(corner));
}

// Goes through the whole app frame instead of mounting the screens directly, so it also covers the
// choice of screen by index and the switch between the wide and the narrow layout.
TEST_F(AccountShots, InsideTheFrame) {
    struct Shown {
        int index;
        const char* shot;
        const char* view;
        const char* keyPrefix;
    };
    // Each row ties the index given to the app to the file name of the shot, the class expected on
    // screen and the start of its key.
    const Shown screens[] = {{7, "frame_profile", "ProfileScreen", "profile_"},
                             {14, "frame_notifications", "NotificationsScreen", "notifications_"},
                             {26, "frame_wallet", "WalletScreen", "wallet_"}};
    // Colours are appended in the order of the screens table, so entry i of both lists belongs to
    // screens[i].
    QList<QRgb> pageColour[2];
    for (bool dark : {false, true}) {
        auto* app = mount(new MainNavigationApp);
        for (const Shown& s : screens) {
            SCOPED_TRACE(std::string(s.shot) + (dark ? " dark" : " light"));
            app->_setScreenIndex(s.index);
            testsupport::settle(50);
            drain();
            const QImage image = shoot(s.shot, dark, QSize(1280, 800));
            auto* frame = qobject_cast<ResponsiveNavigationScaffold*>(app->frame());
            ASSERT_NE(frame, nullptr);
            QWidget* screen = app->currentScreen();
            ASSERT_NE(screen, nullptr);
            // The account's own screen, built through its slot, inside the
            // wide frame: beside the rail, under the top bar.
            EXPECT_STREQ(screen->metaObject()->className(), s.view);
            EXPECT_TRUE(app->currentKey().startsWith(QString::fromLatin1(s.keyPrefix))) << app->currentKey().toStdString();
            EXPECT_TRUE(frame->isWide());
            EXPECT_TRUE(frame->rail()->isVisible());
            EXPECT_FALSE(frame->bottomBar()->isVisible());
            EXPECT_TRUE(screen->isVisible());
            // All three rectangles are mapped to the navigator because the image was grabbed from
            // it, which lets area pick a pixel of that image further down. QRect::right() is the
            // last column inside: a rail 80 wide at x = 0 gives 79, so a screen starting at 80
            // passes.
            const QRect area(screen->mapTo(navigator, QPoint(0, 0)), screen->size());
            const QRect rail(frame->rail()->mapTo(navigator, QPoint(0, 0)), frame->rail()->size());
            const QRect top(frame->topBar()->mapTo(navigator, QPoint(0, 0)), frame->topBar()->size());
            EXPECT_GE(area.left(), rail.right());
            EXPECT_GE(area.top(), top.bottom());
            EXPECT_GT(area.width(), 600);
            // The page under the screen's content, to compare the looks.
            pageColour[dark].append(image.pixelColor(area.center().x(), area.bottom() - 2).rgb());
        }
        // The same app instance is kept and only the window shrinks, so this checks that a live
        // frame changes its layout from 1280 to 420 wide.
        app->_setScreenIndex(7);
        testsupport::settle(50);
        shoot("frame_profile_narrow", dark, QSize(420, 860));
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
    // The sizes are asserted equal first, since i indexes both lists and the table.
    for (int i = 0; i < pageColour[0].size(); ++i) EXPECT_NE(pageColour[0][i], pageColour[1][i]) << screens[i].shot;
}

}  // namespace
