// The server pull after a replay pass: the profile, the flags and the
// branding it writes, and the lists features register (two registered here:
// "decks" written whole, "doubts" unless empty), in order, ending at the
// first list that holds anything but records.
#include "core/branding_service.h"
#include "core/connectivity_service.h"
#include "core/feature_flag_service.h"
#include "core/local_storage_service.h"
#include "service_fixture.h"

using testsupport::Reply;
using testsupport::run;

namespace {

// Starts each test signed in as u1 with three decks, one doubt and a custom avatar in the store,
// so that an untouched list can be told from a written one by its size or ids.
class PullTest : public coretest::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        signIn("u1");
        // This handler saves whatever it is given, so an empty list would clear the decks. The one
        // for doubts ignores an empty list, which lets the tests see that the choice lies with the
        // handler.
        SyncService::registerPulledList("decks", [](const Json& records) {
            LocalStorageService::instance().saveEntityList("vlr_store_decks", records);
        });
        SyncService::registerPulledList("doubts", [](const Json& records) {
            if (!records.empty()) LocalStorageService::instance().saveEntityList("vlr_store_doubts", records);
        });
        store().saveEntityList("vlr_store_decks", Json::parse(R"([{"id":"f1"},{"id":"f2"},{"id":"f3"}])"));
        store().saveEntityList("vlr_store_doubts", Json::parse(R"([{"id":"doubt_1"}])"));
        store().setCustomAvatarData("data:image/png;base64,DEV");
    }
    Json decks() { return store().getEntityList("vlr_store_decks"); }
    Json doubts() { return store().getEntityList("vlr_store_doubts"); }
    std::vector<QString> ids(const Json& list) {
        std::vector<QString> out;
        for (const auto& r : list) out.push_back(json::idOf(r));
        return out;
    }
};

TEST_F(PullTest, MergesEveryPartOfTheBundle) {
    // The bundle mixes a profile without an avatar, a full list, an empty list and a name nobody
    // registered. The pull must still succeed, and the null avatarUrl must not wipe the picture
    // kept on this device.
    api.on("GET", "/sync/pull", Reply::json(Json::parse(R"({
        "user": {"id":"u1","name":"Meera S","avatarUrl":null},
        "decks": [{"id":"f9"}],
        "doubts": [],
        "unregistered": [{"id":"x"}],
        "featureFlags": {"flags":{"app_notes_enabled":false}},
        "branding": {"appName":"Velorane X"}
    })")));
    EXPECT_TRUE(run(sync().pullServerData()));
    EXPECT_EQ(ids(decks()), std::vector<QString>{"f9"});
    EXPECT_EQ(ids(doubts()), std::vector<QString>{"doubt_1"});  // empty list: unchanged by its handler
    EXPECT_FALSE(FeatureFlagService::instance().isEnabled("notes"));
    EXPECT_EQ(BrandingService::instance().appName(), "Velorane X");
    const UserProfile& user = *AuthService::instance().currentUser.value();
    EXPECT_EQ(user.name, "Meera S");
    EXPECT_EQ(user.avatarUrl, "data:image/png;base64,DEV");  // the server had none
    EXPECT_EQ(store().getUserData()->at("avatarUrl"), "data:image/png;base64,DEV");
}

TEST_F(PullTest, ListsThatAreNoArraysAreLeftAlone) {
    // An object and a string stand where lists belong. Neither reaches the store, yet the pull
    // counts as a success, unlike a real array with a bad element.
    api.on("GET", "/sync/pull", Reply::json(Json::parse(R"({"decks":{"id":"f9"},"doubts":"d9"})")));
    EXPECT_TRUE(run(sync().pullServerData()));
    EXPECT_EQ(decks().size(), 3u);
    EXPECT_EQ(ids(doubts()), std::vector<QString>{"doubt_1"});
}

TEST_F(PullTest, ABadProfileIsSkippedAndTheRestStillApplied) {
    // The number 5 as avatar makes the profile unreadable. That is logged and the name from
    // sign-in stays, while the doubts after it are still replaced by d9.
    api.on("GET", "/sync/pull", Reply::json(Json::parse(R"({"user":{"id":"u1","avatar":5},"doubts":[{"id":"d9"}]})")));
    EXPECT_TRUE(run(sync().pullServerData()));
    EXPECT_TRUE(log.contains("[SyncService user profile parse error]: "));
    EXPECT_EQ(ids(doubts()), std::vector<QString>{"d9"});
    EXPECT_EQ(AuthService::instance().currentUser.value()->name, "Meera");
}

TEST_F(PullTest, FailuresEndThePullAndKeepWhatWasDone) {
    struct Case {
        const char* name;
        Reply reply;
        bool profileUpdated;
    };
    // In the last case the 1 after a good record spoils the whole decks list: f9 is not saved and
    // doubts, registered later, is not reached. The profile is written before the lists, so the
    // name Y stays.
    const Case cases[] = {
        {"array reply", Reply::json(Json::array({{{"user", coretest::userJson("u1", "X")}}})), false},
        {"refused", Reply::empty(500), false},
        {"a list element that is no record", Reply::json(Json::parse(R"({"user":{"id":"u1","name":"Y"},"decks":[{"id":"f9"},1],"doubts":[{"id":"d9"}]})")), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        api.once("GET", "/sync/pull", c.reply);
        EXPECT_FALSE(run(sync().pullServerData()));
        // Nothing of the list, nor of the lists after it.
        EXPECT_EQ(decks().size(), 3u);
        EXPECT_EQ(ids(doubts()), std::vector<QString>{"doubt_1"});
        // Both sides are booleans: the name may be Y exactly in the case that expects the profile
        // to be written.
        EXPECT_EQ(AuthService::instance().currentUser.value()->name == "Y", c.profileUpdated);
    }
    EXPECT_TRUE(log.contains("[SyncService pullServerData Error]: "));

    // Known to be offline, the pull returns false without sending a request, hence the cleared
    // request log and the count of 0.
    ConnectivityService::instance().reportUnreachable();
    api.clearRequests();
    EXPECT_FALSE(run(sync().pullServerData()));
    EXPECT_EQ(api.count("GET", "/sync/pull"), 0);
}

TEST_F(PullTest, APullThatOutlivesItsSessionWritesNothing) {
    api.on("GET", "/sync/pull", Reply::held());
    api.on("POST", "/auth/logout", Reply::empty(204));
    auto pull = sync().pullServerData();
    // The request must have reached the server before the logout, or the reply could not arrive
    // after its session has ended.
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.heldCount("GET", "/sync/pull") == 1; }));
    run(AuthService::instance().logout());
    ASSERT_TRUE(api.release("GET", "/sync/pull",
                            Reply::json({{"user", coretest::userJson("u1", "Late")}, {"doubts", {{{"id", "d9"}}}}})));
    // The late reply is well formed, so the ended session is what makes the pull fail and leaves
    // both the profile and the doubts unwritten.
    EXPECT_FALSE(run(std::move(pull)));
    EXPECT_FALSE(store().getUserData().has_value());
    EXPECT_EQ(ids(doubts()), std::vector<QString>{"doubt_1"});
}

}  // namespace
