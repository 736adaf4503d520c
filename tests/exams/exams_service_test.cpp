// Changing and deleting exams: the cache first, then the server or the
// outbox; an exam that exists only on this device changes and goes in the
// outbox alone, and a fetch keeps it while its create waits. Hostile
// replies to every read of the feature keep what the device holds.
#include "core/connectivity_service.h"
#include "core/sync_service.h"
#include "exams/domain/exam_checklist_service.h"
#include "exams/domain/exam_notices_service.h"
#include "exams/domain/exams_service.h"
#include "exams/domain/syllabus_service.h"
#include "exams_fixture.h"
#include "support/time_zone.h"

using namespace examtest;
using testsupport::Reply;
using testsupport::run;

namespace {

// Runs changes, deletions and fetches through the exams service and checks the stored list, the
// requests sent and the outbox against each other. Tests fill and read the stored list directly
// through the store, so the service's own reading is not taken on trust. A dropped reply stands
// for a lost connection, after which the change has to wait in the outbox. Replies are set before
// the call that needs them, and signing in follows the base set-up, which gives the sandbox its
// API address. The last test extends to the syllabus, notices and checklist services.
class ExamChangesTest : public ExamsTest {
protected:
    void SetUp() override {
        ExamsTest::SetUp();
        signIn();
    }
    ExamsService& service() { return ExamsService::instance(); }
    Json cached() { return store().getEntityList(QString::fromLatin1(ExamsService::kCacheKey)); }
    void cache(const Json& list) { store().saveEntityList(QString::fromLatin1(ExamsService::kCacheKey), list); }
    // Has values for colour, subjects, notes and progress, the fields an update does not touch, so
    // that losing one would show.
    const Json gate = parsed(R"({"id": "g1", "title": "GATE", "examDate": "2027-02-01T03:30:00.000Z", "isPrimary": false,
        "subjects": ["Maths"], "color": "#38BDF8", "notes": "n", "syllabusProgress": 40})");
    // Carries no zone, so its UTC value depends on the zone in force. A test that compares UTC
    // text has to fix the zone first.
    QDateTime localDay() const { return QDateTime(QDate(2027, 3, 1), QTime(0, 0)); }
};

}  // namespace

TEST_F(ExamChangesTest, UpdateChangesTheCacheAsHeldAndSendsUtc) {
    testsupport::TimeZoneScope zone("Asia/Kolkata");
    cache(Json::array({gate}));
    api.on("PATCH", "/exams/g1", Reply::json(Json::object()));
    run(service().update("g1", "  GATE 2027 ", localDay(), true));
    const Json entry = cached()[0];
    EXPECT_EQ(entry["title"], "GATE 2027");
    EXPECT_EQ(entry["examDate"], "2027-03-01T00:00:00.000") << "local, as held";
    EXPECT_EQ(entry["isPrimary"], true);
    EXPECT_EQ(entry["color"], "#38BDF8") << "colour, subjects, notes and progress stay";
    EXPECT_EQ(entry["syllabusProgress"], 40);
    // Midnight on 1 March in Kolkata is 18:30 UTC on 28 February, so the sent date falls on
    // another day than the cached one. The exact match also shows that only the three changed
    // fields are sent.
    EXPECT_EQ(api.requests("PATCH", "/exams/g1")[0].json(),
              parsed(R"({"title": "GATE 2027", "examDate": "2027-02-28T18:30:00.000Z", "isPrimary": true})"));

    // An exam without a colour is kept red.
    EXPECT_EQ(ExamCountdown::fromJson(parsed(R"({"id": "r", "color": null})")).colorHex, "#EF4444");
    // A missing colour is treated like a null one, and the default is written out with the record.
    EXPECT_EQ(ExamCountdown::fromJson(parsed(R"({"id": "r"})")).toJson()["color"], "#EF4444");

    // An exam the cache does not hold is not added; the change still goes.
    api.on("PATCH", "/exams/x9", Reply::json(Json::object()));
    run(service().update("x9", "Other", localDay(), false));
    EXPECT_EQ(cached().size(), 1u);
    EXPECT_EQ(api.count("PATCH", "/exams/x9"), 1);
    // Both changes were answered, so nothing is left waiting.
    EXPECT_TRUE(outbox().empty());
}

TEST_F(ExamChangesTest, ChangesThatCannotBeSentWaitAndEmptyIdsStayOnTheDevice) {
    cache(Json::array({gate}));
    api.on("PATCH", "/exams/g1", Reply::drop());
    api.on("DELETE", "/exams/g1", Reply::drop());
    run(service().update("g1", "GATE II", localDay(), false));
    run(service().remove("g1"));
    // The exam leaves the cache at once, although the server could not be told.
    EXPECT_TRUE(cached().empty());
    const auto queued = outbox();
    // The exam is known to the server, so its earlier change stays queued ahead of the deletion,
    // and both are sent in the order they were made. An exam made offline is treated differently,
    // as a later test shows.
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].method, "PATCH");
    EXPECT_EQ(queued[0].endpoint, "/exams/g1");
    EXPECT_EQ(queued[1].method, "DELETE");

    // An exam without an id changes the cache only.
    cache(Json::array({parsed(R"({"title": "No id"})")}));
    // Counts all requests, because a call with an empty id has no path of its own to look for.
    const int before = int(api.requests().size());
    // The empty id matches the cached entry that has none; there is no address on the server to
    // send the change to.
    run(service().update("", "Renamed", localDay(), false));
    EXPECT_EQ(cached()[0]["title"], "Renamed");
    run(service().remove(""));
    EXPECT_TRUE(cached().empty());
    EXPECT_EQ(int(api.requests().size()), before);
    // These are the two from the first half of the test; the changes without an id added none.
    EXPECT_EQ(outbox().size(), 2u);
}

TEST_F(ExamChangesTest, AnExamMadeOfflineIsChangedInTheOutboxAndItsDeletionSendsNothing) {
    api.on("POST", "/exams", Reply::drop());
    // The server lists only its own exam, so the local one can survive the fetch only through what
    // the device holds.
    api.on("GET", "/exams", Reply::json(Json::array({gate})));
    const std::optional<ExamCountdown> made = run(service().create("SBI PO", localDay(), 0xFFEF4444, false, {}));
    ASSERT_TRUE(made);
    ASSERT_TRUE(made->id.startsWith("ex_"));
    // The server does not know the local id yet, so a PATCH to it could not succeed; the change
    // has to follow the create.
    run(service().update(made->id, "SBI PO 2027", localDay(), true));
    EXPECT_EQ(api.count("PATCH", "/exams/" + made->id), 0) << "queued behind its create";

    // A fetch keeps it, renamed, behind the server's exams.
    const QList<ExamCountdown> fetched = run(service().fetch());
    ASSERT_EQ(fetched.size(), 2);
    EXPECT_EQ(fetched[0].id, "g1");
    EXPECT_EQ(fetched[1].id, made->id);
    // The new name shows that the fetch keeps the local exam as last changed, not as first
    // created.
    EXPECT_EQ(fetched[1].title, "SBI PO 2027");
    EXPECT_EQ(cached().size(), 2u);

    run(service().remove(made->id));
    // The server has never heard of this exam. Leaving the create queued would bring the deleted
    // exam back at the next sync.
    EXPECT_TRUE(outbox().empty()) << "its create and its change went with it";
    EXPECT_EQ(api.count("DELETE", "/exams/" + made->id), 0);
    // What remains is g1, which the fetch put into the cache.
    EXPECT_EQ(cached().size(), 1u);
}

TEST_F(ExamChangesTest, TheServersIdReachesTheCacheAndIsAnnounced) {
    api.on("POST", "/exams", Reply::drop());
    const std::optional<ExamCountdown> made = run(service().create("SBI PO", localDay(), 0xFFEF4444, false, {}));
    ASSERT_TRUE(made);
    QStringList announced;
    QObject::connect(&service(), &ExamsService::examIdChanged, &service(),
                     [&](const QString& from, const QString& to) { announced << from << to; });
    // Answers as a server that accepts the create but gives the exam an id of its own, sending the
    // other fields back unchanged.
    api.on("POST", "/exams", [](const testsupport::RecordedRequest& r) {
        Json e = r.json();
        e["id"] = "srv7";
        return Reply::json(e, 201);
    });
    testsupport::drainSync();
    // The create was dropped before, so the API is reported reachable again before the sync is
    // asked for.
    ConnectivityService::instance().reportReachable();
    run(SyncService::instance().syncNow());
    testsupport::drainSync();
    EXPECT_TRUE(outbox().empty());
    // The resent create still carries the local id, while the cache below already has the
    // server's.
    EXPECT_EQ(api.requests("POST", "/exams").last().json()["clientRequestId"], made->id.toStdString());
    EXPECT_EQ(cached()[0]["id"], "srv7");
    // Comparing the whole list also shows that the change of id was announced just once, old id
    // first.
    EXPECT_EQ(announced, (QStringList{made->id, "srv7"}));
}

// Replies nested past any reader's depth, that are no JSON, or that carry a
// field of the wrong kind never cost what the device holds.
TEST_F(ExamChangesTest, HostileRepliesNeverCostTheStoredExamsSyllabusOrNotices) {
    cache(Json::array({gate}));
    // The exams, the syllabus and the notices are all filled before any reply is served, so a loss
    // in any of them would be seen.
    store().saveEntityList(QString::fromLatin1(SyllabusService::kStoreKey),
                           parsed(R"([{"id": "s1", "exam": "GATE", "subject": "Maths", "topics": [{"name": "Algebra"}]}])"));
    ExamNoticesService::instance().store(notices::builtIn(QDateTime::currentDateTime()));
    // The brackets balance, so this is well-formed JSON and its depth alone is the trouble: a
    // reader that calls itself for each of 100000 levels could run out of stack.
    const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
    struct Case {
        QByteArray reply;
        bool noticesToo;  // no notice can be read from it either
    };
    // The rows marked false are lists whose bad fields belong to exams or syllabus topics, so a
    // notice may still be read from them. The items row is the reverse: its bad field is a
    // notice's, and for exams it is simply not a list.
    const Case cases[] = {
        {QByteArray::fromStdString(R"({"items":)" + deep + "}"), true},
        {QByteArray::fromStdString(deep), true},
        {"not json at all", true},
        {R"([{"id": "x", "isPrimary": "true", "topics": [{"name": "T", "isCompleted": "yes"}]}])", false},
        {R"({"items": [{"id": "n", "totalVacancies": "many"}]})", true},
        {R"([{"id": "x", "syllabusProgress": "42", "subjects": "Maths", "topics": {"name": "T"}}])", false},
        {"", true},
    };
    for (const Case& c : cases) {
        // Names the failing row by its first 60 bytes; the nested replies are far too long to
        // print whole.
        SCOPED_TRACE(c.reply.left(60).toStdString());
        // Every path answers with status 200, so a reply can be refused only for its content.
        for (const char* path : {"/exams", "/syllabus-tracker", "/exam-notifications"})
            api.on("GET", path, Reply::text(c.reply, 200, "application/json"));
        const QList<ExamCountdown> exams = run(service().fetch());
        ASSERT_EQ(exams.size(), 1);
        EXPECT_EQ(exams[0].id, "g1");
        // Looks at the store apart from the returned list, since a fetch could return the old
        // exams and still have overwritten them.
        EXPECT_EQ(cached()[0]["syllabusProgress"], 40);
        const QList<SyllabusSubject> subjects = run(SyllabusService::instance().fetch());
        ASSERT_EQ(subjects.size(), 1);
        EXPECT_EQ(subjects[0].id, "s1");
        // Nothing readable: no notices (the page keeps what it shows).
        if (c.noticesToo) {
            // A failed fetch holds no value and an empty one holds an empty list. Either is
            // accepted here, as neither yields a notice.
            EXPECT_TRUE(run(ExamNoticesService::instance().fetch()).value_or(QList<ExamAlertItem>()).isEmpty());
        }
        // Checked for each row, including those from which a notice may be read, so the stored
        // four must stay whatever the fetch returned.
        EXPECT_EQ(ExamNoticesService::instance().stored().size(), 4);
        // No value means that no checklist was found, which a caller must not confuse with an
        // empty one.
        EXPECT_FALSE(run(ExamChecklistService::instance().fetch("GATE")).has_value());
    }
}
