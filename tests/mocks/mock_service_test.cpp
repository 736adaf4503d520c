// The mock service against the loopback API: creating and finalising with
// their resends and the outbox, listing with the paged fallback and the
// merge, one test with its silent refresh, the dashboard from the server or
// the store, presets, the two analyses, and the screenshot upload.
#include "mock_fixture.h"

#include "base/iso_time.h"
#include "core/data_owner.h"
#include "core/http.h"

#include <QSignalSpy>

using mocks::MockError;
using mocks::MockRefused;
using mocks::MockService;
using mocks::MockStatus;
using mocks::MockTest;
using mocktest::MockServiceTest;
using mocktest::parsedJson;
using testsupport::RecordedRequest;
using testsupport::Reply;
using testsupport::run;

namespace {

// A server that answers but fails (a dropped connection would be sent again
// by the network layer itself on a reused connection).
Reply down() { return Reply::text("<html>upstream down</html>", 503, "text/html"); }

// Returns the message of what the call threw, or an empty string when it threw nothing. A call
// that wrongly succeeds therefore fails the comparison with an expected message instead of passing
// unseen.
QString errorText(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Builds the record through MockTest::toJson, so what the tests put in the store has the shape the
// model writes itself. The date is dereferenced without a check and must be one isodate::parse
// accepts. The default title lets a test tell the stored copy from the server's.
Json storedMock(const char* id, const char* scheduledAt, const char* title = "Stored") {
    MockTest m;
    m.id = QString::fromLatin1(id);
    m.title = QString::fromLatin1(title);
    m.scheduledAt = *isodate::parse(QString::fromLatin1(scheduledAt));
    return m.toJson();
}

}  // namespace

// --- Creating ---------------------------------------------------------------------------

TEST_F(MockServiceTest, TheLocalRecordsFiguresFollowTheInput) {
    // The server takes every create but answers with no record: the local
    // record is what comes back.
    api.on("POST", "/mocks", Reply::json({{"ok", true}}));
    // Each case pairs an input with its own check. An ASSERT inside a check leaves that lambda and
    // not the test, so the shared expectations after it still run.
    struct Case {
        const char* what;
        const char* input;
        std::function<void(const MockTest&)> check;
    };
    const Case cases[] = {
        {"two sections with counts and no score",
         R"({"sections":[{"correctCount":20,"wrongCount":5},{"correctCount":10,"wrongCount":10}]})",
         [](const MockTest& m) {
             // 20 + 10 right out of 25 + 20 answered gives 30 / 45, about 66.67 percent. The
             // percentile is estimated from that as 0.95 times the accuracy, about 63.33.
             EXPECT_DOUBLE_EQ(m.accuracy, 30.0 / 45.0 * 100.0);
             ASSERT_TRUE(m.percentile);
             EXPECT_DOUBLE_EQ(*m.percentile, 0.95 * (30.0 / 45.0 * 100.0));
             EXPECT_EQ(m.totalMarks, 100);
             EXPECT_EQ(m.score, 0);
             EXPECT_EQ(m.totalQuestions, 100);
             // The counts of the sections feed the accuracy but are not summed into the record's
             // own counters, which stay at zero.
             EXPECT_EQ(m.correctCount + m.wrongCount, 0) << "the record keeps fixed counters";
             ASSERT_EQ(m.sections.size(), 2);
             EXPECT_EQ(m.sections[1].correctCount, 10);
             EXPECT_EQ(m.sections[0].score, 0.0) << "results are present here";
             EXPECT_EQ(m.sections[0].name, "Section 1");
         }},
        {"the score is the sum of the sections'",
         R"({"sections":[{"score":40.5,"totalQuestions":35},{"score":20,"totalQuestions":30}]})",
         [](const MockTest& m) {
             // 40.5 + 20 gives the score of 60.5, and (35 + 30) questions at two marks each give
             // the 130 total marks.
             EXPECT_EQ(m.score, 60.5);
             EXPECT_EQ(m.totalMarks, 130) << "two marks per question";
         }},
        {"a first element that is no object still counts its place",
         R"({"sections":[7,{"totalQuestions":10}]})",
         [](const MockTest& m) {
             // The number 7 is skipped as a section, yet the object after it keeps index 1. Its id
             // therefore ends in _1 and its default name is "Section 2", although it is the only
             // section in the list.
             ASSERT_EQ(m.sections.size(), 1);
             EXPECT_EQ(m.sections[0].id, "sec_mock_" + QString::number(mocktest::mockEpochMs()) + "_1");
             EXPECT_EQ(m.sections[0].name, "Section 2");
         }},
        {"no answers: no accuracy and no percentile", R"({"sections":[{"unattemptedCount":25}]})",
         [](const MockTest& m) {
             // With 25 unattempted questions and nothing answered there is no ratio to take, so
             // accuracy falls to 0 and the percentile stays absent. An absent percentile is not
             // the same as a percentile of 0.
             EXPECT_EQ(m.accuracy, 0);
             EXPECT_FALSE(m.percentile);
         }},
        {"the input's own figures win", R"({"score":131.5,"totalMarks":150,"percentile":0,"sections":null})",
         [](const MockTest& m) {
             // Given figures are taken before derived ones. The percentile of 0 must survive as a
             // real value, so a check for "nonzero" in place of "present" would break this case,
             // and a null section list reads as no sections.
             EXPECT_EQ(m.score, 131.5);
             EXPECT_EQ(m.totalMarks, 150);
             EXPECT_EQ(m.percentile, 0.0);
             EXPECT_TRUE(m.sections.isEmpty());
         }},
        {"names and defaults", R"({"name":"Weekly","sourceLabel":"IBPS","source":"TESTBOOK"})",
         [](const MockTest& m) {
             // The title comes from "name" and the exam type from "sourceLabel" when the usual
             // keys are missing. The given source is ignored: the record is marked MANUAL whatever
             // the input says.
             EXPECT_EQ(m.title, "Weekly");
             EXPECT_EQ(m.examType, "IBPS");
             EXPECT_EQ(m.source, "MANUAL");
             EXPECT_EQ(m.status, MockStatus::FINALIZED);
             EXPECT_EQ(m.totalMarks, 0);
         }},
        {"nothing given", "{}",
         [](const MockTest& m) {
             EXPECT_EQ(m.title, "Full Mock");
             EXPECT_EQ(m.examType, "Competitive Exam");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The store is emptied so that the last expectation can name exactly one id. It also lets
        // every round get the plain time-based id, since the clock does not move between the
        // cases.
        MockStore::saveMocks(Json::array());
        const MockTest m = run(service().createMock(parsedJson(c.input)));
        EXPECT_EQ(m.id, "mock_" + QString::number(mocktest::mockEpochMs()));
        EXPECT_EQ(m.scheduledAt, clock.clock.now());
        c.check(m);
        EXPECT_EQ(storedIds(), QStringList{m.id});
    }
    // An acknowledgement without a record counts as delivered, so none of the creates above may be
    // waiting for a resend.
    EXPECT_TRUE(outbox().empty());
}

// Each input has one value of the wrong type, the last of them inside a section. The create has to
// read its input completely before it acts on it.
TEST_F(MockServiceTest, AnInputOfTheWrongTypeStoresNothing) {
    for (const char* input : {R"({"sections":"x"})", R"({"score":"120"})", R"({"totalMarks":[]})",
                              R"({"percentile":"90"})", R"({"sections":[{"correctCount":"3"}]})"}) {
        EXPECT_THROW(run(service().createMock(parsedJson(input))), json::TypeError) << input;
    }
    // Neither the store nor the server has seen the input, so the type error comes before both the
    // local save and the request. A later check would leave half a create behind.
    EXPECT_TRUE(MockStore::getMocks().empty());
    EXPECT_EQ(api.count("POST", "/mocks"), 0);
}

// Follows a create through its whole offline path: the local record is saved, two requests fail
// with 503, and one outbox entry takes over with the same id the requests carried.
TEST_F(MockServiceTest, AFailingServerGetsTwoTriesThenOneOutboxEntry) {
    api.on("POST", "/mocks", down());
    const Json input = parsedJson(R"({"title":"Offline","sections":[{"name":"Quant"}]})");
    const MockTest m = run(service().createMock(input));
    EXPECT_TRUE(MockService::isLocalId(m.id));
    EXPECT_EQ(m.title, "Offline");
    EXPECT_EQ(api.count("POST", "/mocks"), 2);
    // The local id doubles as the clientRequestId. Were it to change between tries, a server that
    // had stored the first one could not recognise the second as the same create.
    for (const RecordedRequest& r : api.requests("POST", "/mocks")) {
        EXPECT_EQ(r.json()["clientRequestId"], m.id.toStdString()) << "both tries name the local id";
    }
    // The two failed tries leave a single entry. Its localId ties the queued create to the stored
    // record, so a later reply can be matched to it.
    ASSERT_EQ(outbox().size(), 1u);
    EXPECT_EQ(outbox()[0].endpoint, "/mocks");
    EXPECT_EQ(outbox()[0].localId, m.id);
    // The queued payload is the caller's input with the clientRequestId added, so the resend from
    // the outbox names the same create as the two direct tries.
    EXPECT_EQ((*outbox()[0].payload)["title"], "Offline");
    EXPECT_EQ((*outbox()[0].payload)["clientRequestId"], m.id.toStdString());
    EXPECT_EQ(log.count("[MockService] Remote create failed, mock is safely saved in local storage: "), 1);
    EXPECT_EQ(storedIds(), QStringList{m.id});
}

TEST_F(MockServiceTest, TheServersRecordReplacesTheLocalOneWhateverItsWrapping) {
    // The record may sit under "mock", be the whole body, or sit under "data". In the last reply
    // "mock" is null, which must count as missing so that the outer object is read.
    const char* replies[] = {R"({"mock":{"id":"m9","title":"Server"}})", R"({"id":"m9","title":"Server"})",
                             R"({"data":{"id":"m9","title":"Server"}})", R"({"mock":null,"id":"m9","title":"Server"})"};
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        // A second stored test shows that the swap touches the new record alone. The server's m9
        // takes the place of the local id in front, and "other" stays behind it.
        MockStore::saveMocks(Json::array({storedMock("other", "2026-01-01T10:00:00")}));
        api.clearRequests();
        api.on("POST", "/mocks", Reply::json(parsedJson(reply), 201));
        const MockTest m = run(service().createMock(parsedJson(R"({"title":"Mine"})")));
        EXPECT_EQ(m.id, "m9");
        EXPECT_EQ(m.title, "Server");
        EXPECT_EQ(storedIds(), (QStringList{"m9", "other"}));
        EXPECT_EQ(api.count("POST", "/mocks"), 1);
        EXPECT_TRUE(outbox().empty());
    }
}

// A reply that succeeds without a usable record must leave the local test as it is. Without this
// rule a record lacking an id, such as the "junk" one, could overwrite what the user entered.
TEST_F(MockServiceTest, AReplyWithoutARecordNeverReplacesTheStoredTest) {
    struct Case {
        const char* what;
        Reply reply;
    };
    const Case cases[] = {
        {"an acknowledgement", Reply::json({{"ok", true}})},
        {"a record without an id", Reply::json({{"mock", {{"title", "junk"}}}})},
        {"an empty body", Reply::empty(204)},
        {"a list", Reply::json(Json::array({1, 2}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MockStore::saveMocks(Json::array());
        api.on("POST", "/mocks", c.reply);
        const MockTest m = run(service().createMock(parsedJson(R"({"title":"Mine"})")));
        EXPECT_TRUE(MockService::isLocalId(m.id));
        EXPECT_EQ(m.title, "Mine");
        EXPECT_EQ(storedIds(), QStringList{m.id});
        // The server has accepted the create in all these cases. Queuing it as well would send it
        // a second time.
        EXPECT_TRUE(outbox().empty()) << "nothing is sent twice";
    }
}

TEST_F(MockServiceTest, AnUnreadableRecordIsSentAgainFromTheOutboxAndTheServerKnowsIt) {
    // The server has the test but its answer cannot be read: the outbox sends
    // the create again, and the server answers the test of that clientRequestId.
    api.on("POST", "/mocks", Reply::json({{"mock", {{"id", "m9"}, {"score", "x"}}}}));
    // The reply carries an id but its score is text, so reading the record fails and the create
    // falls back to the local test. The caller gets the local id, and the server's title does not
    // appear.
    const MockTest m = run(service().createMock(parsedJson(R"({"title":"Mine"})")));
    EXPECT_TRUE(MockService::isLocalId(m.id));
    EXPECT_TRUE(log.has("[MockService] Remote create failed, mock is safely saved in local storage: "));
    // The resend runs after createMock has returned, so the test waits for both an empty outbox
    // and an idle sync before it looks at the store.
    ASSERT_TRUE(testsupport::waitUntil([&] { return outbox().empty() && sync().isIdle(); }));
    // The resend gets the same reply with the unreadable score, and the stored test still takes
    // the id m9 from it. Replaying a create therefore needs only the id, not a readable record.
    EXPECT_EQ(storedIds(), QStringList{"m9"}) << "the outbox gave the stored test the server's id";
    // One direct request and one from the outbox. An answer that cannot be read is not tried again
    // directly, unlike a 503.
    ASSERT_EQ(api.count("POST", "/mocks"), 2);
    for (const RecordedRequest& r : api.requests("POST", "/mocks")) {
        EXPECT_EQ(r.json()["clientRequestId"], m.id.toStdString());
    }
}

// A refusal is final, unlike an outage. The record saved locally has to go again, nothing may be
// queued, and the server's own message has to reach the caller.
TEST_F(MockServiceTest, ARefusedCreateLeavesNothingAndSaysWhy) {
    api.on("POST", "/mocks", Reply::json({{"message", "title is too long"}}, 422));
    const QString text = errorText([&] { run(service().createMock(parsedJson(R"({"title":"x"})"))); });
    EXPECT_EQ(text, "ApiException (422): title is too long");
    EXPECT_EQ(api.count("POST", "/mocks"), 1) << "a refusal is not sent again";
    EXPECT_TRUE(MockStore::getMocks().empty());
    EXPECT_TRUE(outbox().empty());

    // Refused on the second try, after a first that never arrived.
    api.once("POST", "/mocks", Reply::drop());
    reachable();
    // The dropped first reply is used up, then the standing 422 answers. The refusal must win over
    // the earlier failure; otherwise the create would be stored and queued although the server
    // will not take it.
    EXPECT_THROW(run(service().createMock(parsedJson(R"({"title":"x"})"))), MockRefused);
    EXPECT_TRUE(MockStore::getMocks().empty());
    EXPECT_TRUE(outbox().empty());
}

// The clock stands still between the two creates, so the time alone would give both the same id
// and the second test would overwrite the first.
TEST_F(MockServiceTest, TwoTestsLoggedInOneMillisecondKeepTwoIds) {
    api.on("POST", "/mocks", Reply::json({{"ok", true}}));
    const MockTest a = run(service().createMock(parsedJson(R"({"title":"A"})")));
    const MockTest b = run(service().createMock(parsedJson(R"({"title":"B"})")));
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(storedIds().size(), 2);
}

// --- Finalising --------------------------------------------------------------------------

TEST_F(MockServiceTest, FinalizeStoresTheServersRecordOrFallsBackToTheStoredOne) {
    // The status is set by hand to DRAFT, so that a later FINALIZED can only come from the
    // finalise itself.
    Json draft = storedMock("m1", "2026-01-05T10:00:00");
    draft["status"] = "DRAFT";
    MockStore::saveMocks(Json::array({draft}));
    api.on("POST", "/mocks/m1/finalize", Reply::json({{"mock", {{"id", "m1"}, {"title", "Final"}, {"status", "FINALIZED"}}}}));
    MockTest m = run(service().finalizeMock("m1"));
    EXPECT_EQ(m.title, "Final");
    // The returned record and the stored one must agree, since later calls read the store.
    EXPECT_EQ(MockStore::getMock("m1")->at("title"), "Final");
    EXPECT_EQ(api.requests("POST", "/mocks/m1/finalize").first().body, "");

    // Unreachable: two tries, queued, the stored record finalised.
    MockStore::saveMocks(Json::array({draft}));
    api.on("POST", "/mocks/*/finalize", down());
    api.clearRequests();
    m = run(service().finalizeMock("m1"));
    // The server is down here, so the stored draft is finalised on the device. The title "Stored"
    // shows that the record came from the reset store and not from the server's earlier "Final".
    EXPECT_EQ(m.status, MockStatus::FINALIZED);
    EXPECT_EQ(m.title, "Stored");
    EXPECT_EQ(MockStore::getMock("m1")->at("status"), "FINALIZED");
    EXPECT_EQ(api.count("POST", "/mocks/m1/finalize"), 2);
    EXPECT_EQ(queued(), QStringList{"POST /mocks/m1/finalize"});
    // A finalise is described completely by its path, so the entry has no payload, just as the
    // direct request above has an empty body.
    EXPECT_FALSE(outbox()[0].payload);
    EXPECT_EQ(log.count("[MockService] Finalize remote offline: "), 1);

    // Not stored and unreachable: queued, then the call fails.
    EXPECT_EQ(errorText([&] { run(service().finalizeMock("m7")); }), "Exception: Failed to finalize mock test.");
    // The m7 entry is there although its call threw: the change is queued before the missing local
    // record ends the call. The entry for m1 keeps its place in front.
    EXPECT_EQ(queued(), (QStringList{"POST /mocks/m1/finalize", "POST /mocks/m7/finalize"}));
}

TEST_F(MockServiceTest, FinalizeKeepsTheStoredTestWhenTheReplyHoldsNoRecord) {
    MockStore::saveMocks(Json::array({storedMock("m1", "2026-01-05T10:00:00")}));
    api.on("POST", "/mocks/m1/finalize", Reply::json({{"ok", true}}));
    // The reply confirms the finalise but holds no record, so the result is read from the store
    // and the store keeps its one test.
    const MockTest m = run(service().finalizeMock("m1"));
    EXPECT_EQ(m.id, "m1");
    EXPECT_EQ(m.title, "Stored");
    EXPECT_EQ(storedIds(), QStringList{"m1"});
    EXPECT_TRUE(outbox().empty());
    // A refusal is not sent again nor queued.
    api.on("POST", "/mocks/m2/finalize", Reply::json({{"message", "No such mock test."}}, 404));
    // The 404 is an answer and not an outage: one request, an error to the caller, and an empty
    // outbox.
    EXPECT_THROW(run(service().finalizeMock("m2")), MockError);
    EXPECT_EQ(api.count("POST", "/mocks/m2/finalize"), 1);
    EXPECT_TRUE(outbox().empty());
}

// Covers the dependency between two queued actions. The finalise names a local id the server does
// not know, so it can go out only after the create has brought back the real id.
TEST_F(MockServiceTest, AnOfflineTestAndItsFinalizeReplayAsOneCreateThenTheFinalize) {
    api.on("POST", "/mocks", down());
    api.on("POST", "/mocks/*/finalize", down());
    const MockTest created = run(service().createMock(parsedJson(R"({"title":"Offline"})")));
    const MockTest finalized = run(service().finalizeMock(created.id));
    EXPECT_EQ(finalized.id, created.id);
    // The order matters, because the replay takes the create first. At this point the finalise
    // path still holds the local id.
    EXPECT_EQ(queued(), (QStringList{"POST /mocks", "POST /mocks/" + created.id + "/finalize"}));

    api.on("POST", "/mocks", Reply::json({{"mock", {{"id", "srv1"}, {"title", "Offline"}, {"status", "DRAFT"}}}}, 201));
    api.on("POST", "/mocks/srv1/finalize", Reply::json({{"mock", {{"id", "srv1"}, {"status", "FINALIZED"}}}}));
    reachable();
    // The create answers with srv1, and the waiting finalise is moved from the local id's path to
    // /mocks/srv1/finalize before it is sent.
    run(sync().syncNow());
    ASSERT_TRUE(testsupport::waitUntil([&] { return outbox().empty() && sync().isIdle(); }));
    // The replayed create still names the local id it had offline, so all its tries count as one
    // create.
    EXPECT_EQ(api.requests("POST", "/mocks").last().json()["clientRequestId"], created.id.toStdString());
    EXPECT_EQ(api.count("POST", "/mocks/srv1/finalize"), 1);
    // The local id is replaced in the store and not kept beside the new one; otherwise the same
    // test would be listed twice.
    EXPECT_EQ(storedIds(), QStringList{"srv1"});
}

// Both cases end the create without a server id, once by success and once by refusal. The finalise
// behind it can then have no valid path and must leave the queue instead of waiting forever.
TEST_F(MockServiceTest, AFinalizeWhoseCreateWillNeverBeSentIsDroppedAndTheTestStays) {
    struct Case {
        const char* what;
        Reply createReply;
    };
    const Case cases[] = {
        {"the create acknowledged without an id", Reply::json({{"ok", true}})},
        {"the create refused", Reply::json({{"message", "bad"}}, 400)},
    };
    QStringList made;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The outbox and the store are emptied for each case, so that the two entries expected
        // below come from this round alone.
        LocalStorageService::instance().writeOutbox({});
        MockStore::saveMocks(Json::array());
        api.on("POST", "/mocks", down());
        api.on("POST", "/mocks/*/finalize", down());
        const MockTest created = run(service().createMock(parsedJson(R"({"title":"Offline"})")));
        run(service().finalizeMock(created.id));
        ASSERT_EQ(outbox().size(), 2u);
        // The store is cleared each round, so without this step the second round could get the
        // first one's local id. The request counts are not cleared, and the finalise count further
        // down would then add up over both rounds.
        clock.clock.advance(1000);

        api.on("POST", "/mocks", c.createReply);
        log.clear();
        reachable();
        run(sync().syncNow());
        ASSERT_TRUE(testsupport::waitUntil([&] { return sync().isIdle(); }));
        EXPECT_TRUE(outbox().empty()) << queued().join(", ").toStdString();
        // The published count has to follow the drop too, not just the outbox itself.
        EXPECT_EQ(sync().pendingCount.value(), 0);
        EXPECT_TRUE(log.has("[MockService] Dropped a change of a test that never reached the server: /mocks/" + created.id +
                            "/finalize"));
        // Tried once directly; the queued finalize names a test still waiting for its create, so it goes
        // into the outbox without a call, and once dropped it is never sent.
        EXPECT_EQ(api.count("POST", "/mocks/" + created.id + "/finalize"), 1) << "only the first try";
        EXPECT_EQ(storedIds(), QStringList{created.id}) << "the test stays on the device";
        made << created.id;
    }
    // Confirms that the two rounds used different ids, so the finalise count in each belongs to
    // its own test.
    EXPECT_NE(made[0], made[1]);
}

TEST_F(MockServiceTest, AFinalizeOfATestThatCanNeverReachTheServerIsNotQueued) {
    // The create went through without a record: no create waits for it.
    api.on("POST", "/mocks", Reply::json({{"ok", true}}));
    const MockTest created = run(service().createMock(parsedJson(R"({"title":"Acknowledged"})")));
    api.on("POST", "/mocks/*/finalize", down());
    // The test has a local id and no queued create that could give it a real one. A queued
    // finalise would have nothing to wait for, so it is applied on the device and not queued.
    const MockTest finalized = run(service().finalizeMock(created.id));
    EXPECT_EQ(finalized.id, created.id);
    EXPECT_TRUE(outbox().empty());
}

// --- Listing and one test ------------------------------------------------------------------

TEST_F(MockServiceTest, ListingMergesByIdNewestFirstAndRewritesTheStore) {
    // m2 is known to both sides and mock_1 only to the store. The merge must take the server's m2
    // and keep mock_1, which the server does not list.
    MockStore::saveMocks(Json::array({storedMock("mock_1", "2026-01-03T10:00:00", "Made here"),
                                      storedMock("m2", "2026-01-01T10:00:00", "Old copy")}));
    // The first list request fails with a 500, so the handler below answers the second one, which
    // has to ask for page 1 with a limit of 20.
    api.once("GET", "/mocks", Reply::text("<html>down</html>", 500));
    api.on("GET", "/mocks", [](const RecordedRequest& r) {
        EXPECT_EQ(r.queryItem("page"), "1");
        EXPECT_EQ(r.queryItem("limit"), "20");
        return Reply::json(parsedJson(R"({"mocks":[
            {"id":"m2","title":"Server copy","scheduledAt":"2026-01-02T10:00:00"},
            {"id":"m3","title":"New","scheduledAt":"2026-01-06T10:00:00Z"}, 5]})"));
    });
    const QList<MockTest> list = run(service().getMocks());
    QStringList titles;
    for (const MockTest& m : list) titles << m.title;
    // Sorted by date, 6 January comes before 3 January and 2 January. The last is the server's
    // date for m2, not the stored 1 January. The bare 5 in the reply is skipped and does not fail
    // the list.
    EXPECT_EQ(titles, (QStringList{"New", "Made here", "Server copy"}));
    EXPECT_EQ(storedIds(), (QStringList{"m3", "mock_1", "m2"}));
    EXPECT_EQ(api.count("GET", "/mocks"), 2);
}

TEST_F(MockServiceTest, ListingKeepsTheStoreWhenTheServerHasNothingUsable) {
    // The store runs oldest first on purpose. A merge would sort m5 to the front, so finding m2
    // first shows that the stored list was returned untouched.
    const Json stored = Json::array({storedMock("m2", "2026-01-01T10:00:00"), storedMock("m5", "2026-01-05T10:00:00")});
    struct Case {
        const char* what;
        std::vector<Reply> replies;
        // Tells a failure from an answer without tests. An empty list, or an object without the
        // expected key, is a valid reply and is not logged as offline.
        bool logged;
    };
    const Case cases[] = {
        {"an empty list", {Reply::json({{"mocks", Json::array()}})}, false},
        {"an object without a list", {Reply::json({{"data", Json::array({Json{{"id", "x"}}})}})}, false},
        {"both requests fail", {Reply::drop(), Reply::drop()}, true},
        {"an unreadable record", {Reply::json(Json::array({Json{{"id", "m9"}, {"score", "x"}}}))}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MockStore::saveMocks(stored);
        log.clear();
        // Each reply is used once, so the case with two drops covers both the first request and
        // its paged fallback.
        for (const Reply& r : c.replies) api.once("GET", "/mocks", r);
        const QList<MockTest> list = run(service().getMocks());
        ASSERT_EQ(list.size(), 2);
        EXPECT_EQ(list[0].id, "m2") << "store order";
        EXPECT_EQ(MockStore::getMocks(), stored);
        EXPECT_EQ(log.has("[MockService] Remote fetch mocks offline fallback: "), c.logged);
        reachable();
    }
    // A stored test that cannot be read fails the list.
    MockStore::saveMocks(Json::array({Json{{"id", "bad"}, {"accuracy", "high"}}}));
    // The stored accuracy is text. The error reaches the caller, and the bad record is not quietly
    // left out of the list.
    EXPECT_THROW(run(service().getMocks()), json::TypeError);
}

// The server still shows m2 as a draft because the queued finalise has not reached it. Taking its
// copy as it stands would undo a change the user has already seen.
TEST_F(MockServiceTest, AFinalizeStillQueuedHoldsOverTheServersCopy) {
    LocalStorageService::instance().writeOutbox({});
    SyncAction finalize;
    finalize.id = "f1";
    finalize.endpoint = "/mocks/m2/finalize";
    finalize.method = "POST";
    finalize.createdAt = clock.clock.now();
    finalize.ownerId = DataOwner::current();
    LocalStorageService::instance().enqueueAction(finalize);
    api.on("GET", "/mocks", Reply::json(parsedJson(R"([{"id":"m2","status":"DRAFT"},{"id":"m3","status":"DRAFT"}])")));
    // Answers the queued finalise in case the outbox sends it while the test runs.
    api.on("POST", "/mocks/m2/finalize", Reply::json({{"ok", true}}));
    const QList<MockTest> list = run(service().getMocks());
    ASSERT_EQ(list.size(), 2);
    for (const MockTest& m : list) {
        // The override follows the queued path, so it covers m2 and nothing else: m3 has the same
        // status in the reply and stays a draft.
        EXPECT_EQ(m.status, m.id == "m2" ? MockStatus::FINALIZED : MockStatus::DRAFT) << m.id.toStdString();
    }
}

TEST_F(MockServiceTest, OneStoredTestComesAtOnceAndItsRefreshShowsNextTime) {
    MockStore::saveMocks(Json::array({storedMock("m1", "2026-01-05T10:00:00", "Stored")}));
    // The request is held open, so getMock can return here only by answering from the store
    // without waiting for the server.
    api.on("GET", "/mocks/m1", Reply::held());
    const MockTest first = run(service().getMock("m1"));
    EXPECT_EQ(first.title, "Stored");
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.heldCount("GET", "/mocks/m1") == 1; }));
    // Releasing the reply lets the background refresh finish. It changes the store, while the
    // first result already handed out keeps its old title.
    ASSERT_TRUE(api.release("GET", "/mocks/m1", Reply::json({{"mock", {{"id", "m1"}, {"title", "Refreshed"}}}})));
    ASSERT_TRUE(testsupport::waitForIdle());
    // The second call starts a refresh of its own, and this one brings no record. It must leave
    // the stored "Refreshed" in place.
    api.on("GET", "/mocks/m1", Reply::json({{"ok", true}}));
    EXPECT_EQ(run(service().getMock("m1")).title, "Refreshed");
    ASSERT_TRUE(testsupport::waitForIdle());
    EXPECT_EQ(MockStore::getMock("m1")->at("title"), "Refreshed") << "a reply without the record keeps it";
}

TEST_F(MockServiceTest, ATestNotStoredComesFromTheServerOrIsNotFound) {
    // One 503, then the record: a test that is not stored is fetched with a second try, and is
    // saved so that the next call finds it.
    api.once("GET", "/mocks/m4", down());
    api.on("GET", "/mocks/m4", Reply::json({{"id", "m4"}, {"title", "Fetched"}}));
    EXPECT_EQ(run(service().getMock("m4")).title, "Fetched");
    EXPECT_EQ(api.count("GET", "/mocks/m4"), 2);
    EXPECT_EQ(storedIds(), QStringList{"m4"});

    reachable();
    api.on("GET", "/mocks/*", Reply::json({{"message", "gone"}}, 404));
    // The caller gets one fixed message whatever the server said, and the reason goes to the log.
    EXPECT_EQ(errorText([&] { run(service().getMock("m5")); }), "Exception: Mock test not found in local storage.");
    EXPECT_TRUE(log.has("[MockService] getMock offline error: ApiException (404): gone"));
    // An id goes into the path as one segment.
    EXPECT_THROW(run(service().getMock("../users/me")), MockError);
    // The slashes are encoded, so "../users/me" stays one segment below /mocks and cannot lead to
    // another endpoint.
    EXPECT_EQ(api.requests().last().path, "/api/app/v1/mocks/..%2Fusers%2Fme");
}

// --- Dashboard ------------------------------------------------------------------------------

TEST_F(MockServiceTest, TheDashboardIsTheServersOnlyWhenItListsEveryStoredTest) {
    Json stored = Json::array();
    for (int i = 0; i < 12; ++i) {
        // The twelve tests score 100 to 111, so the local average is (100 + 111) / 2 = 105.5,
        // which cannot be mistaken for the server's 150.
        Json m = storedMock(QStringLiteral("m%1").arg(i).toLatin1().constData(), "2026-01-05T10:00:00");
        m["score"] = 100 + i;
        stored.push_back(m);
    }
    MockStore::saveMocks(stored);
    api.on("GET", "/mocks", Reply::json({{"mocks", Json::array()}}));
    // Only the length of the recent list varies; the summary claims 40 tests each time. This shows
    // that the choice rests on the listed tests and not on the claimed total.
    const auto answer = [](int recent) {
        Json list = Json::array();
        for (int i = 0; i < recent; ++i) list.push_back({{"id", "s" + std::to_string(i)}});
        return Json{{"summary", {{"totalMocks", 40}, {"averageScore", 150}}}, {"recentMocks", list}};
    };
    api.on("GET", "/mocks/dashboard", Reply::json(answer(5)));
    mocks::MockDashboardData d = run(service().getDashboard());
    EXPECT_EQ(d.totalMocks, 12) << "fewer on the server: the local figures";
    // Local figures count all twelve tests, but the recent list is cut to ten.
    EXPECT_EQ(d.recentMocks.size(), 10);
    EXPECT_DOUBLE_EQ(d.averageScore, 105.5);
    EXPECT_EQ(d.averagePercentile, 82.4);

    api.on("GET", "/mocks/dashboard", Reply::json(answer(12)));
    // Twelve listed against twelve stored is enough for the server's answer to win, and all
    // figures then come from it, with no local one mixed in.
    d = run(service().getDashboard());
    EXPECT_EQ(d.totalMocks, 40);
    EXPECT_EQ(d.averageScore, 150);
    EXPECT_FALSE(d.vlrBand) << "the server's, even without a band";

    for (const Reply& reply : {Reply::drop(), Reply::json({{"recentMocks", "x"}, {"summary", {{"averageScore", "high"}}}})}) {
        reachable();
        log.clear();
        api.clearRequests();
        api.on("GET", "/mocks/dashboard", reply);
        EXPECT_EQ(run(service().getDashboard()).totalMocks, 12);
        EXPECT_TRUE(log.has("[MockService] Dashboard server sync fallback to local storage: "));
    }
    // The requests are cleared at the start of each round, so this counts the last reply alone,
    // the one whose fields have the wrong types.
    EXPECT_EQ(api.count("GET", "/mocks/dashboard"), 1) << "a readable failure is not sent again";
    reachable();
    log.clear();
    api.on("GET", "/mocks/dashboard", Reply::json(Json::array()));
    EXPECT_EQ(run(service().getDashboard()).totalMocks, 12);
    // A bare list is not a dashboard, so the local figures are used, but it does not count as a
    // failed request and leaves no log line.
    EXPECT_FALSE(log.has("[MockService] Dashboard"));
}

// --- Presets --------------------------------------------------------------------------------

TEST_F(MockServiceTest, PresetsComeFromTheStoreTheServerOrTheBuiltIns) {
    api.on("GET", "/mocks/exam-presets", down());
    QList<mocks::ExamPresetModel> presets = run(service().getExamPresets());
    ASSERT_EQ(presets.size(), 4);
    EXPECT_EQ(presets[0].id, "preset_sbi_po");
    // The built-in presets are saved as if they had been fetched, which is why the next call finds
    // them and sends no request.
    EXPECT_EQ(MockStore::getMockPresets().size(), 4u);
    EXPECT_TRUE(log.has("[MockService] Presets remote fetch error, using local fallback: "));
    EXPECT_EQ(run(service().getExamPresets()).size(), 4);
    EXPECT_EQ(api.count("GET", "/mocks/exam-presets"), 1) << "once stored, never asked again";

    reachable();
    // Emptying the store is what makes the service ask the server again.
    MockStore::saveMockPresets(Json::array());
    api.on("GET", "/mocks/exam-presets", Reply::json({{"presets", Json::array()}}));
    EXPECT_EQ(run(service().getExamPresets()).size(), 4);

    MockStore::saveMockPresets(Json::array());
    api.on("GET", "/mocks/exam-presets", Reply::json(parsedJson(R"({"presets":[{"id":"p1","name":"RRB NTPC"}]})")));
    presets = run(service().getExamPresets());
    ASSERT_EQ(presets.size(), 1);
    EXPECT_EQ(presets[0].family, "General");
    // The server sent just an id and a name. The saved preset has the defaults filled in, so what
    // is stored is the preset as read and not the raw reply.
    EXPECT_EQ(MockStore::getMockPresets()[0]["totalMarks"], 200.0);

    MockStore::saveMockPresets(parsedJson(R"([{"name":"Bad","sections":[1]}])"));
    // The section list holds a number. A broken stored preset fails the call and is not replaced
    // by the built-ins.
    EXPECT_THROW(run(service().getExamPresets()), json::TypeError);
}

// --- Error analysis and weak topics ------------------------------------------------------------

TEST_F(MockServiceTest, AnalysesAskWithTheExamOnlyWhenOneIsChosen) {
    struct Case {
        std::optional<QString> exam;
        QString query;
    };
    // No value, "ALL" and a null string all mean no choice of exam, and none of them may reach the
    // server as a filter.
    const Case cases[] = {{std::nullopt, ""}, {QStringLiteral("ALL"), ""}, {QString(), ""},
                          {QStringLiteral("SSC CGL Tier 1"), "SSC CGL Tier 1"}};
    api.on("GET", "/mocks/error-analysis", Reply::json({{"items", Json::array()}}));
    api.on("GET", "/mocks/weak-topics", Reply::json({{"weakTopics", Json::array()}}));
    for (const Case& c : cases) {
        // Both stores are emptied each round, because a filled store would answer at once. Each
        // analysis then makes exactly one request, two in all.
        MockStore::saveErrorAnalysis(Json::array());
        MockStore::saveWeakTopics(Json::array());
        api.clearRequests();
        const auto items = run(service().getErrorAnalysis(c.exam));
        const auto topics = run(service().getWeakTopics(c.exam));
        ASSERT_EQ(api.requests().size(), 2);
        for (const RecordedRequest& r : api.requests()) {
            EXPECT_EQ(r.queryItem("exam"), c.query);
            // The query has to be missing altogether when no exam is chosen. An empty "exam="
            // would pass the check above but not this one.
            EXPECT_EQ(r.query.isEmpty(), c.query.isEmpty());
        }
        // An empty answer: the built-ins, named for the exam asked for.
        ASSERT_EQ(items.size(), 3);
        EXPECT_EQ(items[0].examName, c.query.isEmpty() ? QStringLiteral("SBI PO & SSC CGL") : c.query);
        EXPECT_EQ(MockStore::getErrorAnalysis().size(), 3u);
        EXPECT_EQ(topics.size(), 3);
        EXPECT_EQ(MockStore::getWeakTopics()[0]["accuracy"], 0.35);
    }
}

TEST_F(MockServiceTest, AnalysesAnswerFromTheStoreAndTheRefreshTakesOnlyTheWrappedList) {
    // First call, empty store: a bare list is taken and stored.
    api.on("GET", "/mocks/error-analysis", Reply::json(parsedJson(R"([{"id":"e1","topic":"Ratios","errorRate":0.5}])")));
    auto items = run(service().getErrorAnalysis(QStringLiteral("SSC")));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].topic, "Ratios");
    // The item came without an exam name, and the default was stored, not the "SSC" that was asked
    // for. The first fetch saves the items as the model reads them.
    EXPECT_EQ(MockStore::getErrorAnalysis()[0]["examName"], "SSC CGL") << "stored as read";

    // From now on the store answers; a bare list does not refresh it.
    items = run(service().getErrorAnalysis(QStringLiteral("IBPS")));
    EXPECT_EQ(items[0].topic, "Ratios");
    ASSERT_TRUE(testsupport::waitForIdle());
    // The refresh behind a stored answer still asks for the exam of the current call, although the
    // answer itself came from the store.
    EXPECT_EQ(api.requests("GET", "/mocks/error-analysis").last().queryItem("exam"), "IBPS");
    EXPECT_EQ(MockStore::getErrorAnalysis()[0]["topic"], "Ratios");

    // A wrapped list replaces the store exactly as sent, for the next call.
    api.on("GET", "/mocks/error-analysis", Reply::json(parsedJson(R"({"items":[{"topic":"Syllogism","x":1}]})")));
    // The caller sees the old topic, since the new list arrives after the call has returned.
    EXPECT_EQ(run(service().getErrorAnalysis(std::nullopt))[0].topic, "Ratios");
    ASSERT_TRUE(testsupport::waitForIdle());
    // The unknown key "x" survives and no defaults are added, so a refresh saves the raw list,
    // unlike the first fetch above.
    EXPECT_EQ(MockStore::getErrorAnalysis(), parsedJson(R"([{"topic":"Syllogism","x":1}])"));
    EXPECT_EQ(run(service().getErrorAnalysis(std::nullopt))[0].topic, "Syllogism");

    // An unreadable wrapped list leaves the store; an empty one empties it.
    api.on("GET", "/mocks/error-analysis", Reply::json(parsedJson(R"({"items":[{"errorRate":"high"}]})")));
    // The refresh has to read the list before it saves it. The text in errorRate then leaves the
    // earlier "Syllogism" in the store.
    run(service().getErrorAnalysis(std::nullopt));
    ASSERT_TRUE(testsupport::waitForIdle());
    EXPECT_EQ(MockStore::getErrorAnalysis()[0]["topic"], "Syllogism");
    api.on("GET", "/mocks/error-analysis", Reply::json({{"items", Json::array()}}));
    run(service().getErrorAnalysis(std::nullopt));
    ASSERT_TRUE(testsupport::waitForIdle());
    // An empty wrapped list is taken at its word and clears the store. The next call would find
    // nothing stored and ask the server first.
    EXPECT_TRUE(MockStore::getErrorAnalysis().empty());
    EXPECT_FALSE(log.has("[MockService] Error analysis remote error"));

    // An unreachable server with nothing stored: the built-ins, logged once.
    api.on("GET", "/mocks/weak-topics", Reply::drop());
    const auto topics = run(service().getWeakTopics(std::nullopt));
    EXPECT_EQ(topics.size(), 3);
    EXPECT_EQ(log.count("[MockService] Weak topics remote error: "), 1);

    MockStore::saveWeakTopics(parsedJson(R"([{"accuracy":"low"}])"));
    // A stored topic that cannot be read fails the call, as with the stored tests and presets.
    EXPECT_THROW(run(service().getWeakTopics(std::nullopt)), json::TypeError);
}

// --- The screenshot upload -------------------------------------------------------------------------

TEST_F(MockServiceTest, TheScreenshotGoesAsAFormWithTheFixedMarking) {
    api.on("POST", "/mocks/analyze-image", Reply::json({{"data", {{"mockTitle", "SSC Mock 4"}, {"totalScore", 138}}}}));
    const QByteArray png("\x89PNG\r\n\x1a\nrest", 12);
    // The quotes in the file name would end the quoted filename field early if they were sent as
    // they are.
    const Json result = run(service().analyzeScreenshot(QStringLiteral("card \"1\".png"), png));
    EXPECT_EQ(result, parsedJson(R"({"mockTitle":"SSC Mock 4","totalScore":138})"));
    const RecordedRequest r = api.requests("POST", "/mocks/analyze-image").first();
    EXPECT_EQ(r.header("Authorization"), "Bearer access-u1");
    EXPECT_EQ(r.header("Accept"), "application/json");
    EXPECT_FALSE(r.hasHeader("X-Client-Type"));
    const QByteArray type = r.header("Content-Type");
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary="));
    // The boundary is read back from the header, because the body has to use the very same one
    // between its parts.
    const QByteArray boundary = type.mid(type.indexOf('=') + 1);
    // The body is compared byte for byte: both marking fields come first, each quote in the file
    // name becomes %22, and the last boundary closes with two extra dashes.
    const QByteArray expected = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"marksPerCorrect\"\r\n\r\n2.0\r\n" +
                                "--" + boundary + "\r\nContent-Disposition: form-data; name=\"marksPerWrong\"\r\n\r\n0.5\r\n" +
                                "--" + boundary +
                                "\r\nContent-Disposition: form-data; name=\"image\"; filename=\"card %221%22.png\"\r\n"
                                "Content-Type: application/octet-stream\r\n\r\n" +
                                png + "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(r.body, expected);

    // Signed out: no bearer.
    ApiClient::instance().clearTokens();
    run(service().analyzeScreenshot(QStringLiteral("a.png"), png));
    EXPECT_FALSE(api.requests("POST", "/mocks/analyze-image").last().hasHeader("Authorization"));
}

TEST_F(MockServiceTest, TheScreenshotsReplyUnwrapsAndItsFailuresSayWhy) {
    // A case with a result expects success, and one without expects the error text. The replies
    // cover the rules in turn: an object under "data" is unwrapped, a null one is not, and a bare
    // list gives an empty object. Failures quote "error" even when it is a number, but not
    // "message".
    struct Case {
        Reply reply;
        std::optional<Json> result;  // nullopt: fails with `error`
        QString error;
    };
    const Case cases[] = {
        {Reply::json(parsedJson(R"({"data":{"score":1}})")), parsedJson(R"({"score":1})"), {}},
        {Reply::json(parsedJson(R"({"score":2,"sections":[]})")), parsedJson(R"({"score":2,"sections":[]})"), {}},
        {Reply::json(parsedJson(R"({"data":null,"score":3})")), parsedJson(R"({"data":null,"score":3})"), {}},
        {Reply::json(Json::array({1})), Json::object(), {}},
        {Reply::json({{"error", "Unsupported image"}}, 422), std::nullopt, "Exception: Unsupported image"},
        {Reply::json({{"error", 42}}, 400), std::nullopt, "Exception: 42"},
        {Reply::text("<html>oops</html>", 500, "text/html"), std::nullopt, "Exception: Failed to analyze screenshot (500)"},
        {Reply::json({{"message", "expired"}}, 401), std::nullopt, "Exception: Failed to analyze screenshot (401)"},
        {Reply::text("not json", 200), std::nullopt, "the analysis reply is not valid JSON"},
        {Reply::empty(200), std::nullopt, "the analysis reply is not valid JSON"},
        {Reply::json(parsedJson(R"({"data":[1]})")), std::nullopt, "expected an object for 'data'"},
    };
    const QByteArray jpeg("\xff\xd8\xff\xe0", 4);
    for (const Case& c : cases) {
        api.on("POST", "/mocks/analyze-image", c.reply);
        if (c.result) {
            EXPECT_EQ(run(service().analyzeScreenshot(QStringLiteral("s.jpg"), jpeg)), *c.result);
        } else {
            EXPECT_EQ(errorText([&] { run(service().analyzeScreenshot(QStringLiteral("s.jpg"), jpeg)); }), c.error);
        }
    }
    // One of the cases above answered 401, and the user must still be signed in after it.
    EXPECT_TRUE(AuthService::instance().currentUser.value().has_value()) << "a 401 here never signs out";

    // A dropped connection reaches the caller as it is, and leaves the app online.
    api.on("POST", "/mocks/analyze-image", Reply::drop());
    // The network error is not wrapped in a message of its own, so the caller can tell it from a
    // reply of the server.
    EXPECT_THROW(run(service().analyzeScreenshot(QStringLiteral("s.jpg"), jpeg)), TransportException);
    EXPECT_TRUE(ConnectivityService::instance().online());

    // Over 10 MiB: refused before anything is sent.
    api.clearRequests();
    // One byte over the limit, the smallest size that has to be refused.
    const QByteArray big(MockService::kMaxScreenshotBytes + 1, 'x');
    EXPECT_EQ(errorText([&] { run(service().analyzeScreenshot(QStringLiteral("big.png"), big)); }),
              "Exception: The screenshot is larger than 10 MB. Choose a smaller image.");
    // The size is checked before the form is sent, so no request reaches the server.
    EXPECT_EQ(api.count("POST", "/mocks/analyze-image"), 0);
}
