/*
 * Drives NotificationsService against a scripted server and a fake clock. The first tests cover a
 * single record, then fetching with the cache as fallback, then changes that are applied locally
 * first and put in the outbox when the server cannot take them. The queued-change tests lay such
 * waiting changes over a server list that does not know them yet. The stream tests feed raw event
 * bytes and step the clock through the reconnect delays. The unread count has two sources, the
 * entries of the list and the server's own total, so many tests give them different values to show
 * which one was used.
 */
#include "core/api_client.h"
#include "base/clock_timer.h"
#include "core/connectivity_service.h"
#include "core/local_storage_service.h"
#include "core/notifications_service.h"
#include "core/sync_service.h"
#include "notify_support.h"
#include "support/api_fixture.h"
#include "support/sandbox.h"
#include "support/session.h"

#include <gtest/gtest.h>

using notifytest::LogCapture;
using testsupport::ApiFixture;
using testsupport::Reply;
using testsupport::run;
using testsupport::waitUntil;

namespace {

// Gives a record with all seven keys that a notification writes. Tests vary the id, the read flag
// and the title; the flag decides whether the record adds to the unread count.
Json item(const std::string& id, bool read, const std::string& title = "T") {
    return Json{{"id", id}, {"title", title}, {"body", "B"}, {"type", "GENERAL"}, {"isRead", read},
                {"createdAt", "2026-01-02T10:00:00.000Z"}, {"link", nullptr}};
}

class NotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox.useApi(api.baseUrl());
        ApiClient::instance().setTokens("access-1");
    }
    NotificationsService& service() { return NotificationsService::instance(); }
    LocalStorageService& store() { return LocalStorageService::instance(); }
    Json cache() { return store().getEntityList(NotificationsService::kCacheKey); }
    void seedCache(const Json& list) { store().saveEntityList(NotificationsService::kCacheKey, list); }
    // The outbox entries, parsed.
    QList<Json> outbox() {
        QList<Json> out;
        // The outbox holds each entry as JSON text. An entry that cannot be parsed becomes null
        // instead of being dropped, so sizes and positions still match the outbox.
        for (const auto& e : store().outboxEntries()) out << json::parse(e).value_or(Json());
        return out;
    }

    // The sandbox is declared first, so it is destroyed last, after the server and the log capture
    // that are used on top of it.
    testsupport::AppSandbox sandbox;
    ApiFixture api;
    LogCapture log;
};

}  // namespace

// ---------------------------------------------------------------------------
// The record.

TEST(AppNotificationTest, ReadsLenientlyAndWritesSevenKeysThatReadBackTheSame) {
    testsupport::FakeClockScope time;
    // The gaps are filled one by one: the number 7 becomes the text "7", the missing body is taken
    // from "message", and the missing type becomes GENERAL.
    const auto n = AppNotification::fromJson(
        Json{{"id", 7}, {"title", "Hi"}, {"message", "from message"}, {"createdAt", "not a date"}});
    EXPECT_EQ(n.id, "7");
    EXPECT_EQ(n.body, "from message");
    EXPECT_EQ(n.type, "GENERAL");
    EXPECT_FALSE(n.isRead);
    EXPECT_EQ(n.createdAt.toMSecsSinceEpoch(), time.clock.nowMs()) << "unreadable time: received now";
    EXPECT_FALSE(n.link.has_value());

    const Json written = n.toJson();
    std::vector<std::string> keys;
    // The keys are collected in the order they are met, so the comparison checks their order as
    // well as their names.
    for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "title", "body", "type", "isRead", "createdAt", "link"}));
    EXPECT_TRUE(written["link"].is_null());
    EXPECT_EQ(AppNotification::fromJson(written), n);

    // With both texts present, "body" wins over "message". The time is turned into UTC:
    // 05:06:07.089 less 5 h 30 min is 23:36:07.089 on the day before.
    const auto utc = AppNotification::fromJson(
        Json{{"id", "a"}, {"body", "b"}, {"message", "m"}, {"createdAt", "2026-03-04T05:06:07.089+05:30"}, {"link", "/x"}});
    EXPECT_EQ(utc.body, "b");
    EXPECT_EQ(utc.toJson()["createdAt"], "2026-03-03T23:36:07.089Z");
    EXPECT_EQ(AppNotification::fromJson(utc.toJson()), utc);
    // A time without a zone stays local: it is written back without a trailing Z, with
    // milliseconds added.
    const auto local = AppNotification::fromJson(Json{{"createdAt", "2026-03-04T05:06:07"}});
    EXPECT_EQ(local.toJson()["createdAt"], "2026-03-04T05:06:07.000");

    // Unlike the other fields, the read flag is strict: a number or a text throws, while null
    // counts as unread. The fetch and stream tests below build their damaged records on this.
    EXPECT_THROW(AppNotification::fromJson(Json{{"isRead", 1}}), json::TypeError);
    EXPECT_THROW(AppNotification::fromJson(Json{{"isRead", "true"}}), json::TypeError);
    EXPECT_FALSE(AppNotification::fromJson(Json{{"isRead", nullptr}}).isRead);
}

// ---------------------------------------------------------------------------
// Fetch, cache and count.

TEST_F(NotificationsTest, FetchKeepsTheObjectsInOrderCachesThemAndCountsUnread) {
    // The text and the number among the items are skipped without spoiling the rest. Of a, b and
    // c, the first and last are unread, hence the count of 2.
    api.on("GET", "/notifications",
           Reply::json({{"items", Json::array({item("a", false), "text", 5, item("b", true), item("c", false)})}}));
    const auto list = run(service().fetch());
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].id, "a");
    EXPECT_EQ(list[2].id, "c");
    EXPECT_EQ(service().notifications.value(), list);
    EXPECT_EQ(service().unreadCount.value(), 2);
    EXPECT_EQ(cache().size(), 3u);
    EXPECT_EQ(api.requests("GET", "/notifications").value(0).queryItem("limit"), "30");
}

TEST_F(NotificationsTest, FetchFallsBackToTheCache) {
    seedCache(Json::array({item("old1", false), item("old2", true)}));
    struct Case {
        const char* name;
        Reply reply;
        bool logged;
    };
    // Answers of an unexpected shape fall back to the cache silently, while a bad field, an error
    // status and a lost connection are logged. One record with a bad read flag rejects the whole
    // answer, so the good record "x" beside it is not shown either.
    const Case cases[] = {
        {"bare array", Reply::json(Json::array({item("x", false)})), false},
        {"no items", Reply::json({{"data", Json::array()}}), false},
        {"items not a list", Reply::json({{"items", "none"}}), false},
        {"isRead not a boolean", Reply::json({{"items", Json::array({item("x", false), {{"id", "y"}, {"isRead", 1}}})}}),
         true},
        {"server error", Reply::json({{"message", "down"}}, 500), true},
        {"dropped", Reply::drop(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // A count of 9 fits neither the answers nor the cache. The 1 expected afterwards can only
        // come from the cached list, where old1 is the one unread entry.
        service().unreadCount = 9;
        api.once("GET", "/notifications", c.reply);
        const auto list = run(service().fetch());
        ASSERT_EQ(list.size(), 2);
        EXPECT_EQ(list[0].id, "old1");
        EXPECT_EQ(service().notifications.value(), list);
        EXPECT_EQ(service().unreadCount.value(), 1);
        EXPECT_EQ(log.has("[Notifications fetch offline fallback]: "), c.logged);
        EXPECT_EQ(cache().size(), 2u) << "the cache is kept";
    }
}

TEST_F(NotificationsTest, GetCachedPublishesTheCacheAndLeavesTheCountAlone) {
    EXPECT_TRUE(service().getCached().isEmpty());
    // Here a damaged record costs only itself, whereas in a fetched answer it rejects the whole
    // list.
    seedCache(Json::array({item("a", false), {{"id", "bad"}, {"isRead", "yes"}}, item("b", false)}));
    service().unreadCount = 5;
    const auto list = service().getCached();
    ASSERT_EQ(list.size(), 2) << "a damaged entry hides nothing else";
    EXPECT_EQ(service().notifications.value(), list);
    // Two unread entries were published, yet the count stays at 5: reading the cache does not
    // recount.
    EXPECT_EQ(service().unreadCount.value(), 5);
}

TEST_F(NotificationsTest, UnreadCountTakesTheServerNumberAndKeepsItOtherwise) {
    struct Case {
        Reply reply;
        int expected;
        bool logged;
    };
    // The rows build on each other. The second cuts 3.9 down to 3, and the rows after it expect
    // that 3 to be left alone, so their order matters.
    const Case cases[] = {
        {Reply::json({{"count", 12}}), 12, false},
        {Reply::json({{"count", 3.9}}), 3, false},
        {Reply::json({{"count", nullptr}}), 3, false},
        {Reply::json(Json::object()), 3, false},
        {Reply::json(Json::array({1})), 3, false},
        {Reply::json({{"count", "7"}}), 3, true},
        {Reply::json({{"message", "no"}}, 403), 3, true},
    };
    for (const auto& c : cases) {
        log.clear();
        api.once("GET", "/notifications/unread-count", c.reply);
        run(service().refreshUnreadCount());
        EXPECT_EQ(service().unreadCount.value(), c.expected);
        EXPECT_EQ(log.has("[Unread count unavailable]: "), c.logged);
    }
}

// ---------------------------------------------------------------------------
// Reads and deletions, with their outbox fallbacks.

TEST_F(NotificationsTest, MarkReadUpdatesTheCacheAndTheCountAndSendsThePatch) {
    seedCache(Json::array({item("a", false), item("b/1", false)}));
    // Publishes the seeded cache first, because the test checks the shown list as well as the
    // stored one.
    service().getCached();
    service().unreadCount = 2;
    api.on("PATCH", "/notifications/*/read", Reply::json({{"ok", true}}));

    run(service().markRead("b/1"));
    EXPECT_TRUE(cache()[1]["isRead"].get<bool>());
    EXPECT_TRUE(service().notifications.value()[1].isRead);
    EXPECT_EQ(service().unreadCount.value(), 1);
    // The slash in the id is sent as %2F, so the id remains one segment of the path.
    EXPECT_EQ(api.requests("PATCH", "/notifications/*/read").value(0).path, "/api/app/v1/notifications/b%2F1/read");
    EXPECT_TRUE(api.requests("PATCH", "/notifications/*/read").value(0).body.isEmpty());

    // An id that is not cached: the list stays, the count still goes down,
    // and never below 0.
    run(service().markRead("zzz"));
    EXPECT_EQ(service().unreadCount.value(), 0);
    run(service().markRead("zzz"));
    EXPECT_EQ(service().unreadCount.value(), 0);
    EXPECT_FALSE(cache()[0]["isRead"].get<bool>());
    EXPECT_TRUE(outbox().isEmpty());
}

TEST_F(NotificationsTest, FailedChangesStayLocalAndGoToTheOutbox) {
    seedCache(Json::array({item("a", false), item("b", false), item("c", true)}));
    service().getCached();
    service().unreadCount = 2;
    api.stop();  // the server is unreachable

    // Both calls lower the count, from 2 to 1 to 0, but the outbox gets a single entry because
    // both use the id notif_read_a.
    run(service().markRead("a"));
    run(service().markRead("a"));  // twice offline: queued once
    EXPECT_TRUE(log.has("[Mark read offline fallback]: "));
    EXPECT_EQ(service().unreadCount.value(), 0);

    run(service().del("b"));
    EXPECT_TRUE(log.has("[Delete notification offline fallback]: "));
    ASSERT_EQ(cache().size(), 2u);
    EXPECT_EQ(service().notifications.value().size(), 2);

    // A fresh cache with two unread entries gives markAllRead() something to change; the outbox
    // keeps what the earlier calls put there.
    seedCache(Json::array({item("a", false), item("c", false)}));
    service().unreadCount = 2;
    run(service().markAllRead());
    EXPECT_TRUE(log.has("[Mark all read offline fallback]: "));
    EXPECT_EQ(service().unreadCount.value(), 0);
    for (const auto& n : service().notifications.value()) EXPECT_TRUE(n.isRead);
    for (const auto& e : cache()) EXPECT_TRUE(e["isRead"].get<bool>());

    const auto queued = outbox();
    // The entries stand in the order of the calls: the read mark, the deletion, then
    // mark-all-read.
    ASSERT_EQ(queued.size(), 3);
    EXPECT_EQ(queued[0]["id"], "notif_read_a");
    EXPECT_EQ(queued[0]["endpoint"], "/notifications/a/read");
    EXPECT_EQ(queued[0]["method"], "PATCH");
    EXPECT_TRUE(queued[0]["payload"].is_null());
    EXPECT_EQ(queued[1]["endpoint"], "/notifications/b");
    EXPECT_EQ(queued[1]["method"], "DELETE");
    // The deletion has an id of another form, so it cannot be taken for a read mark of the same
    // notification.
    EXPECT_NE(queued[1]["id"], "notif_read_b");
    EXPECT_EQ(queued[2]["id"], "notif_read_all");
    EXPECT_EQ(queued[2]["endpoint"], "/notifications/mark-all-read");
    EXPECT_EQ(queued[2]["method"], "POST");
    // Queued work may still be trying to reach the server. Waiting here keeps it from running on
    // into the teardown.
    EXPECT_TRUE(waitUntil([] { return SyncService::instance().isIdle(); }));
}

TEST_F(NotificationsTest, ARefusedDeleteIsQueuedAndTheCountFollowsTheRest) {
    seedCache(Json::array({item("a", false), item("b", false), item("c", true)}));
    // The starting count of 7 matches nothing in the list. After the deletion only b is unread, so
    // the result is 1 and not 7 less 1: the count is taken again from what is left.
    service().unreadCount = 7;
    api.on("DELETE", "/notifications/*", Reply::json({{"message", "boom"}}, 500));
    run(service().del("a"));
    EXPECT_EQ(service().unreadCount.value(), 1);
    // The outbox may send the refused deletion again, so the number of requests is at least one
    // and not exactly one.
    EXPECT_GE(api.count("DELETE", "/notifications/*"), 1);
    EXPECT_EQ(outbox().size(), 1);
    EXPECT_TRUE(waitUntil([] { return SyncService::instance().isIdle(); }));
}

// ---------------------------------------------------------------------------
// Queued changes over the server's list.

namespace {

// A server that keeps one student's notifications; it refuses every write
// until `takesWrites` is set.
class QueuedChangesTest : public NotificationsTest {
protected:
    void SetUp() override {
        NotificationsTest::SetUp();
        ASSERT_TRUE(testsupport::signInAs(api, "u1"));
        // The handlers read the fixture's members when a request arrives, so a change to the
        // server's list or to takesWrites shows in the next answer without setting the route
        // again.
        api.on("GET", "/notifications", [this](const testsupport::RecordedRequest&) {
            return Reply::json({{"items", server}});
        });
        // With a, b/1 and c unread this answers 13, while the list alone gives 3. The gap lets a
        // test see whether a count came from the server or from the list.
        api.on("GET", "/notifications/unread-count", [this](const testsupport::RecordedRequest&) {
            int unread = 0;
            for (const auto& n : server) unread += n["isRead"].get<bool>() ? 0 : 1;
            return Reply::json({{"count", unread + 10}});  // ten more than the list holds
        });
        api.on("PATCH", "/notifications/*/read", [this](const testsupport::RecordedRequest& r) {
            if (!takesWrites) return Reply::json({{"message", "unavailable"}}, 503);
            // The id is the segment before "read". It is decoded only after the path is split:
            // b%2F1 becomes b/1, whose slash would otherwise count as a separator.
            const std::string id = QUrl::fromPercentEncoding(r.path.section('/', -2, -2).toUtf8()).toStdString();
            for (auto& n : server) {
                if (n["id"] == id) n["isRead"] = true;
            }
            return Reply::json({{"ok", true}});
        });
        api.on("DELETE", "/notifications/*", [this](const testsupport::RecordedRequest& r) {
            if (!takesWrites) return Reply::json({{"message", "boom"}}, 500);
            const std::string id = QUrl::fromPercentEncoding(r.path.section('/', -1).toUtf8()).toStdString();
            Json rest = Json::array();
            for (auto& n : server) {
                if (n["id"] != id) rest.push_back(n);
            }
            server = rest;
            return Reply::empty(204);
        });
        api.on("POST", "/notifications/mark-all-read", [this](const testsupport::RecordedRequest&) {
            if (!takesWrites) return Reply::json({{"message", "unavailable"}}, 503);
            for (auto& n : server) n["isRead"] = true;
            return Reply::json({{"ok", true}});
        });
    }
    // The route handlers use members of this class, which are destroyed before the server in the
    // base class. Pending sync work therefore has to finish while they still exist.
    void TearDown() override { testsupport::drainSync(); }
    QStringList shownIds() {
        QStringList ids;
        // A star marks an unread entry, so one list of texts shows order, presence and read state
        // together.
        for (const auto& n : service().notifications.value()) ids << n.id + (n.isRead ? "" : "*");
        return ids;
    }

    Json server = Json::array({item("a", false), item("b/1", false), item("c", false), item("d", true)});
    bool takesWrites = false;
};

}  // namespace

TEST_F(QueuedChangesTest, AReadMarkAndADeleteTheServerRefusedStayAfterEveryFetch) {
    run(service().fetch());
    EXPECT_EQ(shownIds(), QStringList({"a*", "b/1*", "c*", "d"}));
    run(service().markRead("a"));
    run(service().del("b/1"));
    // Lets the attempts to send run out against the refusing server, so the two entries counted
    // next are the ones that stay.
    testsupport::drainSync();
    ASSERT_EQ(outbox().size(), 2) << "both wait in the outbox";

    // The server's copy still has them: the fetch shows them read and gone,
    // in the list, the cache and the count.
    const auto list = run(service().fetch());
    EXPECT_EQ(shownIds(), QStringList({"a", "c*", "d"}));
    EXPECT_EQ(list, service().notifications.value());
    EXPECT_EQ(cache().size(), 3u);
    EXPECT_TRUE(cache()[0]["isRead"].get<bool>());
    // Of the three entries left, a is read through the waiting mark and d was read before, so c
    // alone is counted.
    EXPECT_EQ(service().unreadCount.value(), 1);
    run(service().refreshUnreadCount());
    EXPECT_EQ(service().unreadCount.value(), 11) << "the server's 13, less the read mark and the deletion";
    EXPECT_EQ(service().getCached().size(), 3);

    // Once the server takes writes the outbox sends both; the list agrees.
    takesWrites = true;
    // The outbox is emptied by sending, not by the fetch: only after this round does the server's
    // own list lack b/1 and have a as read.
    run(SyncService::instance().syncNow());
    testsupport::drainSync();
    EXPECT_TRUE(outbox().isEmpty());
    EXPECT_EQ(server.size(), 3u);
    run(service().fetch());
    EXPECT_EQ(shownIds(), QStringList({"a", "c*", "d"}));
    run(service().refreshUnreadCount());
    // The number is the same as before but is reached differently: the server now has one unread
    // entry and answers 11 itself, and no waiting change is left to take off.
    EXPECT_EQ(service().unreadCount.value(), 11);
}

TEST_F(QueuedChangesTest, AQueuedMarkAllReadShowsEverythingRead) {
    run(service().fetch());
    run(service().markAllRead());
    testsupport::drainSync();
    ASSERT_EQ(outbox().size(), 1);
    run(service().fetch());
    EXPECT_EQ(shownIds(), QStringList({"a", "b/1", "c", "d"}));
    // The server still answers 13. A waiting mark-all-read sets the count to 0 outright, including
    // the ten that are not in the list.
    run(service().refreshUnreadCount());
    EXPECT_EQ(service().unreadCount.value(), 0);
}

// ---------------------------------------------------------------------------
// The live stream.

namespace {

class StreamTest : public notifytest::StreamFixture<NotificationsTest> {
protected:
    // The list holds one unread entry while the server's total is 4, so a test can tell which of
    // the two set the count last.
    void SetUp() override {
        StreamFixture::SetUp();
        api.on("GET", "/notifications", Reply::json({{"items", Json::array({item("s1", false), item("s2", true)})}}));
        api.on("GET", "/notifications/unread-count", Reply::json({{"count", 4}}));
    }
};

}  // namespace

TEST_F(StreamTest, StaysClosedWithoutASession) {
    ApiClient::instance().clearTokens();
    service().startStream();
    EXPECT_FALSE(service().isStreamConnecting());
    // Bringing a token back and letting everything settle shows that the refused start left
    // nothing behind that would open the stream later.
    ApiClient::instance().setTokens("access-1");
    ASSERT_TRUE(testsupport::waitForIdle());
    EXPECT_EQ(streamRequests(), 0);
}

TEST(NotificationsInertTest, WithoutATransportTheStreamStaysClosed) {
    testsupport::AppSandbox sandbox;
    ApiFixture api;
    sandbox.useApi(api.baseUrl());
    ApiClient::instance().setTokens("access-1");
    // The whole test depends on this: it uses no stream fixture, so no transport is installed and
    // the closed stream has that as its reason.
    ASSERT_EQ(EventStreamTransport::installed(), nullptr);
    auto& service = NotificationsService::instance();
    service.startStream();
    EXPECT_FALSE(service.isStreamConnecting());
    // A session start neither opens it nor schedules a reconnect.
    service.onSessionStarted();
    EXPECT_FALSE(service.isStreamConnecting());
    EXPECT_FALSE(service.isReconnectPending());
    ASSERT_TRUE(testsupport::waitForIdle());
    EXPECT_EQ(api.count("GET", "/notifications/stream"), 0);
}

TEST_F(StreamTest, SendsTheTokenInTheQueryAndHeaderAndNeverLogsIt) {
    // The token mixes characters that must be escaped in a query, such as + and the space, with
    // ones that may stay, such as ~ and the brackets. Reading the query item back must give the
    // same text.
    const QString token = "s3cr3t+t/k=n ~*'()!";
    ApiClient::instance().setTokens(token);
    service().startStream();
    service().startStream();  // while connecting: no second request
    ASSERT_TRUE(waitUntil([&] { return service().isStreamOpen(); }));
    service().startStream();  // while open: none either
    ASSERT_TRUE(testsupport::waitForIdle());
    ASSERT_EQ(streamRequests(), 1);

    const auto request = api.requests("GET", "/notifications/stream").value(0);
    EXPECT_EQ(request.query, "token=s3cr3t%2Bt%2Fk%3Dn%20~*'()!");
    EXPECT_EQ(request.queryItem("token"), token);
    EXPECT_EQ(request.header("Accept"), "text/event-stream");
    EXPECT_EQ(request.header("Cache-Control"), "no-cache");
    EXPECT_EQ(request.header("Authorization"), "Bearer " + token.toUtf8());
    EXPECT_FALSE(request.hasHeader("X-Client-Type"));
    EXPECT_FALSE(request.hasHeader("Content-Type"));
    EXPECT_TRUE(log.has("[Notifications SSE] Connected to stream"));

    // Failures of every kind: a refused status, a drop, no server at all.
    api.on("GET", "/notifications/stream", Reply::json({{"message", "token " + token.toStdString()}}, 401));
    // The 401 answer set above repeats the token in its message, so logging the body of a refused
    // answer would fail the checks at the end. The drop leads to that answer after the first wait
    // of 4 s.
    api.lastStream()->drop();
    ASSERT_TRUE(waitUntil([&] { return service().isReconnectPending(); }));
    time.clock.advance(4000);
    ClockTimer::fireDue();
    ASSERT_TRUE(waitUntil([&] { return streamRequests() >= 2 && service().isReconnectPending(); }));
    // With the server gone the third attempt cannot connect at all. It comes after 8 s, since the
    // refused second attempt made the wait longer.
    api.stop();
    time.clock.advance(8000);
    ClockTimer::fireDue();
    ASSERT_TRUE(waitUntil([&] { return log.has("[Notifications SSE] Request error: "); }));
    EXPECT_TRUE(log.has("[Notifications SSE] Connection failed status=401"));
    EXPECT_FALSE(log.contains("s3cr3t")) << log.all().toStdString();
    EXPECT_FALSE(log.contains("s3cr3t%2B")) << log.all().toStdString();
}

TEST_F(StreamTest, HelloUnreadAndNotificationEventsKeepListAndCountLive) {
    // "hello" fetches the list and the count side by side and the later reply
    // decides the count: the server's total is held here until the list has
    // landed.
    api.on("GET", "/notifications/unread-count", Reply::held());
    open();
    send("event: hello\ndata: {\"unread\":4}\n\n");
    ASSERT_TRUE(waitUntil([&] { return service().notifications.value().size() == 2; }));
    // The list has landed and the count request is waiting, so the 1 checked next can only come
    // from the list. Without the hold the two answers could arrive in either order.
    ASSERT_TRUE(waitUntil([&] { return api.heldCount("GET", "/notifications/unread-count") == 1; }));
    EXPECT_EQ(service().unreadCount.value(), 1) << "the unread entries of the list";
    ASSERT_TRUE(api.release("GET", "/notifications/unread-count", Reply::json({{"count", 4}})));
    EXPECT_TRUE(waitUntil([&] { return service().unreadCount.value() == 4; }));

    // A notification split across chunks, with CR LF line ends and two data lines.
    send("event: notifica");
    // The first cut falls inside the event name and the next between CR and LF. If the LF opening
    // the second chunk were taken for an empty line, the event would end before its second data
    // line. The two data lines make one JSON object only when joined.
    send("tion\r\ndata: {\"id\":\"n9\",\"title\":\"New mock\",\r");
    send("\ndata: \"isRead\":false}\r\n");
    send("\r\n");
    ASSERT_TRUE(waitUntil([&] { return service().notifications.value().size() == 3; }));
    const auto first = service().notifications.value().first();
    EXPECT_EQ(first.id, "n9");
    EXPECT_EQ(first.title, "New mock");
    EXPECT_EQ(first.createdAt.toMSecsSinceEpoch(), time.clock.nowMs());
    // An arrival recounts the list, n9 and s1, and so replaces the 4 that the server gave.
    EXPECT_EQ(service().unreadCount.value(), 2) << "the unread entries of the new list";
    EXPECT_EQ(json::idOf(cache()[0]), "n9") << "arrivals go in front, cached";

    // A known id is ignored even when its fields differ.
    send("event: notification\ndata: {\"id\":\"n9\",\"title\":\"Changed\"}\n\n");
    // "message" events count only as objects with an id.
    send("data: {\"id\":\"m1\",\"title\":\"Plain\"}\n\n");
    // An object without an id, an array and a text that is not JSON: none of them adds an entry,
    // and none appears among the two parse failures counted below.
    send("data: {\"title\":\"no id\"}\n\ndata: [1]\n\ndata: not json\n\n");
    // Unparseable notification payloads are logged and skipped.
    send("event: notification\ndata: {broken\n\n");
    // This one is valid JSON, but its read flag is a text, so building the record fails and makes
    // the second logged failure.
    send("event: notification\ndata: {\"id\":\"x\",\"isRead\":\"no\"}\n\n");
    // An unread event asks the server again.
    api.on("GET", "/notifications/unread-count", Reply::json({{"count", 11}}));
    send(": ping\n\nevent: unread\ndata: {\"count\":11}\n\n");
    // The unread event was sent last on the same stream, so once its count arrives the events
    // before it have been handled and the list can be checked.
    ASSERT_TRUE(waitUntil([&] { return service().unreadCount.value() == 11; }));

    const auto list = service().notifications.value();
    // The four are m1, n9, s1 and s2: the repeated n9 added nothing and did not change the title.
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].id, "m1");
    EXPECT_EQ(list[1].title, "New mock");
    EXPECT_EQ(log.count("[Notifications SSE] Failed to parse payload: "), 2);
    EXPECT_TRUE(log.has("[Notifications SSE] Event: hello"));
}

TEST_F(StreamTest, ReconnectBackOffGrowsToThirtySecondsAndA200StartsItAgain) {
    api.on("GET", "/notifications/stream", Reply::json({{"message", "busy"}}, 503));
    service().startStream();
    // The wait is 4 s times the number of failed attempts, capped at 30 s: the seventh gives 28,
    // and the eighth would give 32 but stays at 30.
    const int expected[] = {4, 8, 12, 16, 20, 24, 28, 30, 30};
    int attempt = 0;
    for (int seconds : expected) {
        ++attempt;
        SCOPED_TRACE(attempt);
        // Both conditions are needed: the request must have been sent, and its failure must have
        // set the next timer, before the clock is moved.
        ASSERT_TRUE(waitUntil([&] { return service().isReconnectPending() && streamRequests() == attempt; }));
        EXPECT_EQ(service().reconnectDelayMs(), seconds * 1000);
        EXPECT_TRUE(log.has(QStringLiteral("[Notifications SSE] Reconnecting in %1s (attempt #%2)...")
                                .arg(seconds)
                                .arg(attempt)));
        // Not a moment early.
        time.clock.advance(seconds * 1000 - 1);
        // The clock stands 1 ms before the due time, so firing the timers must send nothing. The
        // last millisecond then sets off the next attempt.
        ClockTimer::fireDue();
        ASSERT_TRUE(testsupport::waitForIdle());
        EXPECT_EQ(streamRequests(), attempt);
        time.clock.advance(1);
        ClockTimer::fireDue();
    }
    ASSERT_TRUE(waitUntil([&] { return service().isReconnectPending() && streamRequests() == 10; }));

    // A 200 answer resets the count; the next drop waits 4 s again.
    api.on("GET", "/notifications/stream", Reply::stream());
    time.clock.advance(30000);
    ClockTimer::fireDue();
    ASSERT_TRUE(waitUntil([&] { return service().isStreamOpen(); }));
    EXPECT_EQ(service().reconnectAttempts(), 0);
    // The stream ends in an orderly way here, without an error, and still leads to a reconnect.
    // The successful answer before it brought the wait back to the first step.
    api.lastStream()->finish();
    ASSERT_TRUE(waitUntil([&] { return service().isReconnectPending(); }));
    EXPECT_TRUE(log.has("[Notifications SSE] Stream closed"));
    EXPECT_EQ(service().reconnectDelayMs(), 4000);
}

TEST_F(StreamTest, ADroppedOrBrokenStreamReconnectsAndStopCancelsIt) {
    open();
    api.lastStream()->drop();
    ASSERT_TRUE(waitUntil([&] { return service().isReconnectPending(); }));
    // A cut connection may be reported as an error or simply as an end, so either message is
    // accepted.
    EXPECT_TRUE(log.has("[Notifications SSE] Stream error: ") || log.has("[Notifications SSE] Stream closed"));
    EXPECT_FALSE(service().isStreamOpen());
    time.clock.advance(4000);
    ClockTimer::fireDue();
    ASSERT_TRUE(waitUntil([&] { return service().isStreamOpen() && streamRequests() >= 2; }));

    // Bytes that are not UTF-8 end the stream like an error.
    send("data: \xff\xfe\n\n");
    // The bytes FF and FE sent above never occur in UTF-8. The wait after this failure is 4 s
    // again because the stream had opened in between.
    ASSERT_TRUE(waitUntil([&] { return service().isReconnectPending(); }));
    EXPECT_TRUE(log.has("[Notifications SSE] Stream error: "));
    EXPECT_EQ(service().reconnectDelayMs(), 4000);

    // stopStream cancels the pending reconnect; nothing opens later.
    const int sent = streamRequests();
    service().stopStream();
    EXPECT_FALSE(service().isReconnectPending());
    // One minute is longer than the longest wait of 30 s, so a reconnect that was still scheduled
    // would show up here.
    time.clock.advance(60000);
    ClockTimer::fireDue();
    ASSERT_TRUE(testsupport::waitForIdle());
    EXPECT_EQ(streamRequests(), sent);
}

TEST_F(StreamTest, NoReconnectWithoutASessionAndSessionHooksDriveTheStream) {
    seedCache(Json::array({item("mine", false)}));
    service().onSessionStarted();
    // This is checked right after the call, without waiting: the cached list is shown before any
    // answer from the server.
    EXPECT_EQ(service().notifications.value().value(0).id, "mine");
    ASSERT_TRUE(waitUntil([&] { return service().isStreamOpen(); }));
    ASSERT_TRUE(waitUntil([&] { return service().unreadCount.value() == 4; }));
    service().onSessionEnded();
    EXPECT_FALSE(service().isStreamOpen());
    EXPECT_FALSE(service().isReconnectPending());
    // Nothing of this student stays in memory for the next one.
    EXPECT_TRUE(service().notifications.value().isEmpty());
    EXPECT_EQ(service().unreadCount.value(), 0);

    // A reconnect that finds no token when its timer fires stays idle.
    open();
    // A byte of the body first: a connection cut before any body byte is sent
    // again by the network layer on its own, which would count as a request.
    send(": ping\n\n");
    ASSERT_TRUE(testsupport::waitForIdle());
    api.lastStream()->drop();
    ASSERT_TRUE(waitUntil([&] { return service().isReconnectPending(); }));
    const int sent = streamRequests();
    // The token goes away while the reconnect is already scheduled, so the check has to happen
    // when the timer fires and not only when it is set.
    ApiClient::instance().clearTokens();
    time.clock.advance(4000);
    ClockTimer::fireDue();
    ASSERT_TRUE(testsupport::waitForIdle());
    EXPECT_FALSE(service().isStreamConnecting());
    EXPECT_EQ(streamRequests(), sent) << log.all().toStdString();

    // And a failure while signed out schedules nothing.
    ApiClient::instance().setTokens("access-2");
    open();
    // Clearing the token does not close the open stream by itself; the server ends it on the next
    // line. That end finds no session, so no timer is set.
    ApiClient::instance().clearTokens();
    api.lastStream()->finish();
    ASSERT_TRUE(waitUntil([&] { return !service().isStreamOpen(); }));
    EXPECT_FALSE(service().isReconnectPending());
}
