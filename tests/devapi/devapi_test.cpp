// The REST stand-in, run as the real program on a free loopback port and
// spoken to over HTTP with the app's own transport.
#include "core/http.h"
#include "base/json.h"
#include "standin_call.h"
#include "support/devapi_process.h"
#include "support/sandbox.h"

#include <QNetworkReply>
#include <QPointer>
#include <gtest/gtest.h>

using testsupport::DevApiProcess;

namespace {

using standintest::Answer;

// Runs a real server process for each test and checks its accounts, tokens, student records, sync
// pull and notification stream over HTTP. A typical test signs a student up, takes the access
// token from the reply and passes it as the last argument of later calls, so sign-up has to come
// before any request for that student's data. GoogleTest builds a new fixture for each test, and
// the tests reuse the same e-mail addresses, which relies on accounts not carrying over from one
// test to the next. Restart tests stop and start the fixture's own process, which keeps its data
// between the two unless told to reset.
class DevApi : public ::testing::Test {
protected:
    // Leaving out the token is how a test makes a signed-out request, as the 401 checks on
    // /auth/me and /sync/pull do. Leaving out the body passes a null Json.
    Answer call(const QByteArray& verb, const QString& path, const Json& body = nullptr, const QString& token = {}) {
        return standintest::call(api, verb, path, body, token);
    }

    // Signs a new student up; returns the reply body.
    Json signUp(const QString& email, const QString& password = QStringLiteral("Secret!234")) {
        // A refused sign-up is recorded as a failure but does not stop the test, because the
        // ASSERT macros cannot be used in a function that returns a value. The caller then goes on
        // with whatever body came back.
        const Answer a = call("POST", "/auth/register",
                              {{"name", "Asha Rao"},
                               {"email", email.toStdString()},
                               {"phone", "+91 98765 43210"},
                               {"password", password.toStdString()},
                               {"role", "STUDENT"}});
        EXPECT_EQ(a.status, 201) << a.message().toStdString();
        return a.body;
    }

    // Hands back the whole answer and checks nothing itself, since some tests expect the sign-in
    // to be refused. The address is sent as both email and username.
    Answer signIn(const QString& email, const QString& password) {
        return call("POST", "/auth/login",
                    {{"email", email.toStdString()}, {"username", email.toStdString()}, {"password", password.toStdString()}});
    }

    // Both tokens sit at the top level of a sign-up, sign-in or refresh reply. Pass "refreshToken"
    // as the key to get the other one.
    static QString token(const Json& reply, const char* key = "accessToken") { return json::str(reply, {key}); }

    // Built before each test body and destroyed after it. The tests use it without calling
    // start(), so construction must already have the server running.
    DevApiProcess api;
};

TEST_F(DevApi, StartsOnAFreePortWithItsDataFolderOwnerOnly) {
    // Stops here on failure, since the port, health and file checks below all need a live server.
    ASSERT_TRUE(api.isRunning());
    EXPECT_GT(api.port(), 0);
    EXPECT_EQ(call("GET", "/health").status, 200);
    // Masks the file mode down to the read bits for group and others. Mode 0600 leaves 0 and
    // passes; 0644 leaves both bits set and fails.
    EXPECT_EQ(QFile::permissions(api.dataDir() + "/devapi.sqlite3") & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST_F(DevApi, SignUpThenSignInAgainAfterARestart) {
    const Json created = signUp("asha@example.com");
    EXPECT_FALSE(token(created).isEmpty());
    EXPECT_FALSE(token(created, "refreshToken").isEmpty());
    const QString id = json::str(created["user"], {"id"});
    EXPECT_EQ(json::str(created["user"], {"email"}), "asha@example.com");
    EXPECT_EQ(json::str(created["user"], {"role"}), "STUDENT");

    // The same e-mail cannot sign up twice.
    EXPECT_EQ(call("POST", "/auth/register",
                   {{"name", "Other"}, {"email", "ASHA@example.com"}, {"phone", ""}, {"password", "Another!234"}})
                  .status,
              409);

    // Read before the stop so that it can be compared after the restart, which has to come back on
    // the same port.
    const quint16 port = api.port();
    api.stop();
    // Shows that the old process has really gone. Otherwise the sign-in below could be answered
    // from its memory and would prove nothing about stored data.
    EXPECT_NE(call("GET", "/health").status, 200);
    ASSERT_TRUE(api.start());
    EXPECT_EQ(api.port(), port);
    const Answer in = signIn("Asha@Example.com", "Secret!234");
    ASSERT_EQ(in.status, 200) << in.message().toStdString();
    const Answer me = call("GET", "/auth/me", nullptr, token(in.body));
    ASSERT_EQ(me.status, 200);
    // The same id as at sign-up means the account was kept through the restart, not made afresh.
    EXPECT_EQ(json::str(me.body["user"], {"id"}), id);
    EXPECT_EQ(json::str(me.body["user"], {"name"}), "Asha Rao");
}

TEST_F(DevApi, RefreshRotatesTheTokensAndRefusesTheOldRefreshToken) {
    const Json created = signUp("ravi@example.com");
    // Spends the refresh token from sign-up. The reply must carry a new pair, and both halves are
    // compared with the old ones below.
    const Answer first = call("POST", "/auth/refresh", {{"refreshToken", token(created, "refreshToken").toStdString()}});
    ASSERT_EQ(first.status, 200);
    EXPECT_NE(token(first.body), token(created));
    EXPECT_NE(token(first.body, "refreshToken"), token(created, "refreshToken"));
    EXPECT_EQ(call("GET", "/auth/me", nullptr, token(first.body)).status, 200);

    // Sends the spent token a second time. It must be refused even though the session it belonged
    // to is still alive.
    const Answer reused = call("POST", "/auth/refresh", {{"refreshToken", token(created, "refreshToken").toStdString()}});
    EXPECT_EQ(reused.status, 401);
    EXPECT_FALSE(reused.message().isEmpty());
    // The replacement token still works after the old one was replayed, so a replay does not end
    // the session. This refresh rotates the pair again and its reply is dropped; the sign-out
    // below therefore uses the access token from the first refresh, which must still be accepted.
    EXPECT_EQ(call("POST", "/auth/refresh", {{"refreshToken", token(first.body, "refreshToken").toStdString()}}).status,
              200);

    // Signing out ends the session's tokens.
    EXPECT_EQ(call("POST", "/auth/logout", nullptr, token(first.body)).status, 200);
    EXPECT_EQ(call("GET", "/auth/me", nullptr, token(first.body)).status, 401);
}

TEST_F(DevApi, RefusalsCarryAMessage) {
    // The account has to exist, or the wrong-password case would turn into a second
    // unknown-account case.
    signUp("meera@example.com");
    // One refused request and the exact status and message it must get. The what text appears only
    // in failure output, to tell the rows apart.
    struct Case {
        const char* what;
        QByteArray verb;
        QString path;
        Json body;
        QString token;
        int status;
        QString message;
    };
    // A wrong password and an unknown address share one status and one message, so the reply does
    // not give away whether an account exists. The two sign-up rows each break a single field and
    // keep the rest valid, so the message can come from that field alone.
    const std::vector<Case> cases = {
        {"wrong password", "POST", "/auth/login",
         Json{{"email", "meera@example.com"}, {"password", "Wrong!2345"}}, {}, 401, "Invalid email or password."},
        {"unknown account", "POST", "/auth/login", Json{{"email", "nobody@example.com"}, {"password", "Secret!234"}},
         {}, 401, "Invalid email or password."},
        {"no token", "GET", "/auth/me", nullptr, {}, 401, "Sign in to continue: the access token is missing."},
        {"made-up token", "GET", "/auth/me", nullptr, "not-a-token", 401,
         "Your session has expired. Please sign in again."},
        {"bad e-mail", "POST", "/auth/register",
         Json{{"name", "X"}, {"email", "x@"}, {"phone", ""}, {"password", "Secret!234"}}, {}, 422,
         "Please enter a valid email address."},
        {"short password", "POST", "/auth/register",
         Json{{"name", "X"}, {"email", "x@example.com"}, {"phone", ""}, {"password", "short"}}, {}, 422,
         "Password must be at least 8 characters long."},
        {"unknown path", "GET", "/no-such-thing", nullptr, {}, 404, "Not found."},
    };
    for (const Case& c : cases) {
        const Answer a = call(c.verb, c.path, c.body, c.token);
        EXPECT_EQ(a.status, c.status) << c.what;
        EXPECT_EQ(a.message(), c.message) << c.what;
    }
    // A field refusal also names the field.
    const Answer bad = call("POST", "/auth/register", {{"name", "X"}, {"email", "x@"}, {"password", "Secret!234"}});
    // The errors member is an array, and its first entry names the field that was refused.
    EXPECT_EQ(json::str(bad.body["errors"][0], {"field"}), "email");
}

// Builds the request by hand because call() takes a Json value, which cannot hold malformed text.
TEST_F(DevApi, ABodyThatIsNotAJsonObjectIsRefused) {
    QNetworkRequest request(QUrl(api.baseUrl() + "/auth/login"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // Three ways to fail: text that does not parse, valid JSON that is an array instead of an
    // object, and 200 opening brackets, which are deeply nested and never closed.
    for (const QByteArray& body : {QByteArray("{not json"), QByteArray("[1,2]"), QByteArray(200, '[')}) {
        const Answer a = testsupport::run(standintest::sendRequest(request, "POST", body));
        // Cuts the body to 20 bytes so that the bracket case does not flood the failure output.
        EXPECT_EQ(a.status, 400) << body.left(20).toStdString();
        EXPECT_FALSE(a.message().isEmpty());
    }
}

TEST_F(DevApi, AStudentCannotReachAnotherStudentsRecords) {
    const QString asha = token(signUp("asha@example.com"));
    const QString ravi = token(signUp("ravi@example.com"));

    // A study session comes back wrapped in "data", while a to-do comes back bare, which is why
    // the two ids are read differently below.
    const Answer created = call("POST", "/study-sessions",
                                {{"subject", "Maths"}, {"type", "POMODORO"}, {"startedAt", "2026-01-05T09:00:00.000Z"}},
                                asha);
    ASSERT_EQ(created.status, 201);
    const QString session = json::str(created.body["data"], {"id"});
    // Gives the session a duration of 1500 seconds, the value checked at the end to show that the
    // other student's 60 never got through.
    ASSERT_EQ(call("PATCH", "/study-sessions/" + session + "/complete", {{"duration", 1500}, {"mood", "GOOD"}}, asha)
                  .status,
              200);

    const Answer todo = call("POST", "/todos", {{"title", "Revise algebra"}}, asha);
    ASSERT_EQ(todo.status, 201);
    const QString todoId = json::str(todo.body, {"id"});

    // Tries reading, changing and deleting on both kinds of record, using ids that do exist. The
    // answer must be 404, the same as for a missing record, so it does not confirm that the id is
    // in use.
    for (const auto& [verb, path] : std::vector<std::pair<QByteArray, QString>>{
             {"GET", "/study-sessions/" + session},
             {"PATCH", "/study-sessions/" + session + "/complete"},
             {"DELETE", "/study-sessions/" + session},
             {"GET", "/todos/" + todoId},
             {"PATCH", "/todos/" + todoId},
             {"DELETE", "/todos/" + todoId}}) {
        // One body serves all six requests: duration is meant for the session and title for the
        // to-do.
        EXPECT_EQ(call(verb, path, Json{{"duration", 60}, {"title", "mine now"}}, ravi).status, 404)
            << verb.toStdString() << ' ' << path.toStdString();
    }
    EXPECT_TRUE(call("GET", "/study-sessions", nullptr, ravi).body.empty());
    EXPECT_TRUE(call("GET", "/todos", nullptr, ravi).body.empty());
    // A bulk delete does not fail on someone else's id; it skips it and reports 0 deleted.
    EXPECT_EQ(call("POST", "/study-sessions/bulk-delete", {{"ids", {session.toStdString()}}}, ravi).body["deleted"], 0);

    // Asha's records are untouched.
    const Answer list = call("GET", "/study-sessions?page=1&limit=30", nullptr, asha);
    ASSERT_EQ(list.body.size(), 1u);
    EXPECT_EQ(list.body[0]["durationSeconds"], 1500);
    EXPECT_EQ(json::str(call("GET", "/todos/" + todoId, nullptr, asha).body, {"title"}), "Revise algebra");
}

// The pull is what the route files registered: the profile, the flags, the
// branding and the pulled collections, each the signed-in student's own.
TEST_F(DevApi, ThePullCarriesWhatTheRoutesRegisteredForTheStudent) {
    const Json asha = signUp("asha@example.com");
    const QString t = token(asha);
    const QString ravi = token(signUp("ravi@example.com"));
    ASSERT_EQ(call("POST", "/mocks", {{"title", "SSC Tier 1"}}, t).status, 201);
    ASSERT_EQ(call("POST", "/doubts", {{"title", "Why?"}, {"content", "Ratios"}, {"category", "Quant"}}, t).status, 201);
    // Made so that the key check below means something: to-dos exist for this student, yet the
    // pull must not include them.
    ASSERT_EQ(call("POST", "/todos", {{"title", "not pulled"}}, t).status, 201);
    ASSERT_EQ(call("POST", "/mocks", {{"title", "someone else's"}}, ravi).status, 201);

    const Answer pull = call("GET", "/sync/pull", nullptr, t);
    ASSERT_EQ(pull.status, 200);
    ASSERT_TRUE(pull.body.is_object());
    // Gathers and sorts the top-level keys so the whole set can be compared. A collection added to
    // or dropped from the pull fails the test until the list is updated.
    QStringList keys;
    for (auto it = pull.body.begin(); it != pull.body.end(); ++it) keys << QString::fromStdString(it.key());
    keys.sort();
    EXPECT_EQ(keys, QStringList({"branding", "currentAffairs", "doubts", "featureFlags", "flashcardDecks", "formulaSheets",
                                 "mockPresets", "mocks", "notes", "user"}));
    EXPECT_EQ(json::str(pull.body["user"], {"id"}), json::str(asha["user"], {"id"}));
    // Two mocks were created, one by each student, so a size of 1 shows that the other student's
    // was left out.
    ASSERT_EQ(pull.body["mocks"].size(), 1u);
    EXPECT_EQ(json::str(pull.body["mocks"][0], {"title"}), "SSC Tier 1");
    ASSERT_EQ(pull.body["doubts"].size(), 1u);
    EXPECT_TRUE(pull.body["featureFlags"]["flags"].is_object());
    EXPECT_EQ(json::str(pull.body["branding"], {"appName"}), "Velorane");
    EXPECT_EQ(call("GET", "/sync/pull").status, 401);
}

TEST_F(DevApi, ASessionCompletesAtItsStartPlusItsDurationAndAReplayedCreateIsNotDuplicated) {
    const QString t = token(signUp("asha@example.com"));
    // Sent twice unchanged. The repeated clientRequestId marks the second request as a replay,
    // which gets 200 and the first session's id where a new session would get 201.
    const Json create{{"subject", "Reasoning"},
                      {"type", "TIMED"},
                      {"startedAt", "2026-01-05T09:00:00.000Z"},
                      {"clientRequestId", "s_1767603600000"}};
    const Answer first = call("POST", "/study-sessions", create, t);
    const Answer again = call("POST", "/study-sessions", create, t);
    EXPECT_EQ(first.status, 201);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(first.body["data"]["id"], again.body["data"]["id"]);

    const Answer done =
        call("PATCH", "/study-sessions/" + json::str(first.body["data"], {"id"}) + "/complete",
             {{"duration", 1510}, {"mood", "OKAY"}, {"notes", "  chapter 3 "}}, t);
    ASSERT_EQ(done.status, 200);
    // 1510 seconds is 25 minutes 10 seconds, so a start of 09:00:00 gives 09:25:10. The completion
    // time follows from start and duration, not from the clock at the time of the request. The
    // minutes below come to 25 without the odd 10 seconds.
    EXPECT_EQ(done.body["data"]["completedAt"], "2026-01-05T09:25:10.000Z");
    EXPECT_EQ(done.body["data"]["durationMinutes"], 25);
    EXPECT_EQ(done.body["data"]["xpEarned"], 50);
    EXPECT_EQ(done.body["data"]["notes"], "chapter 3");

    // A duration of 0 is refused with 422, here on a session that has already been completed.
    EXPECT_EQ(call("PATCH", "/study-sessions/" + json::str(first.body["data"], {"id"}) + "/complete",
                   {{"duration", 0}, {"mood", "GREAT"}}, t)
                  .status,
              422);
}

TEST_F(DevApi, AnOversizedBodyIsRefusedWith413AndTheServerKeepsServing) {
    const QString t = token(signUp("asha@example.com"));
    // The title alone is 2 x 1024 x 1024 = 2,097,152 characters.
    const Json big{{"title", std::string(2 * 1024 * 1024, 'x')}};
    const Answer refused = call("POST", "/todos", big, t);
    EXPECT_EQ(refused.status, 413);
    EXPECT_FALSE(refused.message().isEmpty());
    // A normal request right after the refusal shows that the server is still answering, and the
    // empty list that nothing of the large body was stored.
    EXPECT_EQ(call("GET", "/todos", nullptr, t).status, 200);
    EXPECT_TRUE(call("GET", "/todos", nullptr, t).body.empty());
}

TEST_F(DevApi, TheStreamSaysHelloThenDeliversANewNotification) {
    const QString t = token(signUp("asha@example.com"));
    QNetworkRequest request(QUrl(api.baseUrl() + "/notifications/stream"));
    request.setRawHeader("Accept", "text/event-stream");
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Authorization", "Bearer " + t.toUtf8());
    // Uses the app's network manager directly because call() waits for a finished answer, and this
    // reply stays open. QPointer turns null if the reply is destroyed.
    QPointer<QNetworkReply> reply = Http::manager().get(request);
    QByteArray received;
    // Text is collected across reads because one event may arrive in several pieces. The reply is
    // also the context object, so the connection ends with it.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] { received += reply->readAll(); });

    // Waiting for the hello makes sure the stream is open before the notification is created. A
    // new account already has one unread notification, which is why the count goes from 1 to 2.
    ASSERT_TRUE(testsupport::waitUntil([&] { return received.contains("event: hello\ndata: {\"unread\":1}\n\n"); }));
    const Answer created = call("POST", "/dev/notifications",
                                {{"email", "asha@example.com"}, {"title", "Mock test tomorrow"}, {"link", "mocks"}});
    ASSERT_EQ(created.status, 201);
    // The unread event follows the notification event, so once it has arrived the notification
    // text before it is complete and can be cut out.
    ASSERT_TRUE(testsupport::waitUntil([&] { return received.contains("event: unread\ndata: {\"count\":2}"); }));
    const qsizetype at = received.indexOf("event: notification\ndata: ");
    ASSERT_GE(at, 0);
    EXPECT_LT(at, received.indexOf("event: unread"));
    // The marker "event: notification\ndata: " is 26 bytes long, so the JSON starts at at + 26 and
    // runs to the next newline. With at = 100 and that newline at 180, the slice starts at 126 and
    // is 54 bytes long.
    const QByteArray data = received.mid(at + 26, received.indexOf('\n', at + 26) - at - 26);
    const Json notification = json::parse(data).value_or(Json());
    EXPECT_EQ(notification["title"], "Mock test tomorrow");
    EXPECT_EQ(notification["isRead"], false);
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);

    // Reading every notification lowers the count on the stream too.
    EXPECT_EQ(call("POST", "/notifications/mark-all-read", nullptr, t).status, 200);
    EXPECT_TRUE(testsupport::waitUntil([&] { return received.contains("event: unread\ndata: {\"count\":0}"); }));
    // The stream is still open, so the test ends it itself, before the local buffer that the read
    // handler writes to goes out of scope. deleteLater leaves freeing the reply to the event loop.
    reply->abort();
    reply->deleteLater();
}

TEST_F(DevApi, APasswordResetUsesTheCodePrintedOnTheConsoleAndEndsOldSessions) {
    // This access token predates the reset and is kept to show that the reset cuts it off.
    const QString old = token(signUp("asha@example.com"));
    ASSERT_EQ(call("POST", "/auth/forgot-password", {{"email", "Asha@example.com"}}).status, 200);
    // The reset was requested for Asha@ but the code is looked up in lower case, the spelling used
    // at sign-up.
    const QString code = api.lastCodeFor("asha@example.com");
    ASSERT_EQ(code.size(), 6);

    // Picks a code that is sure to be wrong: 000000, or 111111 if the real one happens to be
    // 000000. The right code is accepted straight after, so one wrong try does not use it up.
    EXPECT_EQ(call("POST", "/auth/otp/verify",
                   {{"email", "asha@example.com"}, {"purpose", "PASSWORD_RESET"}, {"code", code == "000000" ? "111111" : "000000"}})
                  .status,
              400);
    const Answer verified =
        call("POST", "/auth/otp/verify",
             {{"email", "asha@example.com"}, {"purpose", "PASSWORD_RESET"}, {"code", code.toStdString()}});
    ASSERT_EQ(verified.status, 200);
    // Verifying the code does not change the password. It yields a separate token, and that token
    // authorises the change.
    const QString reset = json::str(verified.body, {"resetToken"});
    ASSERT_FALSE(reset.isEmpty());
    // A code works once.
    EXPECT_EQ(call("POST", "/auth/otp/verify",
                   {{"email", "asha@example.com"}, {"purpose", "PASSWORD_RESET"}, {"code", code.toStdString()}})
                  .status,
              400);

    ASSERT_EQ(call("POST", "/auth/reset-password", {{"resetToken", reset.toStdString()}, {"newPassword", "Fresh!2345"}})
                  .status,
              200);
    EXPECT_EQ(call("GET", "/auth/me", nullptr, old).status, 401);
    EXPECT_EQ(signIn("asha@example.com", "Secret!234").status, 401);
    EXPECT_EQ(signIn("asha@example.com", "Fresh!2345").status, 200);
    // The reset token is spent.
    EXPECT_EQ(call("POST", "/auth/reset-password", {{"resetToken", reset.toStdString()}, {"newPassword", "Other!2345"}})
                  .status,
              400);
}

TEST_F(DevApi, ResetStartsFromEmptyData) {
    signUp("asha@example.com");
    api.stop();
    // The plain restart test keeps its account; with --reset the same data must be gone.
    ASSERT_TRUE(api.start({"--reset"}));
    EXPECT_EQ(signIn("asha@example.com", "Secret!234").status, 401);
    // signUp expects 201, so this also shows that the address is free again. A leftover account
    // would give 409.
    signUp("asha@example.com");
}

}  // namespace
