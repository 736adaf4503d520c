// The mock tests' data: their store, their local-id kind in the outbox (a
// mock made offline takes the server's id in the store, in its analysis and
// in the changes that name it) and their lists of the server pull.
#include "core/connectivity_service.h"
#include "core/data_owner.h"
#include "core/local_storage_service.h"
#include "core/service_fixture.h"
#include "core/sync_action.h"
#include "mocks/domain/mock_store.h"

#include <QSignalSpy>

using testsupport::Reply;
using testsupport::run;
using testsupport::outbox;
using testsupport::queueAction;

namespace {

// Drives the store, the outbox and the server pull for mocks through scripted HTTP replies. A test
// seeds MockStore, scripts replies on api, queues changes and runs a pass or a pull, then compares
// the store, the outbox and the requests that were sent. Replies have to be scripted before the
// pass that uses them. The user is signed in only after the base set-up has run, and the pull
// tests add three stored mocks on top of that.
class MocksTest : public coretest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        signIn("u1");
    }
    // The result is taken before drain() runs, so the message checked by a test describes this one
    // pass, while the outbox and store are read after the follow-up work.
    SyncResult pass() {
        auto result = run(sync().syncNow());
        drain();
        return result;
    }
    std::vector<QString> ids(const Json& list) {
        std::vector<QString> out;
        for (const auto& r : list) out.push_back(json::idOf(r));
        return out;
    }
};

TEST_F(MocksTest, TheStoreKeepsItsKeys) {
    MockStore::saveMocks(Json::parse(R"([{"id":"mock_1"},{"id":"m2"}])"));
    EXPECT_EQ(MockStore::getMock("m2")->at("id"), "m2");
    EXPECT_FALSE(MockStore::getMock("m3"));
    // A new mock goes to the front of the list: with mock_1 deleted, the order is m3, m2 and not
    // the order of saving.
    MockStore::saveMock(Json{{"id", "m3"}});
    MockStore::deleteMock("mock_1");
    EXPECT_EQ(ids(MockStore::getMocks()), (std::vector<QString>{"m3", "m2"}));
    MockStore::saveMockAnalysis("m2", Json{{"score", 5}});
    EXPECT_EQ(MockStore::getMockAnalysis("m2")->at("score"), 5);
    MockStore::saveMockPresets(Json::array({Json{{"name", "SSC"}}}));
    MockStore::saveErrorAnalysis(Json::array({Json{{"topic", "a"}}}));
    MockStore::saveWeakTopics(Json::array({Json{{"topic", "b"}}}));
    // Stored data of earlier versions is read under the same keys.
    auto& prefs = store().prefs();
    // The analysis key ends with the mock's id, so a mock that changes its id needs its analysis
    // moved to another key.
    for (const char* key : {"vlr_store_mocks", "vlr_store_mock_analysis_m2", "vlr_store_mock_presets",
                            "vlr_store_error_analysis", "vlr_store_weak_topics"}) {
        EXPECT_TRUE(prefs.containsKey(key)) << key;
    }
    EXPECT_EQ(MockStore::getWeakTopics().at(0).at("topic"), "b");
    EXPECT_EQ(MockStore::getErrorAnalysis().at(0).at("topic"), "a");
    EXPECT_EQ(MockStore::getMockPresets().size(), 1u);
}

TEST_F(MocksTest, AMockCreateRewritesEveryPlaceTheLocalIdLives) {
    // mock_12 begins with mock_1, so replacing the id by prefix or substring would damage the
    // second mock. Only a whole-id match passes.
    MockStore::saveMocks(Json::parse(R"([{"id":"mock_1"},{"id":"mock_12"}])"));
    MockStore::saveMockAnalysis("mock_1", Json{{"score", 80}});
    api.on("POST", "/mocks", Reply::json({{"mock", {{"_id", "m9"}}}}));
    api.on("POST", "/mock-attempts", Reply::json({{"ok", true}}));
    api.on("POST", "/mocks/*/finalize", Reply::json({{"ok", true}}));
    QSignalSpy replaced(&sync(), &SyncService::localIdReplaced);

    // The last argument ties the create to its local id. It goes out as clientRequestId beside the
    // payload, and the later changes name the same id in their path or body.
    queueAction("/mocks", "POST", Json{{"title", "SSC"}}, QStringLiteral("mock_1"));
    queueAction("/mocks/mock_1/finalize", "POST");
    queueAction("/mock-attempts", "POST", Json{{"mockTestId", "mock_1"}, {"score", 1}});
    const auto other = queueAction("/mocks/mock_12/finalize", "POST");

    // Four changes are queued but three are sent: the create, the finalize of mock_1 and the
    // attempt. They go in one pass, so the new id must reach the queued changes before their turn.
    EXPECT_EQ(pass().message, "Successfully synced 3 changes");
    EXPECT_EQ(api.requests("POST", "/mocks").first().json(), (Json{{"title", "SSC"}, {"clientRequestId", "mock_1"}}));
    EXPECT_EQ(json::idOf(MockStore::getMocks().at(0)), "m9");
    EXPECT_EQ(json::idOf(MockStore::getMocks().at(1)), "mock_12");
    // The analysis is moved, not copied: nothing may remain under the old id.
    EXPECT_FALSE(MockStore::getMockAnalysis("mock_1").has_value());
    EXPECT_EQ(MockStore::getMockAnalysis("m9")->at("score"), 80);
    EXPECT_EQ(api.requests("POST", "/mock-attempts").first().json().at("mockTestId"), "m9");
    EXPECT_EQ(api.count("POST", "/mocks/m9/finalize"), 1);
    // The other mock's finalize names a different local id and stays.
    ASSERT_EQ(outbox().size(), 1u);
    EXPECT_EQ(outbox().front().id, other.id);
    EXPECT_EQ(outbox().front().endpoint, "/mocks/mock_12/finalize");
    ASSERT_EQ(replaced.count(), 1);
    EXPECT_EQ(replaced.at(0), (QVariantList{QString("mock"), QString("mock_1"), QString("m9")}));
}

TEST_F(MocksTest, AChangeWaitsWhileTheCreateOfItsMockIsStillQueued) {
    // No store holds the mock; only the queued create knows it. The create
    // fails with a 5xx first.
    api.once("POST", "/mocks", Reply::text("upstream down", 503));
    api.on("POST", "/mocks", Reply::json({{"id", "m9"}}));
    api.on("POST", "/mocks/*/finalize", Reply::json({{"ok", true}}));
    api.on("POST", "/mock-attempts", Reply::json({{"ok", true}}));
    queueAction("/mocks", "POST", Json{{"title", "Polity"}}, QStringLiteral("mock_1"));
    const auto finalize = queueAction("/mocks/mock_1/finalize", "POST", Json{{"n", 1}});
    const auto attempt = queueAction("/mock-attempts", "POST", Json{{"mockId", "mock_1"}});

    // Only the failed create counts as pending in the message, although all three changes are
    // still in the outbox.
    EXPECT_EQ(pass().message, "0 synced, 1 pending (will retry automatically)");
    EXPECT_EQ(outbox().size(), 3u);
    EXPECT_EQ(api.count("POST", "/mock-attempts"), 0);
    EXPECT_FALSE(log.contains("[Sync Dropping Orphaned Mutation]"));

    pass();
    drain();
    EXPECT_EQ(api.count("POST", "/mocks/m9/finalize"), 1);
    ASSERT_EQ(api.count("POST", "/mock-attempts"), 1);
    // Here the attempt names its mock in mockId, above in mockTestId; both fields take the
    // server's id.
    EXPECT_EQ(api.requests("POST", "/mock-attempts").first().json().at("mockId"), "m9");
    EXPECT_TRUE(outbox().empty());
    (void)finalize;
    (void)attempt;
}

class MocksPullTest : public MocksTest {
protected:
    void SetUp() override {
        MocksTest::SetUp();
        // mock_1 is the device's own mock, s1 and s2 are the server's. The t field shows which
        // copy of mock_1 survives a pull.
        MockStore::saveMocks(Json::parse(R"([{"id":"mock_1","t":"device"},{"id":"s1"},{"id":"s2"}])"));
    }
};

TEST_F(MocksPullTest, TheServersMocksReplaceTheStoredOnesAndTheDevicesOwnStay) {
    // One reply covers four cases: s3 is new, its duplicate is stored once, the server's mock_1
    // loses to the device's copy, and the record without an id is skipped. s1 and s2 are not in
    // the list, so they go.
    api.on("GET", "/sync/pull", Reply::json(Json::parse(R"({
        "mocks": [{"id":"s3"},{"id":"s3","dup":true},{"id":"mock_1","t":"server"},{"title":"no id"}],
        "mockPresets": [{"name":"SSC"}]
    })")));
    EXPECT_TRUE(run(sync().pullServerData()));
    EXPECT_EQ(ids(MockStore::getMocks()), (std::vector<QString>{"mock_1", "s3"}));
    EXPECT_EQ(MockStore::getMocks().at(0).at("t"), "device");
    EXPECT_EQ(MockStore::getMockPresets().size(), 1u);
}

TEST_F(MocksPullTest, AnEmptyMockListLeavesOnlyTheDevicesOwnMocksAndPresetsStay) {
    MockStore::saveMockPresets(Json::array({Json{{"name", "SSC"}}}));
    // The two empty lists differ in effect: an empty mocks list removes s1 and s2, an empty preset
    // list leaves the stored presets alone.
    api.on("GET", "/sync/pull", Reply::json({{"mocks", Json::array()}, {"mockPresets", Json::array()}}));
    EXPECT_TRUE(run(sync().pullServerData()));
    EXPECT_EQ(ids(MockStore::getMocks()), std::vector<QString>{"mock_1"});
    EXPECT_EQ(MockStore::getMockPresets().size(), 1u);
}

TEST_F(MocksPullTest, AMockThatIsNoRecordEndsThePullAndKeepsTheStore) {
    // The presets in this reply are valid, yet they must not be stored either, because the bad
    // mock ends the pull before they are written.
    api.on("GET", "/sync/pull", Reply::json(Json::parse(R"({"mocks":[1],"mockPresets":[{"name":"SSC"}]})")));
    EXPECT_FALSE(run(sync().pullServerData()));
    EXPECT_EQ(ids(MockStore::getMocks()).size(), 3u);
    EXPECT_TRUE(MockStore::getMockPresets().empty());
    EXPECT_TRUE(log.contains("[SyncService pullServerData Error]: "));
}

}  // namespace
