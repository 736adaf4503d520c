// A stored session across restarts of the application, through the whole
// start-up against the loopback API: a profile reply that names no student
// changes no owner (the caches stay and the queue is still sent), and queued
// changes go out as soon as the server answers, not at the replay timer.
#include "core/data_owner.h"
#include "core/local_storage_service.h"
#include "shell/start_up.h"
#include "core/sync_service.h"
#include "core/service_fixture.h"

using testsupport::Reply;
using testsupport::run;
using testsupport::waitUntil;

namespace {

// One sandbox and one loopback API last for the whole test, while restart() throws the singletons
// away between two starts. Whatever the second start knows about the student therefore comes from
// the store or from the server's replies. The usual order is seedDevice(), handlers, startApp(),
// then a wait for the requests the start causes.
class RestartTest : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    testsupport::ApiFixture api;
    coretest::LogCapture log;

    void SetUp() override {
        sandbox.useApi(api.baseUrl());
        api.on("GET", "/health", Reply::json({{"status", "ok"}}));
        api.on("GET", "/flags", Reply::json(Json::object()));
        api.on("GET", "/branding", Reply::json({{"branding", Json::object()}}));
        api.on("GET", "/sync/pull", Reply::json(Json::object()));
    }
    // Sync work is drained here because the sandbox and the API are destroyed after TearDown(),
    // and a late request would outlive them.
    void TearDown() override { settleAll(); }

    PreferencesStore& prefs() { return LocalStorageService::instance().prefs(); }

    // Meera's device: her session, her caches and one change still queued.
    void seedDevice() {
        // The session is written straight into the preferences, with no sign-in, so it has to be
        // there before startApp() restores it.
        prefs().setString("vlr_access_token", "access-u1");
        prefs().setString("vlr_refresh_token", "refresh-u1");
        prefs().setString("vlr_user_data", R"({"id":"u1","name":"Meera","email":"u1@example.org"})");
        // The owner key, the id in the user data and the ownerId of the queued change must all
        // name u1; otherwise the scenario becomes one of another student's leftovers.
        prefs().setString(DataOwner::kOwnerKey, "u1");
        prefs().setString("vlr_cached_study_sessions", R"([{"id":"srv_1","subject":"Polity"}])");
        LocalStorageService::instance().saveEntityList("vlr_store_todos", Json::parse(R"([{"id":"t1","title":"Maps"}])"));
        SyncAction note;
        note.id = "note_1";
        note.endpoint = "/notes";
        note.method = "POST";
        note.payload = Json{{"title", "Polity"}};
        note.createdAt = QDateTime::currentDateTime();
        note.ownerId = "u1";
        LocalStorageService::instance().enqueueAction(note);
    }
    // Returns when the start-up steps have run, but the background ones may still be working, so
    // tests wait for their effects with waitUntil.
    void startApp() { run(runStartUpSteps(standardStartUpSteps())); }
    void settleAll() { testsupport::drainSync(); }
    // The application ends and starts again on the same store.
    void restart() {
        // Draining comes first, so that no sync is still running on singletons about to be reset.
        // The store is then opened again and the API address set before anything can send.
        settleAll();
        Singletons::resetAll();
        LocalStorageService::instance().init();
        sandbox.useApi(api.baseUrl());
    }
    size_t queued() { return LocalStorageService::instance().getOutbox().size(); }
};

TEST_F(RestartTest, QueuedChangesGoOutAsSoonAsTheServerAnswers) {
    seedDevice();
    api.on("POST", "/notes", Reply::json({{"id", "n1"}}, 201));
    startApp();
    ASSERT_TRUE(AuthService::instance().isAuthenticated.value());
    // Well before the 180-second replay timer.
    ASSERT_TRUE(waitUntil([&] { return api.count("POST", "/notes") == 1; }));
    // The server sees the POST before the client has handled its reply, so the empty outbox needs
    // a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return queued() == 0 && SyncService::instance().isIdle(); }));
    EXPECT_EQ(api.requests("POST", "/notes").value(0).header("Authorization"), "Bearer access-u1");
    EXPECT_EQ(SyncService::instance().pendingCount.value(), 0);
}

TEST_F(RestartTest, AProfileReplyThatNamesNoStudentKeepsTheOwnerTheCachesAndTheQueue) {
    struct Case {
        const char* name;
        Json reply;
        const char* nameAfter;  // the signed-in student's name after the second start
    };
    // In the first three replies neither the top level nor "user" holds an id or an e-mail, so the
    // stored name Meera stays. In the second the e-mail sits under "data", which does not count.
    // The last two identify the student by _id or e-mail, so their name "Meera R" is taken over
    // while the id remains u1.
    const Case cases[] = {
        {"an empty object", Json::object(), "Meera"},
        {"another envelope", Json{{"data", {{"name", "Meera R"}, {"email", "u1@example.org"}}}}, "Meera"},
        {"a user without identity", Json{{"user", {{"name", "Somebody"}}}}, "Meera"},
        {"only _id", Json{{"_id", "u1"}, {"name", "Meera R"}}, "Meera R"},
        {"an e-mail without an id", Json{{"email", "u1@example.org"}, {"name", "Meera R"}}, "Meera R"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        prefs().clear();
        seedDevice();
        // Request counts start from zero for each case and then run on across both starts, which
        // the totals below rely on.
        api.clearRequests();
        api.on("GET", "/user/profile", Reply::json(c.reply));
        // The first start cannot send the change yet.
        api.once("POST", "/notes", Reply::json({{"message", "busy"}}, 503));
        // The first POST takes the one-time 503 and later ones get this 201.
        api.on("POST", "/notes", Reply::json({{"id", "n1"}}, 201));

        startApp();
        ASSERT_TRUE(waitUntil([&] { return api.count("GET", "/user/profile") >= 1 && api.count("POST", "/notes") >= 1; }));
        settleAll();
        ASSERT_EQ(queued(), 1u);

        restart();
        startApp();
        ASSERT_TRUE(AuthService::instance().isAuthenticated.value());
        // One profile request belongs to the first start, so a count of two shows that the second
        // start has asked as well.
        ASSERT_TRUE(waitUntil([&] { return api.count("GET", "/user/profile") >= 2; }));
        settleAll();
        // Sends the change if the second start has not done so already, without waiting for the
        // timer.
        run(SyncService::instance().syncNow());
        settleAll();

        EXPECT_EQ(queued(), 0u) << "the queued change was sent";
        // One refused attempt and one accepted: a third POST would mean that the note was sent
        // twice.
        EXPECT_EQ(api.count("POST", "/notes"), 2);
        EXPECT_EQ(api.requests("POST", "/notes").last().header("Authorization"), "Bearer access-u1");
        EXPECT_EQ(DataOwner::current(), "u1");
        EXPECT_TRUE(prefs().getString("vlr_cached_study_sessions").has_value()) << "the caches stay";
        EXPECT_EQ(LocalStorageService::instance().getEntityList("vlr_store_todos").size(), 1u);
        const auto stored = LocalStorageService::instance().getUserData();
        ASSERT_TRUE(stored);
        EXPECT_EQ(json::str(*stored, {"id"}), "u1");
        EXPECT_EQ(AuthService::instance().currentUser.value()->id, "u1");
        EXPECT_EQ(AuthService::instance().currentUser.value()->name, c.nameAfter);
    }
}

}  // namespace
