// Local-id kinds: the outbox does the same for every registered kind. A
// kind registered here ("gl_" goals) shows each part: dependants wait for
// the create and follow it (paths and payload fields), the stores take the
// server's id, the create names itself with clientRequestId, a record
// deleted before it was sent takes everything queued for it along, and each
// replaced id is announced.
#include "core/connectivity_service.h"
#include "core/data_owner.h"
#include "core/local_id_kinds.h"
#include "core/local_storage_service.h"
#include "core/sync_action.h"
#include "service_fixture.h"

#include <QSignalSpy>

using testsupport::Reply;
using testsupport::run;

namespace {

// The expectations in the tests below rest on these settings. A listKeys entry names one store
// exactly, a listKeyPrefixes entry covers stores such as vlr_cached_goals_week1, and a
// recordKeyPrefixes entry is followed by the id itself, so that key must be renamed when the id
// changes.
LocalIdKind goalKind() {
    LocalIdKind kind;
    kind.name = QStringLiteral("goal");
    kind.prefix = QStringLiteral("gl_");
    kind.createEndpoint = QStringLiteral("/study-goals");
    kind.listKeys = {QStringLiteral("vlr_store_goals")};
    kind.listKeyPrefixes = {QStringLiteral("vlr_cached_goals_")};
    kind.recordKeyPrefixes = {QStringLiteral("vlr_store_goal_notes_")};
    kind.payloadFields = {"goalId"};
    kind.replyMembers = {"data", "goal"};
    return kind;
}

// Gives each test the goal kind, a signed-in user and short ways to fill, run and inspect the
// outbox.
class LocalIdKindsTest : public coretest::ServiceTest {
protected:
    // The base class sets up first, and the sign-in comes before any test body because queue()
    // stamps each action with the current owner.
    void SetUp() override {
        ServiceTest::SetUp();
        localid::registerKind(goalKind());
        signIn("u1");
    }

    // Writes the action straight to the store, past sendOrQueue(). Nothing is sent and no
    // clientRequestId is added at this point, so a test that later finds one in a request knows
    // the sync pass put it there.
    SyncAction queue(const QString& endpoint, const QString& method, std::optional<Json> payload = std::nullopt,
                     std::optional<QString> localId = std::nullopt) {
        SyncAction a;
        // The ids run k1, k2 and so on; the counter starts afresh with each test because every
        // test gets its own fixture object.
        a.id = QStringLiteral("k%1").arg(++m_seq);
        a.endpoint = endpoint;
        a.method = method;
        a.payload = std::move(payload);
        a.createdAt = QDateTime::currentDateTime();
        a.localId = std::move(localId);
        a.ownerId = DataOwner::current();
        store().enqueueAction(a);
        return a;
    }
    std::vector<SyncAction> outbox() { return store().getOutbox(); }
    QStringList outboxIds() {
        QStringList ids;
        for (const auto& a : outbox()) ids << a.id;
        return ids;
    }
    // The result of syncNow() is kept before draining, so callers can check the message of that
    // one run.
    SyncResult pass() {
        auto result = run(sync().syncNow());
        drain();
        return result;
    }
    int m_seq = 0;
};

// A plain test without the fixture, so it registers the kind itself.
TEST(LocalIdKinds, ReferencesOfAChange) {
    localid::registerKind(goalKind());
    struct Case {
        const char* endpoint;
        Json payload;
        // The order matters in the comparison: the id from the path comes first, then those from
        // the payload, as in the last row with gl_1 and gl_2.
        std::vector<QString> ids;
    };
    const Case cases[] = {
        {"/study-goals/gl_1", Json(), {"gl_1"}},
        {"/study-goals/gl_1/progress?day=3", Json(), {"gl_1"}},
        {"/study-goals", Json{{"title", "x"}}, {}},                // the create itself
        {"/study-goals/g9", Json(), {}},                           // a server id
        {"/goal-notes", Json{{"goalId", "gl_2"}}, {"gl_2"}},      // a payload field of the kind
        {"/goal-notes", Json{{"goalId", "g9"}}, {}},
        {"/goal-notes", Json{{"otherId", "gl_2"}}, {}},           // not a field of the kind
        {"/study-goals/gl_1", Json{{"goalId", "gl_2"}}, {"gl_1", "gl_2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endpoint);
        std::vector<QString> ids;
        // A null Json in the table stands for a change sent without a payload.
        const auto payload = c.payload.is_null() ? std::nullopt : std::optional<Json>(c.payload);
        for (const auto& ref : localid::referencesOf(QString::fromLatin1(c.endpoint), payload)) {
            ASSERT_NE(ref.kind, nullptr);
            ids.push_back(ref.id);
        }
        EXPECT_EQ(ids, c.ids);
    }

    // Ids are compared as whole path segments. gl_12 starts with gl_1 but is another record, and a
    // plain prefix match would redirect its changes. Replacement also stops at the query, where
    // the same text may be ordinary data.
    EXPECT_TRUE(localid::addresses("/study-goals/gl_1/progress", goalKind(), "gl_1"));
    EXPECT_FALSE(localid::addresses("/study-goals/gl_12", goalKind(), "gl_1"));
    EXPECT_EQ(localid::replacePathPart("/study-goals/gl_1/x?gl=/study-goals/gl_12", "/study-goals/gl_1", "/study-goals/g9"),
              "/study-goals/g9/x?gl=/study-goals/gl_12");
    // The kind's reply members are looked into before the top of the reply, so goal._id wins over
    // the outer id. A numeric id becomes text, and a reply that is no object gives an empty id.
    EXPECT_EQ(localid::serverIdOf(goalKind(), Json{{"goal", {{"_id", "g7"}}}, {"id", "outer"}}), "g7");
    EXPECT_EQ(localid::serverIdOf(goalKind(), Json{{"id", 12}}), "12");
    EXPECT_EQ(localid::serverIdOf(goalKind(), Json::array()), "");
    // A missing payload becomes an object holding just the request id, an id already present is
    // kept, and a payload that is not an object is left alone because it has no place for the
    // field.
    EXPECT_EQ(localid::withClientRequestId(std::nullopt, "gl_1"), (Json{{"clientRequestId", "gl_1"}}));
    EXPECT_EQ(localid::withClientRequestId(Json{{"clientRequestId", "mine"}}, "gl_1"), (Json{{"clientRequestId", "mine"}}));
    EXPECT_EQ(localid::withClientRequestId(Json::array({1}), "gl_1"), Json::array({1}));
}

// A kind whose records live below another record: "*" is any one segment.
LocalIdKind slotKind() {
    // No payload fields or reply members are set here, so the tests below find slots by path alone
    // and take the server's id from the top of the reply, as in {"id":"s9"}.
    LocalIdKind kind;
    kind.name = QStringLiteral("timetable-slot");
    kind.prefix = QStringLiteral("ts_");
    kind.createEndpoint = QStringLiteral("/timetables/*/slots");
    kind.listKeys = {QStringLiteral("vlr_store_timetables")};
    return kind;
}

TEST(LocalIdKinds, ACollectionBelowAnotherRecordMatchesAnyOfThem) {
    localid::registerKind(slotKind());
    // Gives the id only when there is exactly one reference. None and several both show as an
    // empty string, so a doubled match fails too.
    const auto only = [](const char* endpoint) {
        const auto refs = localid::referencesOf(QString::fromLatin1(endpoint), std::nullopt);
        return refs.size() == 1 ? refs.front().id : QString();
    };
    // Paths are split before decoding: t%201 is one segment, and so is t%2F1 below, although it
    // decodes to a slash. An empty segment does not satisfy "*".
    EXPECT_EQ(only("/timetables/t%201/slots/ts_1"), "ts_1");
    EXPECT_EQ(only("/timetables/t1/slots/ts_1/extra?x=1"), "ts_1");
    EXPECT_EQ(only("/timetables/t1/slots"), "");
    EXPECT_EQ(only("/timetables/t1/x/slots/ts_1"), "");  // "*" is one segment
    EXPECT_EQ(only("/timetables//slots/ts_1"), "");
    // A create must match the whole endpoint and carry a local id with the kind's own prefix, so a
    // trailing segment or a gl_ id finds no kind.
    EXPECT_NE(localid::kindOfCreate("POST", "/timetables/t%2F1/slots", QStringLiteral("ts_1")), nullptr);
    EXPECT_EQ(localid::kindOfCreate("POST", "/timetables/t1/slots/x", QStringLiteral("ts_1")), nullptr);
    EXPECT_EQ(localid::kindOfCreate("POST", "/timetables/t1/slots", QStringLiteral("gl_1")), nullptr);
    EXPECT_TRUE(localid::addresses("/timetables/t9/slots/ts_1?a=b", slotKind(), "ts_1"));
    EXPECT_FALSE(localid::addresses("/timetables/t9/slots/ts_12", slotKind(), "ts_1"));
    // The new id is encoded for the path, so "s 9" becomes s%209, and the similar path in the
    // query stays untouched.
    EXPECT_EQ(localid::readdressed("/timetables/t9/slots/ts_1/x?y=/timetables/t9/slots/ts_12", slotKind(), "ts_1",
                                   "s 9"),
              "/timetables/t9/slots/s%209/x?y=/timetables/t9/slots/ts_12");
}

TEST_F(LocalIdKindsTest, AChangeOfARecordStillWaitingForItsCreateIsQueuedWithoutACall) {
    localid::registerKind(slotKind());
    // The record is put in the store under its local id so that the swap to s9 can be seen at the
    // end.
    store().saveEntityList("vlr_store_timetables", Json::parse(R"([{"id":"ts_1"}])"));
    api.on("POST", "/timetables/*/slots", Reply::json({{"id", "s9"}}, 201));
    api.on("PATCH", "/timetables/*/slots/*", Reply::json({{"ok", true}}));
    ConnectivityService::instance().reportUnreachable();
    queue("/timetables/t1/slots", "POST", Json{{"subject", "Maths"}}, QStringLiteral("ts_1"));
    ServerChange edit;
    edit.method = QStringLiteral("PATCH");
    edit.endpoint = QStringLiteral("/timetables/t1/slots/ts_1");
    edit.payload = Json{{"subject", "Physics"}};
    // Being unreachable is not by itself what prevents the call: the last test in this file shows
    // sendOrQueue() reaching the server in that state. Here the edit is held back because the
    // create of ts_1 is still in the outbox, and the server could not know that id yet.
    const WriteResult result = run(sync().sendOrQueue(edit));
    EXPECT_EQ(result.outcome, WriteResult::Outcome::Queued);
    EXPECT_EQ(api.count("PATCH", "/timetables/t1/slots/ts_1"), 0);

    ConnectivityService::instance().reportReachable();
    pass();
    // One pass is enough: the create goes out first, its reply gives s9, and the waiting edit is
    // then sent to the new path.
    EXPECT_EQ(api.count("PATCH", "/timetables/t1/slots/s9"), 1);
    EXPECT_EQ(store().getEntityList("vlr_store_timetables"), Json::parse(R"([{"id":"s9"}])"));
    EXPECT_TRUE(outbox().empty());
}

TEST_F(LocalIdKindsTest, TheCreateGivesTheServersIdToEveryPlaceTheLocalIdLives) {
    // gl_12 sits beside gl_1 in the same list to catch a replacement that matches only the start
    // of an id.
    store().saveEntityList("vlr_store_goals", Json::parse(R"([{"id":"gl_1","t":"a"},{"id":"gl_12"}])"));
    store().saveEntityList("vlr_cached_goals_week1", Json::parse(R"([{"id":"x"},{"id":"gl_1"}])"));
    store().saveEntityList("vlr_cached_other", Json::parse(R"([{"id":"gl_1"}])"));  // not the kind's
    store().prefs().setString("vlr_store_goal_notes_gl_1", R"({"n":1})");
    // The server's id contains a space on purpose. Stores and payloads must hold it as "g 9",
    // while a request path must carry it as g%209.
    api.on("POST", "/study-goals", Reply::json({{"goal", {{"id", "g 9"}}}}, 201));
    api.on("PATCH", "/study-goals/*", Reply::json({{"ok", true}}));
    api.on("POST", "/goal-notes", Reply::json({{"ok", true}}));
    QSignalSpy replaced(&sync(), &SyncService::localIdReplaced);

    queue("/study-goals", "POST", Json{{"title", "Polity"}}, QStringLiteral("gl_1"));
    queue("/study-goals/gl_1", "PATCH", Json{{"done", true}});
    queue("/goal-notes", "POST", Json{{"goalId", "gl_1"}, {"text", "x"}});
    // This change has no create queued, but its record is in the store, so it must be kept waiting
    // and not dropped as an orphan.
    const auto other = queue("/study-goals/gl_12", "PATCH", Json{{"done", true}});

    // The three are the create, the edit of gl_1 and the note; the change for gl_12 is not counted
    // as synced.
    EXPECT_EQ(pass().message, "Successfully synced 3 changes");
    // The create named itself.
    EXPECT_EQ(api.requests("POST", "/study-goals").first().json(),
              (Json{{"title", "Polity"}, {"clientRequestId", "gl_1"}}));
    // The stores of the kind, and only they, hold the server's id.
    EXPECT_EQ(store().getEntityList("vlr_store_goals"), Json::parse(R"([{"id":"g 9","t":"a"},{"id":"gl_12"}])"));
    EXPECT_EQ(json::idOf(store().getEntityList("vlr_cached_goals_week1").at(1)), "g 9");
    EXPECT_EQ(json::idOf(store().getEntityList("vlr_cached_other").at(0)), "gl_1");
    // The id is part of this key, so the entry moves to a new key with its value unchanged and the
    // old key disappears.
    EXPECT_FALSE(store().prefs().containsKey("vlr_store_goal_notes_gl_1"));
    EXPECT_EQ(store().prefs().getString("vlr_store_goal_notes_g 9"), QString(R"({"n":1})"));
    // The dependants followed: the path and the payload field.
    EXPECT_EQ(api.count("PATCH", "/study-goals/g%209"), 1);
    EXPECT_EQ(api.requests("POST", "/goal-notes").first().json().at("goalId"), "g 9");
    // Another record's change stays as it was.
    EXPECT_EQ(outboxIds(), QStringList{other.id});
    EXPECT_EQ(outbox().front().endpoint, "/study-goals/gl_12");

    // One signal for the one replaced id, however many places held it, carrying the kind's name,
    // the local id and the server's id in that order.
    ASSERT_EQ(replaced.count(), 1);
    EXPECT_EQ(replaced.at(0), (QVariantList{QString("goal"), QString("gl_1"), QString("g 9")}));
}

TEST_F(LocalIdKindsTest, DependantsWaitForTheirCreateAndAreDroppedWhenItIsGone) {
    store().saveEntityList("vlr_store_goals", Json::parse(R"([{"id":"gl_1"}])"));
    // The first create gets the 503 and later ones fall through to the standing reply, which makes
    // the failure temporary.
    api.once("POST", "/study-goals", Reply::text("upstream down", 503));
    api.on("POST", "/study-goals", Reply::json({{"data", {{"id", "g9"}}}}));
    api.on("POST", "/goal-notes", Reply::json({{"ok", true}}));
    api.on("PATCH", "/study-goals/*", Reply::json({{"ok", true}}));
    queue("/study-goals", "POST", Json{{"title", "Polity"}}, QStringLiteral("gl_1"));
    // Only goalId in the payload ties this note to the goal; its path says nothing about it.
    // Sending it early would hand the server an id it has never seen.
    const auto note = queue("/goal-notes", "POST", Json{{"goalId", "gl_1"}});

    // The create fails: the payload dependant is neither sent nor dropped.
    EXPECT_EQ(pass().message, "0 synced, 1 pending (will retry automatically)");
    EXPECT_EQ(api.count("POST", "/goal-notes"), 0);
    EXPECT_TRUE(outboxIds().contains(note.id));

    // Then it goes through, and the dependant follows under the server's id.
    pass();
    drain();
    ASSERT_EQ(api.count("POST", "/goal-notes"), 1);
    EXPECT_EQ(api.requests("POST", "/goal-notes").first().json().at("goalId"), "g9");
    EXPECT_TRUE(outbox().empty());

    // A dependant whose record is in no store and has no create queued can
    // never be sent: it is dropped.
    api.clearRequests();
    // One orphan refers to its record by path and the other by payload field, so both ways of
    // finding a reference are covered. The requests were cleared first, since the note sent above
    // would otherwise still be counted below.
    queue("/study-goals/gl_5", "PATCH", Json{{"done", true}});
    queue("/goal-notes", "POST", Json{{"goalId", "gl_6"}});
    pass();
    EXPECT_TRUE(outbox().empty());
    EXPECT_EQ(api.count("POST", "/goal-notes"), 0);
    EXPECT_TRUE(log.contains("[Sync Dropping Orphaned Mutation]: /study-goals/gl_5"));
    EXPECT_TRUE(log.contains("[Sync Dropping Orphaned Mutation]: /goal-notes"));
}

// Seven actions are queued and four belong to gl_1: the create, two changes by path and one by
// payload field. The others check the edges: gl_12 merely shares its first characters, and the
// /notes payload has a goalId that is a server id.
TEST_F(LocalIdKindsTest, DeletingALocalRecordWithdrawsItsCreateAndEverythingQueuedForIt) {
    ConnectivityService::instance().reportUnreachable();
    queue("/study-goals", "POST", Json{{"title", "a"}}, QStringLiteral("gl_1"));
    queue("/study-goals/gl_1", "PATCH", Json{{"done", true}});
    queue("/study-goals/gl_1/progress", "POST", Json{{"n", 1}});
    queue("/goal-notes", "POST", Json{{"goalId", "gl_1"}});
    const auto otherCreate = queue("/study-goals", "POST", Json{{"title", "b"}}, QStringLiteral("gl_12"));
    const auto otherChange = queue("/study-goals/gl_12", "PATCH", Json{{"done", true}});
    const auto unrelated = queue("/notes", "POST", Json{{"goalId", "g1"}});
    // queue() writes directly to the store, so the service is asked to refresh its status before
    // its pending count is relied on.
    sync().refreshStatus();

    EXPECT_EQ(sync().removeQueuedByLocalId("gl_1"), 4);
    EXPECT_EQ(outboxIds(), (QStringList{otherCreate.id, otherChange.id, unrelated.id}));
    // No refresh is called after the removal, so removeQueuedByLocalId() has to bring the count
    // from 7 down to 3 itself.
    EXPECT_EQ(sync().pendingCount.value(), 3);
    // A second removal finds nothing and returns 0, so repeating it does no harm.
    EXPECT_EQ(sync().removeQueuedByLocalId("gl_1"), 0);
}

TEST_F(LocalIdKindsTest, ACreateSentAtOnceNamesItselfAndSoDoesItsQueuedCopy) {
    ConnectivityService::instance().reportUnreachable();  // the queued copy stays put
    ServerChange change;
    change.method = QStringLiteral("POST");
    change.endpoint = QStringLiteral("/study-goals");
    change.payload = Json{{"title", "Polity"}};
    change.localId = QStringLiteral("gl_3");
    api.once("POST", "/study-goals", Reply::json({{"id", "g3"}}));
    // The result converts to true when the server took the change. After the 503 further down it
    // converts to false, although the change is not lost but queued.
    EXPECT_TRUE(run(sync().sendOrQueue(change)));
    EXPECT_EQ(api.requests("POST", "/study-goals").first().json(),
              (Json{{"title", "Polity"}, {"clientRequestId", "gl_3"}}));

    api.once("POST", "/study-goals", Reply::empty(503));
    EXPECT_FALSE(run(sync().sendOrQueue(change)));
    ASSERT_EQ(outbox().size(), 1u);
    EXPECT_EQ(outbox().front().localId, QStringLiteral("gl_3"));
    // The queued copy carries the same request id as the direct attempt, so a later send names the
    // same record and not a new one.
    EXPECT_EQ(*outbox().front().payload, (Json{{"title", "Polity"}, {"clientRequestId", "gl_3"}}));

    // Any other change is sent as it was given.
    change.endpoint = QStringLiteral("/notes");
    api.once("POST", "/notes", Reply::json({{"ok", true}}));
    EXPECT_TRUE(run(sync().sendOrQueue(change)));
    EXPECT_EQ(api.requests("POST", "/notes").first().json(), (Json{{"title", "Polity"}}));
}

}  // namespace
