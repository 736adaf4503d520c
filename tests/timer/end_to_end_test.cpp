// A focus session run end to end on the timer screen (started, paused,
// resumed, finished, saved) reaches the session history, and the server or
// the outbox.

#include "screen_fixture.h"
#include "timer/views/focus_session_complete_modal.h"
#include "timer/domain/focus_timer_service.h"
#include "base/iso_time.h"
#include "timer/views/session_history_screen.h"
#include "timer/views/timer_screen.h"
#include "timer_support.h"
#include "ui/text_field.h"

using testsupport::RecordedRequest;
using testsupport::Reply;

namespace {

// Runs the timer screen against a small server kept in `serverSessions`, so the history screen
// reads back just what the timer screen sent.
class EndToEndTest : public ScreenTest {
protected:
    BackgroundTimerService& engine = BackgroundTimerService::instance();
    Json serverSessions = Json::array();

    // A server that keeps what it is told.
    void statefulServer() {
        api.on("POST", "/study-sessions", [this](const RecordedRequest& r) {
            Json created = r.json();
            // Numbered from the size before the push, so the first session is srv_1. The reply
            // carries only this id, not the stored session.
            created["id"] = "srv_" + std::to_string(serverSessions.size() + 1);
            serverSessions.push_back(created);
            return Reply::json({{"data", {{"id", created["id"]}}}}, 201);
        });
        api.on("PATCH", "/study-sessions/*/complete", [this](const RecordedRequest& r) {
            // The second part from the end is the id: /study-sessions/srv_1/complete gives srv_1.
            const QString id = r.path.section('/', -2, -2);
            for (Json& s : serverSessions) {
                if (json::qs(s["id"].get<std::string>()) != id) continue;
                const Json body = r.json();
                s["duration"] = body["duration"];
                s["mood"] = body["mood"];
                // Notes are replaced only when the request has them; without the key, those from
                // the POST stay.
                if (body.contains("notes")) s["notes"] = body["notes"];
                s["endedAt"] = json::ss(isodate::toUtcText(time.clock.now()));
                return Reply::json({{"data", s}});
            }
            return Reply::json({{"message", "Not found"}}, 404);
        });
        api.on("GET", "/study-sessions", [this](const RecordedRequest&) {
            return Reply::json({{"data", serverSessions}});
        });
    }

    // This returns void because ASSERT_* leaves the function with a plain return; openHistory()
    // returns a pointer and so uses EXPECT_TRUE.
    void runASessionOnTheTimerScreen() {
        auto* timer = new TimerScreen([](int) {});
        mount(timer);
        watchSnacks();
        click("modeTimed");
        click("preset15");
        click("playPauseButton");  // started
        elapse(5 * 60'000);
        click("playPauseButton");  // paused
        elapse(20 * 60'000);
        // 900 s less the 300 s before the pause; the 20 paused minutes do not count.
        EXPECT_EQ(timer->remainingSeconds(), 600);
        click("playPauseButton");  // resumed
        // Just the 600 s left, so the session ends here with 900 s counted although 35 minutes
        // have passed.
        elapse(10 * 60'000);       // finished
        auto* modal = navigator->findChild<FocusSessionCompleteModal*>();
        ASSERT_NE(modal, nullptr);
        modal->findChild<ui::TextField*>("sessionModalNotes")->setText("Trigonometry identities");
        click("sessionModalMoodGood");
        click("sessionModalSave");  // saved
        // The break begins after the save, so waiting for it lets the tests look at the server or
        // the outbox next.
        ASSERT_TRUE(testsupport::waitUntil([&] { return timer->isBreak(); }));
    }

    SessionHistoryScreen* openHistory() {
        auto* history = new SessionHistoryScreen([](int) {});
        mount(history);
        // Waits first for a sign that loading has got somewhere, since an app that has not yet
        // begun its requests would also look idle.
        testsupport::waitUntil([&] { return api.count("GET", "/user/subjects") > 0 || !history->isLoading(); });
        EXPECT_TRUE(testsupport::waitForIdle());
        return history;
    }
};

TEST_F(EndToEndTest, OnlineTheSessionReachesTheServerAndTheHistory) {
    statefulServer();
    runASessionOnTheTimerScreen();
    ASSERT_EQ(serverSessions.size(), 1u);
    EXPECT_EQ(serverSessions[0]["type"], "TIMED");
    EXPECT_EQ(serverSessions[0]["subject"], "Mathematics");
    EXPECT_EQ(serverSessions[0]["duration"], 900);
    EXPECT_EQ(serverSessions[0]["mood"], "GOOD");
    // The app's own id starts with s_ and travels inside the session, apart from the srv_ id the
    // server gives.
    EXPECT_EQ(serverSessions[0]["clientRequestId"].get<std::string>().substr(0, 2), "s_");
    EXPECT_TRUE(LocalStorageService::instance().outboxEntries().isEmpty());

    auto* history = openHistory();
    ASSERT_EQ(history->sessionRows().size(), 1);
    const SessionHistoryRow& row = history->sessionRows()[0];
    EXPECT_EQ(row.id, "srv_1");
    EXPECT_EQ(row.subject, "Mathematics");
    EXPECT_EQ(row.notes, "Trigonometry identities");
    EXPECT_EQ(row.durationFormatted, "15m 0s");
    EXPECT_EQ(row.mode, "Timed");
    shot("end-to-end-history");
}

TEST_F(EndToEndTest, OfflineTheSessionWaitsInTheOutboxAndShowsInTheHistory) {
    // Stopped before the session starts, so the save finds no server and has to be queued.
    api.stop();
    runASessionOnTheTimerScreen();
    const QStringList outbox = LocalStorageService::instance().outboxEntries();
    ASSERT_EQ(outbox.size(), 1);
    const Json action = *json::parse(outbox[0]);
    EXPECT_EQ(action["endpoint"], "/study-sessions");
    EXPECT_EQ(action["method"], "POST");
    EXPECT_EQ(action["payload"]["duration"], 900);
    EXPECT_EQ(action["payload"]["notes"], "Trigonometry identities");
    // The queued entry and the session inside it share one id.
    EXPECT_EQ(action["payload"]["clientRequestId"], action["localId"]);

    auto* history = openHistory();
    ASSERT_EQ(history->sessionRows().size(), 1);
    // No server has named the session, so the row still has its local id.
    EXPECT_TRUE(history->sessionRows()[0].id.startsWith("s_"));
    EXPECT_EQ(history->sessionRows()[0].durationFormatted, "15m 0s");
    // An offline row shows subject and notes joined in one text, where the online row keeps them
    // in separate fields.
    EXPECT_EQ(history->sessionRows()[0].subject, "Mathematics • Trigonometry identities");
}

}  // namespace
