// The offline outbox: recording, the replay pass and its rules, id
// reconciliation, the study-session replay, triggers, and ownership.
#include "core/api_client.h"
#include "core/connectivity_service.h"
#include "core/data_owner.h"
#include "core/local_storage_service.h"
#include "core/sync_action.h"
#include "service_fixture.h"

#include <QSet>
#include <QSignalSpy>

using testsupport::Reply;
using testsupport::run;
using testsupport::waitUntil;

namespace {

// Starts each test signed in as u1 with the test kinds registered, which the rewriting of local
// ids relies on. Tests fill the outbox in two ways: queue writes to the store and starts nothing,
// while recordMutation goes through the service and may start a pass at once.
class SyncTest : public coretest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        coretest::registerTestKinds();
        signIn("u1");
    }

    // Puts an action straight into the store (no pass is started).
    SyncAction queue(const QString& endpoint, const QString& method, std::optional<Json> payload = std::nullopt,
                     std::optional<QString> localId = std::nullopt) {
        // Ids run a1, a2 and so on, so they stay distinct within a test. The owner is whoever owns
        // the device's data at this moment, which is why tests queue before they log out when the
        // change should belong to u1.
        SyncAction a;
        a.id = QStringLiteral("a%1").arg(++m_seq);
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
    // Looks the action up afresh in the stored outbox, so the copy shows attempts, endpoint and
    // owner as the last pass left them. An empty result means that the action was sent or dropped.
    std::optional<SyncAction> queued(const QString& id) {
        for (const auto& a : outbox()) {
            if (a.id == id) return a;
        }
        return std::nullopt;
    }
    QStringList sentPaths() {
        QStringList out;
        for (const auto& r : api.requests()) {
            if (r.path.endsWith("/sync/pull") || r.path.contains("/auth/")) continue;
            out << QString::fromLatin1(r.method) + " " + r.path.mid(QStringLiteral("/api/app/v1").size());
        }
        return out;
    }
    // The result is that of the pass started here. Draining afterwards lets a follow-up pass
    // finish too, so the store and the request log may show more than the message counts.
    SyncResult pass() {
        auto result = run(sync().syncNow());
        drain();
        return result;
    }
    int m_seq = 0;
};

TEST_F(SyncTest, StatusTableDecidesDiscardStopOrRetry) {
    struct Case {
        const char* name;
        Reply reply;
        bool discarded;
        bool stops;
        const char* message;
        bool success;
    };
    // The reply under test goes to the second of three changes. With 400, 404 or 422 it is
    // discarded and not counted, so the message says 2 synced. With 500, 409 or a cut reply it
    // stays and the third is still sent. With 403 or 401 the pass ends there, and the 1 pending
    // counts the failed change, not the third one that was never tried.
    const Case cases[] = {
        {"400", Reply::json({{"message", "bad"}}, 400), true, false, "Successfully synced 2 changes", true},
        {"404", Reply::empty(404), true, false, "Successfully synced 2 changes", true},
        {"422", Reply::json({{"errors", {{{"message", "x"}}}}}, 422), true, false, "Successfully synced 2 changes", true},
        {"500", Reply::text("<html>oops</html>", 500), false, false, "2 synced, 1 pending (will retry automatically)", false},
        {"409", Reply::empty(409), false, false, "2 synced, 1 pending (will retry automatically)", false},
        {"dropped", Reply::dropMidReply({{"ok", true}}), false, false, "2 synced, 1 pending (will retry automatically)", false},
        {"403", Reply::empty(403), false, true, "1 synced, 1 pending (will retry automatically)", false},
        {"401", Reply::empty(401), false, true, "1 synced, 1 pending (will retry automatically)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The outbox was written behind the service's back, so refreshStatus brings its count in
        // line. Reachability and the session are restored as well, because an earlier case may
        // have changed them.
        store().writeOutbox({});
        sync().refreshStatus();
        ConnectivityService::instance().reportReachable();
        if (!AuthService::instance().isAuthenticated.value()) signIn("u1");
        api.clearRequests();
        api.on("POST", "/first", Reply::json({{"ok", true}}));
        api.on("PATCH", "/second", c.reply);
        api.on("DELETE", "/third", Reply::empty(204));
        queue("/first", "POST", Json{{"n", 1}});
        const auto second = queue("/second", "PATCH", Json{{"n", 2}});
        const auto third = queue("/third", "DELETE");

        const SyncResult result = pass();
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.success, c.success);
        QStringList expected{"POST /first", "PATCH /second"};
        if (!c.stops) expected << "DELETE /third";
        // This compares just the first requests, so an extra DELETE would go unnoticed when the
        // pass should stop. The count on the next line covers that.
        EXPECT_EQ(sentPaths().mid(0, expected.size()), expected);
        EXPECT_EQ(api.count("DELETE", "/third"), c.stops ? 0 : 1);

        const auto kept = queued(second.id);
        ASSERT_EQ(kept.has_value(), !c.discarded);
        if (kept) {
            // A change that stays is charged one attempt and keeps an error text, whether the pass
            // went on after it or stopped.
            EXPECT_EQ(kept->attempts, 1);
            EXPECT_FALSE(kept->lastError.value_or("").isEmpty());
        }
        EXPECT_EQ(queued(third.id).has_value(), c.stops);
        if (queued(third.id)) {
            // The third change was not tried, so stopping must not cost it an attempt.
            EXPECT_EQ(queued(third.id)->attempts, 0);
        }
        EXPECT_TRUE(sync().lastSyncTime.value().has_value());
    }
    EXPECT_TRUE(log.contains("[Sync Discarding Unrecoverable 404 Mutation]: /second"));
    EXPECT_TRUE(log.contains("[Sync Error on /second]: "));
}

TEST_F(SyncTest, APassIsRefusedWhileBusyOrOffline) {
    api.on("POST", "/slow", Reply::held());
    queue("/slow", "POST");
    sync().refreshStatus();
    // The pass is started but not awaited, and the held reply keeps it open. The busy flag is
    // checked straight after the call, so it has to be set before the pass first waits for
    // anything.
    auto first = sync().syncNow();
    EXPECT_TRUE(sync().isSyncing.value());
    const SyncResult busy = run(sync().syncNow());
    EXPECT_FALSE(busy.success);
    EXPECT_EQ(busy.message, "Sync already in progress");
    // A reply can be released only once its request is held, hence the wait. The refused second
    // call must not have disturbed the first pass, which still reports its one change.
    ASSERT_TRUE(waitUntil([&] { return api.heldCount("POST", "/slow") == 1; }));
    ASSERT_TRUE(api.release("POST", "/slow", Reply::json({{"ok", true}})));
    EXPECT_EQ(run(std::move(first)).message, "Successfully synced 1 changes");
    drain();

    // Offline, a pass is refused before it begins: it gives its own message and leaves the busy
    // flag down, so that a later pass is not blocked.
    ConnectivityService::instance().reportUnreachable();
    const SyncResult offline = run(sync().syncNow());
    EXPECT_FALSE(offline.success);
    EXPECT_EQ(offline.message, "Offline — changes will sync automatically once reconnected");
    EXPECT_FALSE(sync().isSyncing.value());
}

TEST_F(SyncTest, AnEmptyOutboxIsUpToDateStoresTheTimeAndPulls) {
    // With the clock under the test's control, the stored time can be compared to the exact
    // millisecond.
    testsupport::FakeClockScope clock;
    const SyncResult result = pass();
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.message, "All data is up to date");
    EXPECT_EQ(store().getLastSyncTime()->toMSecsSinceEpoch(), clock.clock.nowMs());
    EXPECT_EQ(sync().lastSyncTime.value(), store().getLastSyncTime());
    // Nothing to send still makes a full pass: the time is stored and the server's data is pulled
    // once.
    EXPECT_EQ(api.count("GET", "/sync/pull"), 1);
}

TEST_F(SyncTest, TodoCreateRewritesTheStoreAndTheQueuedChangeBeforeItIsSent) {
    // The record to rename sits second, behind an unrelated one, so a rewrite that merely took the
    // first entry would fail.
    store().saveEntityList("vlr_store_todos", Json::parse(R"([{"id":"t_x","title":"old"},{"id":"td_1","title":"Read"}])"));
    // The server's id has a blank in it. The cached record must hold it as it is, "srv 9", while
    // the queued endpoint needs it encoded as srv%209 to be a valid path.
    api.on("POST", "/todos", Reply::json({{"data", {{"id", "srv 9"}, {"title", "Read"}}}}));
    api.on("PATCH", "/todos/*", Reply::json({{"ok", true}}));
    queue("/todos", "POST", Json{{"title", "Read"}}, QStringLiteral("td_1"));
    // This change was queued under the local id and follows its create in the same pass. Its
    // endpoint therefore has to be rewritten in the outbox after the POST is answered and before
    // the pass reaches it.
    queue("/todos/td_1", "PATCH", Json{{"done", true}});

    EXPECT_EQ(pass().message, "Successfully synced 2 changes");
    EXPECT_EQ(json::idOf(store().getEntityList("vlr_store_todos").at(1)), "srv 9");
    EXPECT_EQ(sentPaths(), (QStringList{"POST /todos", "PATCH /todos/srv%209"}));
    EXPECT_EQ(api.requests("PATCH", "/todos/srv%209").first().json(), (Json{{"done", true}}));
    EXPECT_TRUE(outbox().empty());
}

TEST_F(SyncTest, ADependantAheadOfItsCreateWaitsForTheFollowUpPass) {
    store().saveEntityList("vlr_store_todos", Json::parse(R"([{"id":"td_1"}])"));
    api.on("POST", "/todos", Reply::json({{"todo", {{"id", "t9"}}}}));
    api.on("PATCH", "/todos/t9", Reply::json({{"ok", true}}));
    queue("/todos/td_1", "PATCH", Json{{"done", true}});
    queue("/todos", "POST", Json{{"title", "Read"}}, QStringLiteral("td_1"));
    // The result is taken without draining because it belongs to the first pass alone. The wait
    // below is for the follow-up, which nothing in this test starts by hand.
    EXPECT_EQ(run(sync().syncNow()).message, "Successfully synced 1 changes");
    ASSERT_TRUE(waitUntil([&] { return api.count("PATCH", "/todos/t9") == 1; }));
    drain();
    EXPECT_TRUE(outbox().empty());
}

TEST_F(SyncTest, HabitCreatesRewriteEveryPlaceTheLocalIdLives) {
    // The same habit is cached under two months, at a different position in each. Both lists must
    // get the new id, or a later change made from one of them would still name hb_1.
    store().saveEntityList("vlr_cached_habits_2026_1", Json::parse(R"([{"id":"hb_1","name":"Read"}])"));
    store().saveEntityList("vlr_cached_habits_2026_2", Json::parse(R"([{"id":"x"},{"id":"hb_1","name":"Read"}])"));
    // Two ids are offered, one inside the habit object and one at the top level. The one at the
    // top level wins, so the caches must end up with h9.
    api.on("POST", "/habits", Reply::json({{"habit", {{"id", "ignored"}}}, {"id", "h9"}}));
    api.on("PATCH", "/habits/*", Reply::json({{"ok", true}}));

    queue("/habits", "POST", Json{{"name", "Read"}}, QStringLiteral("hb_1"));
    queue("/habits/hb_1", "PATCH", Json{{"day", 3}});
    // The id hb_12 begins with hb_1. Replacing plain text would turn this endpoint into
    // /habits/h92, so ids have to be matched as whole path segments.
    const auto other = queue("/habits/hb_12", "PATCH", Json{{"day", 4}});
    // The cached record keeps the hb_12 change from being dropped as an orphan, since no create
    // for it is queued. It can then be seen waiting unchanged at the end.
    store().saveEntityList("vlr_cached_habits_2026_3", Json::parse(R"([{"id":"hb_12"}])"));

    EXPECT_EQ(pass().message, "Successfully synced 2 changes");
    EXPECT_EQ(json::idOf(store().getEntityList("vlr_cached_habits_2026_1").at(0)), "h9");
    EXPECT_EQ(json::idOf(store().getEntityList("vlr_cached_habits_2026_2").at(1)), "h9");
    EXPECT_EQ(api.count("PATCH", "/habits/h9"), 1);
    // The other habit's change names a different local id and stays.
    ASSERT_EQ(outbox().size(), 1u);
    EXPECT_EQ(outbox().front().id, other.id);
    EXPECT_EQ(outbox().front().endpoint, "/habits/hb_12");
}

TEST_F(SyncTest, StudySessionsAreCreatedThenCompleted) {
    testsupport::FakeClockScope clock;
    // The counter lives in the mutable lambda and numbers the creates. The second reply carries
    // its id as _id inside session and the others as id inside data, so both shapes must be
    // understood.
    api.on("POST", "/study-sessions", [n = 0](const testsupport::RecordedRequest&) mutable {
        ++n;
        return n == 2 ? Reply::json({{"session", {{"_id", "ss2"}}}}) : Reply::json({{"data", {{"id", QStringLiteral("ss%1").arg(n).toStdString()}}}});
    });
    api.on("PATCH", "/study-sessions/*/complete", Reply::json({{"ok", true}}));
    // One queued session becomes two requests. The create takes subject, type in capitals, start
    // and clientRequestId; duration, notes and mood wait for the completion, where 1500.7 is cut
    // to 1500.
    queue("/study-sessions", "POST",
          Json{{"subject", "Maths"}, {"type", "stopwatch"}, {"startedAt", "2026-01-01T05:00:00Z"},
               {"duration", 1500.7}, {"mood", "GREAT"}, {"notes", "algebra"}, {"clientRequestId", "s_1"}});
    // With nothing but a duration, the create falls back to General Study, POMODORO and the
    // present time in UTC. Its completion also carries a pomodoroCount of 1, which the stopwatch
    // session above does not get.
    queue("/study-sessions", "POST", Json{{"duration", 60}});
    queue("/study-sessions", "POST", Json{{"duration", 0}, {"subject", "GK"}});

    const SyncResult result = pass();
    // The message counts queued changes, not requests: three creates and two completions are
    // reported as 3.
    EXPECT_EQ(result.message, "Successfully synced 3 changes");
    EXPECT_TRUE(outbox().empty());
    const auto creates = api.requests("POST", "/study-sessions");
    ASSERT_EQ(creates.size(), 3);
    EXPECT_EQ(creates[0].json(), (Json{{"subject", "Maths"}, {"type", "STOPWATCH"},
                                       {"startedAt", "2026-01-01T05:00:00Z"}, {"clientRequestId", "s_1"}}));
    EXPECT_EQ(creates[1].json(), (Json{{"subject", "General Study"}, {"type", "POMODORO"},
                                       {"startedAt", clock.clock.now().toUTC().toString(Qt::ISODateWithMs).toStdString()}}));
    EXPECT_EQ(api.requests("PATCH", "/study-sessions/ss1/complete").first().json(),
              (Json{{"duration", 1500}, {"notes", "algebra"}, {"mood", "GREAT"}}));
    EXPECT_EQ(api.requests("PATCH", "/study-sessions/ss2/complete").first().json(),
              (Json{{"duration", 60}, {"pomodoroCount", 1}}));
    EXPECT_EQ(api.count("PATCH", "/study-sessions/ss3/complete"), 0);  // duration 0: created only
}

TEST_F(SyncTest, AFailedCompletionKeepsOnlyTheCompletionQueued) {
    api.on("POST", "/study-sessions", Reply::json({{"data", {{"id", "ss7"}}}}));
    // The single 503 is used up by the first completion attempt, and the lasting reply answers the
    // next one. The create succeeds both times it could be asked for, so a repeated create would
    // show in the count below.
    api.once("PATCH", "/study-sessions/ss7/complete", Reply::empty(503));
    api.on("PATCH", "/study-sessions/ss7/complete", Reply::json({{"ok", true}}));
    const auto action = queue("/study-sessions", "POST", Json{{"duration", 90}, {"clientRequestId", "s_7"}},
                              QStringLiteral("s_7"));

    // The create went through but its completion did not, so the action as a whole counts as
    // pending and not as synced.
    EXPECT_EQ(pass().message, "0 synced, 1 pending (will retry automatically)");
    const auto left = queued(action.id);
    // The action keeps its id but is now the completion itself, with the server's ss7 in the path
    // and a payload without clientRequestId. Storing this step is what lets the next pass skip the
    // create; replaying the old POST would make a second session.
    ASSERT_TRUE(left);
    EXPECT_EQ(left->method, "PATCH");
    EXPECT_EQ(left->endpoint, "/study-sessions/ss7/complete");
    EXPECT_EQ(left->attempts, 1);
    EXPECT_EQ(*left->payload, (Json{{"duration", 90}, {"pomodoroCount", 1}}));

    EXPECT_EQ(pass().message, "Successfully synced 1 changes");
    EXPECT_EQ(api.count("POST", "/study-sessions"), 1);  // never created twice
    EXPECT_TRUE(outbox().empty());
}

TEST_F(SyncTest, TheCompletionLeftOverIsNoLongerACreateUnderTheLocalId) {
    api.on("POST", "/study-sessions", Reply::json({{"data", {{"id", "ss8"}}}}));
    // The completion keeps failing, so the rewritten action is still in the outbox when the test
    // looks at it.
    api.on("PATCH", "/study-sessions/ss8/complete", Reply::empty(502));
    const auto action = queue("/study-sessions", "POST", Json{{"duration", 300}, {"clientRequestId", "s_8"}},
                              QStringLiteral("s_8"));
    pass();
    const auto left = queued(action.id);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->endpoint, "/study-sessions/ss8/complete");
    // The local id has to go once the create has succeeded. If it stayed, removing the queued
    // create of s_8 would match this action and the server's session would never be completed.
    EXPECT_FALSE(left->localId.has_value()) << left->localId->toStdString();
    // Withdrawing the local session's never-sent create (what deleting it from
    // the history does) leaves the server's session its completion.
    EXPECT_EQ(sync().removeQueuedByLocalId("s_8"), 0);
    EXPECT_TRUE(queued(action.id));
}

TEST_F(SyncTest, AChangeWaitsWhileTheCreateOfItsRecordIsStillQueued) {
    // No cache holds the record (it was made on a screen whose cache is gone
    // since); only the queued create knows it. The create fails with a 5xx.
    struct Case {
        const char* collection;
        const char* localId;
        const char* change;
        const char* serverId;
    };
    // The second case has a further segment after the local id, so a dependent change must be
    // recognised by the id inside its path and not just at the end.
    const Case cases[] = {
        {"/todos", "td_1", "/todos/td_1", "t9"},
        {"/habits", "hb_1", "/habits/hb_1/ticks", "h9"},  // a path below the record
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.collection);
        store().writeOutbox({});
        api.clearRequests();
        const QString collection = QString::fromLatin1(c.collection);
        // The first create attempt gets the 503 and the second one the server's id, which gives
        // the two passes below their different outcomes.
        api.once("POST", collection, Reply::text("upstream down", 503));
        api.on("POST", collection, Reply::json({{"id", c.serverId}}));
        api.on("POST", collection + "/*", Reply::json({{"ok", true}}));
        api.on("POST", collection + "/*/*", Reply::json({{"ok", true}}));
        queue(collection, "POST", Json{{"title", "Polity"}}, QString::fromLatin1(c.localId));
        const auto change = queue(QString::fromLatin1(c.change), "POST", Json{{"n", 1}});

        // The failed create is the 1 pending. The change behind it was not tried, so it is neither
        // counted here nor dropped, although no cache holds its record.
        EXPECT_EQ(pass().message, "0 synced, 1 pending (will retry automatically)");
        ASSERT_TRUE(queued(change.id)) << "dropped as orphaned while its create waits";
        EXPECT_FALSE(log.contains(QStringLiteral("[Sync Dropping Orphaned Mutation]: ") + c.change));

        // The create goes through: the change follows under the server's id.
        pass();
        drain();
        const QString sent = QString::fromLatin1(c.change).replace(QString::fromLatin1(c.localId),
                                                                   QString::fromLatin1(c.serverId));
        EXPECT_EQ(api.count("POST", sent), 1) << sent.toStdString();
        EXPECT_TRUE(outbox().empty());
    }
}

TEST_F(SyncTest, APassStopsWhenAnotherStudentSignsInMidPass) {
    // u1's first change is answered only after u1 has signed out and u2 has
    // signed in; u1's second change must not go out under u2's token.
    api.on("POST", "/notes/1", Reply::held());
    api.on("POST", "/notes/2", Reply::json({{"ok", true}}));
    api.on("POST", "/auth/logout", Reply::empty(204));
    queue("/notes/1", "POST", Json{{"n", 1}});
    const auto second = queue("/notes/2", "POST", Json{{"n", 2}});

    auto running = sync().syncNow();
    // The first change has to be on its way before the logout, so that the switch of students
    // falls in the middle of the pass and not ahead of it.
    ASSERT_TRUE(waitUntil([&] { return api.heldCount("POST", "/notes/1") == 1; }));
    run(AuthService::instance().logout());
    signIn("u2");
    // The held change is answered with success, so the pass has no failure to stop for. What must
    // end it is that the session it began under is gone.
    ASSERT_TRUE(api.release("POST", "/notes/1", Reply::json({{"ok", true}})));
    run(std::move(running));
    drain();

    EXPECT_EQ(api.count("POST", "/notes/2"), 0);
    const auto kept = queued(second.id);
    // The second change stays with its owner and without a charged attempt, since it was held back
    // and not refused.
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->ownerId, "u1");
    EXPECT_EQ(kept->attempts, 0);

    // u1's next session sends it, under u1's token.
    run(AuthService::instance().logout());
    signIn("u1");
    pass();
    ASSERT_EQ(api.count("POST", "/notes/2"), 1);
    EXPECT_EQ(api.requests("POST", "/notes/2")[0].header("Authorization"), "Bearer access-u1");
}

TEST_F(SyncTest, UnownedChangesStayTheDeviceOwnersWhenAnotherStudentSignsIn) {
    api.on("POST", "/auth/logout", Reply::empty(204));
    api.on("POST", "/notes", Reply::json({{"id", "n"}}));
    // The logout comes first so that the change below is stored while nobody is signed in. The
    // device's data still belongs to u1 at that point.
    run(AuthService::instance().logout());
    // Left by a build that did not record owners.
    SyncAction old;
    // The ownerId is left unset here, unlike in queue, because the test is about how such an entry
    // gets its owner.
    old.id = QStringLiteral("legacy");
    old.endpoint = QStringLiteral("/notes");
    old.method = QStringLiteral("POST");
    old.payload = Json{{"title", "u1's note"}};
    old.createdAt = QDateTime::currentDateTime();
    store().enqueueAction(old);

    signIn("u2");
    // The change must be assigned to the device's previous owner before u2 takes the device over.
    // Done in the other order it would become u2's and go out under the wrong token.
    EXPECT_EQ(queued("legacy")->ownerId, "u1");
    // The pending count covers the signed-in student's own changes, so u2 sees 0 although the
    // outbox holds one entry. It becomes 1 again when u1 returns.
    EXPECT_EQ(sync().pendingCount.value(), 0);
    pass();
    EXPECT_EQ(api.count("POST", "/notes"), 0);

    run(AuthService::instance().logout());
    signIn("u1");
    EXPECT_EQ(sync().pendingCount.value(), 1);
    pass();
    ASSERT_EQ(api.count("POST", "/notes"), 1);
    EXPECT_EQ(api.requests("POST", "/notes")[0].header("Authorization"), "Bearer access-u1");
    EXPECT_TRUE(outbox().empty());
}

TEST_F(SyncTest, TheServersIdForTheStudentRenamesTheOwnerAndTheQueueIsSent) {
    api.on("POST", "/auth/logout", Reply::empty(204));
    api.on("POST", "/notes", Reply::json({{"id", "n"}}));
    run(AuthService::instance().logout());
    // A sign-in reply without the student: a stand-in profile under a
    // temporary id owns the device and the change made now.
    api.once("POST", "/auth/login", Reply::json({{"accessToken", "access-tmp"}, {"refreshToken", "refresh-tmp"}}));
    // The login succeeds on the tokens alone. With no student in the reply, the id is made up on
    // the device and begins with u_.
    ASSERT_TRUE(run(AuthService::instance().login("asha@example.org", "pw")));
    const QString temporary = AuthService::instance().currentUser.value()->id;
    ASSERT_TRUE(temporary.startsWith("u_"));
    EXPECT_EQ(DataOwner::current(), temporary);
    // Offline, the change stays in the outbox instead of being sent at once, so its owner can be
    // checked before and after the rename.
    ConnectivityService::instance().reportUnreachable();
    sync().recordMutation("/notes", "POST", Json{{"title", "Polity"}});
    EXPECT_EQ(outbox().front().ownerId, temporary);

    // The profile from the server names the student's real id.
    ConnectivityService::instance().reportReachable();
    api.once("GET", "/user/profile", Reply::json({{"user", coretest::userJson("srv-42", "Asha")}}));
    // Fetching the profile has to move the session key, the device owner and the queued change
    // from the temporary id to srv-42 together. If the outbox were left out, the change would
    // belong to nobody who can sign in, and the pending count would fall to 0.
    run(AuthService::instance().fetchCurrentUser());
    EXPECT_EQ(AuthService::instance().sessionOwnerKey(), "srv-42");
    EXPECT_EQ(DataOwner::current(), "srv-42");
    EXPECT_EQ(outbox().front().ownerId, "srv-42");
    EXPECT_EQ(sync().pendingCount.value(), 1);

    EXPECT_EQ(pass().message, "Successfully synced 1 changes");
    ASSERT_EQ(api.count("POST", "/notes"), 1);
    // The rename changes the id and not the session, so the tokens from the login are still in
    // use.
    EXPECT_EQ(api.requests("POST", "/notes")[0].header("Authorization"), "Bearer access-tmp");
    EXPECT_TRUE(outbox().empty());
}

TEST_F(SyncTest, PurgeRulesDropActionsThatCanNeverSucceedAtOnce) {
    // With no connection, a change that is missing from the outbox must have been dropped by a
    // rule, because it cannot have been sent.
    ConnectivityService::instance().reportUnreachable();
    struct Case {
        const char* endpoint;
        std::optional<Json> payload;
        bool kept;
    };
    // An avatar that is empty or holds inline image data is dropped, while null, which clears the
    // picture, and a web address are kept. A path with the id t_demo_2 is dropped. A journal entry
    // needs content that is neither null nor empty, so a mood alone is not enough.
    const Case cases[] = {
        {"/user/profile", Json{{"avatar", ""}}, false},
        {"/user/profile", Json{{"avatar", "data:image/png;base64,AAA"}}, false},
        {"/user/profile", Json{{"avatar", nullptr}}, true},
        {"/user/profile", Json{{"avatar", "https://cdn/x.png"}, {"name", "M"}}, true},
        {"/todos/t_demo_2", Json{{"done", true}}, false},
        {"/journal", std::nullopt, false},
        {"/journal", Json{{"mood", 3}}, false},
        {"/journal", Json{{"content", nullptr}}, false},
        {"/journal", Json{{"content", ""}}, false},
        {"/journal", Json{{"content", "Revised polity"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.endpoint) + " " + (c.payload ? c.payload->dump() : "null"));
        store().writeOutbox({});
        sync().recordMutation(c.endpoint, "patch", c.payload);
        // The rules apply while the change is being recorded: no pass runs, yet the outbox and the
        // pending count already agree.
        EXPECT_EQ(outbox().size(), c.kept ? 1u : 0u);
        EXPECT_EQ(sync().pendingCount.value(), c.kept ? 1 : 0);
    }
    EXPECT_EQ(api.count("PATCH", "/user/profile"), 0);
}

TEST_F(SyncTest, StuckChangesAreReportedAndOrphansDropped) {
    store().saveEntityList("vlr_store_todos", Json::parse(R"([{"id":"td_1"}])"));
    // A change under a local id is judged by what still knows that id. The cached td_1 keeps this
    // one waiting even without a create, while td_2 and hb_5 are known neither to a cache nor to a
    // queued create and are dropped.
    const auto waiting = queue("/todos/td_1", "PATCH", Json{{"done", true}});  // record kept, create gone
    const auto orphan = queue("/todos/td_2", "DELETE");                         // neither record nor create
    const auto habitOrphan = queue("/habits/hb_5/ticks", "POST");

    const SyncResult result = pass();
    // Nothing failed and nothing was sent, but a change is left over, so the pass must not claim
    // that the data is up to date.
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, "1 change waiting to sync");
    EXPECT_TRUE(queued(waiting.id));
    EXPECT_FALSE(queued(orphan.id));
    EXPECT_FALSE(queued(habitOrphan.id));
    EXPECT_TRUE(log.contains("[Sync Dropping Orphaned Mutation]: /todos/td_2"));
    EXPECT_EQ(sync().pendingCount.value(), 1);
    // Local ids mean nothing to the server, so neither the waiting change nor the two orphans may
    // cause a request.
    EXPECT_EQ(sentPaths(), QStringList{});
}

TEST_F(SyncTest, RecordingOfflineWaitsAndReconnectReplaysOnce) {
    sync().init();
    ConnectivityService::instance().reportUnreachable();
    api.on("POST", "/notes", Reply::json({{"id", "n1"}}));
    // The method is given in small letters, yet the request expected after the reconnect is a
    // POST, so recording has to put it in capitals.
    sync().recordMutation("/notes", "post", Json{{"title", "Polity"}});
    drain();
    EXPECT_EQ(sync().pendingCount.value(), 1);
    EXPECT_EQ(api.count("POST", "/notes"), 0);

    // The successful probe moves the state from offline to online, and that change alone sets off
    // the replay; the test does not call syncNow.
    EXPECT_TRUE(run(ConnectivityService::instance().probe()));  // any health reply: reachable
    ASSERT_TRUE(waitUntil([&] { return api.count("POST", "/notes") == 1; }));
    drain();
    EXPECT_EQ(sync().pendingCount.value(), 0);

    // A second reconnect finds an empty outbox. The count stays at 1, which shows that the sent
    // change was removed and not merely marked.
    ConnectivityService::instance().reportUnreachable();
    ConnectivityService::instance().reportReachable();
    drain();
    EXPECT_EQ(api.count("POST", "/notes"), 1);
}

TEST_F(SyncTest, TheReplayTimerRunsEvery180SecondsWhileChangesWait) {
    sync().init();
    EXPECT_TRUE(sync().replayTimerActive());
    EXPECT_EQ(sync().replayIntervalMs(), 180'000);
    api.on("PUT", "/journal", Reply::json({{"ok", true}}));
    // The tick is called directly instead of waiting three minutes. A pass with an empty outbox
    // would still pull, so the pull count of 0 proves that no pass was started.
    sync().onReplayTick();  // nothing waits: no pass
    drain();
    EXPECT_EQ(api.count("GET", "/sync/pull"), 0);

    queue("/journal", "PUT", Json{{"content", "x"}});
    // The change was put into the store directly, so the service's pending count has to be
    // refreshed before the tick can see that something waits.
    sync().refreshStatus();
    sync().onReplayTick();
    ASSERT_TRUE(waitUntil([&] { return api.count("PUT", "/journal") == 1; }));
}

TEST_F(SyncTest, RecordingKeepsIdsUniqueAndReplacesACustomId) {
    // The clock is under the test's control, so the two DELETE changes can share a millisecond.
    // The time at the start of an id is then not enough to keep them apart, and the part after the
    // underscore has to differ.
    testsupport::FakeClockScope clock;
    ConnectivityService::instance().reportUnreachable();
    sync().recordMutation("/notifications/7", "DELETE");
    sync().recordMutation("/notifications/7", "DELETE");
    sync().recordMutation("/notifications/mark-all-read", "POST", std::nullopt, std::nullopt, QStringLiteral("notif_read_all"));
    sync().recordMutation("/x", "POST", Json{{"v", 1}}, std::nullopt, QStringLiteral("same"));
    // Recording under a custom id that is already queued replaces the earlier entry and puts the
    // new one at the end. Five calls therefore leave four actions, with notif_read_all last and
    // holding the newer payload.
    sync().recordMutation("/notifications/mark-all-read", "POST", Json{{"v", 2}}, std::nullopt, QStringLiteral("notif_read_all"));
    const auto actions = outbox();
    ASSERT_EQ(actions.size(), 4u);
    EXPECT_NE(actions[0].id, actions[1].id);
    EXPECT_TRUE(actions[0].id.startsWith(QString::number(clock.clock.nowMs()) + "_"));
    EXPECT_EQ(actions[3].id, "notif_read_all");
    EXPECT_EQ(*actions[3].payload, (Json{{"v", 2}}));
    EXPECT_EQ(actions[0].method, "DELETE");
    EXPECT_EQ(actions[0].ownerId, "u1");
    EXPECT_EQ(actions[0].attempts, 0);
}

TEST_F(SyncTest, OutboxStoreSkipsUnreadableEntriesAndDropsThemAtTheNextWrite) {
    // One entry is not JSON, one has a date that cannot be read, and one is usable. Its attempts
    // value of 2.9 is cut to 2 and does not make the entry unreadable.
    QStringList entries{"{not json", R"({"id":"a","endpoint":"/x","method":"POST","createdAt":"yesterday"})",
                        R"({"id":"b","endpoint":"/x","method":"POST","createdAt":"2026-01-01T10:00:00.000","attempts":2.9})"};
    store().setOutboxEntries(entries);
    auto actions = outbox();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].attempts, 2);
    EXPECT_TRUE(log.contains("Failed to parse outbox action: "));
    EXPECT_EQ(store().outboxEntries().size(), 3);  // reading alone changes nothing

    SyncAction missing = actions[0];
    missing.id = "nope";
    // An update that matches no id writes nothing, so the two unreadable entries are still there
    // afterwards.
    store().updateAction(missing);
    EXPECT_EQ(store().outboxEntries().size(), 3);
    // A removal writes the list back even when no id matches. Just the readable entries are
    // written, so the count falls from 3 to 1.
    store().removeAction("nope");
    EXPECT_EQ(store().outboxEntries().size(), 1);
    const Json stored = *json::parse(store().outboxEntries().first());
    // Optional values are stored as keys too, even when they are empty, as payload, localId and
    // lastError are here.
    for (const char* key : {"id", "endpoint", "method", "payload", "createdAt", "localId", "attempts", "lastError"}) {
        EXPECT_TRUE(stored.contains(key)) << key;
    }
}

TEST_F(SyncTest, TwoStudentsOnOneMachineNeverMixTheirChanges) {
    api.on("POST", "/notes", Reply::json({{"id", "n"}}));
    api.on("POST", "/auth/logout", Reply::empty(204));
    // These two lists stand for u1's cached data, which must be gone once another student signs
    // in, while u1's unsent change must survive in the outbox.
    store().saveEntityList("vlr_store_todos", Json::parse(R"([{"id":"td_1"}])"));
    store().saveEntityList("vlr_cached_study_sessions", Json::parse(R"([{"id":"s1"}])"));
    ConnectivityService::instance().reportUnreachable();
    sync().recordMutation("/notes", "POST", Json{{"title", "u1's note"}});
    run(AuthService::instance().logout());
    // Logging out does not hand over the device: its data is still u1's, so the change is still
    // counted. The count drops to 0 when u2 signs in.
    EXPECT_EQ(sync().pendingCount.value(), 1);

    ConnectivityService::instance().reportReachable();
    signIn("u2");
    EXPECT_TRUE(store().getEntityList("vlr_store_todos").empty());
    EXPECT_TRUE(store().getEntityList("vlr_cached_study_sessions").empty());
    EXPECT_EQ(sync().pendingCount.value(), 0);
    pass();
    EXPECT_EQ(api.count("POST", "/notes"), 0);

    // Recorded while online, this change is sent without a call to syncNow. The single request
    // with u2's title and token shows that u1's older change was passed over.
    sync().recordMutation("/notes", "POST", Json{{"title", "u2's note"}});
    drain();
    ASSERT_EQ(api.count("POST", "/notes"), 1);
    EXPECT_EQ(api.requests("POST", "/notes")[0].json().at("title"), "u2's note");
    EXPECT_EQ(api.requests("POST", "/notes")[0].header("Authorization"), "Bearer access-u2");

    run(AuthService::instance().logout());
    signIn("u1");
    EXPECT_EQ(sync().pendingCount.value(), 1);
    pass();
    // The second request is u1's change, sent under u1's own token. It waited through u2's whole
    // session without being sent, lost or given a new owner.
    ASSERT_EQ(api.count("POST", "/notes"), 2);
    EXPECT_EQ(api.requests("POST", "/notes")[1].json().at("title"), "u1's note");
    EXPECT_EQ(api.requests("POST", "/notes")[1].header("Authorization"), "Bearer access-u1");
    EXPECT_TRUE(store().getOutbox().empty());
}

TEST_F(SyncTest, ANewerChangeQueuedUnderTheSameIdWhileThePassSendsTheOlderOneStays) {
    for (const int status : {200, 500}) {
        SCOPED_TRACE(status);
        // Work left from the previous status has to end before the outbox is emptied, or it could
        // still write to it during this round.
        drain();
        store().writeOutbox({});
        api.clearRequests();
        const Reply answer = Reply::json({{"ok", status == 200}}, status);
        api.on("PATCH", "/profile", answer);
        // The held reply takes the first PATCH and the lasting answer the second, so the newer
        // change can be recorded while the older one is still open.
        api.once("PATCH", "/profile", Reply::held());
        sync().recordMutation("/profile", "PATCH", Json{{"v", 1}}, std::nullopt, QStringLiteral("profile_patch"));
        ASSERT_TRUE(waitUntil([&] { return api.heldCount("PATCH", "/profile") == 1; }));
        // While the older change is on its way, a newer one takes its id; the
        // older one's answer leaves it queued and the pass that follows sends it.
        sync().recordMutation("/profile", "PATCH", Json{{"v", 2}}, std::nullopt, QStringLiteral("profile_patch"));
        // The id alone cannot tell the two changes apart. When the answer comes, the pass has to
        // notice that the queued entry is no longer the one it sent, or a 200 would remove the
        // newer change unsent.
        ASSERT_TRUE(api.release("PATCH", "/profile", answer));
        ASSERT_TRUE(waitUntil([&] { return api.count("PATCH", "/profile") == 2; }))
            << "the newer change is not lost with the older one";
        drain();
        EXPECT_EQ(api.requests("PATCH", "/profile")[1].json(), (Json{{"v", 2}}));
        if (status == 200) {
            EXPECT_TRUE(outbox().empty());
        } else {
            const auto kept = queued("profile_patch");
            ASSERT_TRUE(kept);
            EXPECT_EQ(*kept->payload, (Json{{"v", 2}}));
            // Two failures happened under this id, but the first belonged to the replaced change.
            // Charging it here as well would give 2.
            EXPECT_EQ(kept->attempts, 1) << "only its own failure counts";
            EXPECT_EQ(outbox().size(), 1u);
        }
    }
}

TEST_F(SyncTest, ACustomIdNamesOneStudentsChange) {
    api.on("POST", "/auth/logout", Reply::empty(204));
    ConnectivityService::instance().reportUnreachable();
    sync().recordMutation("/notifications/mark-all-read", "POST", std::nullopt, std::nullopt,
                          QStringLiteral("notif_read_all"));
    run(AuthService::instance().logout());
    signIn("u2");
    // Set again after the change of student, so that u2's change stays in the outbox too and is
    // not sent at once.
    ConnectivityService::instance().reportUnreachable();
    sync().recordMutation("/notifications/mark-all-read", "POST", std::nullopt, std::nullopt,
                          QStringLiteral("notif_read_all"));
    ASSERT_EQ(outbox().size(), 2u) << "u2's change does not replace u1's";
    EXPECT_EQ(outbox()[0].ownerId, QStringLiteral("u1"));
    EXPECT_EQ(outbox()[1].ownerId, QStringLiteral("u2"));
    // Looking up and removing by a custom id see the signed-in student's entry alone. Both entries
    // share the id, yet one is removed and u1's is left.
    EXPECT_EQ(sync().queuedAction("notif_read_all")->ownerId, QStringLiteral("u2"));
    EXPECT_EQ(sync().removeQueuedAction("notif_read_all"), 1);
    ASSERT_EQ(outbox().size(), 1u);
    EXPECT_EQ(outbox()[0].ownerId, QStringLiteral("u1"));
}

TEST_F(SyncTest, NothingIsSentWhileNobodyIsSignedIn) {
    api.on("POST", "/auth/logout", Reply::empty(204));
    // Queued before the logout, so the change has u1 as its owner. The pass below has the right
    // owner on the device but no session to send under.
    queue("/notes", "POST", Json{{"t", 1}});
    run(AuthService::instance().logout());
    // Without a session the pass reports the change as waiting and not as failed, and it skips the
    // pull as well.
    const SyncResult result = pass();
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, "1 change waiting to sync");
    EXPECT_EQ(api.count("POST", "/notes"), 0);
    EXPECT_EQ(api.count("GET", "/sync/pull"), 0);
}

TEST_F(SyncTest, QueuedActionsCanBeDroppedByIdOrLocalId) {
    ConnectivityService::instance().reportUnreachable();
    sync().recordMutation("/study-sessions", "POST", Json{{"duration", 5}}, QStringLiteral("s_1"));
    sync().recordMutation("/x", "POST", std::nullopt, std::nullopt, QStringLiteral("keep"));
    sync().recordMutation("/y", "POST", std::nullopt, std::nullopt, QStringLiteral("drop"));
    // Both removals return how many entries they took out. The local id finds the first change
    // although its own id was generated, and the pending count falls from 3 to 1 without a call to
    // refreshStatus.
    EXPECT_EQ(sync().removeQueuedByLocalId("s_1"), 1);
    EXPECT_EQ(sync().removeQueuedAction("drop"), 1);
    EXPECT_EQ(sync().pendingCount.value(), 1);
    EXPECT_EQ(outbox().front().id, "keep");
}

}  // namespace

TEST_F(SyncTest, SendOrQueueSendsNowOrLogsAndQueuesTheSameChange) {
    ConnectivityService::instance().reportUnreachable();  // queued changes stay put
    ServerChange change;
    change.method = QStringLiteral("PATCH");
    change.endpoint = QStringLiteral("/notes/7");
    change.payload = Json{{"title", "Polity"}};
    change.customId = QStringLiteral("note_7");
    change.failureTag = QStringLiteral("Note Offline Fallback");
    change.outboxErrorTag = QStringLiteral("Note Outbox Error");

    // The direct call is made even though the connection is marked as down, so sendOrQueue does
    // not consult that state first. A success leaves nothing in the outbox.
    api.once("PATCH", "/notes/7", Reply::json({{"ok", true}}));
    EXPECT_TRUE(run(sync().sendOrQueue(change)));
    EXPECT_TRUE(outbox().empty());
    EXPECT_EQ(api.count("PATCH", "/notes/7"), 1);

    api.once("PATCH", "/notes/7", Reply::json({{"message", "busy"}}, 503));
    // The result converts to false when the change was not sent, even though it is now stored for
    // later. The failure is logged under the change's own tag.
    EXPECT_FALSE(run(sync().sendOrQueue(change)));
    EXPECT_TRUE(log.contains("[Note Offline Fallback]: "));
    const auto queuedNote = queued("note_7");
    ASSERT_TRUE(queuedNote);
    EXPECT_EQ(queuedNote->method, "PATCH");
    EXPECT_EQ(queuedNote->endpoint, "/notes/7");
    EXPECT_EQ(*queuedNote->payload, (Json{{"title", "Polity"}}));

    // A change that never reached the call waits in the same way.
    change.method = QStringLiteral("DELETE");
    // Without a custom id the change gets one of its own, so it is added behind note_7 and does
    // not replace it.
    change.customId.reset();
    change.localId = QStringLiteral("td_1");
    // Takes the same road as a failed call, with the given text in the log in place of a server
    // error, but makes no request.
    sync().queueUnsent(change, QStringLiteral("the cache is full"));
    EXPECT_TRUE(log.contains("[Note Offline Fallback]: the cache is full"));
    ASSERT_EQ(outbox().size(), 2u);
    EXPECT_EQ(outbox()[1].method, "DELETE");
    EXPECT_EQ(outbox()[1].localId, QStringLiteral("td_1"));
}

// A change recorded while a pass is on its way (its own pass is refused as
// "already in progress") goes out as soon as that pass ends, not at the next
// tick of the replay timer.
TEST_F(SyncTest, AChangeRecordedDuringAPassIsSentWhenThePassEnds) {
    ConnectivityService::instance().reportReachable();
    api.on("PATCH", "/notes/1", Reply::held());
    api.on("DELETE", "/notes/1", Reply::json({{"ok", true}}));
    // Recording while online starts a pass at once, and the held reply keeps that pass open for
    // the next step.
    sync().recordMutation("/notes/1", "PATCH", Json{{"title", "Polity"}});
    ASSERT_TRUE(waitUntil([&] { return api.heldCount("PATCH", "/notes/1") == 1; }));
    sync().recordMutation("/notes/1", "DELETE");
    // Ending the first pass has to be enough to start another one. The DELETE must not be skipped
    // because it was recorded after the pass had begun.
    ASSERT_TRUE(api.release("PATCH", "/notes/1", Reply::json({{"ok", true}})));
    ASSERT_TRUE(waitUntil([&] { return api.count("DELETE", "/notes/1") == 1; }));
    drain();
    EXPECT_TRUE(outbox().empty());
    EXPECT_FALSE(sync().replayTimerActive() && sync().pendingCount.value() > 0);
}

TEST_F(SyncTest, SeveralChangesAreQueuedAtOnceAsEachWouldBe) {
    testsupport::FakeClockScope clock;
    ConnectivityService::instance().reportUnreachable();
    sync().recordMutation("/x", "POST", Json{{"v", 1}}, std::nullopt, QStringLiteral("same"));
    std::vector<SyncService::Mutation> batch;
    for (int i = 0; i < 3; ++i)
        batch.push_back({"/todos", "post", Json{{"title", i}}, QStringLiteral("td_%1").arg(i), std::nullopt});
    // This entry names the id queued before the batch, so the replacing rule must hold within a
    // batch as well: one change plus four gives 4 and not 5.
    batch.push_back({"/x", "PATCH", Json{{"v", 2}}, std::nullopt, QStringLiteral("same")});
    sync().recordMutations(batch);
    const auto actions = outbox();
    ASSERT_EQ(actions.size(), 4u);
    QSet<QString> ids;
    for (int i = 0; i < 3; ++i) {
        ids.insert(actions[i].id);
        EXPECT_EQ(actions[i].method, "POST");
        EXPECT_EQ(actions[i].localId, QStringLiteral("td_%1").arg(i));
        EXPECT_EQ(actions[i].ownerId, "u1");
        EXPECT_EQ(*actions[i].payload, (Json{{"title", i}}));
    }
    EXPECT_EQ(ids.size(), 3);
    EXPECT_EQ(actions[3].id, "same") << "a custom id replaces its queued change and moves to the end";
    EXPECT_EQ(*actions[3].payload, (Json{{"v", 2}}));
    EXPECT_EQ(sync().pendingCount.value(), 4);
    // An empty batch is allowed and leaves the outbox as it was.
    sync().recordMutations({});
    EXPECT_EQ(outbox().size(), 4u);
}

// The one write policy, status by status: what the feature is told, whether
// the change waits in the outbox, and what the student is shown.
TEST_F(SyncTest, SendOrQueueDecidesByTheOneWritePolicy) {
    using Outcome = WriteResult::Outcome;
    const QString savedText = QStringLiteral("Saved on this device — will sync when you're back online.");
    struct Case {
        const char* name;
        Reply reply;
        Outcome outcome;
        bool signedOut = false;  // the session's rule ended the session
        bool refreshed = false;  // the token is refreshed and the change sent again
    };
    // The reply's message repeats the code, for example "Status 409". A refused case is later
    // checked against "Status " plus its name, so the name of such a case must be the bare code.
    const auto status = [](int code) { return Reply::json({{"message", "Status " + std::to_string(code)}}, code); };
    // A failure that may pass, such as a lost connection, a time-out, 408, 429 or a 5xx, is
    // queued, and so is a 401 whose refresh is refused. Other 4xx replies are final. This differs
    // from the replay pass, where 403 and 409 leave a change in the outbox: here the student is
    // still present and can be told.
    const Case cases[] = {
        {"200", Reply::json({{"ok", true}}), Outcome::Sent},
        {"201", Reply::json({{"ok", true}}, 201), Outcome::Sent},
        {"204", Reply::empty(204), Outcome::Sent},
        {"no connection", Reply::drop(), Outcome::Queued},
        {"cut off mid-reply", Reply::dropMidReply({{"ok", true}}), Outcome::Queued},
        {"time-out", Reply::hang(), Outcome::Queued},
        {"500", status(500), Outcome::Queued},
        {"502", Reply::text("<html>bad gateway</html>", 502), Outcome::Queued},
        {"503", status(503), Outcome::Queued},
        {"408", status(408), Outcome::Queued},
        {"429", status(429), Outcome::Queued},
        {"401, refresh refused", status(401), Outcome::Queued, true},
        {"401, refreshed", status(401), Outcome::Sent, false, true},
        {"400", status(400), Outcome::Refused},
        {"403", status(403), Outcome::Refused},
        {"404", status(404), Outcome::Refused},
        {"409", status(409), Outcome::Refused},
        {"410", status(410), Outcome::Refused},
        {"422", status(422), Outcome::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left a retry running or ended the session. Both are settled
        // before the outbox, the log and the requests are cleared, so that nothing leaks into this
        // case.
        drain();
        if (!AuthService::instance().isAuthenticated.value()) signIn("u1");
        store().writeOutbox({});
        log.clear();
        api.clearRequests();
        // The reply that never comes is the one case that has to wait for the time-out, so it gets
        // 300 ms. The others get 20 seconds, so that a slow machine is not mistaken for a
        // time-out.
        ApiClient::instance().setTimeoutMs(c.reply.mode == Reply::Mode::Hang ? 300 : 20'000);
        // Online, so that a 401 runs the session's rule; queued changes then
        // try again at once and stay queued, as the server answers the same.
        ConnectivityService::instance().reportReachable();
        if (c.refreshed) {
            // The first PATCH gets the 401, the refresh hands out new tokens, and the second PATCH
            // succeeds. The caller sees a plain Sent and nothing is queued.
            api.once("PATCH", "/notes/7", c.reply);
            api.on("PATCH", "/notes/7", Reply::json({{"ok", true}}));
            api.once("POST", "/auth/refresh", Reply::json({{"accessToken", "access-2"}, {"refreshToken", "refresh-2"}}));
        } else {
            api.on("PATCH", "/notes/7", c.reply);
            // For the other cases a refresh is refused, so a 401 ends the session. The change is
            // still queued for u1 and can go out after the next sign-in.
            api.on("POST", "/auth/refresh", Reply::json({{"message", "expired"}}, 401));
        }

        ServerChange change;
        change.method = QStringLiteral("PATCH");
        change.endpoint = QStringLiteral("/notes/7");
        change.payload = Json{{"title", "Polity"}};
        change.customId = QStringLiteral("note_7");
        change.failureTag = QStringLiteral("Note Save Error");
        // Draining after the call lets the retry of a queued change end, so the outbox is examined
        // in its settled state.
        const WriteResult result = run(sync().sendOrQueue(change));
        drain();

        EXPECT_EQ(result.outcome, c.outcome);
        const auto waiting = queued("note_7");
        EXPECT_EQ(waiting.has_value(), c.outcome == Outcome::Queued);
        EXPECT_EQ(outbox().size(), c.outcome == Outcome::Queued ? 1u : 0u);
        switch (c.outcome) {
        case Outcome::Sent:
            EXPECT_TRUE(result.message.isEmpty());
            EXPECT_TRUE(result.failure.isEmpty());
            EXPECT_FALSE(log.contains("[Note Save Error]"));
            break;
        case Outcome::Queued:
            // A queued change is shown to the student as saved and not as an error, while the real
            // failure goes to the log.
            EXPECT_EQ(result.message, savedText);
            EXPECT_TRUE(log.contains("[Note Save Error]: "));
            if (waiting) {
                EXPECT_EQ(waiting->method, "PATCH");
                EXPECT_EQ(*waiting->payload, (Json{{"title", "Polity"}}));
                EXPECT_EQ(waiting->ownerId, QStringLiteral("u1")) << "it waits for its own student";
            }
            break;
        case Outcome::Refused:
            // On a refusal the student sees the server's own message, since trying again would not
            // help.
            EXPECT_EQ(result.message, QString::fromStdString("Status " + std::string(c.name)));
            EXPECT_EQ(api.count("PATCH", "/notes/7"), 1) << "a refusal is not sent again";
            EXPECT_TRUE(log.contains("[Note Save Error]: "));
            break;
        case Outcome::Superseded:
            // The change in this test sets no stillWanted, so nothing can supersede it and this
            // outcome would be wrong in any case of the table.
            ADD_FAILURE();
            break;
        }
        EXPECT_EQ(AuthService::instance().isAuthenticated.value(), !c.signedOut);
        if (c.refreshed) {
            // The two requests are the one answered with 401 and the one sent again with the new
            // token.
            EXPECT_EQ(api.count("PATCH", "/notes/7"), 2);
        }
    }
    // The loop sets the time-out on the shared client, so it is put back at the end whatever the
    // last case used.
    ApiClient::instance().setTimeoutMs(20'000);
}

// A change replaced while it was on its way is not queued to undo the newer one.
TEST_F(SyncTest, SendOrQueueKeepsASupersededChangeOutOfTheOutbox) {
    ServerChange change;
    change.method = QStringLiteral("PATCH");
    change.endpoint = QStringLiteral("/user/profile");
    change.payload = Json{{"avatar", nullptr}};
    change.customId = QStringLiteral("user_profile_avatar");
    bool wanted = true;
    // The check reads the test's variable by reference and is asked after the call has failed, not
    // when the change is built. The variable has to outlive the call.
    change.stillWanted = [&wanted] { return wanted; };
    api.on("PATCH", "/user/profile", [&wanted](const testsupport::RecordedRequest&) {
        // The flag falls before the 503 is returned, so the failure is handled when the change is
        // already out of date. A 503 would otherwise put it in the outbox, and its later replay
        // would clear the newer avatar.
        wanted = false;  // a newer change comes while this one is on its way
        return Reply::json({{"message", "busy"}}, 503);
    });
    const WriteResult result = run(sync().sendOrQueue(change));
    drain();
    // Superseded is an outcome of its own, neither queued nor refused, so a caller can tell that
    // there is nothing to report for this change.
    EXPECT_EQ(result.outcome, WriteResult::Outcome::Superseded);
    EXPECT_TRUE(outbox().empty());
}
