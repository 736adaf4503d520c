// The exam record and the two operations of the exams service the timetable
// uses: fetch (the cache stands for anything but a list) and create (a
// refusal keeps nothing; a failure makes a local exam and queues it).
#include "core/connectivity_service.h"
#include "core/local_storage_service.h"
#include "exams/domain/exams_service.h"
#include "support/api_fixture.h"
#include "support/log_capture.h"
#include "support/qt_print.h"
#include "support/sandbox.h"
#include "support/session.h"
#include "support/time_zone.h"
#include "support/json_text.h"

#include <gtest/gtest.h>

using testsupport::Reply;
using testsupport::run;

namespace {

using testsupport::parsed;

// Checks how an exam record is read from and written to JSON, then drives the exams service
// against a loopback API and a sandboxed store. The record test needs neither, so it stands
// outside the fixture. For the service tests, SetUp points the sandbox at the API before signing
// in. Each service test then sets a reply, runs the call, and compares the returned exam with the
// stored list, the recorded request or the outbox. Pending sync work is drained in TearDown, while
// the sandbox and API still exist.
class ExamsServiceTest : public ::testing::Test {
protected:
    testsupport::AppSandbox sandbox;
    testsupport::ApiFixture api;
    testsupport::LogCapture log;
    void SetUp() override {
        sandbox.useApi(api.baseUrl());
        ASSERT_TRUE(testsupport::signInAs(api, QStringLiteral("u1")));
    }
    void TearDown() override { testsupport::drainSync(); }
    // Reads the stored list itself, so a test can tell what was kept from what a call returned.
    Json cached() { return LocalStorageService::instance().getEntityList(ExamsService::kCacheKey); }
};

}  // namespace

TEST(ExamCountdown, ReadsLenientlyAndFailsOnWrongKinds) {
    testsupport::TimeZoneScope zone("Asia/Kolkata");
    // Each field is slightly off: the numeric id becomes text, the empty subject is dropped while
    // 3 becomes "3", 42.9 is cut to 42 rather than rounded, and both # signs are stripped from the
    // colour.
    const ExamCountdown exam = ExamCountdown::fromJson(parsed(R"({"id": 12, "title": "SBI PO",
        "examDate": "2026-05-11", "subjects": ["Maths", "", 3], "syllabusProgress": 42.9, "color": "##38bdf8"})"));
    EXPECT_EQ(exam.id, "12");
    EXPECT_EQ(exam.examDate, QDateTime(QDate(2026, 5, 11), QTime(0, 0)));
    EXPECT_EQ(exam.subjects, QStringList({"Maths", "3"}));
    EXPECT_EQ(exam.syllabusProgress, 42);
    EXPECT_DOUBLE_EQ(exam.progress(), 0.42);
    EXPECT_EQ(exam.color(), 0xFF38BDF8u);
    EXPECT_EQ(exam.toJson()["examDate"], "2026-05-11T00:00:00.000");
    // A zone makes a UTC value, written back with "Z".
    const ExamCountdown utc = ExamCountdown::fromJson(parsed(R"({"examDate": "2026-05-11T10:00:00+05:30"})"));
    // The written offset equals the local zone's, yet the value still becomes UTC: the presence of
    // an offset decides, not its size. 10:00 less 5:30 gives 04:30Z.
    EXPECT_EQ(utc.examDate.timeSpec(), Qt::UTC);
    EXPECT_EQ(utc.toJson()["examDate"], "2026-05-11T04:30:00.000Z");
    EXPECT_EQ(ExamCountdown::fromJson(utc.toJson()), utc);

    // Six hex digits are needed, with or without the #, and the result gets a full alpha byte:
    // 10B981 becomes 0xFF10B981. Short, non-hex and empty text give no colour.
    for (const auto& [text, colour] : {std::pair<const char*, std::optional<quint32>>{"#FFF", std::nullopt},
                                       {"#GG00AA", std::nullopt}, {"10B981", 0xFF10B981u}, {"", std::nullopt}}) {
        ExamCountdown e;
        e.colorHex = QString::fromLatin1(text);
        EXPECT_EQ(e.color(), colour) << text;
    }
    // The field may hold a value outside 0 to 100; progress() does the limiting, so 150 gives 1.0
    // and -5 gives 0.0.
    for (const int p : {150, -5}) {
        ExamCountdown e;
        e.syllabusProgress = p;
        EXPECT_EQ(e.progress(), p > 0 ? 1.0 : 0.0);
    }
    // Leniency stops here: a number is accepted as an id, but text is not accepted as a flag, a
    // list or a number.
    for (const char* bad : {R"({"isPrimary": "true"})", R"({"subjects": "Maths"})", R"({"syllabusProgress": "4"})"}) {
        EXPECT_THROW(ExamCountdown::fromJson(parsed(bad)), json::TypeError) << bad;
    }
    // 1e300 fits no integer type, so it has to end at the upper limit instead of wrapping to some
    // other value.
    EXPECT_EQ(ExamCountdown::fromJson(parsed(R"({"syllabusProgress": 1e300})")).progress(), 1.0);
    EXPECT_EQ(ExamsService::colorToHex(0xFF38bdf8u), "#38BDF8");
}

TEST_F(ExamsServiceTest, FetchKeepsTheCacheForAnythingButAList) {
    // The two entries that are not objects are skipped without failing the list, so one exam of
    // three entries remains.
    api.once("GET", "/exams", Reply::json(parsed(R"([{"id": "e1", "title": "SSC"}, 4, "x"])")));
    ASSERT_EQ(run(ExamsService::instance().fetch()).size(), 1);
    // The first reply is an object, not a list; the second is a list whose only entry has a flag
    // of the wrong kind. Both must give back e1 from the cache.
    for (const Json& reply : {parsed(R"({"data": []})"), parsed(R"([{"id": "e2", "isPrimary": "true"}])")}) {
        api.once("GET", "/exams", Reply::json(reply));
        const auto exams = run(ExamsService::instance().fetch());
        ASSERT_EQ(exams.size(), 1);
        EXPECT_EQ(exams[0].id, "e1");
    }
    // Just one of the two unusable replies is logged as a fallback; the other returns the cache
    // without this line.
    EXPECT_EQ(log.count("[Exams fetch offline fallback]"), 1);
    // An empty list is a valid answer, meaning the server has no exams, so it does replace the
    // cache.
    api.once("GET", "/exams", Reply::json(Json::array()));
    EXPECT_TRUE(run(ExamsService::instance().fetch()).isEmpty());
    EXPECT_TRUE(cached().empty());
}

TEST_F(ExamsServiceTest, CreateSendsUtcAndFallsBackToALocalExamOffline) {
    const QDateTime when(QDate(2026, 6, 1), QTime(9, 0));
    api.once("POST", "/exams", Reply::json(parsed(R"({"id": "e9", "title": "SBI PO", "color": "#38BDF8"})"), 201));
    const auto made = run(ExamsService::instance().create("  SBI PO ", when, 0xFF38BDF8u, true, {}));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->id, "e9");
    Json body = api.requests("POST", "/exams").first().json();
    // The exam kind (exams::registerDomain) has its create carry the local
    // id, by which the server knows a create sent again.
    EXPECT_TRUE(QString::fromStdString(body.value("clientRequestId", "")).startsWith("ex_"));
    // The id is generated anew for each create, so it is taken out before the exact comparison.
    // That comparison also shows that an empty subject list is not sent and that the title is
    // trimmed.
    body.erase("clientRequestId");
    EXPECT_EQ(body, (Json{{"title", "SBI PO"}, {"examDate", json::ss(examdate::toText(when.toUTC()))},
                          {"color", "#38BDF8"}, {"isPrimary", true}}));
    EXPECT_TRUE(body["examDate"].get<std::string>().ends_with("Z"));

    // Set with on() rather than once(), so that a repeated attempt is dropped too and the create
    // is still queued when the outbox is read.
    api.on("POST", "/exams", Reply::drop());
    const auto local = run(ExamsService::instance().create("Mains", when, 0xFF10B981u, false, {"GS"}));
    ASSERT_TRUE(local);
    EXPECT_TRUE(local->id.startsWith("ex_"));
    EXPECT_EQ(local->syllabusProgress, 0);
    EXPECT_EQ(local->colorHex, "#10B981");
    // The exam the server accepted and the local one are both kept.
    EXPECT_EQ(cached().size(), 2u);
    const auto queued = LocalStorageService::instance().getOutbox();
    ASSERT_EQ(queued.size(), 1u);
    // The queued create carries the cached exam's id, which ties the two together when the server
    // later gives its own id.
    EXPECT_EQ(queued[0].localId, local->id);
    EXPECT_TRUE(log.has("[Create exam offline fallback]"));
}
