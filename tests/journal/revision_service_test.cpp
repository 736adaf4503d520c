// The revision service against the loopback API: the fetch and its merge
// with trackers made here and changes still waiting, and creating, adding,
// replacing and deleting online and offline with their outbox ids; a tracker
// made offline replayed into one server tracker with its work.
#include "journal_fixture.h"

#include <QSignalSpy>

using journaltest::JournalServiceTest;
using journaltest::parsed;
using journaltest::topicNamed;
using journaltest::trackerJson;
using testsupport::Reply;
using testsupport::RecordedRequest;
using testsupport::run;

namespace {

using RS = RevisionStage;

// Keeps the list's order, so a comparison checks the order of trackers as well as which ones are
// there. The overload for stored JSON returns the same type, which lets a test hold the service's
// answer against the store directly.
QStringList serviceIdsOf(const QList<RevisionTracker>& trackers) {
    QStringList out;
    for (const auto& t : trackers) out << t.id;
    return out;
}

QStringList serviceIdsOf(const Json& stored) {
    QStringList out;
    for (const Json& t : stored) out << json::idOf(t);
    return out;
}

QStringList serviceNamesOf(const QList<RevisionTopic>& topics) {
    QStringList out;
    for (const auto& t : topics) out << t.name;
    return out;
}

// The fixture's server: it makes trackers with ids "S1", "S2" … and keeps
// nothing.
class RevisionServiceTest : public JournalServiceTest {
protected:
    // The POST handler reaches this counter through its captured this and raises it before use, so
    // the first create that arrives gets "S1". googletest builds a new fixture for each test, so
    // the count starts at 0 every time.
    int made = 0;
    void SetUp() override {
        // googletest calls only the most derived SetUp, so the base's has to be called by hand.
        JournalServiceTest::SetUp();
        signIn();
        api.on("POST", "/revision-tracker", [this](const RecordedRequest& r) {
            // The reply echoes the request with an id added, so what a test reads back from a
            // created tracker is what the service sent. Progress comes from the app's own reader
            // and therefore agrees with the topics.
            Json t = r.json();
            t["id"] = QStringLiteral("S%1").arg(++made).toStdString();
            t["progress"] = RevisionTracker::fromJson(t).progress;
            return Reply::json(t, 201);
        });
        // This reply carries no tracker, so what a test sees in the store after a PATCH is the
        // service's own work.
        api.on("PATCH", "/revision-tracker/*", Reply::json({{"ok", true}}));
        api.on("DELETE", "/revision-tracker/*", Reply::json({{"ok", true}}));
        api.on("GET", "/sync/pull", Reply::json(Json::object()));
    }
    // Writes the store directly, past the service, so a test can begin with trackers that caused
    // no request and no outbox entry.
    void seed(const Json& trackers) { RevisionStore::saveRevisions(trackers); }
    // The server stops answering; queued changes wait.
    void goOffline() { api.stop(); }
    // Restarting the server is not enough: a failed transport has marked the app offline, and it
    // has to be told that the server answers again. A failed ASSERT leaves only this helper, not
    // the calling test.
    void goOnline() {
        ASSERT_TRUE(api.start());
        ConnectivityService::instance().reportReachable();
    }
    // Returns null when no action has this id. The pointer leads into m_outbox, which the next
    // call overwrites, so it must not be kept across calls.
    const SyncAction* action(const QString& id) {
        m_outbox = outbox();
        for (const auto& a : m_outbox) {
            if (a.id == id) return &a;
        }
        return nullptr;
    }

private:
    std::vector<SyncAction> m_outbox;
};

}  // namespace

TEST_F(RevisionServiceTest, FetchMergesTheServerWithTrackersMadeHere) {
    // One tracker for each outcome of the merge: "old" is a server tracker missing from the
    // answer, local_rev_1 has no twin, local_rev_2 equals s1, local_rev_3 differs from s1 by case
    // and a trailing blank, and local_rev_4 equals s2.
    seed(Json::array({trackerJson("old", "SSC", "Maths"), trackerJson("local_rev_1", "UPSC", "Polity"),
                      trackerJson("local_rev_2", "Bank PO", "English"), trackerJson("local_rev_3", "bank po", "English "),
                      trackerJson("local_rev_4", "SSC", "GK")}));
    // The text "skip" is no tracker and is passed over without failing the fetch. s2 comes without
    // parent, progress or topics and still counts as the twin of local_rev_4.
    api.on("GET", "/revision-tracker",
           Reply::json(parsed(R"([{"id": "s1", "exam": "Bank PO", "subject": "English", "parentSubject": "",
                                   "progress": 40, "topics": []}, "skip", {"id": "s2", "exam": "SSC", "subject": "GK"}])")));
    const auto merged = run(revisions().fetch());
    // The server's first, then those made here without a server twin (an
    // exam or subject that differs in case or by a blank is no twin; a
    // tracker without parent has an empty one).
    EXPECT_EQ(serviceIdsOf(merged), QStringList({"s1", "s2", "local_rev_1", "local_rev_3"}));
    // The server's figure is taken as it is, although the empty topic list would not yield 40.
    EXPECT_EQ(merged[0].progress, 40);
    EXPECT_EQ(serviceIdsOf(trackersStored()), serviceIdsOf(merged));

    // An empty list drops every server tracker; those made here stay.
    api.on("GET", "/revision-tracker", Reply::json(Json::array()));
    EXPECT_EQ(serviceIdsOf(run(revisions().fetch())), QStringList({"local_rev_1", "local_rev_3"}));
}

TEST_F(RevisionServiceTest, AFetchThatCannotBeUsedKeepsTheStore) {
    seed(Json::array({trackerJson("s1", "SSC", "Maths")}));
    // The first two answers are readable JSON but no list, and they keep the store without a log
    // line. A wrongly typed field inside a tracker or an error status takes the logged fallback;
    // one bad field is enough to reject the whole list.
    const struct {
        Reply reply;
        bool logged;
    } cases[] = {
        {Reply::json({{"data", Json::array({trackerJson("x", "A", "B")})}}), false},
        {Reply::json(nullptr), false},
        {Reply::json(parsed(R"([{"id": "x", "topics": [{"name": "A", "r1": "true"}]}])")), true},
        {Reply::json(parsed(R"([{"id": "x", "progress": "50"}])")), true},
        {Reply::json({{"message", "down"}}, 500), true},
    };
    for (const auto& c : cases) {
        // Cleared each round, so a line logged by an earlier case cannot satisfy the check below.
        log.clear();
        api.on("GET", "/revision-tracker", c.reply);
        EXPECT_EQ(serviceIdsOf(run(revisions().fetch())), QStringList({"s1"}));
        EXPECT_EQ(serviceIdsOf(trackersStored()), QStringList({"s1"}));
        EXPECT_EQ(log.has("[Revision fetch offline fallback]: "), c.logged);
    }
}

TEST_F(RevisionServiceTest, CreateOnlineSendsTrimmedValuesAndTakesTheServersTracker) {
    // The spy has to exist before the call, because the signal is emitted while the create runs.
    QSignalSpy replaced(&revisions(), &RevisionService::trackerIdReplaced);
    const auto created =
        run(revisions().createTracker("  UPSC ", " Polity ", " GS2 ", {topicNamed("Preamble", {RS::r1})}));
    EXPECT_TRUE(created.write.sent());
    EXPECT_EQ(created.tracker.id, "S1");
    EXPECT_EQ(created.tracker.exam, "UPSC");
    const Json body = api.requests("POST", "/revision-tracker").value(0).json();
    EXPECT_EQ(body["exam"], "UPSC");
    EXPECT_EQ(body["subject"], "Polity");
    EXPECT_EQ(body["parentSubject"], "GS2");
    EXPECT_EQ(body["topics"][0]["r1"], true);
    // The tracker's local id travels as clientRequestId. The replay test below shows that a create
    // sent later carries the same id.
    EXPECT_TRUE(json::str(body, {"clientRequestId"}).startsWith("local_rev_"));
    // The local tracker became the server's: one entry under "S1", not a local one beside it.
    EXPECT_EQ(serviceIdsOf(trackersStored()), QStringList({"S1"}));
    ASSERT_EQ(replaced.size(), 1);
    EXPECT_EQ(replaced[0][1].toString(), "S1");
    EXPECT_TRUE(outbox().empty());
}

TEST_F(RevisionServiceTest, CreateOfflineQueuesUnderItsCreationIdAndCoalesces) {
    goOffline();
    const auto first = run(revisions().createTracker(" UPSC ", "Polity", "", {topicNamed("A")}));
    EXPECT_TRUE(first.tracker.id.startsWith("local_rev_"));
    EXPECT_EQ(first.write.outcome, WriteResult::Outcome::Queued);
    EXPECT_TRUE(log.has("[Revision createTracker offline fallback]: "));
    // The action id is built from the trimmed exam, the parent and the subject. Here the parent is
    // empty, which leaves two underscores side by side.
    const SyncAction* a = action("create_revision_UPSC__Polity");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->method, "POST");
    EXPECT_EQ(a->endpoint, "/revision-tracker");
    // localId ties the waiting create to the stored tracker, so the replay knows which one
    // receives the server's id.
    EXPECT_EQ(a->localId, first.tracker.id);
    EXPECT_EQ((*a->payload)["clientRequestId"], first.tracker.id.toStdString());
    EXPECT_EQ((*a->payload)["exam"], "UPSC");

    // A second creation of the same exam, parent and subject replaces it.
    clock.clock.advance(5);
    // The clock has moved on, so the two creations do not share a moment. Coalescing concerns the
    // queue alone: one action waits and points to the second tracker, while the store holds both.
    const auto second = run(revisions().createTracker("UPSC", "Polity", "", {topicNamed("B")}));
    ASSERT_EQ(outbox().size(), 1u);
    EXPECT_EQ(outbox()[0].localId, second.tracker.id);
    EXPECT_EQ(trackersStored().size(), 2u);
}

TEST_F(RevisionServiceTest, ARefusedCreateLeavesNothingBehind) {
    QSignalSpy refusals(&revisions(), &RevisionService::refused);
    api.on("POST", "/revision-tracker", Reply::json({{"message", "exam is too long (at most 200 characters)."}}, 400));
    // 201 characters is one more than the limit named in the reply, though this handler would
    // refuse any body.
    const auto created = run(revisions().createTracker(QString(201, 'e'), "Maths", "", {}));
    EXPECT_EQ(created.write.outcome, WriteResult::Outcome::Refused);
    // A refusal differs from a lost connection: the local tracker is taken back and nothing is
    // queued, where the offline create above kept both. The server's message reaches the signal
    // unchanged.
    EXPECT_TRUE(trackersStored().empty());
    EXPECT_TRUE(outbox().empty());
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_EQ(refusals[0][0].toString(), "exam is too long (at most 200 characters).");
}

TEST_F(RevisionServiceTest, AddTopicFindsItsTrackerOrMakesOne) {
    seed(Json::array({trackerJson("s1", "SSC CGL", "Maths", {topicNamed("Algebra", {RS::r1})}, "Quant")}));
    // The reply leaves out the topic that was sent and has one named "Server" instead. The check
    // after the first call can therefore tell the reply's tracker from a topic merely appended
    // here.
    api.on("POST", "/revision-tracker/add-topic", [](const RecordedRequest& r) {
        return Reply::json({{"tracker", trackerJson("s1", "SSC CGL", "Maths",
                                                    {topicNamed("Algebra", {RS::r1}), topicNamed("Server")}, "Quant")}});
    });
    // By its id, sent with it.
    run(revisions().addTopic("SSC CGL", "Maths", "Quant", "  Ratios ", "high", QStringLiteral("s1")));
    const Json body = api.requests("POST", "/revision-tracker/add-topic").value(0).json();
    EXPECT_EQ(body, parsed(R"({"trackerId": "s1", "exam": "SSC CGL", "subject": "Maths", "parentSubject": "Quant",
                               "topicName": "Ratios", "confidence": "high"})"));
    EXPECT_EQ(serviceNamesOf(revisions().getCached()[0].topics), QStringList({"Algebra", "Server"})) << "the reply's tracker";

    // By exam, subject and parent in any case, sent without an id.
    api.clearRequests();
    // This match ignores case and outer blanks, unlike the fetch's search for twins, where "bank
    // po" was not "Bank PO".
    run(revisions().addTopic(" ssc cgl", "MATHS ", "quant", "Geometry", "low"));
    EXPECT_FALSE(api.requests("POST", "/revision-tracker/add-topic").value(0).json().contains("trackerId"));
    EXPECT_EQ(trackersStored().size(), 1u);

    // Nothing matches: a tracker of its own, created as any new one.
    api.clearRequests();
    run(revisions().addTopic("UPSC", "History", "", "Mughals", "medium"));
    EXPECT_EQ(api.count("POST", "/revision-tracker"), 1);
    // The new tracker goes to the end of the list. It is the first create to reach the server in
    // this test, hence "S1".
    const auto made = revisions().getCached().back();
    EXPECT_EQ(made.id, "S1");
    EXPECT_EQ(serviceNamesOf(made.topics), QStringList({"Mughals"}));
    EXPECT_EQ(made.progress, 0);

    // Offline the first add-topic waits as it is; while it waits, the next
    // change of that tracker goes behind it as the whole topic list, which
    // carries both.
    goOffline();
    run(revisions().addTopic("SSC CGL", "Maths", "Quant", "One", "low", QStringLiteral("s1")));
    EXPECT_EQ(queued(), QStringList({"POST /revision-tracker/add-topic"}));
    EXPECT_TRUE(log.has("[Revision addTopic offline fallback]: "));
    run(revisions().addTopic("SSC CGL", "Maths", "Quant", "Two", "low", QStringLiteral("s1")));
    EXPECT_EQ(queued(), QStringList({"PATCH /revision-tracker/s1"}));
    EXPECT_EQ(serviceNamesOf(revisions().getCached()[0].topics), QStringList({"Algebra", "Server", "One", "Two"}));
    // The PATCH took the place of the waiting add-topic, so "One" reaches the server only because
    // the list holds it: Algebra and Server from the last reply, then One and Two.
    EXPECT_EQ((*outbox()[0].payload)["topics"].size(), 4u);
}

TEST_F(RevisionServiceTest, UpdateAndDeleteOnlineAndOffline) {
    // The slash in the id shows where it is encoded and where it is not: the request path has
    // s%2F1, while the outbox id further down keeps s/1.
    seed(Json::array({trackerJson("s/1", "SSC", "Maths", {topicNamed("A")}, ""), trackerJson("", "X", "Y")}));
    run(revisions().updateTrackerTopics("s/1", {topicNamed("A", {RS::r1})}));
    ASSERT_EQ(api.count("PATCH", "/revision-tracker/*"), 1);
    const RecordedRequest patch = api.requests("PATCH", "/revision-tracker/*").value(0);
    EXPECT_EQ(patch.path, "/api/app/v1/revision-tracker/s%2F1") << "the id is one path segment";
    EXPECT_EQ(patch.json(), (Json{{"topics", Json::array({topicNamed("A", {RS::r1}).toJson()})}}));
    // With a single topic, one ticked stage gives 20; the three ticked below give 60.
    EXPECT_EQ(revisions().getCached()[0].progress, 20);

    // Offline, topic changes coalesce into one waiting PATCH with the latest list.
    goOffline();
    run(revisions().updateTrackerTopics("s/1", {topicNamed("A", {RS::r1, RS::r2})}));
    run(revisions().updateTrackerTopics("s/1", {topicNamed("A", {RS::r1, RS::r2, RS::r3})}));
    ASSERT_EQ(outbox().size(), 1u);
    EXPECT_EQ(outbox()[0].id, "update_revision_topics_s/1");
    // Only the second list has r3, so this shows that the later one won.
    EXPECT_EQ((*outbox()[0].payload)["topics"][0]["r3"], true);

    // A fetch now keeps the waiting topics over the server's older copy.
    goOnline();
    api.on("GET", "/revision-tracker", Reply::json(Json::array({trackerJson("s/1", "SSC", "Maths", {topicNamed("A")}, "")})));
    const auto fetched = run(revisions().fetch());
    // The tracker without an id is gone: it is neither in the server's answer nor marked as made
    // here.
    ASSERT_EQ(fetched.size(), 1);
    EXPECT_TRUE(fetched[0].topics[0].r3);
    // Progress follows the kept topics with r1 to r3 ticked, not the server's copy, which has
    // nothing ticked.
    EXPECT_EQ(fetched[0].progress, 60);

    // Back online, a newer change replaces the waiting one and is sent.
    run(revisions().updateTrackerTopics("s/1", {topicNamed("A", {RS::testDone})}));
    EXPECT_TRUE(outbox().empty());
    // The first update and this last one. The lists queued in between were never sent.
    EXPECT_EQ(api.count("PATCH", "/revision-tracker/*"), 2);

    // No id: the store only.
    api.clearRequests();
    seed(Json::array({trackerJson("", "X", "Y")}));
    run(revisions().updateTrackerTopics("", {topicNamed("Z")}));
    EXPECT_EQ(serviceNamesOf(revisions().getCached()[0].topics), QStringList({"Z"}));
    run(revisions().deleteTracker(""));
    EXPECT_TRUE(trackersStored().empty());
    EXPECT_TRUE(sent("/revision-tracker").isEmpty());

    // Delete offline waits under its id; the fetch leaves the tracker out.
    seed(Json::array({trackerJson("s2", "SSC", "GK")}));
    goOffline();
    run(revisions().deleteTracker("s2"));
    EXPECT_TRUE(trackersStored().empty());
    EXPECT_TRUE(action("delete_revision_s2"));
    goOnline();
    api.on("GET", "/revision-tracker", Reply::json(Json::array({trackerJson("s2", "SSC", "GK")})));
    // The server still lists s2 because the DELETE has not reached it. Without the check against
    // the outbox, the deleted tracker would come back.
    EXPECT_TRUE(run(revisions().fetch()).isEmpty());
}

TEST_F(RevisionServiceTest, ATrackerMadeOfflineKeepsItsWorkThroughTheReplay) {
    goOffline();
    const auto created = run(revisions().createTracker("UPSC", "Polity", "GS2", {topicNamed("Preamble")}));
    const QString local = created.tracker.id;
    ASSERT_TRUE(local.startsWith("local_rev_"));
    // Hands back a changed topic with r1 ticked; the next call is what stores and queues it.
    const auto ticked = RevisionService::applyStageToggle("r1", std::nullopt, created.tracker.topics[0]);
    run(revisions().updateTrackerTopics(local, {ticked.topic}));
    run(revisions().addTopic("UPSC", "Polity", "GS2", "Citizenship", "high", local));
    // The create and one held topic change wait.
    EXPECT_EQ(queued(), QStringList({"POST /revision-tracker", "PATCH /revision-tracker/" + local}));
    EXPECT_EQ(serviceNamesOf(revisions().getCached()[0].topics), QStringList({"Preamble", "Citizenship"}));

    // Created after the offline work, so it counts only the replacement made by the replay.
    QSignalSpy replaced(&revisions(), &RevisionService::trackerIdReplaced);
    goOnline();
    const SyncResult result = run(sync().syncNow());
    testsupport::drainSync();
    EXPECT_TRUE(result.success) << result.message.toStdString();
    EXPECT_TRUE(outbox().empty());
    // The order matters: the POST has to answer first, since its "S1" replaces the local id in the
    // waiting PATCH.
    EXPECT_EQ(sent("/revision-tracker"), QStringList({"POST /revision-tracker", "PATCH /revision-tracker/S1"}));
    EXPECT_EQ(api.requests("POST", "/revision-tracker").value(0).json()["clientRequestId"], local.toStdString());
    const Json patch = api.requests("PATCH", "/revision-tracker/*").value(0).json();
    EXPECT_EQ(patch["topics"].size(), 2u);
    EXPECT_EQ(patch["topics"][0]["r1"], true);
    EXPECT_EQ(serviceIdsOf(trackersStored()), QStringList({"S1"}));
    // A caller that still holds the local id can look up the one that took its place.
    EXPECT_EQ(revisions().currentId(local), "S1");
    ASSERT_EQ(replaced.size(), 1);
}

TEST_F(RevisionServiceTest, DeletingATrackerNeverSentSendsNothing) {
    goOffline();
    const auto created = run(revisions().createTracker("UPSC", "Polity", "", {topicNamed("A")}));
    run(revisions().updateTrackerTopics(created.tracker.id, {topicNamed("A", {RS::r1})}));
    ASSERT_EQ(outbox().size(), 2u);
    // The server never heard of this tracker, so deleting it withdraws both the create and the
    // held topic change and queues no DELETE.
    run(revisions().deleteTracker(created.tracker.id));
    EXPECT_TRUE(outbox().empty());
    EXPECT_TRUE(trackersStored().empty());
    goOnline();
    run(sync().syncNow());
    testsupport::drainSync();
    EXPECT_TRUE(sent("/revision-tracker").isEmpty());
}

TEST_F(RevisionServiceTest, ChangesMadeWhileACreateIsOnItsWayFollowIt) {
    // Holds the answer back until release, which opens the gap between sending the create and
    // learning the server's id.
    api.on("POST", "/revision-tracker", Reply::held());
    auto creating = revisions().createTracker("UPSC", "Polity", "", {topicNamed("A")});
    // Makes sure the POST has arrived before the change is made; otherwise the test would not
    // exercise a create under way.
    ASSERT_TRUE(api.waitForRequests(1));
    const QString local = revisions().getCached()[0].id;
    run(revisions().updateTrackerTopics(local, {topicNamed("A", {RS::r1})}));
    // The trailing slash leaves the POST itself out of this check.
    EXPECT_TRUE(sent("/revision-tracker/").isEmpty()) << "a tracker the server does not know yet gets no request";
    api.release("POST", "/revision-tracker", Reply::json(trackerJson("S9", "UPSC", "Polity", {topicNamed("A")}, ""), 201));
    const auto created = run(std::move(creating));
    EXPECT_EQ(created.tracker.id, "S9");
    // The reply's topic has no tick, so r1 can only come from the change made meanwhile. The PATCH
    // that follows brings the server up to date under "S9".
    EXPECT_TRUE(created.tracker.topics[0].r1);
    EXPECT_EQ(sent("/revision-tracker/"), QStringList({"PATCH /revision-tracker/S9"}));
    EXPECT_TRUE(revisions().getCached()[0].topics[0].r1);
}
