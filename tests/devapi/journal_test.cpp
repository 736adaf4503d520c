// The stand-in's journal list and deletions and its revision tracker routes,
// run as the real program: each student's own records, refusals with a
// message, repeated creates answered once, progress worked out on every
// write.
#include "standin_call.h"
#include "support/qt_print.h"

#include <QDate>
#include <gtest/gtest.h>

using standintest::Answer;

namespace {

// Drives the server over HTTP through a fixture whose helpers wrap one call path: `call` sends the
// request, `signUp` turns a registration into an access token, and that token decides whose
// records the later calls see. Both tests register two students and run one long sequence in which
// later checks depend on what earlier steps stored or deleted, so the steps cannot be reordered
// freely. Ids come from earlier answers and stay in use after their records are deleted, to check
// the refusals.
class JournalStandin : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each starts its own server process. Both
    // tests rely on this: they register the same two emails and expect 201 each time.
    testsupport::DevApiProcess api;

    Answer call(const QByteArray& verb, const QString& path, const Json& body = nullptr, const QString& token = {}) {
        return standintest::call(api, verb, path, body, token);
    }
    QString signUp(const QString& email, const QString& phone) {
        const Answer a = call("POST", "/auth/register",
                              {{"name", "Asha Rao"},
                               {"email", email.toStdString()},
                               {"phone", phone.toStdString()},
                               {"password", "Secret!234"}});
        // EXPECT rather than ASSERT, because GoogleTest's fatal assertions only compile in
        // functions returning void.
        EXPECT_EQ(a.status, 201) << a.message().toStdString();
        return json::str(a.body, {"accessToken"});
    }
    void save(const QString& token, const char* day, const char* content) {
        const Answer a = call("PUT", "/journal", {{"date", day}, {"content", content}, {"mood", "GOOD"}}, token);
        // Both statuses pass, so a save may create or overwrite. A failed ASSERT here leaves only
        // this helper; the calling test runs on.
        ASSERT_TRUE(a.status == 200 || a.status == 201) << a.message().toStdString();
    }
    // Keeps the order of the answer, so comparing the result checks sorting as well as content.
    static QStringList days(const Json& list) {
        QStringList out;
        for (const Json& e : list) out << json::str(e, {"date"});
        return out;
    }
    // The default is an explicit empty array because a default Json would be sent as null.
    static Json tracker(const char* exam, const char* subject, const Json& topics = Json::array()) {
        return {{"exam", exam}, {"subject", subject}, {"parentSubject", ""}, {"topics", topics}};
    }
};

}  // namespace

TEST_F(JournalStandin, TheListAndTheDeletionsAreEachStudentsOwn) {
    const QString asha = signUp("asha@example.com", "+91 98765 43210");
    const QString ravi = signUp("ravi@example.com", "+91 98765 43211");
    // Saved out of date order on purpose: newest first can then only come from sorting by day, not
    // from the order of insertion.
    save(asha, "2026-01-05", "Five");
    save(asha, "2026-01-07", "Seven");
    save(asha, "2026-01-06", "Six");
    save(ravi, "2026-01-06", "Ravi's");

    const Answer list = call("GET", "/journal/list?page=1&limit=50", nullptr, asha);
    ASSERT_EQ(list.status, 200);
    EXPECT_EQ(days(list.body["data"]), QStringList({"2026-01-07", "2026-01-06", "2026-01-05"})) << "newest first";
    EXPECT_EQ(list.body["data"][0]["studyHours"], 0.0);
    // With three entries and two to a page, page 1 holds the 7th and 6th, which leaves only the
    // 5th for page 2.
    EXPECT_EQ(days(call("GET", "/journal/list?page=2&limit=2", nullptr, asha).body["data"]), QStringList({"2026-01-05"}));
    for (const char* query : {"?page=0", "?limit=500", "?limit=x"})
        EXPECT_EQ(call("GET", QStringLiteral("/journal/list") + query, nullptr, asha).status, 400) << query;

    // Ravi can delete neither Asha's day nor her entry by its id.
    const QString sixId = json::str(list.body["data"][1], {"id"});
    // Another student's entry gets 404, the same answer as an id that is already deleted.
    EXPECT_EQ(call("DELETE", "/journal/" + sixId, nullptr, ravi).status, 404);
    // Ravi has an entry of his own on this day, so the call succeeds. The two reads below show
    // that his went and Asha's stayed; a day without an entry reads as null data, not as an error.
    const Answer byDay = call("DELETE", "/journal?date=2026-01-06", nullptr, ravi);
    EXPECT_EQ(byDay.status, 200);
    EXPECT_TRUE(call("GET", "/journal?date=2026-01-06", nullptr, ravi).body["data"].is_null());
    EXPECT_EQ(json::str(call("GET", "/journal?date=2026-01-06", nullptr, asha).body["data"], {"content"}), "Six");

    EXPECT_EQ(call("DELETE", "/journal?date=2026-01-06", nullptr, asha).status, 200);
    const Answer again = call("DELETE", "/journal?date=2026-01-06", nullptr, asha);
    EXPECT_EQ(again.status, 404);
    EXPECT_FALSE(again.message().isEmpty());
    // The entry was removed by its day, and its id is gone too: both routes act on the same
    // record.
    EXPECT_EQ(call("DELETE", "/journal/" + sixId, nullptr, asha).status, 404);
    // `list` is the answer fetched before any deletion, so index 2 is still the 5th.
    const QString fiveId = json::str(list.body["data"][2], {"id"});
    EXPECT_EQ(call("DELETE", "/journal/" + fiveId, nullptr, asha).status, 200);
    EXPECT_EQ(days(call("GET", "/journal/list", nullptr, asha).body["data"]), QStringList({"2026-01-07"}));
    for (const char* query : {"", "?date=", "?date=7-1-2026"})
        EXPECT_EQ(call("DELETE", QStringLiteral("/journal") + query, nullptr, asha).status, 400) << query;
    EXPECT_EQ(call("GET", "/journal/list").status, 401);
}

TEST_F(JournalStandin, RevisionTrackersWithTheirOwnRules) {
    const QString asha = signUp("asha@example.com", "+91 98765 43210");
    const QString ravi = signUp("ravi@example.com", "+91 98765 43211");
    Json created = tracker("UPSC", "Polity",
                           Json::array({{{"name", "Preamble"}, {"r1", true}, {"r1Date", "2026-01-05T09:00:00.000"}},
                                        {{"name", "Rights"}, {"subtopics", Json::array({{{"name", "Art 14"}, {"r2", true}}})}}}));
    created["clientRequestId"] = "local_rev_1";
    const Answer first = call("POST", "/revision-tracker", created, asha);
    ASSERT_EQ(first.status, 201) << first.message().toStdString();
    const QString id = json::str(first.body, {"id"});
    // A topic with subtopics counts through them: Preamble and Art 14 have five stages each,
    // making 10, and r1 on one plus r2 on the other gives 2, so 20 percent.
    EXPECT_EQ(first.body["progress"], 20) << "2 of 10 stages";
    // Fields the create left out come back filled in: confidence as medium, ticks as false.
    EXPECT_EQ(first.body["topics"][0]["confidence"], "medium");
    EXPECT_EQ(first.body["topics"][1]["r1"], false);
    // The same create again (its reply lost) answers the tracker already made.
    const Answer repeated = call("POST", "/revision-tracker", created, asha);
    EXPECT_EQ(repeated.status, 200);
    EXPECT_EQ(json::str(repeated.body, {"id"}), id);

    // A bare list, the student's own only.
    const Answer list = call("GET", "/revision-tracker", nullptr, asha);
    // The body itself is the array, unlike the journal routes, which wrap theirs in `data`.
    ASSERT_TRUE(list.body.is_array());
    // One tracker after two creates shows that the repeat stored nothing.
    EXPECT_EQ(list.body.size(), 1u);
    EXPECT_TRUE(call("GET", "/revision-tracker", nullptr, ravi).body.empty());
    EXPECT_EQ(call("PATCH", "/revision-tracker/" + id, {{"topics", Json::array()}}, ravi).status, 404);
    EXPECT_EQ(call("DELETE", "/revision-tracker/" + id, nullptr, ravi).status, 404);

    // Add a topic: by id, else by exam, subject and parent ignoring case and
    // blanks, else a new tracker.
    const Answer byId = call("POST", "/revision-tracker/add-topic",
                             {{"trackerId", id.toStdString()}, {"exam", "x"}, {"subject", "y"}, {"topicName", " Duties "},
                              {"confidence", "high"}},
                             asha);
    // Exam "x" and subject "y" match no tracker, so success here shows that the id takes
    // precedence over the names.
    ASSERT_EQ(byId.status, 200) << byId.message().toStdString();
    EXPECT_EQ(byId.body["tracker"]["topics"].size(), 3u);
    EXPECT_EQ(byId.body["tracker"]["topics"][2]["name"], "Duties");
    // The new topic adds five unticked stages: 2 of 15 is 13.3, reported as the whole number 13.
    EXPECT_EQ(byId.body["tracker"]["progress"], 13) << "2 of 15";
    const Answer byName = call("POST", "/revision-tracker/add-topic",
                               {{"exam", " upsc"}, {"subject", "POLITY "}, {"parentSubject", ""}, {"topicName", "DPSP"}},
                               asha);
    EXPECT_EQ(json::str(byName.body["tracker"], {"id"}), id);
    const Answer fresh = call("POST", "/revision-tracker/add-topic",
                              {{"exam", "SSC"}, {"subject", "GK"}, {"topicName", "Rivers"}}, asha);
    EXPECT_EQ(fresh.status, 201);
    EXPECT_NE(json::str(fresh.body["tracker"], {"id"}), id);

    // A topic replacement works the progress out again.
    const Answer patched = call("PATCH", "/revision-tracker/" + id,
                                {{"topics", Json::array({{{"name", "Only"}, {"r1", true}, {"r2", true}, {"r3", true}}})}},
                                asha);
    ASSERT_EQ(patched.status, 200);
    // The four earlier topics are gone, and the single new one has three of its five stages
    // ticked: 3 / 5 = 60.
    EXPECT_EQ(patched.body["progress"], 60);
    // A field missing from the PATCH body keeps its stored value.
    EXPECT_EQ(patched.body["exam"], "UPSC");

    // Bad input is refused with a message and changes nothing.
    const std::vector<std::pair<const char*, Json>> bad = {
        {"a tick as text", {{"topics", Json::array({{{"name", "A"}, {"r1", "true"}}})}}},
        {"a tick as a number", {{"topics", Json::array({{{"name", "A"}, {"testDone", 1}}})}}},
        {"topics not a list", {{"topics", {{"name", "A"}}}}},
        {"a topic not an object", {{"topics", Json::array({"A"})}}},
        {"subtopics not a list", {{"topics", Json::array({{{"name", "A"}, {"subtopics", "x"}}})}}},
        {"a name too long", {{"topics", Json::array({{{"name", std::string(301, 'n')}}})}}},
        {"an empty exam", {{"exam", "  "}}},
    };
    // Each body goes to the tracker that now stands at 60, so a refusal that still wrote something
    // could show in the progress read after the loop.
    for (const auto& [what, body] : bad) {
        const Answer a = call("PATCH", "/revision-tracker/" + id, body, asha);
        EXPECT_EQ(a.status, 400) << what;
        EXPECT_FALSE(a.message().isEmpty()) << what;
    }
    EXPECT_EQ(call("POST", "/revision-tracker", tracker("", "Polity"), asha).status, 400);
    EXPECT_EQ(call("POST", "/revision-tracker/add-topic", {{"exam", "SSC"}, {"subject", "GK"}}, asha).status, 400);
    // Index 1 is the patched tracker, as the SSC one created later is listed before it.
    EXPECT_EQ(call("GET", "/revision-tracker", nullptr, asha).body[1]["progress"], 60);

    EXPECT_EQ(call("DELETE", "/revision-tracker/" + id, nullptr, asha).status, 200);
    EXPECT_EQ(call("DELETE", "/revision-tracker/" + id, nullptr, asha).status, 404);
    // The one left is the SSC tracker made by add-topic.
    EXPECT_EQ(call("GET", "/revision-tracker", nullptr, asha).body.size(), 1u);
}
