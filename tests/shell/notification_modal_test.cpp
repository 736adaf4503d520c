// The bell sheet against the notification service and the loopback server.
#include "core/api_client.h"
#include "core/local_storage_service.h"
#include "base/log.h"
#include "core/notifications_service.h"
#include "platform/url_launcher.h"
#include "account/views/notification_modal.h"
#include "shell_fixture.h"
#include "support/api_fixture.h"
#include "ui/snack_bar.h"
#include "recording_launcher.h"

#include <QTest>
#include <stdexcept>

namespace {

using testsupport::Reply;

using shelltest::RecordingLauncher;

// Builds one entry as the server sends it. Without a link the key is left out altogether rather
// than set to null, so parsing has to cope with its absence. The mapping test at the end measures
// its time text from the fixed createdAt.
Json notification(const char* id, const char* type, bool read, const char* link = nullptr) {
    Json n = {{"id", id}, {"title", std::string("Title ") + id}, {"body", "Keep going, you are on track."},
              {"type", type}, {"isRead", read}, {"createdAt", "2026-01-01T00:00:00Z"}};
    if (link) n["link"] = link;
    return n;
}

// Each test starts with the API pointed at the loopback server and the client holding a token.
// Tests call cache() and api.on() before open(), because the sheet shows the stored list and sends
// its request on opening; detail() then opens a row's dialog.
class Bell : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        sandbox.useApi(api.baseUrl());
        ApiClient::instance().setTokens("t");
    }
    // Must run before open(): the sheet then has rows at once and isLoading() is false, while
    // without a stored list it shows the spinner.
    void cache(const Json& list) { LocalStorageService::instance().saveEntityList("vlr_cached_notifications", list); }
    // Keeps the route in a member so that tests can later check whether the sheet is still open,
    // and appends each index the sheet asks for to navigated. Gives null when no route was shown
    // or its content is of another type.
    NotificationModal* open() {
        route = NotificationModal::show(home, [this](int i) { navigated << i; });
        testsupport::settle();
        return route ? qobject_cast<NotificationModal*>(route->content()) : nullptr;
    }
    // Found by object name, so null means that the row is not on display, for example because the
    // filter hides it.
    QAbstractButton* row(NotificationModal* sheet, const QString& id) {
        return sheet->findChild<QAbstractButton*>("notificationRow_" + id);
    }
    // Opens the row's detail dialog and returns it.
    ui::Route* detail(NotificationModal* sheet, const QString& id) {
        QAbstractButton* r = row(sheet, id);
        if (!r) return nullptr;
        QTest::mouseClick(r, Qt::LeftButton);
        testsupport::settle();
        // The dialog is a route of its own, so it is looked up under the navigator and not under
        // the sheet.
        return navigator->findChild<ui::Route*>("notificationDetailRoute");
    }
    testsupport::ApiFixture api;
    ui::Route* route = nullptr;
    QList<int> navigated;
};

TEST_F(Bell, CachedListFirstThenTheServersThenLive) {
    cache(Json::array({notification("c1", "STREAK", false)}));
    // The held reply keeps the server silent until release(), so the cached list can be seen on
    // its own first.
    api.on("GET", "/notifications", Reply::held());
    NotificationModal* sheet = open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->isLoading());
    EXPECT_NE(row(sheet, "c1"), nullptr);
    // The request must have arrived before release() can answer it. That c1 is still there shows
    // that a running fetch does not clear the list.
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.heldCount("GET", "/notifications") == 1; }));
    EXPECT_NE(row(sheet, "c1"), nullptr);
    ASSERT_TRUE(api.release("GET", "/notifications",
                            Reply::json({{"items", Json::array({notification("s1", "EXAM", false),
                                                                notification("s2", "GENERAL", true)})}})));
    EXPECT_TRUE(testsupport::waitUntil([&] { return row(sheet, "s1") != nullptr; }));
    EXPECT_EQ(row(sheet, "c1"), nullptr);
    // The server's list replaces the cached one and is not merged with it: s1 and s2 remain, of
    // which only s1 is unread.
    EXPECT_EQ(sheet->items().size(), 2);
    EXPECT_EQ(sheet->unreadCount(), 1);
    EXPECT_EQ(api.requests("GET", "/notifications").first().queryItem("limit"), "30");
    // A list the service publishes (a live notification) replaces the sheet's.
    AppNotification live = AppNotification::fromJson(notification("live", "LEADERBOARD", false));
    // A copy is changed and then published as a whole through setValue. The sheet is checked right
    // after that, without waiting, and its unread count goes from 1 to 2.
    auto list = NotificationsService::instance().notifications.value();
    list.prepend(live);
    NotificationsService::instance().notifications.setValue(list);
    EXPECT_NE(row(sheet, "live"), nullptr);
    EXPECT_EQ(sheet->unreadCount(), 2);
}

TEST_F(Bell, SpinnerUntilAnUnreachableServerGivesUpThenEmpty) {
    api.on("GET", "/notifications", Reply::held());
    NotificationModal* sheet = open();
    EXPECT_TRUE(sheet->isLoading());
    EXPECT_NE(sheet->findChild<QWidget*>("notificationsSpinner"), nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.heldCount("GET", "/notifications") == 1; }));
    EXPECT_TRUE(sheet->isLoading());
    // The connection drops, and so does the one the network layer tries again on.
    api.on("GET", "/notifications", Reply::drop());
    // The reply for later requests is switched to a drop first; otherwise the retry would be held
    // as well and the spinner would stay.
    ASSERT_TRUE(api.release("GET", "/notifications", Reply::drop()));
    EXPECT_TRUE(testsupport::waitUntil([&] { return sheet->findChild<QWidget*>("notificationsEmpty") != nullptr; }));
    EXPECT_FALSE(sheet->isLoading());
}

TEST_F(Bell, FiltersAndOpeningMarksReadOnTheServer) {
    cache(Json::array({notification("a", "STREAK", false), notification("b", "EXAM", false), notification("c", "MOCK", true)}));
    api.on("GET", "/notifications", Reply::drop());
    api.on("PATCH", "/notifications/*/read", Reply::json({{"ok", true}}));
    NotificationModal* sheet = open();
    // b (EXAM) and c (MOCK) both fall under "Exams", a alone under "Streaks", and a and b are the
    // unread ones.
    sheet->setFilter("Exams");
    EXPECT_EQ(sheet->filteredItems().size(), 2);
    sheet->setFilter("Streaks");
    EXPECT_EQ(sheet->filteredItems().size(), 1);
    sheet->setFilter("Unread");
    EXPECT_EQ(sheet->filteredItems().size(), 2);

    ui::Route* dialog = detail(sheet, "a");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(testsupport::waitUntil([&] { return api.count("PATCH", "/notifications/*/read") == 1; }));
    // The count above takes a pattern, while the recorded path is the full one, with the API
    // prefix and the item's id.
    EXPECT_EQ(api.requests("PATCH", "/notifications/*/read").first().path, "/api/app/v1/notifications/a/read");
    // Read now: it leaves the "Unread" list.
    EXPECT_EQ(row(sheet, "a"), nullptr);
    EXPECT_EQ(sheet->filteredItems().size(), 1);
    QTest::mouseClick(dialog->findChild<QAbstractButton*>("notificationDetailClose"), Qt::LeftButton);
    testsupport::settle();
    EXPECT_TRUE(navigated.isEmpty());
    EXPECT_TRUE(route->isActive());  // "Close" leaves the sheet open

    // Opening a read item asks the server nothing.
    sheet->setFilter("All");
    ui::Route* again = detail(sheet, "c");
    ASSERT_NE(again, nullptr);
    // Waiting until the network is idle gives an unwanted request time to show up; the count of 1
    // is still the one from a.
    ASSERT_TRUE(testsupport::waitForIdle());
    EXPECT_EQ(api.count("PATCH", "/notifications/*/read"), 1);
}

TEST_F(Bell, TheMainButtonLeadsToTheScreenOrTheWebLink) {
    cache(Json::array({notification("streak", "streak", false, "/mock-tests"),
                       notification("web", "EXAM", false, "https://example.org/notice"),
                       notification("js", "GENERAL", false, "javascript:void(0)")}));
    api.on("GET", "/notifications", Reply::drop());
    RecordingLauncher launcher;

    NotificationModal* sheet = open();
    ui::Route* dialog = detail(sheet, "streak");
    ASSERT_NE(dialog, nullptr);
    auto* action = dialog->findChild<QAbstractButton*>("notificationDetailAction");
    // The link's "mock" outranks the streak type, whose own screen would be kStatistics.
    EXPECT_EQ(action->text(), "Take Mock");
    QTest::mouseClick(action, Qt::LeftButton);
    testsupport::settle();
    EXPECT_EQ(navigated, QList<int>{navigation::kMockDashboard});
    EXPECT_FALSE(route->isActive());  // the sheet closed itself

    navigated.clear();
    sheet = open();
    dialog = detail(sheet, "web");
    QTest::mouseClick(dialog->findChild<QAbstractButton*>("notificationDetailAction"), Qt::LeftButton);
    testsupport::settle();
    EXPECT_EQ(launcher.opened, QList<QUrl>{QUrl("https://example.org/notice")});
    EXPECT_TRUE(navigated.isEmpty());

    // A link the browser cannot open: the type's screen instead.
    launcher.fail = true;
    // navigated is still empty from the step before, so the list checked below must hold exactly
    // one entry, the screen of the EXAM type.
    sheet = open();
    dialog = detail(sheet, "web");
    QTest::mouseClick(dialog->findChild<QAbstractButton*>("notificationDetailAction"), Qt::LeftButton);
    testsupport::settle();
    EXPECT_EQ(navigated, QList<int>{navigation::kExamCountdowns});

    // Anything but http and https never reaches the browser.
    launcher.fail = false;
    launcher.opened.clear();
    navigated.clear();
    sheet = open();
    dialog = detail(sheet, "js");
    QTest::mouseClick(dialog->findChild<QAbstractButton*>("notificationDetailAction"), Qt::LeftButton);
    testsupport::settle();
    EXPECT_TRUE(launcher.opened.isEmpty());
    EXPECT_EQ(navigated, QList<int>{navigation::kNotifications});
}

TEST_F(Bell, MarkAllAsReadEvenWithNothingUnread) {
    cache(Json::array({notification("a", "STREAK", true)}));
    api.on("GET", "/notifications", Reply::drop());
    api.on("POST", "/notifications/mark-all-read", Reply::json({{"ok", true}}));
    NotificationModal* sheet = open();
    QTest::mouseClick(sheet->findChild<QAbstractButton*>("markAllReadButton"), Qt::LeftButton);
    // Count and message are checked without waiting for the server; the POST is awaited only
    // afterwards.
    EXPECT_EQ(sheet->unreadCount(), 0);
    ASSERT_NE(navigator->messenger()->currentBar(), nullptr);
    EXPECT_EQ(navigator->messenger()->currentBar()->text, "All notifications marked as read ✓✓");
    EXPECT_TRUE(testsupport::waitUntil([&] { return api.count("POST", "/notifications/mark-all-read") == 1; }));
    EXPECT_EQ(NotificationsService::instance().unreadCount.value(), 0);
}

TEST(NotificationItemMapping, FromApiKeepsTheTypeLookAndTrimsTheLink) {
    // now is passed in, so the text does not depend on the clock: from 1 January 00:00 to 3
    // January 06:00 is 54 hours, which is two whole days.
    const QDateTime now = QDateTime::fromString("2026-01-03T06:00:00Z", Qt::ISODate);
    AppNotification n = AppNotification::fromJson(notification("x", "streak", false, "  /mock/5  "));
    const NotificationItem item = NotificationItem::fromApi(n, now);
    EXPECT_EQ(item.link, QString("/mock/5"));
    EXPECT_EQ(item.targetIndex, navigation::kMockDashboard);
    EXPECT_EQ(item.actionLabel, "Take Mock");
    EXPECT_EQ(item.category, "streak");
    EXPECT_EQ(item.tint, ColorRole::Orange);
    EXPECT_EQ(item.timeAgo, "2d ago");
    EXPECT_FALSE(item.isRead);
}

}  // namespace
