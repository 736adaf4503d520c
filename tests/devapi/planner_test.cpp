// The stand-in's planner endpoints, run as the real program and spoken to
// over HTTP: timetables and slots, habits with their ticks, notes and
// analytics, and study goals counted from study sessions. Each student sees
// only their own records; bad input is refused with a message; a create sent
// again under its clientRequestId answers the first record.
#include "standin_call.h"
#include "support/qt_print.h"

#include <QDateTime>
#include <gtest/gtest.h>

using standintest::Answer;
using testsupport::DevApiProcess;

namespace {

// Sets up planner records for a student over HTTP, reads them back and compares the JSON with
// values worked out by hand. A test signs up first, passes the token on, and uses created for
// parent records whose ids go into later paths, such as a timetable before its slots. Where
// ownership matters a second student tries the same ids. GoogleTest constructs a new fixture per
// test, so the tests can sign up with the same emails, provided that no accounts carry over from
// one process to the next.
class PlannerStandin : public ::testing::Test {
protected:
    Answer call(const QByteArray& verb, const QString& path, const Json& body = nullptr, const QString& token = {}) {
        return standintest::call(api, verb, path, body, token);
    }
    // All students share one phone number, so the emails have to differ within a test. The status
    // check does not stop the test, as GoogleTest's ASSERT macros cannot be used in a function
    // that returns a value.
    QString signUp(const QString& email) {
        const Answer a = call("POST", "/auth/register",
                              {{"name", "Asha Rao"}, {"email", email.toStdString()}, {"phone", "+91 98765 43210"},
                               {"password", "Secret!234"}});
        EXPECT_EQ(a.status, 201) << a.message().toStdString();
        return json::str(a.body, {"accessToken"});
    }
    // Expects exactly 201, so it fits first creates only. A create repeated under its
    // clientRequestId answers 200 and has to go through call. The id is read from the top level of
    // the answer.
    QString created(const QString& path, const Json& body, const QString& token) {
        const Answer a = call("POST", path, body, token);
        EXPECT_EQ(a.status, 201) << path.toStdString() << ": " << a.message().toStdString();
        return json::str(a.body, {"id"});
    }
    // The local date as yyyy-MM-dd. It gives a refused tick a valid day, so that only the habit id
    // can be at fault.
    static QString today() { return QDate::currentDate().toString(Qt::ISODate); }

    DevApiProcess api;
};

}  // namespace

TEST_F(PlannerStandin, SlotsLiveInTheirTimetableAndOnlyTheirOwnerReachesThem) {
    const QString asha = signUp("asha@example.com");
    const QString ravi = signUp("ravi@example.com");
    const QString tid = created("/timetables", {{"name", "My Timetable"}}, asha);
    // The slot runs from 22:00 to 01:00, over midnight, so an end earlier than the start must be
    // accepted.
    const Json slot = {{"subject", "Maths"}, {"dayOfWeek", 2}, {"startTime", "22:00"}, {"endTime", "01:00"},
                       {"color", "#38bdf8"}, {"repeatWeekly", true}, {"activeFrom", "2024-05-08T00:00:00.000"},
                       {"clientRequestId", "ts_1"}};
    const QString sid = created("/timetables/" + tid + "/slots", slot, asha);
    // The same create again answers the first slot.
    const Answer again = call("POST", "/timetables/" + tid + "/slots", slot, asha);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(json::str(again.body, {"id"}), sid);

    const Answer list = call("GET", "/timetables", nullptr, asha);
    ASSERT_EQ(list.status, 200);
    ASSERT_EQ(list.body.size(), 1u);
    // The create sent just a name; being active is the server's default.
    EXPECT_EQ(list.body[0]["isActive"], true);
    ASSERT_EQ(list.body[0]["slots"].size(), 1u);
    // The colour was sent in lower case and comes back in upper case. Notes were never sent and
    // come back as empty text, not null.
    EXPECT_EQ(list.body[0]["slots"][0]["color"], "#38BDF8");
    EXPECT_EQ(list.body[0]["slots"][0]["notes"], "");

    EXPECT_EQ(call("PATCH", "/timetables/" + tid + "/slots/" + sid, {{"location", "Room 4"}}, asha).body["location"],
              "Room 4");
    // Another student: every route answers 404, and their list is empty.
    EXPECT_EQ(call("GET", "/timetables", nullptr, ravi).body, Json::array());
    // Ravi sends the same clientRequestId as Asha did. The answer must still be 404 and not her
    // slot.
    EXPECT_EQ(call("POST", "/timetables/" + tid + "/slots", slot, ravi).status, 404);
    EXPECT_EQ(call("PATCH", "/timetables/" + tid + "/slots/" + sid, {{"subject", "X"}}, ravi).status, 404);
    EXPECT_EQ(call("DELETE", "/timetables/" + tid + "/slots/" + sid, nullptr, ravi).status, 404);
    // The owner's delete succeeds after Ravi's attempts, which shows that his delete removed
    // nothing. The timetable itself stays, with an empty slot list.
    EXPECT_EQ(call("DELETE", "/timetables/" + tid + "/slots/" + sid, nullptr, asha).status, 200);
    EXPECT_EQ(call("GET", "/timetables", nullptr, asha).body[0]["slots"], Json::array());
}

TEST_F(PlannerStandin, BadInputIsRefusedWithAMessageAndNothingIsStored) {
    const QString t = signUp("asha@example.com");
    // An empty object is enough to create a timetable: its name is not required.
    const QString tid = created("/timetables", Json::object(), t);
    const QString hid = created("/habits", {{"name", "Read"}}, t);
    const QString slotsPath = "/timetables/" + tid + "/slots";
    const Json slot = {{"subject", "Maths"}, {"startTime", "09:00"}, {"endTime", "10:00"}};
    // Copies the base slot and sets one member, so a case differs from the base in just the value
    // under test.
    const auto with = [&](const char* key, const Json& value) {
        Json body = slot;
        body[key] = value;
        return body;
    };
    struct Case {
        const char* what;
        QByteArray verb;
        QString path;
        Json body;
    };
    // Some values have the right shape and still mean nothing: "2024-02-30" is written like a
    // date, but that February had 29 days, and 1e300 is a finite number refused for its size.
    // Others are of the wrong type, such as "2" for a target or "yes" for a flag.
    const std::vector<Case> cases = {
        {"no subject", "POST", slotsPath, Json{{"startTime", "09:00"}, {"endTime", "10:00"}}},
        {"time 25:00", "POST", slotsPath, with("startTime", "25:00")},
        {"time 9:xx", "POST", slotsPath, with("startTime", "9:xx")},
        {"empty time", "POST", slotsPath, with("endTime", "")},
        {"weekday 9", "POST", slotsPath, with("dayOfWeek", 9)},
        {"weekday -1", "POST", slotsPath, with("dayOfWeek", -1)},
        {"colour #GG00AA", "POST", slotsPath, with("color", "#GG00AA")},
        {"colour of five digits", "POST", slotsPath, with("color", "#12345")},
        {"repeat as text", "POST", slotsPath, with("repeatWeekly", "yes")},
        {"a date that is none", "POST", slotsPath, with("activeFrom", "2024-02-30")},
        {"no habit name", "POST", "/habits", Json{{"color", "#38BDF8"}}},
        {"tick of another's habit", "PUT", "/habits/entries", Json{{"habitId", "nope"}, {"date", today().toStdString()}}},
        {"tick without a day", "PUT", "/habits/entries", Json{{"habitId", hid.toStdString()}}},
        {"note as a number", "PUT", "/habits/notes", Json{{"content", 3}, {"month", 5}, {"year", 2024}}},
        {"note month 13", "PUT", "/habits/notes", Json{{"content", "x"}, {"month", 13}, {"year", 2024}}},
        {"goal target as text", "POST", "/study-goals", Json{{"title", "A"}, {"targetValue", "2"}}},
        {"goal target 0", "POST", "/study-goals", Json{{"title", "A"}, {"targetValue", 0}}},
        {"goal target -1", "POST", "/study-goals", Json{{"title", "A"}, {"targetValue", -1}}},
        {"goal target huge", "POST", "/study-goals", Json{{"title", "A"}, {"targetValue", 1e300}}},
        {"goal type unknown", "POST", "/study-goals", Json{{"title", "A"}, {"targetValue", 1}, {"type", "X"}}},
        {"goal without title", "POST", "/study-goals", Json{{"targetValue", 1}}},
    };
    // Any status from 400 to 499 will do, because the cases fail for different reasons, but a
    // message must come with it. The trace puts the case's name into a failure report.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Answer a = call(c.verb, c.path, c.body, t);
        EXPECT_GE(a.status, 400);
        EXPECT_LT(a.status, 500);
        EXPECT_FALSE(a.message().isEmpty());
    }
    // Reads the lists back: no slot, no goal, and of the habits just "Read" from the start of the
    // test.
    EXPECT_EQ(call("GET", "/timetables", nullptr, t).body[0]["slots"], Json::array());
    EXPECT_EQ(call("GET", "/habits", nullptr, t).body["habits"].size(), 1u);
    EXPECT_EQ(call("GET", "/study-goals", nullptr, t).body, Json::array());
    EXPECT_EQ(call("GET", "/habits?month=13", nullptr, t).status, 400);
}

TEST_F(PlannerStandin, TicksToggleAndTheAnalyticsComeFromThem) {
    const QString t = signUp("asha@example.com");
    const QString other = signUp("ravi@example.com");
    const QString read = created("/habits", {{"name", "Read"}, {"clientRequestId", "hb_1"}}, t);
    // The repeated create answers the first habit, so the month below lists two habits and not
    // three.
    EXPECT_EQ(json::str(call("POST", "/habits", {{"name", "Read"}, {"clientRequestId", "hb_1"}}, t).body, {"id"}), read);
    const QString run = created("/habits", {{"name", "Run"}, {"color", "#10B981"}}, t);
    // Three days before this one (a month of 1 May 2024, all past).
    for (const char* day : {"2024-05-01", "2024-05-02", "2024-05-03", "2024-05-03"}) {
        ASSERT_EQ(call("PUT", "/habits/entries", {{"habitId", read.toStdString()}, {"date", day}}, t).status, 200);
    }
    ASSERT_EQ(call("PUT", "/habits/entries", {{"habitId", run.toStdString()}, {"date", "2024-05-02"}}, t).status, 200);
    // Had this request been carried out, it would have switched the 2nd off, and the entries below
    // would be [1] instead of [1, 2].
    EXPECT_EQ(call("PUT", "/habits/entries", {{"habitId", read.toStdString()}, {"date", "2024-05-02"}}, other).status, 404);
    ASSERT_EQ(call("PUT", "/habits/notes", {{"content", "May goals"}, {"month", 5}, {"year", 2024}}, t).status, 200);
    // There is one note per month: the second text replaces the first.
    ASSERT_EQ(call("PUT", "/habits/notes", {{"content", "May goals, again"}, {"month", 5}, {"year", 2024}}, t).status, 200);

    const Json month = call("GET", "/habits?year=2024&month=5", nullptr, t).body;
    ASSERT_EQ(month["habits"].size(), 2u);
    // Positions count from 0, so the second habit has 1.
    EXPECT_EQ(month["habits"][1]["position"], 1);
    // Entries are keyed by habit id and hold days of the month as numbers.
    EXPECT_EQ(month["entries"][read.toStdString()], Json::array({1, 2}));  // the 3rd toggled off again
    EXPECT_EQ(month["note"]["content"], "May goals, again");
    // A month without a note has no "note" member at all.
    EXPECT_EQ(call("GET", "/habits?year=2024&month=6", nullptr, t).body.contains("note"), false);
    EXPECT_EQ(call("GET", "/habits?year=2024&month=5", nullptr, other).body["habits"], Json::array());

    const Json a = call("GET", "/habits/analytics?year=2024&month=5", nullptr, t).body;
    // Read has 2 ticks and Run 1, so 3 are done. Two habits over the 31 days of May make 62. 3 /
    // 62 is 4.8 percent and comes out as 4: the fraction is cut off, not rounded.
    EXPECT_EQ(a["monthlyProgress"], (Json{{"completed", 3}, {"total", 62}, {"percentage", 4}}));
    // Read was ticked on the 1st and 2nd, a run of two days; Run has a single day.
    EXPECT_EQ(a["bestStreak"], (Json{{"streak", 2}, {"name", "Read"}}));
    ASSERT_EQ(a["dailyCompletions"].size(), 31u);
    // The list starts with day 1, so index 1 is the 2nd, when both habits were ticked.
    EXPECT_EQ(a["dailyCompletions"][1], (Json{{"day", 2}, {"count", 2}, {"total", 2}}));
    // The 31 days are reported as four weeks. Every tick falls on the 1st or 2nd, so week 1 is the
    // strongest and the weakest scores 0.
    ASSERT_EQ(a["weeklyAverages"].size(), 4u);
    EXPECT_EQ(a["strongestWeek"]["week"], 1);
    EXPECT_EQ(a["weakestWeek"]["score"], 0);

    // Deleting a habit takes its ticks along.
    EXPECT_EQ(call("DELETE", "/habits/" + read, nullptr, other).status, 404);
    EXPECT_EQ(call("DELETE", "/habits/" + read, nullptr, t).status, 200);
    EXPECT_FALSE(call("GET", "/habits?year=2024&month=5", nullptr, t).body["entries"].contains(read.toStdString()));
}

TEST_F(PlannerStandin, GoalsCountTheStudentsOwnStudy) {
    const QString t = signUp("asha@example.com");
    const QString other = signUp("ravi@example.com");
    const QString hours = created("/study-goals", {{"title", "Daily 2h"}, {"targetValue", 2}, {"type", "DAILY_HOURS"},
                                                   {"unit", "hours"}, {"frequency", "DAILY"}, {"clientRequestId", "gl_1"}},
                                  t);
    created("/study-goals", {{"title", "Sessions"}, {"targetValue", 3}, {"type", "SESSIONS_COUNT"}, {"unit", "sessions"},
                             {"frequency", "WEEKLY"}},
            t);
    // The repeat leaves out type, unit and frequency and is still matched by gl_1. The two goals
    // counted below confirm that no third was made.
    EXPECT_EQ(call("POST", "/study-goals", {{"title", "Daily 2h"}, {"targetValue", 2}, {"clientRequestId", "gl_1"}}, t)
                  .status,
              200);
    // One hour and a half of study, completed now.
    const QString start = QDateTime::currentDateTimeUtc().addSecs(-5400).toString(Qt::ISODateWithMs);
    const Answer session = call("POST", "/study-sessions",
                                {{"subject", "Maths"}, {"type", "STOPWATCH"}, {"startedAt", start.toStdString()}}, t);
    // A study session's id sits under "data", unlike the ids that created reads.
    const QString sid = json::str(session.body["data"], {"id"});
    ASSERT_EQ(call("PATCH", "/study-sessions/" + sid + "/complete", {{"duration", 5400}}, t).status, 200);

    const Json goals = call("GET", "/study-goals", nullptr, t).body;
    ASSERT_EQ(goals.size(), 2u);
    // One session feeds both goals, each in its own unit: 5400 / 3600 = 1.5 hours for the first
    // and 1 session for the second.
    EXPECT_EQ(goals[0]["currentValue"], 1.5);
    EXPECT_EQ(goals[1]["currentValue"], 1.0);
    EXPECT_EQ(goals[0]["status"], "ACTIVE");
    EXPECT_EQ(call("POST", "/study-goals/" + hours + "/manual-complete", nullptr, other).status, 404);
    // The goal stood at 1.5 of 2 hours and was still active, so completing by hand does not
    // require the target to be reached.
    EXPECT_EQ(call("POST", "/study-goals/" + hours + "/manual-complete", nullptr, t).body["status"], "COMPLETED");
    EXPECT_EQ(call("DELETE", "/study-goals/" + hours, nullptr, other).status, 404);
    EXPECT_EQ(call("DELETE", "/study-goals/" + hours, nullptr, t).status, 200);
    // The other goal remains: deleting one leaves the rest alone.
    EXPECT_EQ(call("GET", "/study-goals", nullptr, t).body.size(), 1u);
}
