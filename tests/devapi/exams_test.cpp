// The stand-in's exams, syllabus tracker, catalogue and notice endpoints, run
// as the real program and spoken to over HTTP.
#include "standin_call.h"
#include "support/qt_print.h"

#include <QDateTime>
#include <gtest/gtest.h>

using testsupport::DevApiProcess;

namespace {

using standintest::Answer;

// Checks a student's exams, the syllabus tracker that feeds their progress figure, the shared exam
// catalogue and the notices, all against a real server process. Each test signs up its own
// students and passes the returned access token with each later call, leaving it out where a 401
// is expected. Exam dates are worked out from the current UTC time, because a past date is refused
// and a fixed one would one day stop working. Syllabus entries are tied to an exam by its title,
// so the exam must be created under the name the entry uses.
std::string inDays(int days) {
    return QDateTime::currentDateTimeUtc().addDays(days).toString(Qt::ISODateWithMs).toStdString();
}

class ExamsStandin : public ::testing::Test {
protected:
    Answer call(const QByteArray& verb, const QString& path, const Json& body = nullptr, const QString& token = {}) {
        return standintest::call(api, verb, path, body, token);
    }

    // Returns just the access token, which is all these tests need from the reply. A failed
    // sign-up is recorded here, but the test carries on.
    QString signUp(const QString& email) {
        const Answer a = call("POST", "/auth/register",
                              {{"name", "Asha Rao"}, {"email", email.toStdString()}, {"phone", "+91 98765 43210"},
                               {"password", "Secret!234"}});
        EXPECT_EQ(a.status, 201) << a.message().toStdString();
        return json::str(a.body, {"accessToken"});
    }

    // A body the server accepts as it stands. Tests change one field at a time from here, and the
    // default of 30 days keeps the date in the future.
    Json exam(const char* title, int days = 30) {
        return {{"title", title}, {"examDate", inDays(days)}, {"color", "#38BDF8"}, {"isPrimary", false}};
    }

    DevApiProcess api;
};

}  // namespace

TEST_F(ExamsStandin, ExamsAreTheStudentsOwnAndBadInputIsRefusedWithAMessage) {
    const QString asha = signUp("asha@example.com");
    const QString ravi = signUp("ravi@example.com");
    const Answer made = call("POST", "/exams", exam("GATE 2027", 90), asha);
    ASSERT_EQ(made.status, 201) << made.message().toStdString();
    const QString id = json::str(made.body, {"id"});
    // No syllabus entry exists for this exam yet, so its progress starts at 0.
    EXPECT_EQ(made.body["syllabusProgress"], 0);

    struct Case {
        const char* what;
        Json body;
    };
    // Each bad body starts from a valid exam and spoils a single field, so the 400 can be traced
    // to that field.
    Json past = exam("Old");
    past["examDate"] = inDays(-1);
    Json longTitle = exam("x");
    longTitle["title"] = std::string(121, 'x');
    Json badColour = exam("A");
    // Has the right shape and length, but G is not a hexadecimal digit.
    badColour["color"] = "#GG00AA";
    Json textPrimary = exam("A");
    // The text "true" is not taken for the boolean true.
    textPrimary["isPrimary"] = "true";
    Json noDate = exam("A");
    noDate.erase("examDate");
    for (const Case& c : {Case{"blank title", exam("   ")}, Case{"past date", past}, Case{"long title", longTitle},
                          Case{"colour", badColour}, Case{"primary as text", textPrimary}, Case{"no date", noDate}}) {
        const Answer a = call("POST", "/exams", c.body, asha);
        EXPECT_EQ(a.status, 400) << c.what;
        EXPECT_FALSE(a.message().isEmpty()) << c.what;
    }
    // The one exam is the valid one made at the start; none of the refused bodies was stored.
    EXPECT_EQ(call("GET", "/exams", nullptr, asha).body.size(), 1u);

    // Another student neither sees nor changes it.
    EXPECT_EQ(call("GET", "/exams", nullptr, ravi).body, Json::array());
    EXPECT_EQ(call("PATCH", "/exams/" + id, {{"title", "Mine"}}, ravi).status, 404);
    EXPECT_EQ(call("DELETE", "/exams/" + id, nullptr, ravi).status, 404);
    EXPECT_EQ(call("GET", "/exams", nullptr).status, 401);

    // Sends just the fields to change. The date and colour are left out, and the update is still
    // accepted.
    const Answer renamed = call("PATCH", "/exams/" + id, {{"title", "GATE CS 2027"}, {"isPrimary", true}}, asha);
    EXPECT_EQ(renamed.status, 200);
    EXPECT_EQ(renamed.body["title"], "GATE CS 2027");
    EXPECT_EQ(call("DELETE", "/exams/" + id, nullptr, asha).status, 200);
    // Deleting twice gives 404 the second time, not another success.
    EXPECT_EQ(call("DELETE", "/exams/" + id, nullptr, asha).status, 404);
}

TEST_F(ExamsStandin, ARepeatedCreateAnswersTheExamAlreadyMadeAndOnePrimaryStays) {
    const QString t = signUp("asha@example.com");
    Json first = exam("SSC CGL", 20);
    first["isPrimary"] = true;
    // The repeated id makes the second request a replay: it answers 200 with the first exam's id,
    // and the list below holds two exams, not three.
    first["clientRequestId"] = "ex_1";
    const Answer a = call("POST", "/exams", first, t);
    const Answer again = call("POST", "/exams", first, t);
    EXPECT_EQ(a.status, 201);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["id"], a.body["id"]);
    // Made later but held sooner, in 10 days against 20, so it must come first in the list. Being
    // marked primary, it also takes that mark away from the first exam.
    Json second = exam("SBI PO", 10);
    second["isPrimary"] = true;
    call("POST", "/exams", second, t);
    const Json list = call("GET", "/exams", nullptr, t).body;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["title"], "SBI PO") << "earliest first";
    EXPECT_EQ(list[0]["isPrimary"], true);
    EXPECT_EQ(list[1]["isPrimary"], false);
}

TEST_F(ExamsStandin, SyllabusEntriesAreReplacedByExamParentAndSubjectAndFeedTheExamsProgress) {
    const QString t = signUp("asha@example.com");
    call("POST", "/exams", exam("SSC CGL"), t);
    const Json save = Json::parse(R"({"exam": "SSC CGL", "subject": "Checklist", "parentSubject": "",
        "topics": [{"name": "Mocks", "isCompleted": false,
                    "subtopics": [{"name": "Mock 1", "isCompleted": true}, {"name": "Mock 2", "isCompleted": false}]},
                   {"name": "Notes", "isCompleted": true}]})");
    const Answer first = call("POST", "/syllabus-tracker", save, t);
    ASSERT_EQ(first.status, 201) << first.message().toStdString();
    // Progress counts the lowest level: Mock 1 and Notes are done and Mock 2 is not, so 2 of 3
    // gives 66.7, rounded to 67. Counting the two topics alone would give 50.
    EXPECT_EQ(first.body["progress"], 67);
    // Saving the same exam, parent and subject again replaces the entry: 200 in place of 201, with
    // the id unchanged.
    const Answer second = call("POST", "/syllabus-tracker", save, t);
    EXPECT_EQ(second.status, 200);
    EXPECT_EQ(second.body["id"], first.body["id"]);
    EXPECT_EQ(second.body["topics"][0]["subtopics"], save["topics"][0]["subtopics"]);
    // A different parent subject is enough to make this a second entry, although exam and subject
    // are the same.
    Json other = save;
    other["parentSubject"] = "Maths";
    call("POST", "/syllabus-tracker", other, t);
    EXPECT_EQ(call("GET", "/syllabus-tracker", nullptr, t).body.size(), 2u);
    EXPECT_EQ(call("GET", "/syllabus-tracker?exam=GATE", nullptr, t).body, Json::array());
    // Both entries hold the same topics, so the exam's figure is 67 as well.
    EXPECT_EQ(call("GET", "/exams", nullptr, t).body[0]["syllabusProgress"], 67);

    Json bad = save;
    // Spoils a flag inside the second topic, so the check has to reach into the list and not stop
    // at the top-level fields.
    bad["topics"][1]["isCompleted"] = "yes";
    EXPECT_EQ(call("POST", "/syllabus-tracker", bad, t).status, 400);
    EXPECT_EQ(call("POST", "/syllabus-tracker", {{"exam", "SSC"}, {"subject", " "}}, t).status, 400);
    EXPECT_EQ(call("GET", "/syllabus-tracker", nullptr, signUp("ravi@example.com")).body, Json::array());
}

TEST_F(ExamsStandin, CustomNamesCatalogueAndNotices) {
    const QString t = signUp("asha@example.com");
    EXPECT_EQ(call("POST", "/syllabus-tracker/custom", {{"type", "exam"}, {"name", "NDA"}}, t).status, 201);
    EXPECT_EQ(call("POST", "/syllabus-tracker/custom", {{"type", "subject"}, {"name", "Physics"}, {"examName", "NDA"}}, t).status, 201);
    EXPECT_EQ(call("POST", "/syllabus-tracker/custom", {{"type", "planet"}, {"name", "X"}}, t).status, 400);
    EXPECT_EQ(call("GET", "/syllabus-tracker/custom?type=exam", nullptr, t).body, Json::array({"NDA"}));
    // The exam was saved as NDA and is asked for as nda, so the filter ignores case.
    EXPECT_EQ(call("GET", "/syllabus-tracker/custom?type=subject&examName=nda", nullptr, t).body, Json::array({"Physics"}));

    const Json exams = call("GET", "/exam-master", nullptr, t).body;
    // A lower bound, so the catalogue can grow without breaking the test. The notices below are
    // checked the same way.
    ASSERT_GE(exams.size(), 6u);
    const Json subjects = call("GET", "/exam-master/jee-neet/subjects", nullptr, t).body;
    EXPECT_EQ(subjects[0]["hasChildren"], true);
    // Follows the catalogue down one level at a time: exam, subject, child subject, then topics.
    // The child's id is taken from the reply, not written into the test.
    const Json children = call("GET", "/exam-master/jee-neet/subjects/physics/children", nullptr, t).body;
    ASSERT_FALSE(children.empty());
    const QString child = json::str(children[0], {"id"});
    EXPECT_FALSE(call("GET", "/exam-master/jee-neet/subjects/" + child + "/topics", nullptr, t).body.empty());
    // %2F is an encoded slash, so the id stands for nope/../x. It must be treated as an unknown
    // exam and not as a path to follow.
    EXPECT_EQ(call("GET", "/exam-master/nope%2F..%2Fx/subjects", nullptr, t).status, 404);

    const Answer notices = call("GET", "/exam-notifications", nullptr, t);
    ASSERT_TRUE(notices.body["items"].is_array());
    EXPECT_GE(notices.body["items"].size(), 4u);
    EXPECT_EQ(call("GET", "/exam-notifications", nullptr).status, 401);
}
