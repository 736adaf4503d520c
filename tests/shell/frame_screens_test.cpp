// Renders the signed-in frame at the window sizes students use, in both
// looks, to PNG files for a look by eye (VELORANE_SCREENS_DIR, else
// <build>/screens), and checks the frame chose the right layout at each.
#include "core/navigation_service.h"
#include "core/auth_service.h"
#include "shell/main_navigation_app.h"
#include "core/connectivity_service.h"
#include "core/local_storage_service.h"
#include "core/notifications_service.h"
#include "core/sync_service.h"
#include "core/theme_controller.h"
#include "shell/app_drawer.h"
#include "shell/bottom_nav_bar.h"
#include "shell/connectivity_banner.h"
#include "shell/responsive_navigation_scaffold.h"
#include "ui/shared_views.h"
#include "shell/features.h"
#include "shell/navigator_binding.h"
#include "core/screen_catalogue.h"
#include "ui/screen_slots.h"
#include "ui/skeletons.h"
#include "shell_fixture.h"
#include "ui/layouts.h"
#include "ui/shimmer_effect.h"
#include "ui/surface.h"
#include "screens_dir.h"

#include <QDir>
#include <QVBoxLayout>

namespace {

using shelltest::screensDir;

// A stand-in screen built from the shared views.
QWidget* sampleScreen(int index) {
    // The index goes into the object name and nowhere else, so the content is the same in each
    // slot and the pictures differ by the frame around it. The page is returned without a parent.
    auto* page = new ui::PageColumn(720);
    page->setObjectName(QStringLiteral("sampleScreen%1").arg(index));
    page->addWidget(new SectionHeader("Study  >  Tutorials", "Video Tutorials & Playlists",
                                      "Browse structured tutorial playlists added by the admin to master Velorane study "
                                      "features and exam preparation.",
                                      "playlist_play", QColor::fromRgba(0xFF38BDF8)));
    page->addSpacing(14);
    // Counts are given for two of the six categories, so the picture shows pills with and without
    // a number.
    page->addWidget(new CategoryPillBar({"All", "Getting Started", "Timer", "Notes", "Mock Tests", "Planner"}, "All",
                                        [](const QString&) {}, {{"All", 24}, {"Timer", 5}}));
    page->addSpacing(8);
    auto* card = new ui::Card;
    card->column(8, 0)->addWidget(new EmptyStateView("video_library", "No tutorials yet",
                                                     "Playlists added by the admin will appear here."));
    page->addWidget(card);
    page->addStretch();
    return page;
}

// Signs in a student and stores notifications before each test. A test then calls build() for a
// window and shot() for each picture, and deletes the window's banner itself before it builds the
// next.
class FrameScreens : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        delete navigator;  // each shot builds its own window
        // Cleared so that nothing can reach the deleted window through the old pointer.
        navigator = nullptr;
        UserProfile student;
        student.id = "u1";
        student.name = "Riya Sharma";
        student.role = "STUDENT";
        AuthService::instance().updateUserFromSync(student);
        // The three times are counted back from the present, so the notifications are equally old
        // whenever the pictures are made.
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        const QString earlier = QDateTime::currentDateTimeUtc().addSecs(-3 * 3600).toString(Qt::ISODate);
        const QString days = QDateTime::currentDateTimeUtc().addDays(-2).toString(Qt::ISODate);
        LocalStorageService::instance().saveEntityList(
            "vlr_cached_notifications",
            Json::array({{{"id", "n1"}, {"title", "7-day streak unlocked!"}, {"body", "You studied every day this week. Keep the fire burning tomorrow to reach your next milestone."}, {"type", "STREAK"}, {"isRead", false}, {"createdAt", json::ss(now)}},
                         {{"id", "n2"}, {"title", "SSC CGL Tier 1 in 30 days"}, {"body", "Your exam countdown crossed the one-month mark. Review your syllabus tracker."}, {"type", "EXAM"}, {"isRead", false}, {"createdAt", json::ss(earlier)}},
                         {{"id", "n3"}, {"title", "You climbed to #12 on the leaderboard"}, {"body", "Three more hours this week puts you in the top ten."}, {"type", "LEADERBOARD"}, {"isRead", true}, {"createdAt", json::ss(days)}}}));
        // Set by hand to match the two unread entries, because the list above was written straight
        // to storage and not through the service.
        NotificationsService::instance().unreadCount.setValue(2);
    }
    // Plain pointers into one window. The tests delete the banner, its outermost widget, and use
    // none of the three afterwards.
    struct Window {
        ConnectivityBanner* banner;
        ui::RootNavigator* navigator;
        ResponsiveNavigationScaffold* frame;
    };
    // The banner gets its size before the frame exists, so the frame's first layout is already
    // made for the size under test. The navigator is attached before the frame is built, so that
    // the frame finds this window's navigator and not that of an earlier round.
    Window build(QSize size, int index) {
        auto* nav = new ui::RootNavigator;
        auto* banner = new ConnectivityBanner(nav);
        banner->resize(size);
        shell::attachRootNavigator(nav);
        // The first callback does nothing, so a change of screen comes from the test's own call to
        // setCurrentIndex.
        auto* frame = new ResponsiveNavigationScaffold(
            index, [](int) {}, [] {}, [](int i) { return sampleScreen(i); });
        nav->setHome(frame);
        banner->show();
        testsupport::settle();
        return {banner, nav, frame};
    }
    // Grabs the banner, the outermost widget, so drawers, sheets and the strip about pending
    // changes are in the picture as well. The assertion ends only this helper when it fails; the
    // calling test goes on.
    void shot(const Window& w, const QString& name) {
        testsupport::settle();
        const QImage image = w.banner->grab().toImage();
        ASSERT_FALSE(image.isNull());
        image.save(screensDir() + "/" + name + ".png");
    }
};

// Takes four pictures for each of three sizes in two looks, 24 in all, with names such as
// drawer_700x900_dark. Within a round the same window is used again, so whatever was opened has to
// be closed before the next picture.
TEST_F(FrameScreens, EveryWindowSizeInBothLooks) {
    struct Size {
        QSize size;
        const char* name;
        bool wide;
    };
    const Size sizes[] = {{{1280, 720}, "1280x720", true}, {{700, 900}, "700x900", false}, {{370, 800}, "370x800", false}};
    for (bool dark : {false, true}) {
        AppTheme::brightness().setValue(dark ? Brightness::Dark : Brightness::Light);
        const QString look = dark ? "dark" : "light";
        for (const Size& s : sizes) {
            // Connectivity is shared by the rounds, and a failed request in an earlier one may
            // have left it offline, which would put the offline strip into the first picture.
            ConnectivityService::instance().reportReachable();
            Window w = build(s.size, 3);
            EXPECT_EQ(w.frame->isWide(), s.wide) << s.name;
            // The rail and the bottom bar stand in for each other: exactly one of them is visible
            // at each size.
            EXPECT_EQ(w.frame->rail()->isVisible(), s.wide);
            EXPECT_EQ(w.frame->bottomBar()->isVisible(), !s.wide);
            shot(w, QString("frame_%1_%2").arg(s.name, look));

            w.frame->openDrawer();
            shot(w, QString("drawer_%1_%2").arg(s.name, look));
            // Takes the drawer off again and leaves the frame, so the notification sheet opens
            // over a bare frame.
            w.navigator->popUntilFirst();

            ASSERT_NE(w.frame->openNotifications(), nullptr);
            shot(w, QString("bell_%1_%2").arg(s.name, look));
            w.navigator->popUntilFirst();

            w.frame->setCurrentIndex(navigation::kHome);
            testsupport::waitForReplies();  // the bell sheet's fetch has failed by now
            testsupport::settle();
            // The failed fetch may have turned the state to offline; without this the strip could
            // show that instead of the three pending changes.
            ConnectivityService::instance().reportReachable();
            SyncService::instance().pendingCount.setValue(3);
            shot(w, QString("pending_%1_%2").arg(s.name, look));
            // The count belongs to a service that outlives the window, so a leftover 3 would show
            // up in the next round's first picture.
            SyncService::instance().pendingCount.setValue(0);
            delete w.banner;
        }
    }
}

// Uses the real main navigation in place of the sample screens, for two screens at three sizes in
// two looks: twelve pictures. Sizes and looks are the same as above, so the two sets can be laid
// side by side.
TEST_F(FrameScreens, TheMainNavigationsScreensInTheFrame) {
    const QSize sizes[] = {{1280, 720}, {700, 900}, {370, 800}};
    for (bool dark : {false, true}) {
        AppTheme::brightness().setValue(dark ? Brightness::Dark : Brightness::Light);
        for (const QSize& size : sizes) {
            for (int index : {navigation::kTimer, navigation::kSessionHistory}) {
                // The tab is chosen before the app is built, because the app takes its first
                // screen from here; the check on currentIndex below relies on it.
                NavigationService::instance().currentTab = index;
                auto* nav = new ui::RootNavigator;
                auto* banner = new ConnectivityBanner(nav);
                banner->resize(size);
                shell::attachRootNavigator(nav);
                auto* app = new MainNavigationApp;
                nav->setHome(app);
                banner->show();
                // Idle first, then layout: content that arrives late can still move things, so a
                // layout that had settled earlier would not count.
                ASSERT_TRUE(testsupport::waitForIdle());
                ASSERT_TRUE(testsupport::waitForLayout(banner));
                ASSERT_NE(qobject_cast<ResponsiveNavigationScaffold*>(app->frame()), nullptr);
                EXPECT_EQ(app->currentIndex(), index);
                banner->grab().toImage().save(screensDir() + QString("/app%1_%2x%3_%4.png")
                                                                .arg(index)
                                                                .arg(size.width())
                                                                .arg(size.height())
                                                                .arg(dark ? "dark" : "light"));
                delete banner;
                // Lets the events left by the deleted window run before the next one is built.
                testsupport::settle();
            }
        }
    }
}

// Draws each registered skeleton in both looks. The pixel checks work on a frame taken from the
// shimmer itself, where gaps are still transparent; the saved picture is a grab of the host, where
// the page's background shows through them.
TEST_F(FrameScreens, SkeletonsInBothLooks) {
    // Comes before the loop because the skeletons are read from the slots that the features fill.
    shell::registerFeatures();
    std::vector<SkeletonSpec> layouts;
    for (int i = 0; i < navigation::kScreenCount; ++i) {
        if (!navigation::slot(i).skeleton.isEmpty()) layouts.push_back(navigation::slot(i).skeleton);
    }
    layouts.push_back(skeleton::list(4));
    // Guards against an almost empty list, with which the loops below would pass without checking
    // much.
    ASSERT_GE(layouts.size(), 9u);
    for (bool dark : {false, true}) {
        AppTheme::brightness().setValue(dark ? Brightness::Dark : Brightness::Light);
        const QString look = dark ? "dark" : "light";
        // The alpha is dropped here and again where a pixel is compared, so only the colour itself
        // counts.
        const QRgb base = ui::ShimmerEffect::baseColor(dark).rgb();
        for (const SkeletonSpec& layout : layouts) {
            SCOPED_TRACE(layout.name.toStdString() + " " + look.toStdString());
            QWidget host;
            host.resize(400, 760);
            QPalette pal;
            // Read inside the loop, after the look was set, so the background belongs to the look
            // being drawn.
            pal.setColor(QPalette::Window, AppColors::getBg());
            host.setPalette(pal);
            host.setAutoFillBackground(true);
            auto* l = new QVBoxLayout(&host);
            l->setContentsMargins(0, 0, 0, 0);
            auto* skeleton = new ScreenSkeleton(layout);
            l->addWidget(skeleton);
            host.show();
            testsupport::settle();
            EXPECT_EQ(skeleton->objectName(), layout.name);
            EXPECT_EQ(skeleton->size(), host.size()) << "it fills its slot";
            // Past the sweeping band (on the right quarter while the band is at
            // the left edge) every solid block shows the look's base colour;
            // the gaps stay empty for the page behind.
            const QImage frame = skeleton->shimmer()->frame(0.0);
            int solid = 0, offColour = 0, empty = 0;
            for (int y = 0; y < frame.height(); y += 3) {
                // Every third pixel of the right quarter is enough. For a frame of 400x760 pixels
                // that is x from 300 to 399 and 34 x 254 = 8,636 samples.
                for (int x = frame.width() * 3 / 4; x < frame.width(); x += 3) {
                    const QColor c = frame.pixelColor(x, y);
                    if (c.alpha() == 0) ++empty;
                    // Half-transparent pixels, such as those on rounded corners, mix colours and
                    // count neither as solid nor as empty.
                    if (c.alpha() != 255) continue;
                    ++solid;
                    if (c.rgb() != base) ++offColour;
                }
            }
            // Without a lower bound a frame that drew nothing would pass, since it has no pixel of
            // a wrong colour either.
            EXPECT_GT(solid, 50);
            EXPECT_EQ(offColour, 0);
            EXPECT_GT(empty, 0);
            // Moves the band part of the way across, so that the saved picture shows the sweep.
            skeleton->shimmer()->setValue(0.45);
            const QImage shot = host.grab().toImage();
            // The skeleton covers this corner, as the layout has no margins, so the background can
            // be seen here only if the gap was left transparent.
            EXPECT_EQ(shot.pixelColor(0, host.height() - 1), AppColors::getBg()) << "the page behind";
            shot.save(screensDir() + QString("/skeleton_%1_%2.png").arg(layout.name, look));
        }
    }
}

}  // namespace
