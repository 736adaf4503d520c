// The notifications screen against the loopback API: the cached list first,
// the unread count and "Mark all read", what a tap opens, the detail dialog,
// swiping a notification away, and the skeleton and empty state.
#include "account_fixture.h"
#include "core/navigation_service.h"
#include "core/connectivity_service.h"
#include "core/notifications_service.h"
#include "platform/url_launcher.h"
#include "account/views/notifications_screen.h"
#include "ui/pull_to_refresh.h"
#include "ui/skeletons.h"
#include "ui/label.h"
#include "recording_launcher.h"

using testsupport::Reply;
using testsupport::run;
using testsupport::waitUntil;

namespace {

using shelltest::RecordingLauncher;

// An item without a link carries an explicit JSON null here, not an absent key. The type is STREAK
// throughout, so items differ only by id, link, read state and body.
Json item(const char* id, bool read, const char* link = nullptr, const char* body = "Keep the streak alive") {
    Json n = {{"id", id}, {"title", std::string("Title ") + id}, {"body", body}, {"type", "STREAK"},
              {"isRead", read}, {"createdAt", "2026-01-01T08:00:00Z"}};
    n["link"] = link ? Json(link) : Json(nullptr);
    return n;
}

// The user u1 is signed in before each test. The launcher sits in the fixture so that it is in
// place whenever a tap opens a link, and backs counts the calls of the callback given to the
// screen.
class NotificationsScreenTest : public accounttest::AccountTest {
protected:
    RecordingLauncher launcher;
    int backs = 0;

    void SetUp() override {
        AccountTest::SetUp();
        signIn("u1");
    }
    void cache(const Json& items) {
        store().saveEntityList(NotificationsService::kCacheKey, items);
    }
    void serve(const Json& items) { api.on("GET", "/notifications", Reply::json({{"items", items}})); }
    NotificationsScreen* open() { return mount(new NotificationsScreen([this] { ++backs; })); }
    QString subtitle() { return find<ui::Label>("notificationsSubtitle")->text(); }
    // A SwipeToDelete whose object name is empty is skipped even when its id matches; null thus
    // means that no named tile carries the id.
    QWidget* tile(const QString& id) {
        for (auto* w : navigator->findChildren<SwipeToDelete*>()) {
            if (w->property("notificationId").toString() == id && !w->objectName().isEmpty()) return w;
        }
        return nullptr;
    }
    // Emits the signal directly instead of clicking, then settles so that a dialog can appear. A
    // failed assertion only leaves this helper; the calling test runs on.
    void tap(const QString& id) {
        auto* t = qobject_cast<SwipeToDelete*>(tile(id));
        ASSERT_NE(t, nullptr) << id.toStdString();
        Q_EMIT t->tapped();
        testsupport::settle();
    }
};

TEST_F(NotificationsScreenTest, CachedListAtOnceThenUnreadCountAndMarkAllRead) {
    const Json items = Json::array({item("n1", false), item("n2", false), item("n3", false), item("n4", true)});
    cache(items);
    // Cache and server hold the same list, so the first checks read the same whether or not the
    // fetch has finished.
    serve(items);
    api.on("POST", "/notifications/mark-all-read", Reply::json({{"ok", true}}));
    auto* screen = open();
    EXPECT_FALSE(screen->isLoading());
    EXPECT_EQ(screen->list().size(), 4);
    EXPECT_EQ(subtitle(), "3 unread");
    EXPECT_TRUE(find<QWidget>("notificationsMarkAll")->isVisibleTo(screen));
    EXPECT_NE(tile("n1")->findChild<QWidget*>("notificationUnreadDot"), nullptr);
    EXPECT_EQ(tile("n4")->findChild<QWidget*>("notificationUnreadDot"), nullptr);

    click("notificationsMarkAll");
    ASSERT_TRUE(waitUntil([this] { return api.count("POST", "/notifications/mark-all-read") == 1; }));
    ASSERT_TRUE(waitUntil([this] { return subtitle() == "You're all caught up"; }));
    EXPECT_FALSE(find<QWidget>("notificationsMarkAll")->isVisibleTo(screen));
    EXPECT_EQ(screen->unreadCount(), 0);

    click("notificationsBack");
    EXPECT_EQ(backs, 1);
}

TEST_F(NotificationsScreenTest, SkeletonUntilTheFirstListThenTheEmptyState) {
    api.on("GET", "/notifications", Reply::held());
    auto* screen = open();
    // Nothing is cached here, so the screen has no list to show and the held reply keeps it in the
    // skeleton state.
    EXPECT_TRUE(screen->isLoading());
    EXPECT_EQ(find<SkeletonLoader>("skeletonLoader")->currentKey(), "skeleton_view");
    ASSERT_TRUE(waitUntil([this] { return api.heldCount("GET", "/notifications") == 1; }));
    ASSERT_TRUE(api.release("GET", "/notifications", Reply::json({{"items", Json::array()}})));
    ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
    EXPECT_EQ(find<SkeletonLoader>("skeletonLoader")->currentKey(), "loaded_content");
    EXPECT_TRUE(find<QWidget>("notificationsEmpty")->isVisibleTo(screen));
    EXPECT_EQ(subtitle(), "You're all caught up");

    // A pull refreshes without the skeleton.
    serve(Json::array({item("n9", false)}));
    run(screen->pullToRefresh()->refresh());
    EXPECT_FALSE(screen->isLoading());
    EXPECT_NE(tile("n9"), nullptr);
    EXPECT_FALSE(find<QWidget>("notificationsEmpty")->isVisibleTo(screen));
}

TEST_F(NotificationsScreenTest, ATapMarksReadOnceAndOpensWhatTheLinkNames) {
    struct Case {
        const char* id;
        const char* link;
        int tab;         // -1: no switch
        bool browser;
        bool dialog;
    };
    // A web address that names no screen goes to the browser; one that does switches the tab,
    // whatever its letter case, as "WALLET" shows. Blank and null links open the dialog.
    const Case cases[] = {
        {"a", "https://velorane.app/blog/5", -1, true, false},
        {"b", "HTTPS://VELORANE.APP/WALLET", navigation::kWallet, false, false},
        {"c", "/app/daily-quiz", navigation::kAiCoach, false, false},
        {"d", "/notifications", navigation::kHome, false, false},
        {"e", "   ", -1, false, true},
        {"f", nullptr, -1, false, true},
        {"g", "https://", -1, false, true},  // not a web address: the details instead
    };
    Json items = Json::array();
    for (const auto& c : cases) items.push_back(item(c.id, false, c.link));
    cache(items);
    serve(items);
    api.on("PATCH", "/notifications/*/read", Reply::json({{"ok", true}}));
    open();
    drain();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // A known starting value: a row with tab -1 expects 99 to be left as it is, and the other
        // rows must overwrite it.
        NavigationService::instance().currentTab = 99;
        // The launcher's list grows over the whole loop, so only the difference since this tap
        // counts.
        const int opened = launcher.opened.size();
        tap(c.id);
        // The path holds the item's own id, so 1 means one request for this item, however many the
        // earlier rows sent.
        ASSERT_TRUE(waitUntil([&] { return api.count("PATCH", QStringLiteral("/notifications/%1/read").arg(c.id)) == 1; }));
        EXPECT_EQ(launcher.opened.size() - opened, c.browser ? 1 : 0);
        EXPECT_EQ(NavigationService::instance().currentTab.value(), c.tab < 0 ? 99 : c.tab);
        auto* detail = find<QWidget>("notificationDetail");
        EXPECT_EQ(detail != nullptr, c.dialog);
        if (detail) {
            EXPECT_EQ(find<ui::Label>("notificationDetailTitle")->text(), QStringLiteral("Title %1").arg(c.id));
            click("notificationDetailClose");
            testsupport::settle();
        }
        // A tile has this widget for a link that is not blank after trimming. Row g therefore has
        // one although its tap opens the dialog; row e, only spaces, has none.
        EXPECT_EQ(find<QWidget>("notificationView") != nullptr && tile(c.id) &&
                      tile(c.id)->findChild<QWidget*>("notificationView") != nullptr,
                  c.link && QString::fromUtf8(c.link).trimmed().size() > 0);
    }
    // A read notification is not marked again.
    tap("e");
    click("notificationDetailClose");
    // The loop already marked e as read. The wait lets a second PATCH arrive, if one was sent,
    // before the count is taken.
    ASSERT_TRUE(testsupport::waitForIdle());
    EXPECT_EQ(api.count("PATCH", "/notifications/e/read"), 1);
}

TEST_F(NotificationsScreenTest, DetailsOfANotificationWithoutBody) {
    cache(Json::array({item("n1", true, nullptr, "")}));
    serve(Json::array({item("n1", true, nullptr, "")}));
    open();
    tap("n1");
    EXPECT_EQ(find<ui::Label>("notificationDetailBody")->text(), "No additional details provided.");
}

TEST_F(NotificationsScreenTest, SwipingATileAwayDeletesItEvenOffline) {
    const Json items = Json::array({item("n1", false), item("n2", true)});
    cache(items);
    serve(items);
    // The dropped connection stands for being offline; the tile must go all the same.
    api.on("DELETE", "/notifications/n1", Reply::drop());
    auto* screen = open();
    drain();
    auto* swipe = qobject_cast<SwipeToDelete*>(tile("n1"));
    ASSERT_NE(swipe, nullptr);
    // A short drag springs back.
    swipe->dragTo(-swipe->width() * 0.2);
    // A fifth of the width is less than the third needed, so the offset returns to 0 and both
    // items stay.
    swipe->release();
    EXPECT_EQ(swipe->offset(), 0);
    EXPECT_EQ(screen->list().size(), 2);
    // A drag to the right does nothing.
    swipe->dragTo(80);
    EXPECT_EQ(swipe->offset(), 0);
    // Past a third of the width with the mouse: gone.
    QWidget* surface = swipe->tile();
    // The drag starts 20 pixels inside the right edge and ends half a width further left. At 400
    // pixels that is from 380 over 280 to 180: 200 pixels, where a third is about 133.
    const QPoint start(surface->width() - 20, 20);
    QTest::mousePress(surface, Qt::LeftButton, {}, start);
    QTest::mouseMove(surface, start - QPoint(surface->width() / 4, 0));
    QTest::mouseMove(surface, start - QPoint(surface->width() / 2, 0));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, start - QPoint(surface->width() / 2, 0));
    testsupport::settle();
    ASSERT_EQ(screen->list().size(), 1);
    EXPECT_EQ(screen->list().first().id, "n2");
    // The item has already left the list by now; what is awaited here is the undelivered request,
    // kept in the outbox with its method and an endpoint without the API prefix.
    ASSERT_TRUE(waitUntil([this] { return queued("DELETE") || !outbox().empty(); }));
    EXPECT_EQ(outbox().front().endpoint, "/notifications/n1");
    EXPECT_EQ(outbox().front().method, "DELETE");
    EXPECT_EQ(tile("n1"), nullptr);
    // n1 was the only unread item, so nothing unread is left once it is gone.
    EXPECT_EQ(subtitle(), "You're all caught up");
}

}  // namespace
