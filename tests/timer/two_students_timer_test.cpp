// Two students on one machine and the timer: a countdown that finishes for
// one student is saved for that student (and reaches their account) and is
// never offered to the next student who opens the timer.

#include "core/auth_service.h"
#include "core/local_storage_service.h"
#include "core/sync_service.h"
#include "screen_fixture.h"
#include "support/session.h"
#include "timer/views/focus_session_complete_modal.h"
#include "timer/views/timer_screen.h"
#include "timer_support.h"

#include <QLabel>

using testsupport::RecordedRequest;
using testsupport::Reply;
using testsupport::run;
using testsupport::waitUntil;

namespace {

class TwoStudentsTimerTest : public ScreenTest {
protected:
    BackgroundTimerService& engine = BackgroundTimerService::instance();
    Json serverSessions = Json::array();

    void SetUp() override {
        ScreenTest::SetUp();
        // The server keeps whose session each one is (by the token it came with).
        api.on("POST", "/study-sessions", [this](const RecordedRequest& r) {
            Json created = r.json();
            created["id"] = "srv_" + std::to_string(serverSessions.size() + 1);
            created["token"] = r.header("Authorization").toStdString();
            serverSessions.push_back(created);
            return Reply::json({{"data", {{"id", created["id"]}}}}, 201);
        });
        api.on("PATCH", "/study-sessions/*/complete", Reply::json({{"ok", true}}));
        api.on("POST", "/auth/logout", Reply::json({{"ok", true}}));
        api.on("GET", "/health", Reply::json({{"status", "ok"}}));
        api.on("GET", "/sync/pull", Reply::json(Json::object()));
        SyncService::instance().init();
        watchSnacks();
    }
    void TearDown() override {
        testsupport::drainSync();
        ScreenTest::TearDown();
    }

    void signIn(const QString& id) {
        ASSERT_TRUE(testsupport::signInAs(api, id));
        testsupport::drainSync();
    }
    void signOut() {
        run(AuthService::instance().logout());
        testsupport::drainSync();
    }
    TimerScreen* openTimer() {
        auto* timer = mount(new TimerScreen([](int) {}));
        EXPECT_TRUE(testsupport::waitForIdle());
        return timer;
    }
    // A 15-minute countdown, started on the timer screen, which is then left.
    void startCountdownAndLeave() {
        openTimer();
        click("modeTimed");
        click("preset15");
        click("playPauseButton");
        ASSERT_TRUE(engine.state().isRunning);
        mount(new QLabel(QStringLiteral("home")));
    }
    bool completionOffered() const { return navigator->findChild<FocusSessionCompleteModal*>() != nullptr; }
    std::vector<SyncAction> outbox() const { return LocalStorageService::instance().getOutbox(); }
};

TEST_F(TwoStudentsTimerTest, AFinishedCountdownIsSavedForItsStudentAndNeverOfferedToTheNext) {
    signIn("asha");
    startCountdownAndLeave();
    elapse(15 * 60'000);  // it runs out while the timer screen is not shown
    ASSERT_TRUE(engine.unhandledCompletion());

    signOut();
    EXPECT_FALSE(engine.unhandledCompletion()) << "it left with its student";
    const auto queued = outbox();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].ownerId, QStringLiteral("asha"));
    EXPECT_EQ(queued[0].endpoint, "/study-sessions");
    const Json payload = queued[0].payload.value_or(Json::object());
    EXPECT_EQ(payload.value("duration", 0), 900);
    EXPECT_EQ(payload.value("type", ""), "TIMED");
    EXPECT_EQ(api.count("POST", "/study-sessions"), 0) << "signed out, nothing was sent";

    signIn("ravi");
    openTimer();
    EXPECT_FALSE(completionOffered());
    EXPECT_FALSE(snacks().join('\n').contains("Focus Session Complete"));
    EXPECT_EQ(api.count("POST", "/study-sessions"), 0) << "Ravi's session never sends Asha's";
    signOut();

    // Asha's next session sends it into her own account.
    signIn("asha");
    ASSERT_TRUE(waitUntil([&] { return serverSessions.size() == 1 && outbox().empty(); }));
    EXPECT_EQ(serverSessions[0]["token"], "Bearer access-asha");
    EXPECT_EQ(serverSessions[0]["subject"], payload["subject"]);
}

TEST_F(TwoStudentsTimerTest, ATimerLeftRunningAtSignOutStaysWithItsStudent) {
    // It runs out while nobody is signed in: kept for its student at once.
    signIn("asha");
    startCountdownAndLeave();
    signOut();
    elapse(15 * 60'000);
    EXPECT_FALSE(engine.unhandledCompletion());
    ASSERT_EQ(outbox().size(), 1u);
    EXPECT_EQ(outbox()[0].ownerId, QStringLiteral("asha"));
    signIn("ravi");
    openTimer();
    EXPECT_FALSE(completionOffered());

    // Still running when another student signs in: it stops and finishes
    // for nobody.
    startCountdownAndLeave();
    signOut();
    signIn("meera");
    EXPECT_FALSE(engine.state().isRunning);
    elapse(15 * 60'000);
    EXPECT_FALSE(engine.unhandledCompletion());
    openTimer();
    EXPECT_FALSE(completionOffered());
    for (const auto& a : outbox()) EXPECT_NE(a.ownerId, QStringLiteral("meera"));
}

}  // namespace
