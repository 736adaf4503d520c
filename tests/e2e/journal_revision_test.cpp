// The journal and the revision tracker offline, against the REST stand-in: a
// day saved and then deleted while the server is down leaves nothing on the
// server once the outbox has replayed; a tracker created, ticked and given a
// topic offline reaches the server as one tracker with that work.

#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/connectivity_service.h"
#include "core/sync_service.h"
#include "journal/domain/journal_domain.h"
#include "journal/domain/journal_service.h"
#include "journal/domain/revision_service.h"
#include "journal/domain/revision_store.h"
#include "support/devapi_process.h"
#include "support/qt_print.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using testsupport::run;
using testsupport::waitUntil;

namespace {

// Sends offline journal and revision work through the outbox and compares the server's lists with
// the local caches. The fixture signs a student in while the server is up; each test stops it,
// does its work, then calls backOnline() before looking at the server. Entries are dated at local
// midnight and their id is "j_" plus that moment in milliseconds, so two entries built for one day
// share an id.
StudyJournalEntryModel entryOn(const QDate& day, const QString& learned) {
    StudyJournalEntryModel e;
    e.date = QDateTime(day, QTime(0, 0));
    e.id = QStringLiteral("j_%1").arg(e.date.toMSecsSinceEpoch());
    e.learned = learned;
    e.mood = JournalMood::good;
    return e;
}

class OfflineJournal : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    testsupport::DevApiProcess server;

    void SetUp() override {
        testsupport::useStandIn(server);
        journal::registerDomain();
        SyncService::instance().init();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // signed-in student.
        ASSERT_TRUE(run(AuthService::instance().registerUser("asha@example.org", "Asha Rao", "Secret!234",
                                                             "+91 98765 43210", "", "")));
    }
    // The server comes back; the outbox replays and pulls.
    void backOnline() {
        ASSERT_TRUE(server.start());
        EXPECT_TRUE(run(ConnectivityService::instance().probe()));
        auto& sync = SyncService::instance();
        // Both conditions are needed: the service can be idle while a write still waits for the
        // server, and the count alone doesn't show that its work has ended.
        ASSERT_TRUE(waitUntil([&] { return sync.pendingCount.value() == 0 && sync.isIdle(); }));
    }
};

}  // namespace

TEST_F(OfflineJournal, ADaySavedAndDeletedOfflineLeavesNothingOnTheServer) {
    auto& journal = JournalService::instance();
    const QDate monday(2026, 1, 5);
    ASSERT_TRUE(run(journal.saveJournalEntry(entryOn(monday, "Saved online"))).savedToServer());
    // The entry is dated midnight but looked up at 09:00, so the cache has to match on the day and
    // not on the time.
    const QString serverId = journal.getCachedJournalForDate(QDateTime(monday, QTime(9, 0)))->id;

    server.stop();
    // Two cases are queued: Monday already has a server record to be removed, while Tuesday exists
    // only on this machine.
    EXPECT_EQ(run(journal.saveJournalEntry(entryOn(monday, "Edited offline"))).outcome, WriteResult::Outcome::Queued);
    EXPECT_EQ(run(journal.saveJournalEntry(entryOn(monday.addDays(1), "Only offline"))).outcome,
              WriteResult::Outcome::Queued);
    run(journal.deleteJournalEntry(serverId, monday.toString("yyyy-MM-dd")));
    // "j_1" is not the id entryOn() gave Tuesday's entry, so the delete has to find it by its
    // date.
    run(journal.deleteJournalEntry("j_1", monday.addDays(1).toString("yyyy-MM-dd")));
    EXPECT_TRUE(journal.getCachedJournalList().isEmpty());

    backOnline();
    const Json list = run(ApiClient::instance().get("/journal/list?page=1&limit=50"));
    EXPECT_TRUE(list["data"].empty()) << list.dump();
    EXPECT_TRUE(run(journal.fetchJournalList()).isEmpty());
}

// Three offline steps all use the tracker's local id: create, update of the topics, and a new
// topic. The replay must join them into one server tracker.
TEST_F(OfflineJournal, ATrackerMadeOfflineReachesTheServerWithItsWork) {
    auto& revisions = RevisionService::instance();
    server.stop();
    RevisionTopic preamble;
    preamble.name = "Preamble";
    const auto created = run(revisions.createTracker("UPSC", "Polity", "GS2", {preamble}));
    const QString local = created.tracker.id;
    ASSERT_TRUE(RevisionService::isLocalId(local));
    const auto r1 = RevisionService::applyStageToggle("r1", std::nullopt, created.tracker.topics[0]);
    // Starts from r1.topic, not from the created topic; otherwise the first tick would be missing
    // from the list saved next.
    const auto r2 = RevisionService::applyStageToggle("r2", std::nullopt, r1.topic);
    run(revisions.updateTrackerTopics(local, {r2.topic}));
    run(revisions.addTopic("UPSC", "Polity", "GS2", "Citizenship", "high", local));

    backOnline();
    const Json onServer = run(ApiClient::instance().get("/revision-tracker"));
    ASSERT_EQ(onServer.size(), 1u) << onServer.dump();
    const RevisionTracker tracker = RevisionTracker::fromJson(onServer[0]);
    ASSERT_EQ(tracker.topics.size(), 2);
    EXPECT_TRUE(tracker.topics[0].r1 && tracker.topics[0].r2);
    EXPECT_EQ(tracker.topics[1].name, "Citizenship");
    EXPECT_EQ(tracker.topics[1].confidence, "high");
    // Two topics with five stages each make 10; r1 and r2 of "Preamble" are ticked, so 2 / 10
    // gives 20 percent.
    EXPECT_EQ(tracker.progress, 20) << "2 of 10 stages";

    const auto cached = revisions.getCached();
    ASSERT_EQ(cached.size(), 1);
    EXPECT_EQ(cached[0].id, tracker.id);
    // Code still holding the local id can reach the tracker through currentId(), which now answers
    // with the server's id.
    EXPECT_EQ(revisions.currentId(local), tracker.id);
    EXPECT_EQ(run(revisions.fetch()).size(), 1);
}
