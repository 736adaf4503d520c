// End to end against the REST stand-in: a slot, a ticked habit and a goal
// made offline, then the app restarts and the server comes back: exactly one
// of each reaches the server, and the caches hold the server's ids.
#include "core/auth_service.h"
#include "core/connectivity_service.h"
#include "core/local_storage_service.h"
#include "core/sync_service.h"
#include "planner/domain/goals_service.h"
#include "planner/domain/habits_service.h"
#include "planner/domain/timetable_service.h"
#include "support/devapi_process.h"
#include "support/log_capture.h"
#include "support/qt_print.h"
#include "support/sandbox.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using testsupport::run;
using testsupport::waitUntil;

namespace {

// Runs the real services against a server in its own process. TearDown lets the traffic end while
// the sandbox, the server and the log still exist, since the members are destroyed only after it.
class PlannerEndToEnd : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    testsupport::DevApiProcess server;
    testsupport::LogCapture log;

    void SetUp() override { sandbox.useApi(server.baseUrl()); }
    void TearDown() override { settleAll(); }

    // Waits for the sync service first, if there is one, and then for open replies. The result of
    // the wait is not checked, so tests that depend on an empty outbox check that themselves.
    void settleAll() {
        if (SyncService::exists()) waitUntil([] { return SyncService::instance().isIdle(); });
        testsupport::waitForReplies();
    }
    // Drops every singleton but keeps the sandbox, so whatever is known afterwards was read back
    // from the store. Storage is opened before the session is restored, and sync starts last, once
    // the API address and the session are in place.
    void restartApp() {
        settleAll();
        Singletons::resetAll();
        LocalStorageService::instance().init();
        sandbox.useApi(server.baseUrl());
        AuthService::instance().restoreCachedSession();
        SyncService::instance().init();
    }
    // The stand-in's console lines for requests matching `pattern`.
    int served(const QString& pattern) {
        // The pattern may match anywhere in a line, and a line counts once at most, so the result
        // is a number of requests.
        const QRegularExpression re(pattern);
        int n = 0;
        for (const QString& line : server.console().split(QLatin1Char('\n'))) n += re.match(line).hasMatch() ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(PlannerEndToEnd, ASlotATickedHabitAndAGoalMadeOfflineReachTheServerOnceAcrossARestart) {
    ASSERT_TRUE(run(AuthService::instance().registerUser("asha@example.org", "Asha Rao", "Secret!234",
                                                         "+91 98765 43210", "", "")));
    SyncService::instance().init();
    // The first visit finds the student's timetable (made online).
    ASSERT_TRUE(run(TimetableService::instance().addSlot("Warm-up", QDateTime::currentDateTime(), "07:00", "07:30",
                                                         0xFF10B981u, "", "")));
    const QDate today = QDate::currentDate();
    server.stop();
    // Tells the app at once that it is offline, so the changes below are queued.
    ConnectivityService::instance().reportUnreachable();

    const auto slot = run(TimetableService::instance().addSlot("Maths", QDateTime::currentDateTime(), "23:00", "01:00",
                                                               0xFF38BDF8u, "Room 4", "Algebra"));
    ASSERT_TRUE(slot);
    ASSERT_TRUE(slot->id.startsWith("ts_"));
    const auto habit = run(HabitsService::instance().createHabit("Read 20 pages", 0xFF8B5CF6u, today.year(), today.month()));
    ASSERT_TRUE(habit && habit->startsWith("hb_"));
    // The tick and the later completion refer to local ids. Those must be swapped for the server's
    // ids before the queued actions are sent.
    run(HabitsService::instance().toggleEntry(*habit, today.year(), today.month(), today.day()));
    const auto goal = run(GoalsService::instance().create("Daily 2h", "DAILY_HOURS", 2, "hours", "DAILY"));
    ASSERT_TRUE(goal && goal->id.startsWith("gl_"));
    run(GoalsService::instance().markComplete(goal->id));
    settleAll();
    // Slot, habit, tick, goal and completion are five separate actions; none is folded into
    // another.
    EXPECT_EQ(SyncService::instance().pendingCount.value(), 5);

    restartApp();
    ASSERT_TRUE(AuthService::instance().isAuthenticated.value());
    ASSERT_TRUE(server.start());
    // Nothing here asks for a sync: finding the server again has to start it.
    EXPECT_TRUE(run(ConnectivityService::instance().probe()));
    auto& sync = SyncService::instance();
    // The outbox must be empty and the pass ended before requests are counted.
    ASSERT_TRUE(waitUntil([&] { return sync.pendingCount.value() == 0 && sync.isIdle(); }, 20000));
    settleAll();

    EXPECT_EQ(served(R"(\[devapi\] POST /timetables/[^/ ]+/slots -> 201)"), 2);  // the warm-up and Maths
    EXPECT_EQ(served(R"(\[devapi\] POST /habits -> 201)"), 1);
    EXPECT_EQ(served(R"(\[devapi\] PUT /habits/entries -> 200)"), 1);
    EXPECT_EQ(served(R"(\[devapi\] POST /study-goals -> 201)"), 1);
    EXPECT_EQ(served(R"(\[devapi\] POST /study-goals/[^/ ]+/manual-complete -> 200)"), 1);
    // Looks for any method whose path has a part starting with a local prefix.
    EXPECT_EQ(served(R"(\[devapi\] \w+ [^ ]*/(ts|hb|gl)_)"), 0) << "nothing was sent to a local id";

    // The caches hold the server's ids; a fetch shows each once.
    const auto slotList = run(TimetableService::instance().fetch());
    // Stops here on a wrong count, because the entries are read by index below.
    ASSERT_EQ(slotList.size(), 2);
    for (const auto& s : slotList) EXPECT_FALSE(s.id.startsWith("ts_"));
    EXPECT_EQ(slotList[1].subject, "Maths");
    EXPECT_EQ(slotList[1].location, "Room 4");
    const HabitsMonth month = run(HabitsService::instance().fetchMonth(today.year(), today.month()));
    ASSERT_EQ(month.habits.size(), 1);
    EXPECT_FALSE(month.habits[0].id.startsWith("hb_"));
    EXPECT_TRUE(month.habits[0].isTicked(today.day()));
    const auto goals = run(GoalsService::instance().fetch());
    ASSERT_EQ(goals.size(), 1);
    EXPECT_FALSE(goals[0].id.startsWith("gl_"));
    EXPECT_TRUE(goals[0].isCompleted());
}
