// Hostile input at every reader of outside or stored JSON: nesting deep
// enough to overflow the stack of any walk that recurses per level (at the
// sizes found by fuzzing), numbers outside the range of the field they fill,
// and a notification stream that never ends a line or an event. Each reader
// keeps what it can, says what it refused, and never crashes.
#include "core/api_client.h"
#include "content/domain/content_store.h"
#include "core/app_notification.h"
#include "core/connectivity_service.h"
#include "core/data_owner.h"
#include "core/http.h"
#include "shell/kelvara_app.h"
#include "core/local_storage_service.h"
#include "core/notifications_service.h"
#include "base/sse_parser.h"
#include "shell/start_up.h"
#include "core/sync_action.h"
#include "support/live_stream.h"
#include "base/clock_timer.h"
#include "core/service_fixture.h"
#include "ui/animation.h"

#include <climits>
#include <cmath>
#include <limits>
#include <memory>

using testsupport::Reply;
using testsupport::run;
using testsupport::waitUntil;

namespace {

// `levels` nested arrays around `inner`.
std::string nested(int levels, const std::string& inner = "") {
    // The brackets are balanced, so a reader can object to the depth and to nothing else:
    // nested(2, "1") gives [[1]].
    return std::string(static_cast<size_t>(levels), '[') + inner + std::string(static_cast<size_t>(levels), ']');
}

// The reply shape that overflowed the stack through json::unwrapObject.
std::string deepReply(int levels = 80'000) { return R"({"data":{"x":)" + nested(levels) + "}}"; }

// A notification whose title is nested as deep as the fuzzed one.
std::string deepNotification(int levels = 107'000) {
    // Well formed apart from the depth of its title, with the id and body in order, so a refusal
    // comes from the nesting alone.
    return R"({"id":"deep","title":)" + nested(levels) + R"(,"body":"B"})";
}

QByteArray bytes(const std::string& text) { return QByteArray::fromStdString(text); }

}  // namespace

// ---------------------------------------------------------------------------
// The one reader of JSON text.

TEST(HostileJson, NestingDeeperThanTheLimitIsRefusedBeforeAnythingIsBuilt) {
    using F = json::ParseFailure;
    // A text and what the reader makes of it. With no failure given, the text has to be read.
    struct Case {
        const char* name;
        std::string text;
        std::optional<F> failure;  // nullopt: read
    };
    // Arrays and objects count alike, one level for each that is open. The limit is 128, so an
    // envelope object around 127 arrays is just allowed, while 129 bare arrays are refused. The
    // unclosed text is both deep and broken, and the depth is what gets reported.
    const Case cases[] = {
        {"reply 80,000 levels deep", deepReply(), F::TooDeep},
        {"title 107,000 levels deep", deepNotification(), F::TooDeep},
        {"outbox payload 76,000 levels deep", R"({"id":"a","payload":)" + nested(76'000) + "}", F::TooDeep},
        {"objects 100,000 levels deep", [] {
             std::string s;
             for (int i = 0; i < 100'000; ++i) s += R"({"a":)";
             return s + "1" + std::string(100'000, '}');
         }(),
         F::TooDeep},
        {"unclosed and deep", std::string(200'000, '['), F::TooDeep},
        {"exactly the limit", nested(json::kMaxDepth, "1"), std::nullopt},
        {"one past the limit", nested(json::kMaxDepth + 1, "1"), F::TooDeep},
        {"the limit inside an envelope", R"({"data":)" + nested(json::kMaxDepth - 1) + "}", std::nullopt},
        {"brackets inside text do not count", "[\"" + std::string(100'000, '[') + "\"]", std::nullopt},
        {"an escaped quote keeps the text open", R"(["\"[[[[[[)" + std::string(1'000, '{') + R"("])", std::nullopt},
        {"siblings are not depth", "[" + [] {
             // Ten thousand arrays side by side, each two levels deep, in one outer array: the
             // text is long but its depth is 3. A count of opening brackets that did not go down
             // again at the closing ones would refuse it.
             std::string s;
             for (int i = 0; i < 10'000; ++i) s += (i ? ",[[]]" : "[[]]");
             return s;
         }() + "]",
         std::nullopt},
        {"not JSON", "{broken", F::NotJson},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reader takes a string view, a byte array or a QString, and the three have to agree
        // on each text.
        for (int form = 0; form < 3; ++form) {
            F failure = c.failure == F::TooDeep ? F::NotJson : F::TooDeep;  // the opposite, to see it set
            std::optional<Json> read;
            if (form == 0) read = json::parse(std::string_view(c.text), &failure);
            else if (form == 1) read = json::parse(bytes(c.text), &failure);
            else read = json::parse(QString::fromStdString(c.text), &failure);
            EXPECT_EQ(read.has_value(), !c.failure.has_value()) << "form " << form;
            if (c.failure) {
                EXPECT_EQ(failure, *c.failure) << "form " << form;
            }
        }
    }
    // The number in this text follows the limit. Several tests below look for the same words in
    // the log, so another limit means changing them too.
    EXPECT_EQ(json::describe(F::TooDeep), "nested deeper than 128 levels");
    EXPECT_EQ(json::describe(F::NotJson), "not valid JSON");
    EXPECT_FALSE(json::parse(std::string_view(deepReply())).has_value()) << "the failure is optional";
}

// Sends each value through the lenient readers, the strict one and the narrowing to int. Fractions
// are cut towards zero, so 12.9 gives 12 and -12.9 gives -12. Numbers written as text are read
// too, with blanks around them ignored. A value that does not fit is absent; it is neither wrapped
// nor moved to the nearest limit.
TEST(HostileJson, NumbersOutsideTheTargetRangeReadAsAbsent) {
    struct Case {
        const char* value;  // a JSON value
        std::optional<qint64> integer;
        std::optional<int> asInt;
    };
    // The ends of the range are not alike. As a double, 2^63 is exact but one more than the
    // largest qint64, so it is refused; -2^63 is exact and is the smallest qint64, so it is read.
    // Converting the largest qint64 to a double rounds it up to 2^63, so a check with "not greater
    // than" would let the wrong value in.
    const Case cases[] = {
        {"1e19", std::nullopt, std::nullopt},
        {"-1e19", std::nullopt, std::nullopt},
        {"1e300", std::nullopt, std::nullopt},
        {"-1e300", std::nullopt, std::nullopt},
        {R"("1e300")", std::nullopt, std::nullopt},
        {R"(" -1e300 ")", std::nullopt, std::nullopt},
        {R"("nan")", std::nullopt, std::nullopt},
        {R"("NaN")", std::nullopt, std::nullopt},
        {R"("inf")", std::nullopt, std::nullopt},
        {R"("-Infinity")", std::nullopt, std::nullopt},
        {"18446744073709551615", std::nullopt, std::nullopt},
        {"9223372036854775808", std::nullopt, std::nullopt},
        {R"("9223372036854775808")", std::nullopt, std::nullopt},
        {"9.2233720368547758e18", std::nullopt, std::nullopt},  // 2^63 as a fraction
        {"9223372036854775807", INT64_MAX, std::nullopt},
        {"-9223372036854775808", INT64_MIN, std::nullopt},
        {"-9.2233720368547758e18", INT64_MIN, std::nullopt},
        {"2147483648", 2147483648LL, std::nullopt},
        {"-2147483649", -2147483649LL, std::nullopt},
        {"2147483647", INT_MAX, INT_MAX},
        {"-2147483648", INT_MIN, INT_MIN},
        {"12.9", 12, 12},
        {"-12.9", -12, -12},
        {R"(" 1.5 ")", 1, 1},
        {R"("12")", 12, 12},
        {R"("twelve")", std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Json value = *json::parse(std::string_view(c.value));
        EXPECT_EQ(json::asInteger(value), c.integer);
        // Narrowing is a second step: 2147483648 is a good qint64 but one too many for an int, so
        // only this result is empty.
        EXPECT_EQ(json::fitInt(json::asInteger(value)), c.asInt);
        // The second key and the default of -7 are numbers that no row uses, so the result tells
        // whether the value, the next key or the default was taken.
        const Json object{{"n", value}, {"next", 5}};
        EXPECT_EQ(json::optInteger(object, {"n"}), c.integer);
        EXPECT_EQ(json::integer(object, {"n"}, -7), c.integer.value_or(-7));
        EXPECT_EQ(json::integer(object, {"n", "next"}), c.integer.value_or(5)) << "an absent value gives way";
        // The strict reader tells two cases apart: a number out of range is absent, while anything
        // that is not a JSON number throws, even the text "12", which the lenient readers accept.
        if (value.is_number()) {
            EXPECT_EQ(json::strictInteger(object, "n"), c.integer);
        } else {
            EXPECT_THROW(json::strictInteger(object, "n"), json::TypeError);
        }
    }
    for (double d : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), 1e19, -1e19}) {
        EXPECT_FALSE(json::wholeNumber(d).has_value()) << d;
        EXPECT_FALSE(json::asInteger(Json(d)).has_value()) << d;
    }
    // A number too large for a double reads as an infinity, never as a number.
    if (const auto huge = json::parse(std::string_view(R"({"n":1e400,"m":-1e400})"))) {
        EXPECT_FALSE(json::optNumber(*huge, {"n"}).has_value());
        EXPECT_FALSE(json::strictNumber(*huge, "m").has_value());
        EXPECT_FALSE(json::optInteger(*huge, {"n", "m"}).has_value());
    }
    // Cutting towards zero makes -0.5 a plain 0, not an absent value.
    EXPECT_EQ(json::wholeNumber(-0.5), 0);
    EXPECT_FALSE(json::fitInt(std::nullopt).has_value());
}

// ---------------------------------------------------------------------------
// The store and the outbox.

namespace {

// Works on the raw preferences text below the store's own setters. That way entries can hold
// values that a SyncAction could not carry, such as an attempt count beyond an int.
class HostileStore : public coretest::ServiceTest {
protected:
    PreferencesStore& prefs() { return store().prefs(); }
    // The payload and the attempts are pasted in as JSON text, so a caller writes a number bare
    // and a string with its quotes.
    static QString entry(const QString& id, const std::string& payload = R"({"title":"Revise"})",
                         const std::string& attempts = "0") {
        return QString::fromStdString(R"({"id":")" + id.toStdString() +
                                      R"(","endpoint":"/todos","method":"POST","payload":)" + payload +
                                      R"(,"createdAt":"2026-01-05T10:00:00.000","localId":null,"attempts":)" +
                                      attempts + R"(,"lastError":null,"ownerId":"u1"})");
    }
    QStringList ids(const std::vector<SyncAction>& actions) {
        QStringList out;
        for (const auto& a : actions) out << a.id;
        return out;
    }
};

}  // namespace

TEST_F(HostileStore, ADeepStoredValueReadsAsAbsentAndTheRestOfTheStoreIsKept) {
    const QString deep = QString::fromStdString(deepReply());
    // List stores get the deep text inside an array and object stores get it bare, so each value
    // has the outer shape its reader expects and is refused for its depth alone.
    prefs().setString("vlr_store_doubts", "[" + deep + "]");
    prefs().setString(NotificationsService::kCacheKey, "[" + QString::fromStdString(deepNotification()) + "]");
    prefs().setString(LocalStorageService::kUserData, deep);
    prefs().setString("vlr_cached_wallet", deep);
    prefs().setString(LocalStorageService::kFeatureFlags, deep);
    // An ordinary record stored beside the deep ones, there to show that refusing them does not
    // spill over to a neighbour.
    ContentStore::saveFlashcards(Json::array({Json{{"id", "f1"}}}));

    // Readers of lists answer with an empty list and readers of single objects with no value, the
    // same as for something that was never stored.
    EXPECT_EQ(ContentStore::getDoubts(), Json::array());
    EXPECT_TRUE(log.contains("Error reading store vlr_store_doubts: nested deeper than 128 levels"));
    EXPECT_EQ(store().getEntityList(NotificationsService::kCacheKey), Json::array());
    EXPECT_FALSE(store().getUserData().has_value());
    EXPECT_FALSE(store().getWallet().has_value());
    EXPECT_FALSE(store().getFeatureFlags().has_value());
    EXPECT_EQ(NotificationsService::instance().getCached(), QList<AppNotification>{});
    // Nothing else is touched: the other records and the deep texts stay as stored.
    EXPECT_EQ(ContentStore::getFlashcards(), Json::array({Json{{"id", "f1"}}}));
    EXPECT_EQ(prefs().getString(LocalStorageService::kUserData), deep);
}

// Two kinds of damage have two outcomes. A payload nested too deep makes the entire entry
// unreadable, so it is left out; an attempt count out of range costs only the count, which starts
// again at 0, and the write stays queued.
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
    // The deep entry is gone from the list, so positions 1 and 2 are the two with the oversized
    // counts.
    EXPECT_EQ(actions[1].attempts, 0);
    EXPECT_EQ(actions[2].attempts, 0);
    EXPECT_TRUE(log.contains("Failed to parse outbox action: nested deeper than 128 levels"));
    // The next write drops only the unreadable entry.
    store().removeAction("first");
    EXPECT_EQ(ids(store().getOutbox()), (QStringList{"many-attempts", "huge-attempts", "last"}));
    // Five were stored; the one removed and the unreadable one are gone, which leaves three texts.
    EXPECT_EQ(store().outboxEntries().size(), 3);
}

// A count that does not fit an int becomes 0, a fraction is cut as elsewhere, and a negative count
// is taken as it stands.
TEST(HostileSyncAction, AttemptsOutsideAnIntReadAsNone) {
    struct Case {
        const char* attempts;
        int expected;
    };
    const Case cases[] = {{"1e10", 0},  {"-1e10", 0},       {"1e300", 0},      {"18446744073709551615", 0},
                          {"2147483648", 0}, {"2147483647", INT_MAX}, {"3.9", 3}, {"-2", -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attempts);
        const Json object = *json::parse(
            std::string(R"({"id":"a","endpoint":"/x","method":"POST","createdAt":"2026-01-05T10:00:00.000","attempts":)") +
            c.attempts + "}");
        EXPECT_EQ(SyncAction::fromJson(object).attempts, c.expected);
    }
    // Text in place of a number is another matter than a number out of range: the action is
    // refused with a format error and not given a count of 0.
    EXPECT_THROW(SyncAction::fromJson(*json::parse(std::string_view(
                     R"({"id":"a","endpoint":"/x","method":"POST","createdAt":"2026-01-05T10:00:00.000","attempts":"1e10"})"))),
                 SyncActionFormatError);
}

// A queued session normally leads to two requests, one to create it and one to complete it with
// its length. With a length that cannot be read the second must not go out, yet the session itself
// must still reach the server.
TEST_F(HostileStore, AQueuedSessionWithAnOutOfRangeLengthIsCreatedWithoutACompletion) {
    signIn("u1");
    api.on("POST", "/study-sessions", Reply::json({{"data", {{"id", "ss1"}}}}));
    // A completion would be answered with success, so if one were sent it would show in the count
    // below and not as a failed request.
    api.on("PATCH", "/study-sessions/*/complete", Reply::json({{"ok", true}}));
    for (const std::string duration : {"1e300", "-1e300", "\"1e300\"", "18446744073709551615"}) {
        SCOPED_TRACE(duration);
        // The counts below are per round, so the requests of the round before are forgotten first.
        api.clearRequests();
        SyncAction a;
        a.id = "session-" + QString::fromStdString(duration);
        a.endpoint = "/study-sessions";
        a.method = "POST";
        a.payload = *json::parse(std::string_view(R"({"subject":"GK","duration":)" + duration + "}"));
        a.createdAt = QDateTime::currentDateTime();
        a.ownerId = DataOwner::current();
        store().enqueueAction(a);
        run(sync().syncNow());
        drain();
        EXPECT_EQ(api.count("POST", "/study-sessions"), 1);
        EXPECT_EQ(api.count("PATCH", "/study-sessions/ss1/complete"), 0);
        // The entry has to leave the queue; left in, it would create the same session again at the
        // next sync.
        EXPECT_TRUE(store().getOutbox().empty());
    }
}

// ---------------------------------------------------------------------------
// Replies.

namespace {

// Signs in and stores one doubt, d1. The doubt is the marker that later checks look for to see
// that an unreadable reply has overwritten nothing.
class HostileReplies : public coretest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        signIn("u1");
        ContentStore::saveDoubts(Json::array({Json{{"id", "d1"}}}));
    }
};

}  // namespace

TEST_F(HostileReplies, ADeepReplyIsANetworkErrorWithItsReason) {
    // Success and error statuses are treated alike: when the body cannot be read, the caller gets
    // a transport error that names the status, and the app counts as offline.
    for (int status : {200, 201, 404, 500}) {
        SCOPED_TRACE(status);
        // The round before ended offline, so the state is set back; otherwise the check at the end
        // of this round would hold without the new reply having done anything.
        ConnectivityService::instance().reportReachable();
        api.on("GET", "/deep", Reply::text(bytes(deepReply()), status, "application/json"));
        try {
            run(ApiClient::instance().get("/deep"));
            // Without this line a call that threw nothing would skip the handler and the test
            // would pass.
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
    api.on("GET", "/deep", Reply::text(bytes(nested(json::kMaxDepth)), 200, "application/json"));
    EXPECT_TRUE(run(ApiClient::instance().get("/deep")).is_array());
}

TEST_F(HostileReplies, TheSyncPullAndTheProfileFetchSurviveDeepRepliesAndKeepWhatIsStored) {
    // Lets the work started by signing in come to an end, so the copies taken next are of a state
    // that no longer changes by itself.
    drain();
    const UserProfile before = *AuthService::instance().currentUser.value();
    const auto storedUser = store().getUserData();
    // The depth sits in different places: under an envelope, as the entire reply, in the user's
    // name, and beside lists that look fine. The last matters most: if its good parts were
    // applied, the empty doubts list would wipe out the stored d1.
    const std::string bodies[] = {
        deepReply(),
        nested(80'000),
        R"({"user":{"id":"u1","name":)" + nested(107'000) + "}}",
        R"({"user":)" + deepReply() + R"(,"mocks":[],"doubts":[]})",
    };
    for (const std::string& body : bodies) {
        // The bodies run to well over a hundred thousand characters, so the trace shows only the
        // start.
        SCOPED_TRACE(body.substr(0, 40));
        api.on("GET", "/sync/pull", Reply::text(bytes(body), 200, "application/json"));
        api.on("GET", "/user/profile", Reply::text(bytes(body), 200, "application/json"));
        api.on("GET", "/auth/me", Reply::text(bytes(body), 200, "application/json"));
        ConnectivityService::instance().reportReachable();
        EXPECT_FALSE(run(sync().pullServerData()));
        // The pull has just met an unreadable reply, which marks the app as offline, so it is set
        // back before the profile is fetched.
        ConnectivityService::instance().reportReachable();
        run(AuthService::instance().fetchCurrentUser());
        EXPECT_EQ(*AuthService::instance().currentUser.value(), before);
        EXPECT_EQ(store().getUserData(), storedUser);
        EXPECT_EQ(ContentStore::getDoubts(), Json::array({Json{{"id", "d1"}}}));
        // A profile that cannot be read says nothing about the session, so the user stays signed
        // in.
        EXPECT_TRUE(AuthService::instance().isAuthenticated.value());
    }
    EXPECT_TRUE(log.contains("nested deeper than 128 levels"));
}

TEST_F(HostileReplies, NotificationsSurviveADeepListAndOutOfRangeCounts) {
    auto& notifications = NotificationsService::instance();
    // The cached entry differs from the one in the reply by its id, so the result shows which of
    // the two the list came from.
    store().saveEntityList(NotificationsService::kCacheKey,
                           Json::array({Json{{"id", "cached"}, {"title", "Kept"}, {"isRead", false}}}));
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
    // A count that cannot be used leaves the old one in place. The quoted 9 is refused although it
    // would fit, since text is not taken for a number here; the 3 shows that a good count still
    // gets through.
    const Case cases[] = {{"1e19", 7},  {"-1e19", 7}, {"1e300", 7}, {"2147483648", 7},
                          {"18446744073709551615", 7}, {"\"9\"", 7}, {"3", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Set again in each round, so a 7 at the end means that this round's reply was turned
        // down.
        notifications.unreadCount = 7;
        ConnectivityService::instance().reportReachable();
        api.on("GET", "/notifications/unread-count",
               Reply::text(QByteArray(R"({"count":)") + c.count + "}", 200, "application/json"));
        run(notifications.refreshUnreadCount());
        EXPECT_EQ(notifications.unreadCount.value(), c.expected);
    }
}

// ---------------------------------------------------------------------------
// The notification stream.

TEST(HostileStreamParser, ALineOrAnEventPastItsLimitDropsTheEventAndFails) {
    const qsizetype line = SseParser::kMaxLineLength;
    const qsizetype event = SseParser::kMaxEventLength;
    // The sizes in the cases below are written for a limit of 1,048,576 and would no longer lie on
    // either side of another one.
    ASSERT_EQ(line, 1 << 20);
    ASSERT_EQ(event, 1 << 20);
    // `event` characters of data in lines of 1,000 (each line adds one "\n").
    const auto dataLines = [](qsizetype total) {
        QByteArray out;
        qsizetype have = 0;
        while (have < total) {
            // Joining the data lines costs one character for each line after the first, so that
            // character is taken off before the rest is shared out. The total then comes out
            // exact, and one more character is enough to pass the limit.
            const qsizetype take = std::min<qsizetype>(1000, total - have - (have ? 1 : 0));
            out += "data: " + QByteArray(take, 'x') + "\n";
            // Counts as the parser does: after two full lines this is 1000 + 1 + 1000 = 2,001.
            have += take + (have ? 1 : 0);
        }
        return out;
    };
    struct Case {
        const char* name;
        QList<QByteArray> chunks;
        bool ok;
        int events;
        const char* error;
    };
    // The colon belongs to the line, so line - 1 further characters just fill it. The small pieces
    // hold 1,006 bytes each and no line end; 1,100 of them make 1,106,600, so the limit is passed
    // over many calls and not in one.
    const Case cases[] = {
        {"a comment line at the limit", {":" + QByteArray(line - 1, 'a') + "\n", "data: after\n\n"}, true, 1, ""},
        {"a comment line one past it", {":" + QByteArray(line, 'a') + "\n", "data: after\n\n"}, false, 0, "a line"},
        {"a line that never ends, in small pieces",
         QList<QByteArray>(1100, "data: " + QByteArray(1000, 'z')), false, 0, "a line"},
        {"one huge chunk without a line end", {QByteArray(8 << 20, 'y')}, false, 0, "a line"},
        {"an event at the limit", {dataLines(event), "\n"}, true, 1, ""},
        {"an event one past it", {dataLines(event + 1), "\n", "data: after\n\n"}, false, 0, "an event"},
        {"a dropped event leaves nothing behind", {"event: notification\n", dataLines(event + 5)}, false, 0, "an event"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int dispatched = 0;
        SseParser parser([&](const QString&, const QString& data) {
            ++dispatched;
            EXPECT_LE(data.size(), event);
        });
        bool ok = true;
        for (const QByteArray& chunk : c.chunks) {
            // Stops at the first refusal, so later chunks, such as the one with the good event,
            // are not offered in this loop.
            if (!parser.feedBytes(chunk)) {
                ok = false;
                break;
            }
        }
        // Ending the stream must not hand out what was gathered for a dropped event; the count of
        // events is compared only after this.
        parser.finish();
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(parser.failed(), !c.ok);
        EXPECT_EQ(dispatched, c.events);
        if (c.ok) {
            EXPECT_TRUE(parser.error().isEmpty()) << parser.error().toStdString();
        } else {
            EXPECT_TRUE(parser.error().startsWith(QLatin1String(c.error))) << parser.error().toStdString();
            // A failure empties the buffer and puts the event name back to the standard's default.
            // The last case names its event first, so there the reset can be seen.
            EXPECT_TRUE(parser.bufferedData().isEmpty());
            EXPECT_EQ(parser.eventName(), "message");
            EXPECT_FALSE(parser.feedBytes("data: later\n\n")) << "a failed parser takes nothing more";
            EXPECT_EQ(dispatched, 0);
        }
    }
}

namespace {

// Runs the notification service against a stream that the test writes to itself, on a clock that
// it moves by hand. The list and the unread count are answered with nothing in them, so what the
// service holds afterwards came through the stream.
class HostileStream : public coretest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        ApiClient::instance().setTokens("access-1");
        api.on("GET", "/notifications/stream", Reply::stream());
        api.on("GET", "/notifications", Reply::json({{"items", Json::array()}}));
        api.on("GET", "/notifications/unread-count", Reply::json({{"count", 0}}));
    }
    void TearDown() override {
        // The service is shared and outlives the test, so the stream is stopped while the fixture
        // is still there; otherwise a reconnect could go out during or after the tear-down.
        service().stopStream();
        testsupport::settle(20);
        ServiceTest::TearDown();
    }
    NotificationsService& service() { return NotificationsService::instance(); }
    int streams() { return api.count("GET", "/notifications/stream"); }
    // Waits for a new request as well as for the open state, since the state alone could still be
    // that of an earlier connection.
    void open() {
        const int before = streams();
        service().startStream();
        ASSERT_TRUE(waitUntil([&] { return service().isStreamOpen() && streams() > before; }));
    }
    // Writes to the newest connection, so the same call goes on working after a reconnect.
    void send(const QByteArray& chunk) { api.lastStream()->write(chunk); }

    testsupport::LiveStream live;
    testsupport::FakeClockScope time;
};

}  // namespace

TEST_F(HostileStream, DeepEventsAreSkippedAndOverLongOnesReconnectWithBackOff) {
    open();
    // A deep notification is refused by the reader; the stream goes on.
    send("event: notification\ndata: " + bytes(deepNotification()) + "\n\n");
    // The same payload without an event name, so the default kind of event is covered too.
    send("data: " + bytes(deepNotification()) + "\n\n");
    send("event: notification\ndata: {\"id\":\"n1\",\"title\":\"Fine\"}\n\n");
    // Events arrive in order, so once the good one is in the list the two before it have been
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
    // The first body passes the limit for a line: 1,048,586 characters after the field name and no
    // line end. In the second each line is short, but 1,100 of them without an empty line between
    // make 1,101,099 characters of data in a single event.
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
        // The one entry is n1 from before the loop.
        EXPECT_EQ(service().notifications.value().size(), 1) << "the over-long event is dropped";
        // The stream comes back after the back-off.
        const int before = streams();
        // Moving the clock only makes the reconnect due; the next call runs it. Both are needed,
        // in this order, and no real time passes.
        time.clock.advance(4000);
        ClockTimer::fireDue();
        ASSERT_TRUE(waitUntil([&] { return service().isStreamOpen() && streams() > before; }));
    }
}

// ---------------------------------------------------------------------------
// Start-up with a stored outbox entry that used to crash every start.

namespace {

// Starts the entire application on prepared storage, with the server's answers in place
// beforehand. It keeps its own sandbox, API and log, because the start itself is under test and
// nobody may be signed in by a fixture.
class HostileStartUp : public ::testing::Test {
protected:
    void SetUp() override {
        // The switch for animations is global, so the tear-down turns it on again for the tests
        // that follow.
        ui::Motion::setEnabled(false);
        sandbox.useApi(api.baseUrl());
        api.on("GET", "/health", Reply::json({{"status", "ok"}}));
        api.on("GET", "/user/profile", Reply::json({{"id", "u1"}, {"name", "Meera"}}));
        // The queued writes cannot land yet: they must stay queued.
        api.on("POST", "/todos", Reply::json({{"message", "busy"}}, 503));
    }
    void TearDown() override {
        // The window goes first, then the sync work still under way is allowed to end while the
        // API can still answer it.
        app.reset();
        testsupport::drainSync();
        ui::Motion::setEnabled(true);
    }
    testsupport::AppSandbox sandbox;
    testsupport::ApiFixture api;
    testsupport::LogCapture log;
    std::unique_ptr<QWidget> app;
};

}  // namespace

TEST_F(HostileStartUp, ADeepOutboxPayloadNeitherCrashesTheStartNorCostsTheOtherEntries) {
    auto& prefs = LocalStorageService::instance().prefs();
    // The token and the user are what an earlier run would have left, so the start finds a
    // signed-in u1, the owner named in the queued entries.
    prefs.setString("vlr_access_token", "stored-access");
    prefs.setString("vlr_user_data", R"({"id":"u1","name":"Meera","email":"meera@example.org"})");
    const auto entry = [](const char* id, const std::string& payload) {
        return QString::fromStdString(std::string(R"({"id":")") + id +
                                      R"(","endpoint":"/todos","method":"POST","payload":)" + payload +
                                      R"(,"createdAt":"2026-01-05T10:00:00.000","localId":null,"attempts":0,)"
                                      R"("lastError":null,"ownerId":"u1"})");
    };
    // The deep entry stands between two good ones, so stopping at it would lose the last and
    // throwing the list away would lose both.
    LocalStorageService::instance().setOutboxEntries(
        {entry("before", R"({"title":"A"})"), entry("deep", nested(76'000)), entry("after", R"({"title":"B"})")});
    app.reset(testsupport::run(startApplication()));
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(AuthService::instance().isAuthenticated.value());
    // The start may set off a sync of its own; the queue is read only after that has run and the
    // server has turned the writes down.
    testsupport::drainSync();

    QStringList kept;
    for (const SyncAction& a : LocalStorageService::instance().getOutbox()) kept << a.id;
    EXPECT_TRUE(kept.contains("before")) << kept.join(",").toStdString();
    EXPECT_TRUE(kept.contains("after")) << kept.join(",").toStdString();
    EXPECT_FALSE(kept.contains("deep"));
    EXPECT_TRUE(log.contains("Failed to parse outbox action: nested deeper than 128 levels"));
}
