// The syllabus tracker's records and service: reading, the merge of the
// server's list with the device's yield labels and notes, saves online,
// refused and offline, the catalogue reads.
#include "exams/domain/syllabus_rules.h"
#include "exams/domain/syllabus_service.h"
#include "exams_fixture.h"

using namespace examtest;
using testsupport::Reply;
using testsupport::run;

namespace {

const QString kStore = QString::fromLatin1(SyllabusService::kStoreKey);

// A null yield leaves the label as SyllabusTopic sets it, which stands for a reply that names
// none; the notes are set in either case.
SyllabusTopic topic(const char* name, bool done = false, const char* yield = nullptr, const char* notes = "") {
    SyllabusTopic t;
    t.name = QString::fromUtf8(name);
    t.isCompleted = done;
    if (yield) t.yieldLabel = QString::fromUtf8(yield);
    t.notes = QString::fromUtf8(notes);
    return t;
}

SyllabusSubject subject(const char* id, const char* exam, const char* name, QList<SyllabusTopic> topics,
                        const char* parent = "") {
    SyllabusSubject s;
    s.id = QString::fromUtf8(id);
    s.exam = QString::fromUtf8(exam);
    s.subject = QString::fromUtf8(name);
    s.parentSubject = QString::fromUtf8(parent);
    s.topics = std::move(topics);
    return s;
}

// The order is kept, so comparing with a list of ids also checks the order of the subjects.
QStringList idsOf(const QList<SyllabusSubject>& list) {
    QStringList out;
    for (const auto& s : list) out << s.id;
    return out;
}

class SyllabusServiceTest : public ExamsTest {
protected:
    SyllabusService& service() { return SyllabusService::instance(); }
    // The cache is written directly, past saveSubject, so seeding sends no request and leaves
    // nothing in the outbox. toJson is used because it keeps the labels and notes that a save body
    // leaves out.
    void seed(const QList<SyllabusSubject>& subjects) {
        Json list = Json::array();
        for (const auto& s : subjects) list.push_back(s.toJson());
        store().saveEntityList(kStore, list);
    }
};

}  // namespace

TEST(SyllabusRecords, ReadStrictlyAndCarryOtherTopicFieldsThrough) {
    // The number 12 is read as text and 42.9 is cut to 42. Of the three topic entries "junk" is
    // dropped for not being an object, while the name 7 becomes "7", which leaves two.
    const Json entry = parsed(R"({"id": 12, "exam": "SSC CGL", "subject": "Maths", "progress": 42.9,
        "topics": [{"name": "Algebra", "isCompleted": true, "subtopics": [{"name": "Linear", "isCompleted": false}]},
                   "junk", {"name": 7}]})");
    const SyllabusSubject s = SyllabusSubject::fromJson(entry);
    EXPECT_EQ(s.id, "12");
    EXPECT_EQ(s.parentSubject, "");
    EXPECT_EQ(s.progress, 42);
    ASSERT_EQ(s.topics.size(), 2);
    EXPECT_EQ(s.topics[0].yieldLabel, QString::fromUtf8("\u2B50 Standard"));
    EXPECT_EQ(s.topics[1].name, "7");
    // The sub-items travel in the cache and in every save.
    EXPECT_EQ(s.toJson()["topics"][0]["subtopics"], entry["topics"][0]["subtopics"]);
    EXPECT_EQ(s.saveBody()["topics"][0],
              parsed(R"({"name": "Algebra", "isCompleted": true, "subtopics": [{"name": "Linear", "isCompleted": false}]})"));
    // A topic without isCompleted counts as open, and the save says so outright.
    EXPECT_EQ(s.saveBody()["topics"][1], parsed(R"({"name": "7", "isCompleted": false})"));
    // Nothing may be lost on the way through the cache, or a subject would change just by being
    // stored and read again.
    EXPECT_EQ(SyllabusSubject::fromJson(s.toJson()), s);

    // Numbers are accepted as names and ids, but a text in place of a flag or a number, or an
    // object in place of the list, throws. The service's fetch relies on this to fall back to the
    // cache instead of storing a half-read list.
    for (const char* bad : {R"({"topics": [{"name": "A", "isCompleted": "yes"}]})", R"({"progress": "40"})",
                            R"({"topics": {"name": "A"}})"}) {
        EXPECT_THROW(SyllabusSubject::fromJson(parsed(bad)), json::TypeError) << bad;
    }
}

TEST(SyllabusRecords, MergeTakesDeviceDetailsByIdElseByEntryAndTopicsByExactName) {
    // "Algebra" appears twice with different details to show which one is taken, and English has
    // an id made on the device.
    const QList<SyllabusSubject> cached = {
        subject("s1", "SSC", "Maths", {topic("Algebra", false, "\U0001F525 High Yield", "formulae"),
                                       topic("Algebra", false, "\U0001F4D8 Foundation", "second")}),
        subject("sy_1", "SSC", "English", {topic("Idioms", false, "\U0001F525 High Yield", "daily")}),
    };
    const QList<SyllabusSubject> server = {
        subject("s1", "SSC", "Maths", {topic("Algebra", true), topic("algebra"), topic("Geometry", false, "\U0001F4D8 Foundation")}),
        subject("s9", "SSC", "English", {topic("Idioms", true)}),  // the offline subject, now with the server's id
        subject("s5", "GATE", "Maths", {topic("Algebra")}),
    };
    // The server's list decides which subjects exist, their order and what is completed; the cache
    // only adds labels and notes. "s1" is matched by id, "s9" takes the details of "sy_1", and
    // "s5" finds nothing because its exam differs.
    const QList<SyllabusSubject> merged = syllabus::merge(server, cached);
    ASSERT_EQ(idsOf(merged), QStringList({"s1", "s9", "s5"}));
    EXPECT_TRUE(merged[0].topics[0].isCompleted);
    EXPECT_EQ(merged[0].topics[0].yieldLabel, QString::fromUtf8("\U0001F525 High Yield")) << "the first of that name";
    EXPECT_EQ(merged[0].topics[0].notes, "formulae");
    EXPECT_EQ(merged[0].topics[1].notes, "") << "another case is another topic";
    EXPECT_EQ(merged[0].topics[2].yieldLabel, QString::fromUtf8("\U0001F4D8 Foundation")) << "the reply's own label";
    EXPECT_EQ(merged[1].topics[0].notes, "daily") << "found by exam, parent and subject";
    // The same subject and topic names under another exam are not a match.
    EXPECT_EQ(merged[2].topics[0].notes, "");
}

TEST(SyllabusRecords, ASavedResultKeepsTheGivenIdWhenTheReplyHasNone) {
    SyllabusSubject given = subject("sy_5", "SSC", "Maths", {topic("Algebra", true, "\U0001F525 High Yield", "n")});
    // The sub-items are in the given subject only; none of the replies below mentions them.
    given.topics[0].extra["subtopics"] = Json::array({Json{{"name", "x"}, {"isCompleted", true}}});
    struct Case {
        const char* reply;
        const char* id;
    };
    // The replies carry an id, no id and an empty id. The last two must not wipe the given id, as
    // the record could then no longer be found by it.
    for (const Case& c : {Case{R"({"id": "srv", "exam": "SSC", "subject": "Maths", "progress": 100,
                                   "topics": [{"name": "Algebra", "isCompleted": true}]})", "srv"},
                          Case{R"({"exam": "SSC", "subject": "Maths", "topics": [{"name": "Algebra", "isCompleted": true}]})", "sy_5"},
                          Case{R"({"id": "", "exam": "SSC", "subject": "Maths", "topics": [{"name": "Algebra"}]})", "sy_5"}}) {
        const SyllabusSubject r = syllabus::savedResult(given, SyllabusSubject::fromJson(parsed(c.reply)));
        EXPECT_EQ(r.id, c.id) << c.reply;
        EXPECT_EQ(r.topics[0].notes, "n");
        EXPECT_EQ(r.topics[0].extra["subtopics"], given.topics[0].extra["subtopics"]) << "sub-items the reply left out stay";
    }
}

TEST_F(SyllabusServiceTest, FetchUsesOnlyABareListAndFallsBackOnWrongTypes) {
    seed({subject("s1", "SSC", "Maths", {topic("Algebra")})});
    // This copy is compared after each reply, since a reply that cannot be used must leave the
    // stored list as it was.
    const Json cached = store().getEntityList(kStore);
    // A list wrapped in an object, a plain text, and a list with one wrongly typed flag: the last
    // shows that a single bad topic rejects the whole reply.
    for (const char* reply : {R"({"data": []})", R"("text")", R"([{"id": "s1", "topics": [{"name": "A", "isCompleted": "yes"}]}])"}) {
        api.once("GET", "/syllabus-tracker", Reply::json(parsed(reply)));
        EXPECT_EQ(idsOf(run(service().fetch())), QStringList({"s1"})) << reply;
        EXPECT_EQ(store().getEntityList(kStore), cached) << reply;
    }
    EXPECT_TRUE(log.has("[Syllabus fetch offline fallback]: "));
    // This is a bare list, so it counts as an answer even though neither item is a subject. The
    // result is empty and replaces the cache, unlike the replies above.
    api.once("GET", "/syllabus-tracker", Reply::json(Json::array({1, "x"})));
    EXPECT_TRUE(run(service().fetch()).isEmpty());
    EXPECT_EQ(store().getEntityList(kStore), Json::array());
}

TEST_F(SyllabusServiceTest, FetchMergesWithTheCacheAsItStandsWhenTheReplyArrives) {
    seed({subject("s1", "SSC", "Maths", {topic("Algebra")})});
    // The held reply opens a gap between the request and its answer, in which the cache can
    // change.
    api.on("GET", "/syllabus-tracker", Reply::held());
    api.on("POST", "/syllabus-tracker", [](const testsupport::RecordedRequest& r) {
        Json entry = r.json();
        entry["id"] = "s1";
        return Reply::json(entry);
    });
    bool done = false;
    QList<SyllabusSubject> fetched;
    // The lambda needs a name that lives until the fetch is over: a suspended coroutine reaches
    // its captures through the closure object, and a temporary one would be gone when it resumes.
    auto fetching = [&]() -> QCoro::Task<void> {
        fetched = co_await service().fetch();
        done = true;
    };
    fetching();
    // The request has to be on its way before the save below; otherwise the fetch would simply
    // start from the new cache and prove nothing.
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.heldCount("GET", "/syllabus-tracker") == 1; }));
    // The student labels the topic while the fetch waits.
    run(service().saveSubject(subject("s1", "SSC", "Maths", {topic("Algebra", false, "\U0001F525 High Yield", "mine")})));
    // The reply knows the tick but no label or notes. If the cache had been read when the fetch
    // began, "mine" would be lost here and in the stored list.
    ASSERT_TRUE(api.release("GET", "/syllabus-tracker",
                            Reply::json(parsed(R"([{"id": "s1", "exam": "SSC", "subject": "Maths",
                                                    "topics": [{"name": "Algebra", "isCompleted": true}]}])"))));
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    ASSERT_EQ(fetched.size(), 1);
    EXPECT_TRUE(fetched[0].topics[0].isCompleted);
    EXPECT_EQ(fetched[0].topics[0].notes, "mine");
    EXPECT_EQ(service().getCached(), fetched);
}

TEST_F(SyllabusServiceTest, OnlineSaveOfANewSubjectTakesTheServerIdAndKeepsOneRecord) {
    signIn();
    int posts = 0;
    api.on("POST", "/syllabus-tracker", [&](const testsupport::RecordedRequest& r) {
        ++posts;
        Json entry = r.json();
        // The second reply carries no id: the subject keeps the one it has.
        if (posts == 1) entry["id"] = "srv-1";
        // The progress comes from the reply; the body sent carries none.
        entry["progress"] = 50;
        return Reply::json(entry);
    });
    SyllabusSubject local = subject("sy_1700", "SSC", "Maths", {topic("Algebra", true, "\U0001F525 High Yield", "rules")});
    const SyllabusSubject saved = run(service().saveSubject(local));
    EXPECT_EQ(saved.id, "srv-1");
    EXPECT_EQ(saved.progress, 50);
    EXPECT_EQ(saved.topics[0].notes, "rules");
    const Json body = api.requests("POST", "/syllabus-tracker").first().json();
    // The id, progress, label and notes stay on the device. The server recognises the subject by
    // exam, subject and parent.
    EXPECT_EQ(body, parsed(R"({"exam": "SSC", "subject": "Maths", "parentSubject": "",
                               "topics": [{"name": "Algebra", "isCompleted": true}]})"));

    // The page still holds the local id: the same record is saved again.
    local.topics.append(topic("Geometry"));
    run(service().saveSubject(local));
    const QList<SyllabusSubject> cached = service().getCached();
    // The second save passes "sy_1700" and its reply has no id, so "srv-1" can only come from what
    // the first save left. Matching by id alone would have made a second record.
    ASSERT_EQ(cached.size(), 1);
    EXPECT_EQ(cached[0].id, "srv-1");
    EXPECT_EQ(cached[0].topics.size(), 2);
    EXPECT_EQ(cached[0].topics[0].yieldLabel, QString::fromUtf8("\U0001F525 High Yield"));
}

TEST_F(SyllabusServiceTest, FailedSavesWaitAsOneQueuedSaveAndRefusalsAreNotQueued) {
    signIn();
    // A 503 means the save may succeed later, so it is kept; the 400 further down is final.
    api.on("POST", "/syllabus-tracker", Reply::json({{"message", "Try later"}}, 503));
    SyllabusSubject s = subject("sy_1", "SSC", "Maths", {topic("Algebra")});
    run(service().saveSubject(s));
    s.topics[0].isCompleted = true;
    run(service().saveSubject(s));
    // Sending the queue runs into the same 503, so the entry must still be there afterwards.
    testsupport::drainSync();
    std::vector<SyncAction> queued = outbox();
    // Two failed saves of one subject leave one entry, the later one, so an older state cannot be
    // sent after a newer one.
    ASSERT_EQ(queued.size(), 1u);
    // The key is built from exam, parent and subject; the empty parent gives the double
    // underscore. The subject's id is not part of it, so the key holds when the server assigns
    // another.
    EXPECT_EQ(queued[0].id, "syllabus_SSC__Maths");
    EXPECT_EQ(queued[0].payload.value()["topics"][0]["isCompleted"], true);
    EXPECT_TRUE(log.has("[Syllabus save offline fallback]: "));
    EXPECT_EQ(service().getCached().first().topics[0].isCompleted, true) << "the cache holds the change";

    // The outbox is emptied so that the last check sees only what the refused save does.
    store().writeOutbox({});
    api.on("POST", "/syllabus-tracker", Reply::json({{"message", "subject is required."}}, 400));
    // A refusal does not throw: the caller gets its own subject back.
    const SyllabusSubject refused = run(service().saveSubject(subject("s2", "SSC", "", {})));
    EXPECT_EQ(refused.id, "s2");
    EXPECT_TRUE(outbox().empty());
}

TEST_F(SyllabusServiceTest, AFetchLaysQueuedSavesOverTheServersCopyAndKeepsSubjectsStillWaiting) {
    signIn();
    // The connection breaks without an answer, so both saves end up in the outbox.
    api.on("POST", "/syllabus-tracker", Reply::drop());
    run(service().saveSubject(subject("s1", "SSC", "Maths", {topic("Algebra", true, "\U0001F525 High Yield")})));
    run(service().saveSubject(subject("sy_2", "SSC", "English", {topic("Idioms")})));
    ASSERT_EQ(outbox().size(), 2u);
    // The server has not seen either save yet.
    api.on("GET", "/syllabus-tracker", Reply::json(parsed(R"([{"id": "s1", "exam": "SSC", "subject": "Maths",
                                                        "topics": [{"name": "Algebra", "isCompleted": false}]}])")));
    const QList<SyllabusSubject> fetched = run(service().fetch());
    // "sy_2" is missing from the reply but still waits to be sent, so it is added after the
    // server's subjects instead of vanishing from the page.
    ASSERT_EQ(idsOf(fetched), QStringList({"s1", "sy_2"}));
    // Normally the server decides what is completed. Here the waiting save is newer than the
    // server's copy, so its tick wins over the false in the reply.
    EXPECT_TRUE(fetched[0].topics[0].isCompleted);
    EXPECT_EQ(fetched[0].topics[0].yieldLabel, QString::fromUtf8("\U0001F525 High Yield"));
}

TEST_F(SyllabusServiceTest, CatalogueReadsEscapeIdsAndKeepOnlyWhatTheyNeed) {
    // Only an object with a name that is not empty gives a topic: the entry with just an id, the
    // bare text and the empty name are skipped, which leaves "Algebra".
    api.on("GET", "/exam-master/*/subjects/*/topics",
           Reply::json(parsed(R"([{"name": "Algebra"}, {"id": "t2"}, "Geometry", {"name": ""}])")));
    api.on("GET", "/exam-master/*/subjects", Reply::json(parsed(R"([{"id": "m", "name": "Maths", "hasChildren": true}, 3])")));
    // This list holds bare values instead of objects: the number is turned into text and the empty
    // entry is dropped.
    api.on("GET", "/syllabus-tracker/custom", Reply::json(parsed(R"(["Mine", 12, ""])")));
    EXPECT_EQ(run(service().fetchMasterTopics("ssc/../x?y#z", "a b")), QStringList({"Algebra"}));
    EXPECT_EQ(run(service().fetchMasterSubjects("ssc")).size(), 1);
    EXPECT_EQ(run(service().fetchCustomSubjects(" SSC ")), QStringList({"Mine", "12"}));
    EXPECT_TRUE(run(service().fetchCustomSubjects("   ")).isEmpty());
    const auto topics = api.requests("GET", "/exam-master/*/subjects/*/topics");
    ASSERT_EQ(topics.size(), 1);
    // The slashes, the question mark and the hash are escaped, so the id stays one path segment
    // and cannot start a query or reach another address. The blank in "a b" becomes %20.
    EXPECT_EQ(topics[0].path, "/api/app/v1/exam-master/ssc%2F..%2Fx%3Fy%23z/subjects/a%20b/topics");
    const auto custom = api.requests("GET", "/syllabus-tracker/custom");
    ASSERT_EQ(custom.size(), 1) << "a blank exam name asks nothing";
    // Trimming only decides whether to ask at all; the name itself is sent as given, blanks
    // included.
    EXPECT_EQ(custom[0].queryItem("examName"), " SSC ");
    EXPECT_EQ(custom[0].queryItem("type"), "subject");

    api.on("GET", "/exam-master", Reply::json({{"message", "down"}}, 500));
    // A failed catalogue read gives an empty list and a log line instead of an exception, so a
    // dialog can still offer typed names.
    EXPECT_TRUE(run(service().fetchMasterExams()).isEmpty());
    EXPECT_TRUE(log.has("[Syllabus fetchMasterExams error]: "));
}
