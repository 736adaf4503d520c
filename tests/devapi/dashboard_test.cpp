// The stand-in's home dashboard, statistics, to-do, journal and leaderboard
// endpoints, run as the real program and spoken to over HTTP. Expected days
// are worked out here in the same local time zone the program runs in.
#include "core/http.h"
#include "base/json.h"
#include "standin_call.h"
#include "support/devapi_process.h"
#include "support/qt_print.h"
#include "support/sandbox.h"

#include <QDateTime>
#include <QLocale>
#include <QMap>
#include <QTimeZone>
#include <gtest/gtest.h>

using testsupport::DevApiProcess;

namespace {

using standintest::Answer;

// Gives the day form the API takes in queries and returns in replies. Because year, month and day
// are zero-padded in that order, sorting these strings also sorts the days, and the heatmap check
// relies on that.
QString key(QDate day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }
// Sends an instant as UTC text with milliseconds and a trailing Z. The text no longer shows the
// local day, so the program has to work that out from its own time zone.
QString iso(const QDateTime& at) { return at.toUTC().toString(Qt::ISODateWithMs); }
QDate today() { return QDate::currentDate(); }
// Qt numbers the days from 1 for Monday to 7 for Sunday, so this steps back 0 to 6 days. On a
// Thursday (4) it adds -3; on a Monday it adds 0.
QDate monday() { return today().addDays(1 - today().dayOfWeek()); }
// The range is half-open: this Monday is in, next Monday is out. Days later in the week than today
// count as well.
bool thisWeek(QDate day) { return day >= monday() && day < monday().addDays(7); }

// A session logged by the tests: its local day, subject and seconds.
struct Logged {
    QDate day;
    QString subject;
    qint64 seconds;
};

// GoogleTest builds a new fixture object for each test, so a test gets its own process and its own
// id map. The tests reuse the same e-mail addresses and expect 201 at sign-up, so they depend on a
// new process starting without earlier accounts.
class Standin : public ::testing::Test {
protected:
    // A derived fixture passes false when the process needs settings before it runs; it must then
    // start `api` itself before making calls.
    explicit Standin(bool autoStart = true) : api(autoStart) {}

    // Runs one request against this test's process. A null body is the default for requests that
    // carry none, and the 401 checks leave the token out to speak as someone not signed in.
    Answer call(const QByteArray& verb, const QString& path, const Json& body = nullptr, const QString& token = {}) {
        return standintest::call(api, verb, path, body, token);
    }

    // Signs a new student up; returns the access token.
    QString signUp(const QString& email, const QString& name = QStringLiteral("Asha Rao"),
                   const QString& phone = QStringLiteral("+91 98765 43210")) {
        const Answer a = call("POST", "/auth/register",
                              {{"name", name.toStdString()},
                               {"email", email.toStdString()},
                               {"phone", phone.toStdString()},
                               {"password", "Secret!234"}});
        // EXPECT is used because this helper returns a value, while GoogleTest's ASSERT macros
        // work only in functions that return void. After a failed sign-up the test therefore
        // carries on with whatever token was read.
        EXPECT_EQ(a.status, 201) << a.message().toStdString();
        // Keeps the id under the e-mail address so that the leaderboard test can tell whose
        // standing came back.
        userIds[email] = json::str(a.body["user"], {"id"});
        return json::str(a.body, {"accessToken"});
    }

    // Starts a session at `start` and completes it after `seconds`.
    void logSession(const QString& token, const QDateTime& start, qint64 seconds,
                    const QString& subject = QStringLiteral("Maths")) {
        const Answer created = call("POST", "/study-sessions",
                                    {{"subject", subject.toStdString()},
                                     {"type", "STOPWATCH"},
                                     {"startedAt", iso(start).toStdString()}},
                                    token);
        // A failed ASSERT leaves this helper, not the test that called it: the test is marked as
        // failed but goes on without the session.
        ASSERT_EQ(created.status, 201) << created.message().toStdString();
        const QString id = json::str(created.body["data"], {"id"});
        // The duration sent here is what the statistics count, not the time that passes between
        // the two calls. That is how a session started weeks ago can be completed at once and
        // still count as, say, 300 seconds.
        const Answer done =
            call("PATCH", "/study-sessions/" + id + "/complete", {{"duration", seconds}, {"mood", "GOOD"}}, token);
        ASSERT_EQ(done.status, 200) << done.message().toStdString();
    }

    // A session at noon of a local day (it ends the same day).
    void logOn(const QString& token, QDate day, qint64 seconds, const QString& subject = QStringLiteral("Maths")) {
        // Noon is far from both midnights: the longest session logged this way, 7200 seconds, ends
        // at 14:00. For today, noon may still lie ahead of the clock when the tests run in the
        // morning.
        logSession(token, QDateTime(day, QTime(12, 0)), seconds, subject);
    }

    // Returns the new to-do's id. To-do replies hold the fields at the top level, while session
    // and journal replies wrap them in "data", so the id is read from the body directly.
    QString createTodo(const QString& token, const Json& body) {
        const Answer a = call("POST", "/todos", body, token);
        EXPECT_EQ(a.status, 201) << a.message().toStdString();
        return json::str(a.body, {"id"});
    }

    // Lists the titles in sorted order, so comparisons do not depend on the order of the reply and
    // expected lists must be written alphabetically. The query is appended as it stands and has to
    // bring its own question mark.
    QStringList todoTitles(const QString& token, const QString& query = {}) {
        const Answer a = call("GET", "/todos" + query, nullptr, token);
        EXPECT_EQ(a.status, 200) << a.message().toStdString();
        QStringList titles;
        for (const Json& t : a.body) titles << json::str(t, {"title"});
        titles.sort();
        return titles;
    }

    // The derived fixture reaches this member to set the environment before the start, so it has
    // to stay protected rather than private.
    DevApiProcess api;
    // Filled by signUp: e-mail address to user id.
    QMap<QString, QString> userIds;
};

// --- To-dos -----------------------------------------------------------------

TEST_F(Standin, ToDoBadInputIsRefusedWith400AndAMessageAndNothingIsStored) {
    const QString t = signUp("asha@example.com");
    // A valid to-do gives the PATCH rows a real target, so their 400 comes from the body and not
    // from a missing id. It is also the baseline for checking that nothing was added or changed.
    const QString kept = createTodo(t, {{"title", "Revise algebra"}, {"date", "2026-03-05"}});
    struct Case {
        // Printed when a check fails, since the loop runs all rows through the same two
        // expectations.
        const char* what;
        QByteArray verb;
        QString path;
        Json body;
    };
    const QString one = "/todos/" + kept;
    // A POST row that is about another field carries the valid title "A", so the refusal can come
    // only from the field named. The two GET rows put the bad date in the query and send no body.
    const std::vector<Case> cases = {
        {"no title", "POST", "/todos", Json{{"priority", "HIGH"}}},
        {"blank title", "POST", "/todos", Json{{"title", " \t\n "}}},
        {"title of 501", "POST", "/todos", Json{{"title", std::string(501, 'x')}}},
        {"title a number", "POST", "/todos", Json{{"title", 12}}},
        {"priority of 51", "POST", "/todos", Json{{"title", "A"}, {"priority", std::string(51, 'P')}}},
        {"priority a number", "POST", "/todos", Json{{"title", "A"}, {"priority", 3}}},
        {"date without zeros", "POST", "/todos", Json{{"title", "A"}, {"date", "2026-3-5"}}},
        {"date that does not exist", "POST", "/todos", Json{{"title", "A"}, {"date", "2026-02-30"}}},
        {"date day first", "POST", "/todos", Json{{"title", "A"}, {"date", "05-03-2026"}}},
        {"date with a time", "POST", "/todos", Json{{"title", "A"}, {"date", "2026-03-05T10:00:00"}}},
        {"date a number", "POST", "/todos", Json{{"title", "A"}, {"date", 20260305}}},
        {"empty date", "POST", "/todos", Json{{"title", "A"}, {"date", ""}}},
        {"due date not a date", "POST", "/todos", Json{{"title", "A"}, {"dueDate", "tomorrow"}}},
        {"completed a text", "POST", "/todos", Json{{"title", "A"}, {"completed", "yes"}}},
        {"request id too long", "POST", "/todos", Json{{"title", "A"}, {"clientRequestId", std::string(101, 'r')}}},
        {"patch blank title", "PATCH", one, Json{{"title", ""}}},
        {"patch title of 501", "PATCH", one, Json{{"title", std::string(501, 'y')}}},
        {"patch priority of 51", "PATCH", one, Json{{"priority", std::string(51, 'P')}}},
        {"patch bad date", "PATCH", one, Json{{"date", "2026/03/05"}}},
        {"patch completed a number", "PATCH", one, Json{{"completed", 1}}},
        {"list bad date", "GET", "/todos?date=2026-13-01", nullptr},
        {"list empty date", "GET", "/todos?date=", nullptr},
    };
    for (const Case& c : cases) {
        const Answer a = call(c.verb, c.path, c.body, t);
        EXPECT_EQ(a.status, 400) << c.what;
        EXPECT_FALSE(a.message().isEmpty()) << c.what;
    }
    // The refusals stored nothing and changed nothing.
    EXPECT_EQ(todoTitles(t), QStringList{"Revise algebra"});
    // The title list shows that no POST was stored; the date and the completed flag show that the
    // refused PATCH calls left this to-do as it was.
    const Answer stored = call("GET", one, nullptr, t);
    EXPECT_EQ(json::str(stored.body, {"date"}), "2026-03-05");
    EXPECT_EQ(stored.body["completed"], false);

    // The limits themselves are allowed; an emoji counts as one character.
    QString emoji;
    // This emoji takes two UTF-16 units in a QString and four bytes in UTF-8. The title is
    // therefore 1000 units or 2000 bytes long, and it passes the limit of 500 only if whole code
    // points are counted.
    for (int i = 0; i < 500; ++i) emoji += QString::fromUtf8("📚");
    EXPECT_EQ(call("POST", "/todos", {{"title", emoji.toStdString()}}, t).status, 201);
    // Together with the refused lengths 501 and 51 above, this fixes the limits at exactly 500 for
    // the title and 50 for the priority.
    EXPECT_EQ(call("POST", "/todos", {{"title", std::string(500, 'z')}, {"priority", std::string(50, 'P')}}, t).status,
              201);
    // A refusal also names the offending field in its first error entry, beside the message.
    const Answer refusal = call("POST", "/todos", {{"title", "  "}}, t);
    EXPECT_EQ(json::str(refusal.body["errors"][0], {"field"}), "title");
}

TEST_F(Standin, AToDoIsOnItsDayOrTheLocalDayOfItsDueDateAndOnlyItsOwnerSeesIt) {
    const QString asha = signUp("asha@example.com");
    const QString ravi = signUp("ravi@example.com", "Ravi Kumar");
    const QDate day(2026, 3, 5);
    // Late in the evening of the day, local time: in UTC it may be another day.
    const QDateTime lateDue(day, QTime(23, 30));
    createTodo(asha, {{"title", "On the day"}, {"date", key(day).toStdString()}});
    const QString due = createTodo(asha, {{"title", "Due that evening"}, {"dueDate", iso(lateDue).toStdString()}});
    createTodo(asha, {{"title", "Next day"}, {"date", key(day.addDays(1)).toStdString()}});
    createTodo(ravi, {{"title", "Ravi's own"}, {"date", key(day).toStdString()}});

    // One to-do is here through its own date, the other through its due date alone.
    EXPECT_EQ(todoTitles(asha, "?date=" + key(day)), (QStringList{"Due that evening", "On the day"}));
    // In a zone behind UTC this list catches a day taken from the UTC text: at UTC-5, 23:30 is
    // 04:30 of the next day, so the due to-do would turn up here. Zones ahead of UTC are covered
    // by the Berlin test, which uses a time just after midnight.
    EXPECT_EQ(todoTitles(asha, "?date=" + key(day.addDays(1))), QStringList{"Next day"});
    EXPECT_TRUE(todoTitles(asha, "?date=" + key(day.addDays(-1))).isEmpty());
    EXPECT_EQ(todoTitles(asha).size(), 3);
    EXPECT_EQ(todoTitles(ravi, "?date=" + key(day)), QStringList{"Ravi's own"});
    EXPECT_EQ(todoTitles(ravi).size(), 1);

    // The due to-do took its day from the due date and keeps the due date as sent.
    const Answer stored = call("GET", "/todos/" + due, nullptr, asha);
    EXPECT_EQ(json::str(stored.body, {"date"}), key(day));
    EXPECT_EQ(json::str(stored.body, {"dueDate"}), iso(lateDue));
    // No priority was sent, so this is the default.
    EXPECT_EQ(json::str(stored.body, {"priority"}), "MEDIUM");

    // Another student's to-do answers like a missing one.
    EXPECT_EQ(call("PATCH", "/todos/" + due, {{"completed", true}}, ravi).status, 404);
    // Read back as the owner, to show that the refused PATCH did not tick the to-do before
    // answering 404.
    EXPECT_EQ(call("GET", "/todos/" + due, nullptr, asha).body["completed"], false);
}

TEST_F(Standin, ARepeatedClientRequestIdAnswersTheFirstToDo) {
    const QString asha = signUp("asha@example.com");
    const QString ravi = signUp("ravi@example.com", "Ravi Kumar");
    // A due date of null is accepted and means none, unlike a text that is not a date, which gets
    // 400.
    const Json create{{"title", "Mock test 4"},
                      {"date", "2026-03-05"},
                      {"priority", "HIGH"},
                      {"dueDate", nullptr},
                      {"clientRequestId", "td_1772668800000_1"}};
    const Answer first = call("POST", "/todos", create, asha);
    const Answer again = call("POST", "/todos", create, asha);
    ASSERT_EQ(first.status, 201);
    // 200 in place of 201 tells the client that nothing new was made; the equal ids and the single
    // title confirm it.
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(first.body["id"], again.body["id"]);
    EXPECT_EQ(todoTitles(asha).size(), 1);

    // The same id from another student is that student's own create.
    const Answer other = call("POST", "/todos", create, ravi);
    EXPECT_EQ(other.status, 201);
    EXPECT_NE(other.body["id"], first.body["id"]);
    // Without an id every create is new.
    createTodo(asha, {{"title", "Mock test 4"}});
    createTodo(asha, {{"title", "Mock test 4"}});
    // One from the repeated request plus two without an id makes three. All three share a title,
    // so a title is not what marks a to-do as a repeat.
    EXPECT_EQ(todoTitles(asha).size(), 3);
}

TEST_F(Standin, TickingAToDoRecordsWhenAndUntickingClearsIt) {
    const QString t = signUp("asha@example.com");
    const QString id = createTodo(t, {{"title", "Essay"}, {"priority", "LOW"}});
    const Answer ticked = call("PATCH", "/todos/" + id, {{"completed", true}}, t);
    ASSERT_EQ(ticked.status, 200);
    const auto at = QDateTime::fromString(json::str(ticked.body, {"completedAt"}), Qt::ISODateWithMs);
    // Must stop the test here: Qt's msecsTo returns 0 when either time is invalid, so a missing or
    // unreadable time would pass the closeness check below.
    ASSERT_TRUE(at.isValid());
    // The time comes from the program's clock, so it is compared with a margin of 60,000
    // milliseconds, one minute in either direction.
    EXPECT_LE(std::llabs(at.msecsTo(QDateTime::currentDateTimeUtc())), 60'000);
    // An edit keeps the time it was ticked.
    const Answer edited = call("PATCH", "/todos/" + id, {{"title", "Essay, second draft"}, {"priority", "HIGH"}}, t);
    // A PATCH changes just the fields it carries. If the edit stamped the time again, the two
    // values would differ, as they have millisecond precision.
    EXPECT_EQ(edited.body["completedAt"], ticked.body["completedAt"]);
    EXPECT_EQ(edited.body["completed"], true);
    EXPECT_EQ(json::str(edited.body, {"title"}), "Essay, second draft");
    const Answer unticked = call("PATCH", "/todos/" + id, {{"completed", false}}, t);
    EXPECT_TRUE(unticked.body["completedAt"].is_null());
    EXPECT_EQ(call("DELETE", "/todos/" + id, nullptr, t).status, 200);
    EXPECT_EQ(call("GET", "/todos/" + id, nullptr, t).status, 404);

    // The server's own keys cannot be set; other fields are kept as sent.
    const Answer forged = call("POST", "/todos",
                               {{"title", "Polity"},
                                {"id", "mine"},
                                {"completedAt", "2001-01-01T00:00:00.000Z"},
                                {"createdAt", "2001-01-01T00:00:00.000Z"},
                                {"subject", "GS"}},
                               t);
    ASSERT_EQ(forged.status, 201);
    EXPECT_NE(json::str(forged.body, {"id"}), "mine");
    EXPECT_TRUE(forged.body["completedAt"].is_null());
    EXPECT_NE(json::str(forged.body, {"createdAt"}), "2001-01-01T00:00:00.000Z");
    EXPECT_EQ(json::str(forged.body, {"subject"}), "GS");
    // "done" is kept as an ordinary extra field and does not tick the to-do. The completion time
    // follows "completed" alone, so the value sent here is dropped and stays null.
    const Answer patched =
        call("PATCH", "/todos/" + json::str(forged.body, {"id"}), {{"done", true}, {"completedAt", "2001-01-01"}}, t);
    EXPECT_EQ(patched.body["done"], true);
    EXPECT_TRUE(patched.body["completedAt"].is_null());
}

// --- Streak, week, subjects, heatmap ----------------------------------------

TEST_F(Standin, StudyFiguresComeFromCompletedSessionsOnLocalDays) {
    const QString t = signUp("asha@example.com");
    const QString other = signUp("ravi@example.com", "Ravi Kumar");
    const QDate d = today();
    // Nine sessions on eight days, as today has two. They form three runs: today and the two days
    // before (3), a single day five days ago (1), and days 20 to 23 back (4). The oldest run is
    // the longest, so the current and the longest streak cannot be confused.
    const std::vector<Logged> logged = {
        {d, "Maths", 3600},         {d, "Reasoning", 1800},       {d.addDays(-1), "Maths", 1200},
        {d.addDays(-2), "English", 600}, {d.addDays(-5), "Maths", 900},   {d.addDays(-20), "GS", 300},
        {d.addDays(-21), "GS", 300}, {d.addDays(-22), "GS", 300},   {d.addDays(-23), "GS", 300},
    };
    for (const Logged& l : logged) logOn(t, l.day, l.seconds, l.subject);
    // An open session and another student's study count for nothing here.
    ASSERT_EQ(call("POST", "/study-sessions", {{"subject", "Maths"}, {"startedAt", iso(QDateTime(d, QTime(9, 0))).toStdString()}}, t)
                  .status,
              201);
    // 7200 seconds is more than the first student's 5400 today, so a mix-up between accounts would
    // show in the totals and the best day.
    logOn(other, d, 7200, "Maths");

    const Answer streak = call("GET", "/analytics/streak", nullptr, t);
    ASSERT_EQ(streak.status, 200);
    // Today, yesterday and the day before; the gap at three days ago ends the run.
    EXPECT_EQ(streak.body["currentStreak"], 3);
    EXPECT_EQ(streak.body["longestStreak"], 4);
    // Days are counted, not sessions: 3 + 1 + 4 = 8.
    EXPECT_EQ(streak.body["totalActiveDays"], 8);
    EXPECT_EQ(streak.body["isFrozen"], false);

    // The week, Monday to Sunday.
    QMap<QDate, std::pair<qint64, qint64>> week;  // seconds, sessions
    for (const Logged& l : logged) {
        if (!thisWeek(l.day)) continue;
        week[l.day].first += l.seconds;
        ++week[l.day].second;
    }
    const Answer weekly = call("GET", "/analytics/weekly", nullptr, t);
    ASSERT_EQ(weekly.status, 200);
    ASSERT_EQ(weekly.body["days"].size(), 7u);
    qint64 total = 0;
    for (int i = 0; i < 7; ++i) {
        const QDate day = monday().addDays(i);
        const Json& entry = weekly.body["days"][i];
        EXPECT_EQ(json::str(entry, {"date"}), key(day));
        // The name is the full English one, whatever the language of the machine.
        EXPECT_EQ(json::str(entry, {"dayName"}), QLocale(QLocale::English).dayName(day.dayOfWeek()));
        // value() gives zeros for a day without study and, unlike operator[], does not insert it.
        // That keeps week.size() equal to the number of active days for the check after the loop.
        EXPECT_EQ(entry["totalStudySeconds"], week.value(day).first) << key(day).toStdString();
        EXPECT_EQ(entry["totalSessions"], week.value(day).second) << key(day).toStdString();
        total += week.value(day).first;
    }
    EXPECT_EQ(weekly.body["totalSeconds"], total);
    EXPECT_EQ(weekly.body["activeDays"], week.size());
    // This holds on any weekday: today is always inside the week and has 3600 + 1800 = 5400
    // seconds, while no other logged day has more than 1200.
    EXPECT_EQ(json::str(weekly.body["bestDay"], {"date"}), key(d));
    EXPECT_EQ(weekly.body["bestDay"]["totalStudySeconds"], 5400);

    // This week's subjects, longest first.
    QMap<QString, qint64> subjects;
    for (const Logged& l : logged) {
        if (thisWeek(l.day)) subjects[l.subject] += l.seconds;
    }
    const Answer split = call("GET", "/analytics/subjects?period=week", nullptr, t);
    ASSERT_EQ(split.status, 200);
    const Json& breakdown = split.body["breakdown"];
    ASSERT_EQ(breakdown.size(), static_cast<size_t>(subjects.size()));
    // Maths leads on any weekday: today alone gives it 3600 seconds, against 1800 for Reasoning
    // and at most 600 for English.
    EXPECT_EQ(json::str(breakdown[0], {"name"}), "Maths");
    EXPECT_EQ(breakdown[0]["seconds"], subjects["Maths"]);
    double percent = 0;
    for (size_t i = 0; i < breakdown.size(); ++i) {
        const Json& s = breakdown[i];
        EXPECT_EQ(s["seconds"], subjects[json::str(s, {"name"})]);
        // Half of a hundredth, which leaves room for hours rounded to two decimals.
        EXPECT_NEAR(json::number(s, {"hours"}), json::integer(s, {"seconds"}) / 3600.0, 0.005);
        if (i > 0) {
            EXPECT_GE(breakdown[i - 1]["seconds"], s["seconds"]);
        }
        percent += json::number(s, {"percentage"});
    }
    // Shares may be rounded one by one, so their sum is allowed to miss 100 by a little.
    EXPECT_NEAR(percent, 100.0, 0.2);
    EXPECT_EQ(call("GET", "/analytics/subjects?period=month", nullptr, t).status, 200);

    // The heatmap of this year: every day with study, in date order.
    QMap<QString, qint64> year;
    for (const Logged& l : logged) {
        // Early in January the older sessions belong to last year. On 10 January, for example, the
        // four from day 20 back fall in December and must be missing from this year's heatmap.
        if (l.day.year() == d.year()) year[key(l.day)] += l.seconds;
    }
    const Answer heat = call("GET", QStringLiteral("/analytics/heatmap?year=%1").arg(d.year()), nullptr, t);
    ASSERT_EQ(heat.status, 200);
    ASSERT_EQ(heat.body["heatmap"].size(), static_cast<size_t>(year.size()));
    qint64 yearSeconds = 0;
    int i = 0;
    for (auto it = year.cbegin(); it != year.cend(); ++it, ++i) {
        EXPECT_EQ(json::str(heat.body["heatmap"][i], {"date"}), it.key());
        // Much tighter than the total below: 300 seconds is 0.0833 hours, and a value rounded to
        // 0.08 would fail here.
        EXPECT_NEAR(json::number(heat.body["heatmap"][i], {"hours"}), it.value() / 3600.0, 0.0001);
        yearSeconds += it.value();
    }
    EXPECT_EQ(heat.body["activeDays"], year.size());
    EXPECT_NEAR(json::number(heat.body, {"totalHours"}), yearSeconds / 3600.0, 0.005);

    // The other student sees only their own study.
    EXPECT_EQ(call("GET", "/analytics/streak", nullptr, other).body["totalActiveDays"], 1);
    EXPECT_EQ(call("GET", "/analytics/weekly", nullptr, other).body["totalSeconds"], 7200);
}

TEST_F(Standin, ANewStudentHasAnEmptyWeekAndNoStreak) {
    const QString t = signUp("asha@example.com");
    const Answer weekly = call("GET", "/analytics/weekly", nullptr, t);
    // A week without study still lists all seven days, so a caller can draw it without filling
    // gaps.
    ASSERT_EQ(weekly.body["days"].size(), 7u);
    EXPECT_EQ(weekly.body["totalSeconds"], 0);
    EXPECT_EQ(weekly.body["activeDays"], 0);
    // With no study there is no best day, rather than a day with zero seconds.
    EXPECT_TRUE(weekly.body["bestDay"].is_null());
    const Answer streak = call("GET", "/analytics/streak", nullptr, t);
    EXPECT_EQ(streak.body["currentStreak"], 0);
    EXPECT_EQ(streak.body["longestStreak"], 0);
    EXPECT_TRUE(call("GET", "/analytics/subjects?period=month", nullptr, t).body["breakdown"].empty());
    // The year may be left out; a year given as an empty text is refused, as the bad-input test
    // shows.
    EXPECT_TRUE(call("GET", "/analytics/heatmap", nullptr, t).body["heatmap"].empty());

    // Yesterday's study keeps the streak alive while today is still empty.
    logOn(t, today().addDays(-1), 600);
    EXPECT_EQ(call("GET", "/analytics/streak", nullptr, t).body["currentStreak"], 1);
}

TEST_F(Standin, TheCheckInSaysWhetherTheStudentStudiedToday) {
    const QString t = signUp("asha@example.com");
    const QString other = signUp("ravi@example.com", "Ravi Kumar");
    const Answer before = call("GET", "/checkin/today", nullptr, t);
    ASSERT_EQ(before.status, 200);
    EXPECT_EQ(json::str(before.body, {"date"}), key(today()));
    EXPECT_EQ(before.body["checkedIn"], false);
    // Completing a session is all it takes to be checked in; no separate check-in request is sent.
    logOn(t, today(), 900);
    EXPECT_EQ(call("GET", "/checkin/today", nullptr, t).body["checkedIn"], true);
    EXPECT_EQ(call("GET", "/checkin/today", nullptr, other).body["checkedIn"], false);
}

// --- Trends -----------------------------------------------------------------

TEST_F(Standin, TrendsCountCompletedToDosAndGoalsInTwelveBucketsOldestFirst) {
    const QString t = signUp("asha@example.com");
    const QString other = signUp("ravi@example.com", "Ravi Kumar");
    for (const char* title : {"One", "Two", "Three"}) {
        const QString id = createTodo(t, {{"title", title}});
        // Compares the text. With plain char pointers, == would compare addresses. "Three" stays
        // open, so the expected count is 2 and not 3.
        if (QLatin1String(title) != QLatin1String("Three")) {
            ASSERT_EQ(call("PATCH", "/todos/" + id, {{"completed", true}}, t).status, 200);
        }
    }
    const QString otherTodo = createTodo(other, {{"title", "Not Asha's"}});
    // A completed to-do of another student, which would raise the count to 3 if accounts were
    // mixed.
    call("PATCH", "/todos/" + otherTodo, {{"completed", true}}, other);
    const Answer daily = call("POST", "/study-goals", {{"title", "Daily 2h"}, {"targetValue", 2}}, t);
    ASSERT_EQ(daily.status, 201);
    ASSERT_EQ(call("POST", "/study-goals/" + json::str(daily.body, {"id"}) + "/manual-complete", nullptr, t).status, 200);
    // This goal is left open, so goals count 1.
    ASSERT_EQ(call("POST", "/study-goals", {{"title", "Weekly 10h"}, {"targetValue", 10}}, t).status, 201);

    // The labels are English, so the expected ones must not follow the language of the machine.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct Case {
        const char* metric;
        const char* period;
        qint64 latest;
        QString latestLabel;
        QString firstLabel;
    };
    const QDate month(today().year(), today().month(), 1);
    // The newest of the twelve buckets is the current week or month, so the first lies 11 steps
    // back: 11 x 7 = 77 days, or 11 months. In March the monthly labels run from "Apr" of last
    // year to "Mar".
    const std::vector<Case> cases = {
        {"todos", "week", 2, english.toString(monday(), "d MMM"), english.toString(monday().addDays(-77), "d MMM")},
        {"todos", "month", 2, english.toString(month, "MMM"), english.toString(month.addMonths(-11), "MMM")},
        {"goals", "week", 1, english.toString(monday(), "d MMM"), english.toString(monday().addDays(-77), "d MMM")},
        {"goals", "month", 1, english.toString(month, "MMM"), english.toString(month.addMonths(-11), "MMM")},
    };
    for (const Case& c : cases) {
        const Answer a = call("GET", QStringLiteral("/analytics/trends?metric=%1&period=%2").arg(c.metric, c.period),
                              nullptr, t);
        ASSERT_EQ(a.status, 200) << c.metric << ' ' << c.period;
        EXPECT_EQ(a.body["metric"], c.metric);
        EXPECT_EQ(a.body["period"], c.period);
        const Json& buckets = a.body["buckets"];
        ASSERT_EQ(buckets.size(), 12u);
        EXPECT_EQ(json::str(buckets[0], {"label"}), c.firstLabel);
        EXPECT_EQ(json::str(buckets[11], {"label"}), c.latestLabel);
        EXPECT_EQ(buckets[11]["value"], c.latest) << c.metric << ' ' << c.period;
        // The to-dos and goals were completed just now, so they all fall in the last bucket and
        // the total over twelve buckets equals that one value.
        EXPECT_EQ(a.body["totalValue"], c.latest);
    }
}

TEST_F(Standin, AnalyticsRefuseAnUnknownMetricPeriodOrYear) {
    const QString t = signUp("asha@example.com");
    for (const QString& path : {
             QStringLiteral("/analytics/trends?metric=mood&period=week"),
             QStringLiteral("/analytics/trends?metric=todos&period=year"),
             QStringLiteral("/analytics/trends?metric=TODOS&period=week"),
             QStringLiteral("/analytics/trends?period=week"),
             QStringLiteral("/analytics/subjects?period=day"),
             QStringLiteral("/analytics/subjects?period="),
             QStringLiteral("/analytics/heatmap?year=1999"),
             QStringLiteral("/analytics/heatmap?year=2101"),
             QStringLiteral("/analytics/heatmap?year=abc"),
             QStringLiteral("/analytics/heatmap?year=2025.5"),
             QStringLiteral("/analytics/heatmap?year=-2025"),
             QStringLiteral("/analytics/heatmap?year=99999999999999999999"),
             QStringLiteral("/analytics/heatmap?year="),
         }) {
        const Answer a = call("GET", path, nullptr, t);
        EXPECT_EQ(a.status, 400) << path.toStdString();
        EXPECT_FALSE(a.message().isEmpty()) << path.toStdString();
    }
    // 2000 and 2100 are the outermost years allowed, next to the refused 1999 and 2101.
    for (const QString& path : {QStringLiteral("/analytics/heatmap?year=2000"), QStringLiteral("/analytics/heatmap?year=2100"),
                                QStringLiteral("/analytics/trends?metric=goals")}) {
        EXPECT_EQ(call("GET", path, nullptr, t).status, 200) << path.toStdString();
    }
    EXPECT_EQ(call("GET", "/analytics/streak").status, 401);
}

// --- Journal ----------------------------------------------------------------

TEST_F(Standin, OneJournalEntryADayPerStudent) {
    const QString asha = signUp("asha@example.com");
    const QString ravi = signUp("ravi@example.com", "Ravi Kumar");
    const QString day = key(today());
    logOn(asha, today(), 5400);

    const Answer none = call("GET", "/journal?date=" + day, nullptr, asha);
    ASSERT_EQ(none.status, 200);
    // A day without an entry is a normal answer, 200 with null data, and not a 404.
    EXPECT_TRUE(none.body["data"].is_null());

    const Json entry{{"date", day.toStdString()},     {"content", "Quadratic equations"},
                     {"mood", "GOOD"},                {"gratitude", "Solved the hard set"},
                     {"improvement", "Fewer breaks"}, {"reflection", "Quadratic equations\n\nWent well: the set"},
                     {"energyLevel", 4},              {"productivityScore", 7}};
    const Answer created = call("PUT", "/journal", entry, asha);
    ASSERT_EQ(created.status, 201) << created.message().toStdString();
    const QString id = json::str(created.body["data"], {"id"});
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(json::str(created.body["data"], {"date"}), day);
    // The hours come from the study log and not from the request: 5400 / 3600 = 1.5.
    EXPECT_EQ(json::number(created.body["data"], {"studyHours"}), 1.5);

    // A second save of the day replaces the entry.
    Json changed = entry;
    // Sent in lower case to show that a known mood is accepted in either form and stored in
    // capitals.
    changed["mood"] = "okay";
    changed["content"] = "Cleared";
    changed["gratitude"] = "";
    changed["improvement"] = "";
    // With no reflection sent and the other two texts empty, the reflection must read back as the
    // new content, "Cleared", and not as the text of the first save.
    changed.erase("reflection");
    const Answer updated = call("PUT", "/journal", changed, asha);
    ASSERT_EQ(updated.status, 200);
    EXPECT_EQ(json::str(updated.body["data"], {"id"}), id);

    const Answer read = call("GET", "/journal?date=" + day, nullptr, asha);
    EXPECT_EQ(json::str(read.body["data"], {"id"}), id);
    EXPECT_EQ(json::str(read.body["data"], {"mood"}), "OKAY");
    EXPECT_EQ(json::str(read.body["data"], {"content"}), "Cleared");
    EXPECT_EQ(json::str(read.body["data"], {"reflection"}), "Cleared");
    EXPECT_EQ(json::str(read.body["data"], {"gratitude"}), "");
    EXPECT_EQ(read.body["data"]["productivityScore"], 7);
    // Without a date the journal answers for today.
    EXPECT_EQ(json::str(call("GET", "/journal", nullptr, asha).body["data"], {"id"}), id);
    EXPECT_TRUE(call("GET", "/journal?date=" + key(today().addDays(-1)), nullptr, asha).body["data"].is_null());

    // Ravi sees none of it, and his own entry of the same day is his.
    EXPECT_TRUE(call("GET", "/journal?date=" + day, nullptr, ravi).body["data"].is_null());
    const Answer his = call("PUT", "/journal", entry, ravi);
    EXPECT_EQ(his.status, 201);
    EXPECT_NE(json::str(his.body["data"], {"id"}), id);
    // He has not studied today, so the hours are his own zero and not the 1.5 of the other
    // student.
    EXPECT_EQ(json::number(his.body["data"], {"studyHours"}), 0.0);
    EXPECT_EQ(json::str(call("GET", "/journal?date=" + day, nullptr, asha).body["data"], {"content"}), "Cleared");
}

TEST_F(Standin, JournalBadInputIsRefusedWith400AndKeepsTheStoredEntry) {
    const QString t = signUp("asha@example.com");
    const Json good{{"date", "2026-03-05"}, {"content", "Kept"}, {"mood", "GREAT"}, {"energyLevel", 3}, {"productivityScore", 9}};
    ASSERT_EQ(call("PUT", "/journal", good, t).status, 201);
    // Builds a body that differs from the good one in a single field, so a refusal can be pinned
    // to it. A null value removes the key, which is how the rows for a missing date and missing
    // content are made.
    const auto with = [&](const char* k, const Json& v) {
        Json body = good;
        if (v.is_null()) body.erase(k);
        else body[k] = v;
        return body;
    };
    struct Case {
        const char* what;
        Json body;
    };
    // 2026 is not a leap year, so 29 February does not exist. A number sent as text is refused as
    // well as one out of range, and so is a fraction where a whole score is wanted.
    const std::vector<Case> cases = {
        {"no date", with("date", nullptr)},
        {"date with slashes", with("date", "2026/03/05")},
        {"date that does not exist", with("date", "2026-02-29")},
        {"no content", with("content", nullptr)},
        {"blank content", with("content", "   ")},
        {"content too long", with("content", std::string(20001, 'c'))},
        {"reflection too long", with("reflection", std::string(20001, 'r'))},
        {"gratitude a number", with("gratitude", 5)},
        {"unknown mood", with("mood", "HAPPY")},
        {"energy 0", with("energyLevel", 0)},
        {"energy 6", with("energyLevel", 6)},
        {"energy as text", with("energyLevel", "4")},
        {"productivity 11", with("productivityScore", 11)},
        {"productivity 2.5", with("productivityScore", 2.5)},
    };
    for (const Case& c : cases) {
        const Answer a = call("PUT", "/journal", c.body, t);
        EXPECT_EQ(a.status, 400) << c.what;
        EXPECT_FALSE(a.message().isEmpty()) << c.what;
    }
    for (const QString& query : {QStringLiteral("?date=05-03-2026"), QStringLiteral("?date=2026-3-5"), QStringLiteral("?date=")})
        EXPECT_EQ(call("GET", "/journal" + query, nullptr, t).status, 400) << query.toStdString();
    // Read before the accepted save below, because that one overwrites this same day.
    const Answer kept = call("GET", "/journal?date=2026-03-05", nullptr, t);
    EXPECT_EQ(json::str(kept.body["data"], {"content"}), "Kept");
    EXPECT_EQ(kept.body["data"]["energyLevel"], 3);
    // The longest content allowed. It answers 200 and not 201 because the day already has an
    // entry.
    EXPECT_EQ(call("PUT", "/journal", with("content", std::string(20000, 'c')), t).status, 200);
}

// --- Leaderboard ------------------------------------------------------------

TEST_F(Standin, TheLeaderboardRanksEveryStudentWithPublicFieldsOnly) {
    const QString asha = signUp("asha@example.com", "Asha Rao", "+91 98765 43210");
    const QString ravi = signUp("ravi@example.com", "Ravi Kumar", "+91 91234 56789");
    const QString meera = signUp("meera@example.com", "Meera Iyer", "");
    const QString neel = signUp("neel@example.com", "Neel Shah", "");
    // Two exams are sent, and the leaderboard is expected to show the first as the target exam.
    ASSERT_EQ(call("PATCH", "/user/profile",
                   {{"avatar", "https://img.example.com/asha.png"}, {"preparingExams", {"SSC CGL 2026", "IBPS PO 2026"}}},
                   asha)
                  .status,
              200);
    // The times are chosen so that the order changes with the period. Asha's 3600 beats Ravi's
    // 1800 + 600 = 2400 in the recent periods, while his 7200 from 400 days ago lifts him to 9600
    // and first place over all time.
    logOn(asha, today(), 3600);
    logOn(ravi, today(), 1800);
    logOn(ravi, today().addDays(-1), 600);
    logOn(ravi, today().addDays(-400), 7200);

    struct Case {
        const char* period;
        QStringList order;     // names, first to last
        QList<qint64> seconds;
    };
    // On a Monday yesterday belongs to last week, so just today's 1800 seconds count.
    const qint64 raviWeek = thisWeek(today().addDays(-1)) ? 2400 : 1800;
    // On the first of a month yesterday belongs to the month before. Comparing month numbers is
    // enough, as the two days are next to each other.
    const bool sameMonth = today().addDays(-1).month() == today().month();
    const std::vector<Case> cases = {
        {"TODAY", {"Asha Rao", "Ravi Kumar", "Meera Iyer", "Neel Shah"}, {3600, 1800, 0, 0}},
        {"THIS_WEEK", {"Asha Rao", "Ravi Kumar", "Meera Iyer", "Neel Shah"}, {3600, raviWeek, 0, 0}},
        {"THIS_MONTH", {"Asha Rao", "Ravi Kumar", "Meera Iyer", "Neel Shah"}, {3600, sameMonth ? 2400 : 1800, 0, 0}},
        {"ALL_TIME", {"Ravi Kumar", "Asha Rao", "Meera Iyer", "Neel Shah"}, {9600, 3600, 0, 0}},
    };
    for (const Case& c : cases) {
        const Answer a = call("GET", QStringLiteral("/leaderboard?period=%1&limit=50").arg(c.period), nullptr, ravi);
        ASSERT_EQ(a.status, 200) << c.period;
        const Json& data = a.body["data"];
        EXPECT_EQ(data["total"], 4) << c.period;
        ASSERT_EQ(data["rankings"].size(), 4u) << c.period;
        for (int i = 0; i < 4; ++i) {
            const Json& e = data["rankings"][i];
            EXPECT_EQ(json::str(e, {"name"}), c.order[i]) << c.period;
            EXPECT_EQ(e["totalStudySeconds"], c.seconds[i]) << c.period;
            // Equal time, equal rank.
            EXPECT_EQ(e["rank"], i == 3 ? 3 : i + 1) << c.period;
            std::vector<std::string> keys;
            for (auto it = e.begin(); it != e.end(); ++it) keys.push_back(it.key());
            // Compares the full list of keys in order, so a field added to the ranking fails here
            // until someone decides that it may be public.
            EXPECT_EQ(keys, (std::vector<std::string>{"rank", "userId", "name", "avatarUrl", "targetExam", "streak",
                                                      "totalStudySeconds", "isCurrentUser"}));
        }
        // The caller's own standing.
        EXPECT_EQ(json::str(data["userRank"], {"userId"}), userIds["ravi@example.com"]);
        EXPECT_EQ(data["userRank"]["isCurrentUser"], true);
        // Never an e-mail address or a phone number.
        for (const char* secret : {"@example.com", "98765", "91234", "email", "phone"})
            EXPECT_FALSE(a.text.contains(secret)) << c.period << ' ' << secret;
    }
    const Json week = call("GET", "/leaderboard?period=THIS_WEEK&limit=50", nullptr, ravi).body["data"];
    EXPECT_EQ(json::str(week["rankings"][0], {"avatarUrl"}), "https://img.example.com/asha.png");
    EXPECT_EQ(json::str(week["rankings"][0], {"targetExam"}), "SSC CGL 2026");
    EXPECT_EQ(week["rankings"][0]["streak"], 1);
    // The streak does not depend on the period: yesterday counts towards it even on a Monday, when
    // its seconds are outside the week.
    EXPECT_EQ(week["rankings"][1]["streak"], 2);
    EXPECT_TRUE(week["rankings"][2]["avatarUrl"].is_null());
    EXPECT_TRUE(week["rankings"][2]["targetExam"].is_null());

    // A short list still carries the caller's standing and the full total.
    const Json top = call("GET", "/leaderboard?period=THIS_WEEK&limit=1", nullptr, neel).body["data"];
    ASSERT_EQ(top["rankings"].size(), 1u);
    EXPECT_EQ(json::str(top["rankings"][0], {"name"}), "Asha Rao");
    EXPECT_EQ(top["rankings"][0]["isCurrentUser"], false);
    EXPECT_EQ(json::str(top["userRank"], {"name"}), "Neel Shah");
    // The caller's rank is worked out over all students before the list is cut to one entry, so it
    // is 3 although the caller is not in the list.
    EXPECT_EQ(top["userRank"]["rank"], 3);
    EXPECT_EQ(top["total"], 4);
    // The period used when none is given.
    EXPECT_EQ(call("GET", "/leaderboard", nullptr, meera).body["data"]["period"], "THIS_WEEK");
}

TEST_F(Standin, TheLeaderboardRefusesAnUnknownPeriodOrALimitOutside1To100) {
    const QString t = signUp("asha@example.com");
    // Periods must match in case, and an empty value is refused rather than replaced by the
    // default. The limit must be a whole number.
    for (const QString& query : {QStringLiteral("period=YESTERDAY&limit=50"), QStringLiteral("period=this_week&limit=50"),
                                 QStringLiteral("period=&limit=50"), QStringLiteral("period=THIS_WEEK&limit=0"),
                                 QStringLiteral("period=THIS_WEEK&limit=101"), QStringLiteral("period=THIS_WEEK&limit=-1"),
                                 QStringLiteral("period=THIS_WEEK&limit=ten"), QStringLiteral("period=THIS_WEEK&limit=2.5"),
                                 QStringLiteral("period=THIS_WEEK&limit=")}) {
        const Answer a = call("GET", "/leaderboard?" + query, nullptr, t);
        EXPECT_EQ(a.status, 400) << query.toStdString();
        EXPECT_FALSE(a.message().isEmpty()) << query.toStdString();
    }
    // Both ends of the allowed range, next to the refused 0 and 101.
    for (const QString& query : {QStringLiteral("period=ALL_TIME&limit=1"), QStringLiteral("period=TODAY&limit=100")})
        EXPECT_EQ(call("GET", "/leaderboard?" + query, nullptr, t).status, 200) << query.toStdString();
    EXPECT_EQ(call("GET", "/leaderboard?period=THIS_WEEK&limit=3").status, 401);
}

// --- Local days across daylight-saving changes --------------------------------

class StandinInBerlin : public Standin {
protected:
    // The zone has to be in the environment before the process starts, so the base is told not to
    // start it. ASSERT cannot be used in a constructor, so the result is kept in `started` for the
    // test to check first.
    StandinInBerlin() : Standin(false) {
        api.setEnvironmentVariable(QStringLiteral("TZ"), QStringLiteral("Europe/Berlin"));
        started = api.start();
    }
    // Names the zone explicitly because the variable is set for the program alone; the test
    // process keeps the machine's own zone, and a plain QDateTime would follow that.
    static QDateTime berlin(QDate day, QTime time) {
        return QDateTime(day, time, QTimeZone(QByteArrayLiteral("Europe/Berlin")));
    }
    bool started = false;
};

TEST_F(StandinInBerlin, SessionsAndDueDatesFallOnTheirLocalDayAcrossClockChanges) {
    ASSERT_TRUE(started);
    // Without zone data on the machine the times built by berlin() would be invalid, and the later
    // failures would be hard to trace.
    ASSERT_TRUE(QTimeZone(QByteArrayLiteral("Europe/Berlin")).isValid());
    const QString t = signUp("asha@example.com");
    // Spring forward on 30 March 2025, fall back on 26 October 2025.
    logSession(t, berlin({2025, 3, 30}, {0, 30}), 600);    // 23:30 UTC the day before
    logSession(t, berlin({2025, 3, 30}, {23, 0}), 1800);   // after a 23-hour day
    // Also catches a day taken as a fixed 24 hours: counted from midnight on 30 March, that would
    // reach 01:00 on the 31st and take in this session.
    logSession(t, berlin({2025, 3, 31}, {0, 15}), 300);    // still 30 March in UTC
    logSession(t, berlin({2025, 10, 25}, {23, 50}), 300);
    logSession(t, berlin({2025, 10, 26}, {0, 30}), 600);   // 22:30 UTC the day before
    // The opposite case: 24 hours from midnight on 26 October end at 23:00, so a fixed-length day
    // would push this session to the 27th.
    logSession(t, berlin({2025, 10, 26}, {23, 30}), 900);  // the 25-hour day's last hour
    logSession(t, berlin({2025, 12, 31}, {23, 30}), 600);
    // Must be missing from the 2025 heatmap and be the first entry of 2026.
    logSession(t, berlin({2026, 1, 1}, {0, 30}), 600);     // still 2025 in UTC

    const Answer heat = call("GET", "/analytics/heatmap?year=2025", nullptr, t);
    ASSERT_EQ(heat.status, 200);
    // Sessions of one local day are added up: 600 + 1800 = 2400 on 30 March and 600 + 900 = 1500
    // on 26 October.
    const std::vector<std::pair<QString, double>> expected = {
        {"2025-03-30", 2400 / 3600.0}, {"2025-03-31", 300 / 3600.0},  {"2025-10-25", 300 / 3600.0},
        {"2025-10-26", 1500 / 3600.0}, {"2025-12-31", 600 / 3600.0},
    };
    ASSERT_EQ(heat.body["heatmap"].size(), expected.size()) << heat.body.dump();
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(json::str(heat.body["heatmap"][i], {"date"}), expected[i].first);
        EXPECT_NEAR(json::number(heat.body["heatmap"][i], {"hours"}), expected[i].second, 0.0001);
    }
    EXPECT_EQ(heat.body["activeDays"], 5);
    // 2400 + 300 + 300 + 1500 + 600 = 5100 seconds, without the session of 1 January.
    EXPECT_NEAR(json::number(heat.body, {"totalHours"}), 5100 / 3600.0, 0.005);
    const Answer next = call("GET", "/analytics/heatmap?year=2026", nullptr, t);
    // Stops the test before entry 0 of an empty list is read.
    ASSERT_FALSE(next.body["heatmap"].empty());
    EXPECT_EQ(json::str(next.body["heatmap"][0], {"date"}), "2026-01-01");

    // A due date just after local midnight belongs to the local day.
    createTodo(t, {{"title", "Spring"}, {"dueDate", iso(berlin({2025, 3, 30}, {0, 30})).toStdString()}});
    // 23:30 in the last hour of the 25-hour day, so a due date is put through the same case as the
    // sessions above.
    createTodo(t, {{"title", "Autumn"}, {"dueDate", iso(berlin({2025, 10, 26}, {23, 30})).toStdString()}});
    EXPECT_EQ(todoTitles(t, "?date=2025-03-30"), QStringList{"Spring"});
    // The UTC date of the spring to-do, 23:30 on the 29th, must not decide its day.
    EXPECT_TRUE(todoTitles(t, "?date=2025-03-29").isEmpty());
    EXPECT_EQ(todoTitles(t, "?date=2025-10-26"), QStringList{"Autumn"});
    EXPECT_TRUE(todoTitles(t, "?date=2025-10-27").isEmpty());

    // This week's seven days are consecutive calendar days from Monday.
    const Answer weekly = call("GET", "/analytics/weekly", nullptr, t);
    ASSERT_EQ(weekly.body["days"].size(), 7u);
    // Taken from the reply and not from monday(), because the test process may be in another zone
    // where the date, and so the week, already differs.
    const QDate first = QDate::fromString(json::str(weekly.body["days"][0], {"date"}), Qt::ISODate);
    EXPECT_EQ(first.dayOfWeek(), 1);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(json::str(weekly.body["days"][i], {"date"}), key(first.addDays(i)));
}

}  // namespace
