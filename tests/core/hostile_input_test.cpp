// Hostile input at the core's readers of outside and stored JSON: the store
// and the outbox, the replies of the REST service and the notification
// stream. Each keeps what it can, says what it refused, and never crashes.
#include "base/clock_timer.h"
#include "core/announcement_popup.h"
#include "core/api_client.h"
#include "core/app_notification.h"
#include "core/app_update_info.h"
#include "core/connectivity_service.h"
#include "core/http.h"
#include "core/local_storage_service.h"
#include "core/notifications_service.h"
#include "core/sync_action.h"
#include "hostile_text.h"
#include "notify_support.h"
#include "service_fixture.h"

#include <climits>

using hostile::bytes;
using hostile::deepNotification;
using hostile::deepReply;
using hostile::nested;
using testsupport::Reply;
using testsupport::run;
using testsupport::waitUntil;

// ---------------------------------------------------------------------------
// The store and the outbox.

namespace {

class HostileStore : public coretest::ServiceTest {
protected:
    PreferencesStore& prefs() { return store().prefs(); }
    // Builds the entry by joining text, so payload and attempts reach the store exactly as
    // written. Going through a Json value would need the deep payload to be built first, and could
    // change how a number such as 1e10 is spelled. The id is not escaped, so it must hold no
    // quotes or backslashes.
    static QString entry(const QString& id, const std::string& payload = R"({"title":"Revise"})",
                         const std::string& attempts = "0") {
        return QString::fromStdString(R"({"id":")" + id.toStdString() +
                                      R"(","endpoint":"/todos","method":"POST","payload":)" + payload +
                                      R"(,"createdAt":"2026-01-05T10:00:00.000","localId":null,"attempts":)" +
                                      attempts + R"(,"lastError":null,"ownerId":"u1"})");
    }
    // Keeps the order of the actions, so the comparisons check the order of the outbox as well as
    // its content.
    QStringList ids(const std::vector<SyncAction>& actions) {
        QStringList out;
        for (const auto& a : actions) out << a.id;
        return out;
    }
};

}  // namespace

TEST_F(HostileStore, ADeepStoredValueReadsAsAbsentAndTheRestOfTheStoreIsKept) {
    // The texts go in through the raw preferences, which take any string; a write through the
    // store's typed calls would need a parsed value.
    const QString deep = QString::fromStdString(deepReply());
    prefs().setString("vlr_store_doubts", "[" + deep + "]");
    prefs().setString(NotificationsService::kCacheKey, "[" + QString::fromStdString(deepNotification()) + "]");
    prefs().setString(LocalStorageService::kUserData, deep);
    prefs().setString("vlr_cached_wallet", deep);
    prefs().setString(LocalStorageService::kFeatureFlags, deep);
    // A readable list next to the deep ones, to show that one bad value does not affect its
    // neighbours.
    store().saveEntityList("vlr_store_flashcards", Json::array({Json{{"id", "f1"}}}));

    // Lists that cannot be read come back empty and single records come back without a value, so
    // callers see the same as for a key that was never written.
    EXPECT_EQ(store().getEntityList("vlr_store_doubts"), Json::array());
    EXPECT_TRUE(log.contains("Error reading store vlr_store_doubts: nested deeper than 128 levels"));
    EXPECT_EQ(store().getEntityList(NotificationsService::kCacheKey), Json::array());
    EXPECT_FALSE(store().getUserData().has_value());
    EXPECT_FALSE(store().getWallet().has_value());
    EXPECT_FALSE(store().getFeatureFlags().has_value());
    EXPECT_EQ(NotificationsService::instance().getCached(), QList<AppNotification>{});
    // Nothing else is touched: the other records and the deep texts stay as stored.
    EXPECT_EQ(store().getEntityList("vlr_store_flashcards"), Json::array({Json{{"id", "f1"}}}));
    // Reading does not delete or repair: the text is still there after the failed read.
    EXPECT_EQ(prefs().getString(LocalStorageService::kUserData), deep);
}

// A payload nested 76,000 levels deep costs its own entry alone. An attempts number too large for
// an int costs even less: the entry stays and its count reads as 0, so the queued action is not
// lost over its counter.
TEST_F(HostileStore, ADeepOrOutOfRangeOutboxEntryNeverHidesTheOthers) {
    const QStringList entries{
        entry("first"),
        entry("deep", nested(76'000)),
        entry("many-attempts", R"({"title":"B"})", "1e10"),
        entry("huge-attempts", R"({"title":"C"})", "18446744073709551615"),
        entry("last"),
    };
    store().setOutboxEntries(entries);
    const auto actions = store().getOutbox();
    EXPECT_EQ(ids(actions), (QStringList{"first", "many-attempts", "huge-attempts", "last"}));
    // Index 1 is "many-attempts", as the deep entry before it was left out of the parsed list.
    EXPECT_EQ(actions[1].attempts, 0);
    EXPECT_EQ(actions[2].attempts, 0);
    EXPECT_TRUE(log.contains("Failed to parse outbox action: nested deeper than 128 levels"));
    // The next write drops only the unreadable entry.
    store().removeAction("first");
    EXPECT_EQ(ids(store().getOutbox()), (QStringList{"many-attempts", "huge-attempts", "last"}));
    // Counts the raw entries: of the five stored, "first" was removed on request and "deep" fell
    // out because the outbox is written back from what could be parsed.
    EXPECT_EQ(store().outboxEntries().size(), 3);
}

TEST(HostileSyncAction, AttemptsOutsideAnIntReadAsNone) {
    struct Case {
        const char* attempts;
        int expected;
    };
    // INT_MAX is 2147483647 and is kept, while 2147483648, one more, reads as 0. A fraction loses
    // its decimals, so 3.9 gives 3, and a negative count that fits, such as -2, is passed on
    // unchanged.
    const Case cases[] = {{"1e10", 0},  {"-1e10", 0},       {"1e300", 0},      {"18446744073709551615", 0},
                          {"2147483648", 0}, {"2147483647", INT_MAX}, {"3.9", 3}, {"-2", -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attempts);
        const Json object = *json::parse(
            std::string(R"({"id":"a","endpoint":"/x","method":"POST","createdAt":"2026-01-05T10:00:00.000","attempts":)") +
            c.attempts + "}");
        EXPECT_EQ(SyncAction::fromJson(object).attempts, c.expected);
    }
    // A number out of range is forgiven, but a string in its place is a format error that refuses
    // the whole action.
    EXPECT_THROW(SyncAction::fromJson(*json::parse(std::string_view(
                     R"({"id":"a","endpoint":"/x","method":"POST","createdAt":"2026-01-05T10:00:00.000","attempts":"1e10"})"))),
                 SyncActionFormatError);
}

// ---------------------------------------------------------------------------
// Replies.

namespace {

class HostileReplies : public coretest::ServiceTest {
protected:
    // The base set-up comes first, then the sign-in that the pull and profile tests rely on. The
    // record "d1" is stored as a marker: if a refused pull wrote its list after all, the marker
    // would be gone.
    void SetUp() override {
        ServiceTest::SetUp();
        signIn("u1");
        // A list the pull writes, as a feature registers it (under a name of
        // its own: the registry outlives the test).
        SyncService::registerPulledList("hostileKept", [](const Json& records) {
            LocalStorageService::instance().saveEntityList("vlr_store_hostile_kept", records);
        });
        store().saveEntityList("vlr_store_hostile_kept", Json::array({Json{{"id", "d1"}}}));
    }
};

}  // namespace

TEST_F(HostileReplies, ADeepReplyIsANetworkErrorWithItsReason) {
    // Error statuses are included because an unreadable body takes precedence: 404 and 500 also
    // end in a TransportException that names the status, not in an ordinary API error.
    for (int status : {200, 201, 404, 500}) {
        SCOPED_TRACE(status);
        // Every round ends offline, so the state is set back to online first; otherwise the check
        // at the end would pass without the reply having done anything.
        ConnectivityService::instance().reportReachable();
        api.on("GET", "/deep", Reply::text(bytes(deepReply()), status, "application/json"));
        try {
            run(ApiClient::instance().get("/deep"));
            ADD_FAILURE() << "a deep reply was accepted";
        } catch (const TransportException& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QStringLiteral("The reply (status %1) could not be read: it is nested deeper than 128 levels")
                          .arg(status));
        }
        EXPECT_FALSE(ConnectivityService::instance().online());
    }
    // The limit itself still reads.
    ConnectivityService::instance().reportReachable();
    // Exactly json::kMaxDepth levels are accepted, so the limit is inclusive and the refusal
    // starts one level further down.
    api.on("GET", "/deep", Reply::text(bytes(nested(json::kMaxDepth)), 200, "application/json"));
    EXPECT_TRUE(run(ApiClient::instance().get("/deep")).is_array());
}

TEST_F(HostileReplies, TheSyncPullAndTheProfileFetchSurviveDeepRepliesAndKeepWhatIsStored) {
    // Pending work is let finish before the snapshots are taken, so that a late reply to the
    // sign-in does not look like a change made by the deep replies.
    drain();
    const UserProfile before = *AuthService::instance().currentUser.value();
    const auto storedUser = store().getUserData();
    // The depth sits in different places: the whole body, a bare nested value, the name of an
    // otherwise plausible user, and the user beside shallow lists. The last one matters most for
    // the pull: its empty "hostileKept" is readable by itself and would wipe the stored "d1" if
    // the reply were applied in part.
    const std::string bodies[] = {
        deepReply(),
        nested(80'000),
        R"({"user":{"id":"u1","name":)" + nested(107'000) + "}}",
        R"({"user":)" + deepReply() + R"(,"mocks":[],"hostileKept":[]})",
    };
    for (const std::string& body : bodies) {
        // Shortens the trace to 40 characters, as the bodies run to many thousands.
        SCOPED_TRACE(body.substr(0, 40));
        api.on("GET", "/sync/pull", Reply::text(bytes(body), 200, "application/json"));
        api.on("GET", "/user/profile", Reply::text(bytes(body), 200, "application/json"));
        api.on("GET", "/auth/me", Reply::text(bytes(body), 200, "application/json"));
        ConnectivityService::instance().reportReachable();
        EXPECT_FALSE(run(sync().pullServerData()));
        // The pull's unreadable reply has just put the service offline, so it is set online again
        // before the profile fetch.
        ConnectivityService::instance().reportReachable();
        run(AuthService::instance().fetchCurrentUser());
        EXPECT_EQ(*AuthService::instance().currentUser.value(), before);
        EXPECT_EQ(store().getUserData(), storedUser);
        EXPECT_EQ(store().getEntityList("vlr_store_hostile_kept"), Json::array({Json{{"id", "d1"}}}));
        // An unreadable profile is not a rejected session: the student stays signed in with the
        // earlier profile.
        EXPECT_TRUE(AuthService::instance().isAuthenticated.value());
    }
    EXPECT_TRUE(log.contains("nested deeper than 128 levels"));
}

TEST_F(HostileReplies, NotificationsSurviveADeepListAndOutOfRangeCounts) {
    auto& notifications = NotificationsService::instance();
    store().saveEntityList(NotificationsService::kCacheKey,
                           Json::array({Json{{"id", "cached"}, {"title", "Kept"}, {"isRead", false}}}));
    // The deep item makes the whole reply unreadable, so fetch() returns the cached list, and the
    // cache must not be overwritten with an empty one.
    api.on("GET", "/notifications",
           Reply::text(bytes(R"({"items":[)" + deepNotification() + "]}"), 200, "application/json"));
    const auto list = run(notifications.fetch());
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].id, "cached") << "the cache stands in for the unreadable reply";
    EXPECT_EQ(store().getEntityList(NotificationsService::kCacheKey).size(), 1u);

    struct Case {
        const char* count;
        int expected;
    };
    // The count starts at 7 in every case, so 7 afterwards means that the reply was ignored.
    // 2147483648 is one above the largest int, and the quoted "9" has the wrong type. The final 3
    // shows that a proper count does replace the old one.
    const Case cases[] = {{"1e19", 7},  {"-1e19", 7}, {"1e300", 7}, {"2147483648", 7},
                          {"18446744073709551615", 7}, {"\"9\"", 7}, {"3", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        notifications.unreadCount = 7;
        ConnectivityService::instance().reportReachable();
        api.on("GET", "/notifications/unread-count",
               Reply::text(QByteArray(R"({"count":)") + c.count + "}", 200, "application/json"));
        run(notifications.refreshUnreadCount());
        EXPECT_EQ(notifications.unreadCount.value(), c.expected);
    }
}

namespace {

class HostileStream : public notifytest::StreamFixture<coretest::ServiceTest> {
protected:
    // The list and the unread count are answered as empty, so the notifications seen later can
    // come from the stream alone.
    void SetUp() override {
        StreamFixture::SetUp();
        api.on("GET", "/notifications", Reply::json({{"items", Json::array()}}));
        api.on("GET", "/notifications/unread-count", Reply::json({{"count", 0}}));
    }
};

}  // namespace

TEST_F(HostileStream, DeepEventsAreSkippedAndOverLongOnesReconnectWithBackOff) {
    open();
    // A deep notification is refused by the reader; the stream goes on.
    send("event: notification\ndata: " + bytes(deepNotification()) + "\n\n");
    send("data: " + bytes(deepNotification()) + "\n\n");
    send("event: notification\ndata: {\"id\":\"n1\",\"title\":\"Fine\"}\n\n");
    // Events are handled in order, so once "n1" has arrived the two deep ones before it have been
    // dealt with, and a size of 1 shows that neither was added.
    ASSERT_TRUE(waitUntil([&] { return service().notifications.value().size() == 1; }));
    EXPECT_EQ(service().notifications.value().first().id, "n1");
    EXPECT_TRUE(log.has("[Notifications SSE] Failed to parse payload: the payload is nested deeper than 128 levels"));
    EXPECT_TRUE(service().isStreamOpen());

    struct Case {
        const char* name;
        QByteArray body;
        const char* error;
    };
    // The first body is a single line of 1,048,586 bytes and more with no line break. The second
    // has short lines of about 1,000 characters, but 1,100 of them add up to 1,100,000 characters
    // of data with no empty line to end the event. So each case runs into a different limit, and
    // the two messages differ.
    const Case cases[] = {
        {"a line without end", "data: " + QByteArray((1 << 20) + 10, 'x'), "a line of the event stream is longer"},
        {"an event without its empty line",
         [] {
             QByteArray b = "event: notification\n";
             for (int i = 0; i < 1100; ++i) b += "data: " + QByteArray(1000, 'y') + "\n";
             return b;
         }(),
         "an event of the event stream holds more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sent in pieces, as a server would stream it.
        for (qsizetype at = 0; at < c.body.size(); at += 64 * 1024) send(c.body.mid(at, 64 * 1024));
        ASSERT_TRUE(waitUntil([&] { return service().isReconnectPending(); }));
        EXPECT_TRUE(log.has(QStringLiteral("[Notifications SSE] Stream error: ") + c.error));
        // The back-off of any stream error (the count started again at the
        // last answered connection).
        EXPECT_EQ(service().reconnectDelayMs(), 4000);
        EXPECT_EQ(service().notifications.value().size(), 1) << "the over-long event is dropped";
        // The stream comes back after the back-off.
        const int before = streamRequests();
        // The test clock is moved by the full delay and due timers are fired by hand, so the
        // back-off passes without real waiting.
        time.clock.advance(4000);
        ClockTimer::fireDue();
        ASSERT_TRUE(waitUntil([&] { return service().isStreamOpen() && streamRequests() > before; }));
    }
}

// ---------------------------------------------------------------------------
// Numbers that do not fit the field they fill (1e19 in an int, 1e300 in a
// qint64, 2^64 - 1) in the announcement and the update check read as absent,
// instead of turning into whatever the conversion happens to give.

namespace {

// Dereferences the result without a check, so the text passed in must be valid JSON. Just the
// numbers inside it are meant to be out of range.
Json read(const std::string& text) { return *json::parse(std::string_view(text)); }

}  // namespace

TEST(HostileNumbers, AnnouncementPollFieldsOutOfRangeAreAbsent) {
    struct Case {
        const char* number;
        std::optional<int> voted;  // userVotedOption
        qint64 votes;              // totalVotes, and the option's count
        int small;                 // the option's index and percentage
    };
    // The same number is judged by the width of each field. 2147483648 fits the 64-bit vote counts
    // and is kept there, but not an int, so the voted option is absent and index and percentage
    // are 0. 9223372036854775807 must come through exactly, which a detour through a double would
    // not allow. 2.7 is cut to 2 in all of them.
    const Case cases[] = {
        {"1e19", std::nullopt, 0, 0},
        {"-1e19", std::nullopt, 0, 0},
        {"1e300", std::nullopt, 0, 0},
        {"18446744073709551615", std::nullopt, 0, 0},
        {"2147483648", std::nullopt, 2147483648LL, 0},
        {"9223372036854775807", std::nullopt, INT64_MAX, 0},
        {"2", 2, 2, 2},
        {"2.7", 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const std::string n = c.number;
        // One number goes into five fields at once, so a single document covers the optional int,
        // the 64-bit counts and the plain ints.
        const auto popup = AnnouncementPopup::fromJson(read(
            R"({"id":"p1","title":"Poll","userVotedOption":)" + n + R"(,"pollResults":{"totalVotes":)" + n +
            R"(,"results":[{"index":)" + n + R"(,"text":"A","count":)" + n + R"(,"percentage":)" + n + "}]}}"));
        EXPECT_EQ(popup.userVotedOption, c.voted);
        // A bad total or count does not discard the poll: the results object and its one option
        // remain, with the unusable numbers at 0.
        ASSERT_TRUE(popup.pollResults);
        EXPECT_EQ(popup.pollResults->totalVotes, c.votes);
        ASSERT_EQ(popup.pollResults->results.size(), 1);
        EXPECT_EQ(popup.pollResults->results[0].count, c.votes);
        EXPECT_EQ(popup.pollResults->results[0].index, c.small);
        EXPECT_EQ(popup.pollResults->results[0].percentage, c.small);
    }
}

// The defaults are not all alike: the client's own build falls back to 0, the latest and the
// minimum build to 1.
TEST(HostileNumbers, UpdateBuildNumbersOutOfRangeKeepTheirDefaults) {
    for (const char* n : {"1e19", "-1e19", "1e300", "18446744073709551615"}) {
        SCOPED_TRACE(n);
        const std::string v = n;
        const auto info = AppUpdateInfo::fromJson(
            read(R"({"clientBuildNumber":)" + v + R"(,"latestBuildNumber":)" + v + R"(,"minBuildNumber":)" + v + "}"));
        EXPECT_EQ(info.clientBuildNumber, 0);
        EXPECT_EQ(info.latestBuildNumber, 1);
        EXPECT_EQ(info.minBuildNumber, 1);
    }
    // A whole number written as 21.0 is accepted as 21. The string "1e300" is another matter: a
    // wrong type throws, where a number out of range falls back to the default.
    const auto info = AppUpdateInfo::fromJson(read(R"({"clientBuildNumber":17,"latestBuildNumber":21.0})"));
    EXPECT_EQ(info.clientBuildNumber, 17);
    EXPECT_EQ(info.latestBuildNumber, 21);
    EXPECT_THROW(AppUpdateInfo::fromJson(read(R"({"clientBuildNumber":"1e300"})")), json::TypeError);
}
