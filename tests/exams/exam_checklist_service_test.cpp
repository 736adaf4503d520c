// Where an exam's checklist is kept: the device's copy, the server's entry,
// and the list of checklists whose latest change has not reached the server.
#include "core/data_owner.h"
#include "exams/domain/exam_checklist_service.h"
#include "exams/domain/exams_domain.h"
#include "exams_fixture.h"

using namespace examtest;
using testsupport::Reply;
using testsupport::run;

namespace {

// The service is one shared instance. The two lists have different topic names, "Mine" on the
// device and "Server's" on the server, so a check can tell which copy won.
class ChecklistServiceTest : public ExamsTest {
protected:
    ExamChecklistService& service() { return ExamChecklistService::instance(); }
    const Checklist local{{QStringLiteral("Mine"), true, {}}};
    const Json serverEntry = parsed(R"([{"subject": "Checklist", "parentSubject": "", "topics": [{"name": "Server's"}]}])");
};

}  // namespace

// Follows one checklist from a failed save, through the resend on its next load, to a load that
// may take the server's copy again.
TEST_F(ChecklistServiceTest, AnUnsentChecklistIsSentOnItsNextLoadInsteadOfTakingTheServers) {
    api.on("POST", "/syllabus-tracker", Reply::json({{"message", "down"}}, 503));
    // store() keeps the list on the device and marks it unsent, and save() sends it. The mark
    // stays because the save fails.
    service().store(" SSC CGL ", local);
    EXPECT_FALSE(run(service().save(" SSC CGL ", local)));
    EXPECT_TRUE(log.has("[ExamChecklist save error]: "));
    // The mark is found under another spelling: spaces at the ends and letter case do not count.
    EXPECT_TRUE(service().isUnsent("ssc cgl"));
    EXPECT_TRUE(outbox().empty()) << "never queued";

    api.on("GET", "/syllabus-tracker", Reply::json(serverEntry));
    api.on("POST", "/syllabus-tracker", Reply::json(Json::object()));
    // refresh() returns a list just when the server's copy is taken, so an empty result here means
    // that the device's list still holds.
    EXPECT_FALSE(run(service().refresh(" SSC CGL "))) << "the device's copy stays";
    EXPECT_EQ(api.count("GET", "/syllabus-tracker"), 0);
    const auto posts = api.requests("POST", "/syllabus-tracker");
    // The failed save and the resend make two. The resend uses the title as it was first stored,
    // with its spaces, although lookups ignore them.
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts.last().json()["exam"], " SSC CGL ");
    EXPECT_EQ(posts.last().json()["topics"][0]["name"], "Mine");
    EXPECT_FALSE(service().isUnsent(" SSC CGL "));

    // Sent: the next load takes the server's copy.
    const auto fetched = run(service().refresh(" SSC CGL "));
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->first().name, "Server's");
    EXPECT_EQ(api.requests("GET", "/syllabus-tracker").first().queryItem("exam"), " SSC CGL ");
}

// A save that succeeds must not clear the mark when the list has changed since it was sent, or the
// newer change would not be resent.
TEST_F(ChecklistServiceTest, ASaveOvertakenByANewerChangeLeavesItUnsent) {
    api.on("POST", "/syllabus-tracker", Reply::held());
    service().store("GATE", local);
    bool saved = false;
    // The save has to run in the background while its reply is held. The lambda and `saved` must
    // outlive it, which the later wait for `saved` ensures.
    auto saving = [&]() -> QCoro::Task<void> {
        saved = co_await service().save("GATE", local);
    };
    saving();
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.heldCount("POST", "/syllabus-tracker") == 1; }));
    service().store("GATE", {{QStringLiteral("Newer"), false, {}}});
    ASSERT_TRUE(api.release("POST", "/syllabus-tracker", Reply::json(Json::object())));
    ASSERT_TRUE(testsupport::waitUntil([&] { return saved; }));
    // The save itself reports success, yet "Newer" has not been sent, so the mark remains.
    EXPECT_TRUE(service().isUnsent("GATE"));
}

TEST_F(ChecklistServiceTest, ChecklistKeysAreTheStudentsData) {
    // The keys are checked after the domain has been registered. One key is built per exam, the
    // others are fixed.
    exams::registerDomain();
    EXPECT_TRUE(DataOwner::isStudentDataKey(checklist::storeKey("SSC CGL")));
    EXPECT_TRUE(DataOwner::isStudentDataKey(QString::fromLatin1(ExamChecklistService::kUnsentKey)));
    EXPECT_TRUE(DataOwner::isStudentDataKey(QStringLiteral("vlr_store_syllabus")));
    EXPECT_TRUE(DataOwner::isStudentDataKey(QStringLiteral("vlr_cached_exams")));
}
