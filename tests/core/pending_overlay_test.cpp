// Queued changes laid over fetched lists: which queued calls a feature's
// rules match, what each does to the list, and whose changes count.
#include "core/data_owner.h"
#include "core/local_storage_service.h"
#include "core/pending_overlay.h"
#include "service_fixture.h"

using testsupport::run;

namespace {

// Builds one outbox entry. The payload and local id stay unset unless given, which is how a
// bodiless DELETE or a create without a local id is expressed. The owner is not set here: tests
// that hand the queue straight to apply() leave it so, while the session test fills it in before
// storing.
SyncAction queuedCall(const char* method, const char* endpoint, std::optional<Json> payload = std::nullopt,
                      std::optional<QString> localId = std::nullopt) {
    SyncAction a;
    a.id = QStringLiteral("%1 %2").arg(method, endpoint);
    a.method = method;
    a.endpoint = endpoint;
    a.payload = std::move(payload);
    a.localId = std::move(localId);
    a.createdAt = QDateTime::currentDateTime();
    return a;
}

// A to-do list as the coming to-do feature describes it.
PendingOverlay todoRules() {
    return PendingOverlay()
        .edits("PATCH", "/todos/{id}")
        .deletes("DELETE", "/todos/{id}")
        .creates("POST", "/todos")
        .editsAll("POST", "/todos/complete-all", [](Json& record, const Json&) { record["done"] = true; });
}

// The second id holds a space and a slash on purpose. In an endpoint it must be written a%20b%2F2,
// and it is found only if the path is split before the segment is decoded. Each call parses a
// fresh list.
Json fetchedTodos() {
    return Json::parse(R"([{"id":"1","title":"Polity","done":false},{"id":"a b/2","title":"Maps","done":false}])");
}

// The queue is passed to apply() and matching() directly, so neither the stored outbox nor a
// session plays a part here.
TEST(PendingOverlayTest, QueuedCallsChangeTheFetchedListInQueueOrder) {
    // The match count is kept apart from the expected list because a call can match a rule and
    // still change nothing: the two bodies of another kind count as 2 while the list stays as
    // fetched.
    struct Case {
        const char* name;
        std::vector<SyncAction> queued;
        const char* expected;
        size_t matched;  // how many of the queued calls a rule matches
    };
    // Order matters in the offline case: the POST puts td_9 in front, the PATCH then finds it and
    // sets done, and the DELETE removes record 1. Three calls match and two records remain. Were
    // the PATCH laid on first, there would be no td_9 to edit.
    const Case cases[] = {
        {"nothing queued", {}, R"([{"id":"1","title":"Polity","done":false},{"id":"a b/2","title":"Maps","done":false}])", 0},
        {"an edit replaces the body's members",
         {queuedCall("PATCH", "/todos/1", Json{{"done", true}, {"note", "x"}})},
         R"([{"id":"1","title":"Polity","done":true,"note":"x"},{"id":"a b/2","title":"Maps","done":false}])", 1},
        {"the id is compared decoded",
         {queuedCall("PATCH", "/todos/a%20b%2F2", Json{{"title", "Atlas"}})},
         R"([{"id":"1","title":"Polity","done":false},{"id":"a b/2","title":"Atlas","done":false}])", 1},
        {"a query is ignored and the method's case too",
         {queuedCall("patch", "/todos/1?source=list", Json{{"done", true}})},
         R"([{"id":"1","title":"Polity","done":true},{"id":"a b/2","title":"Maps","done":false}])", 1},
        {"a delete removes the record", {queuedCall("DELETE", "/todos/1")},
         R"([{"id":"a b/2","title":"Maps","done":false}])", 1},
        {"a create comes first under its local id",
         {queuedCall("POST", "/todos", Json{{"title", "Essay"}}, QStringLiteral("td_9"))},
         R"([{"title":"Essay","id":"td_9"},{"id":"1","title":"Polity","done":false},{"id":"a b/2","title":"Maps","done":false}])", 1},
        {"a create the list already holds adds nothing",
         {queuedCall("POST", "/todos", Json{{"title", "Again"}}, QStringLiteral("1"))},
         R"([{"id":"1","title":"Polity","done":false},{"id":"a b/2","title":"Maps","done":false}])", 1},
        {"a record created offline is edited, then deleted, in order",
         {queuedCall("POST", "/todos", Json{{"title", "Essay"}}, QStringLiteral("td_9")),
          queuedCall("PATCH", "/todos/td_9", Json{{"done", true}}), queuedCall("DELETE", "/todos/1")},
         R"([{"title":"Essay","id":"td_9","done":true},{"id":"a b/2","title":"Maps","done":false}])", 3},
        {"an edit of every record", {queuedCall("POST", "/todos/complete-all")},
         R"([{"id":"1","title":"Polity","done":true},{"id":"a b/2","title":"Maps","done":true}])", 1},
        {"calls no rule matches change nothing (a create without a local id adds nothing)",
         {queuedCall("PATCH", "/habits/1", Json{{"done", true}}), queuedCall("GET", "/todos/1"),
          queuedCall("PATCH", "/todos/1/extra", Json{{"done", true}}), queuedCall("DELETE", "/todos"),
          queuedCall("PUT", "/todos/1", Json{{"done", true}}), queuedCall("POST", "/todos", Json{{"title", "no id"}})},
         R"([{"id":"1","title":"Polity","done":false},{"id":"a b/2","title":"Maps","done":false}])", 1},
        {"a body of another kind changes nothing",
         {queuedCall("PATCH", "/todos/1", Json::array({1, 2})), queuedCall("POST", "/todos", Json("x"), QStringLiteral("td_3"))},
         R"([{"id":"1","title":"Polity","done":false},{"id":"a b/2","title":"Maps","done":false}])", 2},
    };
    const PendingOverlay rules = todoRules();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected text is parsed and dumped again, so its spacing makes no difference, but
        // the order of the records does.
        EXPECT_EQ(rules.apply(fetchedTodos(), c.queued).dump(), Json::parse(c.expected).dump());
        EXPECT_EQ(rules.matching(c.queued).size(), c.matched);
    }
    // Anything but a list comes back as it is.
    EXPECT_EQ(rules.apply(Json{{"items", 1}}, {queuedCall("DELETE", "/todos/1")}), (Json{{"items", 1}}));
}

TEST(PendingOverlayTest, ACreateTheServerHasSeenAddsNothingAndOneMayGoLast) {
    const auto create = queuedCall("POST", "/todos", Json{{"title", "Essay"}}, QStringLiteral("td_9"));
    // The server's copy of a create that reached it (its reply was lost): the
    // record carries the create's request id; no second copy is shown.
    const Json seen = Json::parse(R"([{"id":"s1","title":"Essay","clientRequestId":"td_9"}])");
    // The server's record has its own id, s1, so comparing ids alone would miss it and show Essay
    // twice; clientRequestId, equal to the local id td_9, ties the two together.
    EXPECT_EQ(todoRules().apply(seen, {create}), seen);
    // Without a placement a create goes to the front, as in the table of the first test.
    const PendingOverlay last = PendingOverlay().creates("POST", "/todos", {}, PendingOverlay::Placement::Last);
    EXPECT_EQ(last.apply(fetchedTodos(), {create}).back(), (Json{{"title", "Essay"}, {"id", "td_9"}}));
}

TEST(PendingOverlayTest, RecordsKeyedByAnotherFieldAndNamedInTheQuery) {
    // Day entries identified by their day: a queued save creates or replaces
    // the day's record, a deletion names the day in its query.
    const PendingOverlay days = PendingOverlay()
                                    .keyedBy([](const Json& r) { return json::str(r, {"day"}); })
                                    .upserts("PUT", "/days")
                                    .deletes("DELETE", "/days?day={id}");
    // No queued call below mentions s1 or s2, so records can be found only through their day.
    const Json fetched = Json::parse(R"([{"id":"s1","day":"2026-01-05","text":"old"},{"id":"s2","day":"2026-01-06"}])");
    struct Case {
        const char* name;
        std::vector<SyncAction> queued;
        const char* expected;
    };
    // A save merges into the known day's record: the text changes from old to new while the id s1
    // stays. A new day's record gets no id added, since its day already identifies it. In the
    // query, 2026%2D01%2D06 decodes to 2026-01-06.
    const Case cases[] = {
        {"a save of a known day goes over its record",
         {queuedCall("PUT", "/days", Json{{"day", "2026-01-05"}, {"text", "new"}})},
         R"([{"id":"s1","day":"2026-01-05","text":"new"},{"id":"s2","day":"2026-01-06"}])"},
        {"a save of a new day comes first",
         {queuedCall("PUT", "/days", Json{{"day", "2026-01-07"}, {"text", "t"}})},
         R"([{"day":"2026-01-07","text":"t"},{"id":"s1","day":"2026-01-05","text":"old"},{"id":"s2","day":"2026-01-06"}])"},
        {"a deletion names its day in the query (decoded; other items ignored)",
         {queuedCall("DELETE", "/days?x=1&day=2026%2D01%2D06")},
         R"([{"id":"s1","day":"2026-01-05","text":"old"}])"},
        {"saved, then deleted, in order",
         {queuedCall("PUT", "/days", Json{{"day", "2026-01-07"}}), queuedCall("DELETE", "/days?day=2026-01-07")},
         R"([{"id":"s1","day":"2026-01-05","text":"old"},{"id":"s2","day":"2026-01-06"}])"},
        {"a deletion without its query item, and a body naming no day, change nothing",
         {queuedCall("DELETE", "/days"), queuedCall("DELETE", "/days?date=2026-01-05"), queuedCall("PUT", "/days", Json{{"text", "x"}})},
         R"([{"id":"s1","day":"2026-01-05","text":"old"},{"id":"s2","day":"2026-01-06"}])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(days.apply(fetched, c.queued).dump(), Json::parse(c.expected).dump());
    }
}

class PendingOverlaySessionTest : public coretest::ServiceTest {};

TEST_F(PendingOverlaySessionTest, OnlyTheSignedInStudentsQueuedChangesApply) {
    signIn("u1");
    SyncAction mine = queuedCall("DELETE", "/todos/1");
    // Read after signIn(), because the owner depends on who is signed in at that moment.
    mine.ownerId = DataOwner::current();
    SyncAction theirs = queuedCall("DELETE", "/todos/a%20b%2F2");
    theirs.ownerId = QStringLiteral("u2");
    // Both deletions fit the same rule, so only the owner can decide which one applies.
    store().writeOutbox({mine, theirs});
    const PendingOverlay rules = todoRules();

    // Without a queue argument, apply() takes the calls from the stored outbox. If the entry owned
    // by u2 counted too, the list would come out empty.
    EXPECT_EQ(rules.apply(fetchedTodos()).dump(), R"([{"id":"a b/2","title":"Maps","done":false}])");
    // Stops the test here if nothing is pending, since front() below needs an element.
    ASSERT_EQ(rules.pending().size(), 1u);
    EXPECT_EQ(rules.pending().front().id, mine.id);

    // After the sign-out even the deletion queued by u1 no longer counts, so record 1 shows again.
    run(AuthService::instance().logout());
    EXPECT_EQ(rules.apply(fetchedTodos()), fetchedTodos()) << "signed out, nobody's changes are shown";
    EXPECT_TRUE(rules.pending().empty());
}

}  // namespace
