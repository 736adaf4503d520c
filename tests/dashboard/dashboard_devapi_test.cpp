// End to end against the REST stand-in: a to-do made and ticked offline
// reaches the server once, across a restart; two students ranked; the
// dashboard and today's journal entry read from a real server; the home
// screen over all of it.
#include "core/api_client.h"
#include "core/auth_service.h"
#include "dashboard/domain/dashboard_rules.h"
#include "dashboard/domain/leaderboard_service.h"
#include "dashboard_fixture.h"
#include "journal/domain/journal_service.h"
#include "dashboard/views/home_cards.h"
#include "dashboard/views/home_dashboard_screen.h"
#include "dashboard/views/home_todo_card.h"
#include "support/devapi_process.h"
#include "support/navigator.h"
#include "ui/root_navigator.h"
#include "ui/text_field.h"
#include "ui/style.h"

#include <QRegularExpression>

using testsupport::run;
using testsupport::waitUntil;

namespace {

class DashboardEndToEnd : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    testsupport::DevApiProcess server;
    testsupport::LogCapture log;

    void SetUp() override { sandbox.useApi(server.baseUrl()); }
    void TearDown() override { settleAll(); }

    void settleAll() { EXPECT_TRUE(testsupport::waitForIdle(testsupport::kStandInReplyMs)); }
    // The application ends and starts again on the same store.
    void restartApp() {
        // The order matters. Running work has to end before the singletons it uses are reset. The
        // store is opened next because the session is restored from it, and sync starts last, when
        // the address and the signed-in student are known.
        settleAll();
        Singletons::resetAll();
        LocalStorageService::instance().init();
        sandbox.useApi(server.baseUrl());
        AuthService::instance().restoreCachedSession();
        SyncService::instance().init();
    }
    bool signUp(const QString& email, const QString& name, const QString& phone) {
        return run(AuthService::instance().registerUser(email, name, "Secret!234", phone, "", ""));
    }
    // The stand-in's console lines for requests matching `pattern`.
    int served(const QString& pattern) {
        // The pattern may match at any place in a line, and a line counts once however often it
        // matches. The tests put method, path and status in the pattern to tell requests apart.
        const QRegularExpression re(pattern);
        int n = 0;
        for (const QString& line : server.console().split(QLatin1Char('\n'))) n += re.match(line).hasMatch() ? 1 : 0;
        return n;
    }
    // Logs a study session of `seconds` that ended just now.
    void study(const QString& subject, int seconds) {
        // The start is set back from now by the session's length, so that it ends at this moment
        // and counts for today.
        const QDateTime end = QDateTime::currentDateTime();
        const Json created = run(ApiClient::instance().post(
            "/study-sessions", Json{{"subject", subject.toStdString()},
                                    {"type", "STOPWATCH"},
                                    {"startedAt", end.addSecs(-seconds).toUTC().toString(Qt::ISODateWithMs).toStdString()}}));
        const QString id = json::str(json::unwrapObject(created, {"data"}), {"id"});
        run(ApiClient::instance().patch("/study-sessions/" + ApiClient::segment(id) + "/complete",
                                        Json{{"duration", seconds}}));
    }
};

}  // namespace

TEST_F(DashboardEndToEnd, AToDoMadeAndTickedOfflineReachesTheServerOnceAcrossARestart) {
    ASSERT_TRUE(signUp("asha@example.org", "Asha Rao", "+91 98765 43210"));
    SyncService::instance().init();
    // The server is really stopped, and the app is told at once, so it need not find out through a
    // failed request.
    server.stop();
    ConnectivityService::instance().reportUnreachable();

    auto& service = DashboardService::instance();
    // The to-do is returned at once with a local id, which the tick on the next line uses before
    // the server knows the to-do.
    const TodoModel made = service.addTodo("Polity: Preamble", TodoPriority::high, std::nullopt, std::nullopt);
    ASSERT_TRUE(service.toggleTodo(made.id, true));
    settleAll();
    // The create and the tick wait as two separate operations; the tick is not folded into the
    // create.
    EXPECT_EQ(SyncService::instance().pendingCount.value(), 2);

    restartApp();
    ASSERT_TRUE(AuthService::instance().isAuthenticated.value());
    ASSERT_TRUE(server.start());
    // The queue is emptied after the probe has found the restarted server. The two waiting changes
    // come from the store, as the singletons that queued them are gone.
    EXPECT_TRUE(run(ConnectivityService::instance().probe()));
    auto& sync = SyncService::instance();
    // Both conditions are needed: an empty queue alone does not show that the sync service has
    // finished its work.
    ASSERT_TRUE(waitUntil([&] { return sync.pendingCount.value() == 0 && sync.isIdle(); }, 15000));
    settleAll();

    const auto todos = run(DashboardService::instance().fetchTodosForDate(QDateTime::currentDateTime()));
    ASSERT_EQ(todos.size(), 1);
    const QString serverId = todos[0].id;
    // Local ids start with "td_". The tick was queued under such an id, so it had to be given the
    // server's id before it was sent.
    EXPECT_FALSE(serverId.startsWith("td_"));
    EXPECT_TRUE(todos[0].completed);
    EXPECT_EQ(todos[0].title, "Polity: Preamble");
    // The console shows the whole exchange: one create, one tick addressed to the server's id, and
    // no request for the local one.
    EXPECT_EQ(served(R"(\[devapi\] POST /todos -> 20\d)"), 1);
    EXPECT_EQ(served(R"(\[devapi\] PATCH /todos/)" + QRegularExpression::escape(serverId) + R"( -> 200)"), 1);
    EXPECT_EQ(served(R"(\[devapi\] \w+ /todos/td_)"), 0) << "nothing was sent to the local id";
    const Json stored = LocalStorageService::instance().getEntityList(DashboardService::kTodosKey);
    // The local copy was renamed and not joined by a second one: a single entry is left, and it
    // has the server's id.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(json::idOf(stored[0]), serverId);

    // A create sent again (its reply lost) gives back the same to-do.
    const Json again = run(ApiClient::instance().post(
        "/todos", Json{{"title", "Polity: Preamble"}, {"date", dashboard::dayKey(QDate::currentDate()).toStdString()},
                       {"priority", "HIGH"}, {"dueDate", nullptr}, {"clientRequestId", made.id.toStdString()}}));
    // The repeat is recognised by its "clientRequestId", which is the to-do's local id. Without
    // it, a client that lost a reply could not send the create again without risking a second
    // to-do.
    EXPECT_EQ(json::idOf(json::unwrapObject(again, {"data", "todo"})), serverId);
}

TEST_F(DashboardEndToEnd, TwoStudentsRankedAndTheHomeReadFromTheServer) {
    ASSERT_TRUE(signUp("ravi@example.org", "Ravi Kumar", "+91 98765 43211"));
    // Ravi studies 1800 seconds and signs out. Asha then gets 3600 + 900 = 4500 seconds in two
    // sessions, which puts her first and makes her the current user.
    study("Reasoning", 1800);
    run(AuthService::instance().logout());
    ASSERT_TRUE(signUp("asha@example.org", "Asha Rao", "+91 98765 43210"));
    const QString ashaId = AuthService::instance().currentUser.value()->id;
    study("Polity", 3600);
    study("History", 900);

    const LeaderboardResult week = run(LeaderboardService::instance().fetchLeaderboard("THIS_WEEK"));
    ASSERT_EQ(week.users.size(), 2);
    EXPECT_EQ(week.users[0].name, "Asha Rao");
    EXPECT_EQ(week.users[0].rank, 1);
    EXPECT_TRUE(week.users[0].isCurrentUser);
    EXPECT_EQ(week.users[0].studySeconds, 4500);
    // 4500 seconds are 75 minutes, shown as 1h 15m.
    EXPECT_EQ(week.users[0].durationFormatted(), "1h 15m");
    EXPECT_EQ(week.users[1].name, "Ravi Kumar");
    EXPECT_EQ(week.users[1].rank, 2);
    EXPECT_FALSE(week.users[1].isCurrentUser);
    ASSERT_TRUE(week.currentUser);
    EXPECT_EQ(week.currentUser->userId, ashaId);
    EXPECT_EQ(week.totalParticipants, 2);
    EXPECT_TRUE(LeaderboardService::instance().getCachedLeaderboard("THIS_WEEK"));

    const DashboardData home = run(DashboardService::instance().loadDashboardData());
    // The same 4500 seconds in minutes, from Asha's two sessions; Ravi's 30 minutes must not be
    // part of it.
    EXPECT_EQ(home.todayMinutes, 75);
    EXPECT_EQ(home.todaySessions, 2);
    EXPECT_EQ(home.currentStreak, 1);
    ASSERT_TRUE(home.todayCheckin);
    EXPECT_EQ((*home.todayCheckin)["checkedIn"], true);
    // Qt numbers the days from Monday as 1 to Sunday as 7, while the week's list starts at 0, so
    // Sunday is entry 6.
    const int todayIndex = QDate::currentDate().dayOfWeek() - 1;
    ASSERT_EQ(home.weekActivity.size(), 7);
    EXPECT_EQ(home.weekActivity[todayIndex].minutes, 75);
    EXPECT_EQ(home.weekActivity[todayIndex].sessionCount, 2);

    // A day without an entry gives an empty result, which is checked before one is written.
    EXPECT_FALSE(run(JournalService::instance().fetchTodayJournal()));
    run(ApiClient::instance().put("/journal", Json{{"date", dashboard::dayKey(QDate::currentDate()).toStdString()},
                                                   {"content", "Revised Polity"},
                                                   {"mood", "GOOD"}}));
    const auto entry = run(JournalService::instance().fetchTodayJournal());
    ASSERT_TRUE(entry);
    // The server's "content" arrives in the field "learned". The hours were not sent with the
    // entry: 1.25 comes from the 4500 seconds studied today.
    EXPECT_EQ(entry->learned, "Revised Polity");
    EXPECT_EQ(entry->mood, JournalMood::good);
    EXPECT_DOUBLE_EQ(entry->studyHours, 1.25);
    EXPECT_EQ(JournalService::instance().getCachedTodayJournal()->id, entry->id);
}

TEST_F(DashboardEndToEnd, TheHomeScreenShowsTheServersDayAndItsToDosReachIt) {
    ASSERT_TRUE(signUp("ravi@example.org", "Ravi Kumar", "+91 98765 43211"));
    study("Reasoning", 1800);
    run(AuthService::instance().logout());
    ASSERT_TRUE(signUp("asha@example.org", "Asha Rao", "+91 98765 43210"));
    study("Polity", 3600);
    study("History", 900);
    SyncService::instance().init();

    ui::Theme::install();
    ui::RootNavigator* navigator = testsupport::showNavigator({1280, 720});
    auto* screen = new HomeDashboardScreen({[] {}, [](int) {}, [](const QString&) {}});
    navigator->setHome(screen);
    // The first refresh has to be complete before the cards are read, as they are filled from the
    // server's replies.
    ASSERT_TRUE(waitUntil([&] { return screen->refreshCount() == 1; }, 15000));
    // Only the part after the comma is compared; the words before it are left open.
    EXPECT_EQ(screen->heroCard()->greeting().section(',', 1), " Asha! 👋");
    EXPECT_EQ(screen->summaryCard()->figures().timeText, "1h 15m");
    // 75 minutes studied and 45 left add up to a daily target of 120 minutes.
    EXPECT_EQ(screen->summaryCard()->figures().sessionsText, "2 sessions • 45m left");
    const QStringList rows = screen->leaderboardCard()->rows();
    // Two ranked students and one more row for the user's own place, so Asha appears twice.
    ASSERT_EQ(rows.size(), 3) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows[0].startsWith("🥇|Asha Rao|"));
    EXPECT_TRUE(rows[1].startsWith("🥈|Ravi Kumar|"));
    EXPECT_EQ(rows[2], "own|#1|Asha Rao|1h 15m 🌟");
    // There is no journal entry yet, so the card offers to write one. After the entry is put and
    // the screen loaded again, it offers to edit.
    EXPECT_EQ(screen->journalCard()->shown().button, "Write");

    // Made and ticked on the card while the server is out of reach.
    HomeTodoCard* card = screen->todoCard();
    // The server keeps running here; the app is merely told that it is out of reach. The probe
    // further down can therefore succeed without a restart.
    ConnectivityService::instance().reportUnreachable();
    card->input()->setText("Polity: Preamble");
    card->findChild<QAbstractButton*>("todoAdd")->click();
    testsupport::settle();
    ASSERT_EQ(card->todos().size(), 1);
    // The row's widget name contains the to-do's id, so the local id is needed to find the tick
    // button.
    const QString local = card->todos()[0].id;
    card->findChild<QWidget*>("todoRow_" + local)->findChild<QAbstractButton*>("todoTick")->click();
    testsupport::settle();
    EXPECT_TRUE(card->todos()[0].completed);

    // Back: one create, one tick under the server's id, the row renamed.
    run(ApiClient::instance().put("/journal", Json{{"date", dashboard::dayKey(QDate::currentDate()).toStdString()},
                                                   {"content", "Revised Polity"},
                                                   {"mood", "GOOD"}}));
    EXPECT_TRUE(run(ConnectivityService::instance().probe()));
    // The card takes over the new id by itself once the create is answered, without the screen
    // being loaded again.
    ASSERT_TRUE(waitUntil([&] { return !card->todos()[0].id.startsWith("td_"); }, 15000));
    settleAll();
    const QString serverId = card->todos()[0].id;
    // The changes made on the card follow the same path as those made through the service: one
    // create, then one tick under the server's id.
    EXPECT_EQ(served(R"(\[devapi\] POST /todos -> 20\d)"), 1);
    EXPECT_EQ(served(R"(\[devapi\] PATCH /todos/)" + QRegularExpression::escape(serverId) + R"( -> 200)"), 1);

    // A full reload replaces what the card held with the server's data, so a tick that had not
    // arrived would be lost here and a doubled to-do would show.
    run(screen->loadDashboardData());
    EXPECT_EQ(screen->journalCard()->shown().button, "Edit");
    EXPECT_EQ(screen->journalCard()->shown().text, "Revised Polity");
    ASSERT_EQ(card->todos().size(), 1);
    EXPECT_EQ(card->todos()[0].id, serverId);
    EXPECT_TRUE(card->todos()[0].completed) << "as the server has it now";
    testsupport::closeNavigator(navigator);
}
