// The server pull after a replay pass: what it writes where, and what it
// keeps of the device's own records.
#include "core/branding_service.h"
#include "core/connectivity_service.h"
#include "core/feature_flag_service.h"
#include "core/local_storage_service.h"
#include "service_fixture.h"

using testsupport::Reply;
using testsupport::run;

namespace {

class PullTest : public coretest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        signIn("u1");
        store().saveMocks(Json::parse(R"([{"id":"mock_1","t":"device"},{"id":"s1"},{"id":"s2"}])"));
        store().saveDoubts(Json::parse(R"([{"id":"doubt_1"}])"));
        store().saveFlashcards(Json::parse(R"([{"id":"f1"}])"));
        store().setCustomAvatarData("data:image/png;base64,DEV");
    }
    std::vector<QString> ids(const Json& list) {
        std::vector<QString> out;
        for (const auto& r : list) out.push_back(json::idOf(r));
        return out;
    }
};

TEST_F(PullTest, MergesEveryPartOfTheBundle) {
    api.on("GET", "/sync/pull", Reply::json(Json::parse(R"({
        "user": {"id":"u1","name":"Meera S","avatarUrl":null},
        "mocks": [{"id":"s3"},{"id":"s3","dup":true},{"id":"mock_1","t":"server"},{"title":"no id"}],
        "mockPresets": [{"name":"SSC"}],
        "flashcardDecks": [{"id":"f2"}],
        "formulaSheets": [],
        "doubts": [],
        "currentAffairs": "not a list",
        "featureFlags": {"flags":{"app_notes_enabled":false}},
        "branding": {"appName":"Velorane X"}
    })")));
    EXPECT_TRUE(run(sync().pullServerData()));
    EXPECT_EQ(ids(store().getMocks()), (std::vector<QString>{"mock_1", "s3"}));
    EXPECT_EQ(store().getMocks().at(0).at("t"), "device");
    EXPECT_EQ(store().getMockPresets().size(), 1u);
    EXPECT_EQ(ids(store().getFlashcards()), std::vector<QString>{"f2"});
    EXPECT_EQ(ids(store().getDoubts()), std::vector<QString>{"doubt_1"});  // empty list: unchanged
    EXPECT_FALSE(FeatureFlagService::instance().isEnabled("notes"));
    EXPECT_EQ(BrandingService::instance().appName(), "Velorane X");
    const UserProfile& user = *AuthService::instance().currentUser.value();
    EXPECT_EQ(user.name, "Meera S");
    EXPECT_EQ(user.avatarUrl, "data:image/png;base64,DEV");  // the server had none
    EXPECT_EQ(store().getUserData()->at("avatarUrl"), "data:image/png;base64,DEV");
}

TEST_F(PullTest, AnEmptyMockListLeavesOnlyTheDevicesOwnMocks) {
    api.on("GET", "/sync/pull", Reply::json({{"mocks", Json::array()}}));
    EXPECT_TRUE(run(sync().pullServerData()));
    EXPECT_EQ(ids(store().getMocks()), std::vector<QString>{"mock_1"});
}

TEST_F(PullTest, ABadProfileIsSkippedAndTheRestStillApplied) {
    api.on("GET", "/sync/pull", Reply::json(Json::parse(R"({"user":{"id":"u1","avatar":5},"doubts":[{"id":"d9"}]})")));
    EXPECT_TRUE(run(sync().pullServerData()));
    EXPECT_TRUE(log.contains("[SyncService user profile parse error]: "));
    EXPECT_EQ(ids(store().getDoubts()), std::vector<QString>{"d9"});
    EXPECT_EQ(AuthService::instance().currentUser.value()->name, "Meera");
}

TEST_F(PullTest, FailuresEndThePullAndKeepWhatWasDone) {
    struct Case {
        const char* name;
        Reply reply;
        bool profileUpdated;
    };
    const Case cases[] = {
        {"array reply", Reply::json(Json::array({{{"user", coretest::userJson("u1", "X")}}})), false},
        {"refused", Reply::empty(500), false},
        {"non-object mock", Reply::json(Json::parse(R"({"user":{"id":"u1","name":"Y"},"mocks":[1],"doubts":[{"id":"d9"}]})")), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        api.once("GET", "/sync/pull", c.reply);
        EXPECT_FALSE(run(sync().pullServerData()));
        EXPECT_EQ(ids(store().getMocks()).size(), 3u);
        EXPECT_EQ(ids(store().getDoubts()), std::vector<QString>{"doubt_1"});
        EXPECT_EQ(AuthService::instance().currentUser.value()->name == "Y", c.profileUpdated);
    }
    EXPECT_TRUE(log.contains("[SyncService pullServerData Error]: "));

    ConnectivityService::instance().reportUnreachable();
    api.clearRequests();
    EXPECT_FALSE(run(sync().pullServerData()));
    EXPECT_EQ(api.count("GET", "/sync/pull"), 0);
}

TEST_F(PullTest, APullThatOutlivesItsSessionWritesNothing) {
    api.on("GET", "/sync/pull", Reply::held());
    api.on("POST", "/auth/logout", Reply::empty(204));
    auto pull = sync().pullServerData();
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.heldCount("GET", "/sync/pull") == 1; }));
    run(AuthService::instance().logout());
    ASSERT_TRUE(api.release("GET", "/sync/pull",
                            Reply::json({{"user", coretest::userJson("u1", "Late")}, {"doubts", {{{"id", "d9"}}}}})));
    EXPECT_FALSE(run(std::move(pull)));
    EXPECT_FALSE(store().getUserData().has_value());
    EXPECT_EQ(ids(store().getDoubts()), std::vector<QString>{"doubt_1"});
}

}  // namespace
