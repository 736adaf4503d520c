/*
 * Drives the HTTP client against a scripted local server and checks what a call returns or raises,
 * what the server recorded and whether the app counts as online. A request is a coroutine task,
 * which run() drives to its end, passing on its value or its exception. One-time replies are used
 * up in the order they were scripted, before a standing reply for the same route. The client and
 * the connectivity state are shared instances, so tokens, callbacks and the online flag must be
 * set before the request they are meant to affect. The tests of path segments and log redaction
 * work on strings alone and need no server.
 */
#include "core/api_client.h"
#include "core/connectivity_service.h"
#include "core/http.h"
#include "base/log.h"
#include "support/api_fixture.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using testsupport::ApiFixture;
using testsupport::Reply;
using testsupport::run;

namespace {

class ApiClientTest : public ::testing::Test {
protected:
    // Must run before the first request, since it points the client at the scripted server.
    void SetUp() override { sandbox.useApi(api.baseUrl()); }
    ApiClient& client() { return ApiClient::instance(); }

    // Runs a request and returns the ApiException it raised.
    ApiException refusal(QCoro::Task<Json>&& task) {
        // Only an API refusal is caught. A transport failure passes through and fails the calling
        // test, so the two kinds of error cannot be confused.
        try {
            run(std::move(task));
        } catch (const ApiException& e) {
            return e;
        }
        // Reached when the request succeeded. The failure is recorded here, and the exception
        // returned with status 0 only lets the caller carry on to its own checks.
        ADD_FAILURE() << "expected ApiException";
        return ApiException(0, {});
    }

    // Members are destroyed in reverse order, so the server goes away before the sandbox does.
    testsupport::AppSandbox sandbox;
    ApiFixture api;
};

}  // namespace

TEST_F(ApiClientTest, RefusalMessagesFollowTheReplyRules) {
    struct Case {
        int status;
        QByteArray body;
        QString message;
    };
    // The rows show the order of precedence: the "errors" list, then "details", "error", "message"
    // and "msg". An empty list passes on to the next source, which is why "too short" beats
    // "ignored". Within a list an empty text is dropped, plain text is kept, and an object without
    // a known text is shown as JSON. A body that is not JSON is used as it stands; an empty one,
    // or JSON with nothing usable, gives the status sentence.
    const Case cases[] = {
        {422, R"({"errors":[{"message":"Name is required"},{"msg":"Email is invalid"}]})",
         "Name is required\nEmail is invalid"},
        {422, R"({"errors":[{"message":""},"plain",{"code":1}]})", "plain\n{\"code\":1}"},
        {400, R"({"errors":[],"details":[{"error":"too short"}],"message":"ignored"})", "too short"},
        {400, R"({"error":"first","message":"second","msg":"third"})", "first"},
        {400, R"({"message":"second","msg":"third"})", "second"},
        {409, R"({"msg":"third"})", "third"},
        {418, R"({"other":1})", "Request failed with status 418"},
        {500, "<html>Bad gateway</html>", "<html>Bad gateway</html>"},
        {500, "", "Request failed with status 500"},
        {503, R"("Down for maintenance")", "Down for maintenance"},
        {502, "[1,2]", "Request failed with status 502"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        // Each body is labelled as JSON, even the HTML page and the empty one, so the client has
        // to cope with a label that does not fit.
        api.once("GET", "/thing", Reply::text(c.body, c.status, "application/json"));
        const ApiException e = refusal(client().get("/thing"));
        EXPECT_EQ(e.statusCode, c.status);
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.toString(), QString("ApiException (%1): %2").arg(c.status).arg(c.message));
    }
    EXPECT_TRUE(ConnectivityService::instance().online()) << "a refusal proves the server reachable";
}

TEST_F(ApiClientTest, SuccessfulBodiesComeBackUnchanged) {
    api.once("GET", "/a", Reply::empty(204));
    api.once("GET", "/a", Reply::text(R"("just text")", 200, "application/json"));
    api.once("GET", "/a", Reply::text("not json", 200));
    api.once("GET", "/a", Reply::text("12", 200));
    // A reply without a body gives a null value, not an empty object or an empty string.
    EXPECT_TRUE(run(client().get("/a")).is_null());
    EXPECT_EQ(run(client().get("/a")), Json("just text"));
    // Text that does not parse comes back as a string, while "12" below parses and comes back as a
    // number.
    EXPECT_EQ(run(client().get("/a")), Json("not json"));
    EXPECT_EQ(run(client().get("/a")), Json(12));
}

TEST_F(ApiClientTest, RequestsCarryTheHeadersBodyAndQuery) {
    api.on("POST", "/todos", Reply::json({{"ok", true}}, 201));
    api.on("GET", "/notifications", Reply::json(Json::object()));
    // Sent before any token is set, which is why the Authorization header must be missing here and
    // present further down.
    run(client().post("/todos", Json{{"title", "Read"}}));
    auto req = api.requests("POST", "/todos").value(0);
    EXPECT_EQ(req.header("Content-Type"), "application/json");
    EXPECT_EQ(req.header("Accept"), "application/json");
    EXPECT_EQ(req.header("X-Client-Type"), "mobile");
    EXPECT_FALSE(req.hasHeader("Authorization"));
    EXPECT_EQ(req.json(), (Json{{"title", "Read"}}));

    client().setTokens("acc-1", QString("ref-1"));
    run(client().get("/notifications", Json{{"limit", 30}}));
    // A query already in the path survives, and the empty object adds nothing to it.
    run(client().get("/notifications?stale=1", Json::object()));
    // Recorded requests are matched by path without the query, so both calls are found.
    auto gets = api.requests("GET", "/notifications");
    ASSERT_EQ(gets.size(), 2);
    EXPECT_EQ(gets[0].query, "limit=30");
    EXPECT_EQ(gets[0].header("Authorization"), "Bearer acc-1");
    EXPECT_EQ(gets[1].query, "stale=1");
    EXPECT_TRUE(gets[0].body.isEmpty());
}

TEST_F(ApiClientTest, ConcurrentUnauthorizedRepliesShareOneRefresh) {
    client().setTokens("old", QString("refresh-1"));
    QString refreshedAccess, refreshedRefresh;
    client().onTokenRefreshed = [&](const QString& a, const QString& r) {
        refreshedAccess = a;
        refreshedRefresh = r;
    };
    // The answer depends on the token sent, so a request succeeds only if it is repeated with the
    // refreshed one.
    api.on("GET", "/me", [](const testsupport::RecordedRequest& r) {
        return r.header("Authorization") == "Bearer new" ? Reply::json({{"who", "me"}})
                                                          : Reply::json({{"message", "expired"}}, 401);
    });
    // The refresh is answered only once both 401s have met it in flight; it
    // uses the alternative `token` key and rotates the refresh token.
    api.on("POST", "/auth/refresh", Reply::held());

    // Both requests are started before either is waited for, so both go out with the old token.
    auto first = client().get("/me");
    auto second = client().get("/me");
    // Waits until one refresh is held and it is the only reply still open, meaning both 401s have
    // arrived. Releasing it earlier could let the second 401 come in after the refresh, and the
    // sharing would go untested.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return api.heldCount("POST", "/auth/refresh") == 1 && testsupport::openReplies() == 1;
    }));
    ASSERT_TRUE(api.release("POST", "/auth/refresh", Reply::json({{"token", "new"}, {"refreshToken", "refresh-2"}})));
    EXPECT_EQ(run(std::move(first)), (Json{{"who", "me"}}));
    EXPECT_EQ(run(std::move(second)), (Json{{"who", "me"}}));

    EXPECT_EQ(api.count("POST", "/auth/refresh"), 1);
    // Two requests, each sent once with the old token and once with the new one.
    EXPECT_EQ(api.count("GET", "/me"), 4);
    const auto refresh = api.requests("POST", "/auth/refresh")[0];
    EXPECT_EQ(refresh.json(), (Json{{"refreshToken", "refresh-1"}}));
    // The refresh identifies itself through the refresh token in its body, without the expired
    // access token.
    EXPECT_FALSE(refresh.hasHeader("Authorization"));
    EXPECT_EQ(refreshedAccess, "new");
    EXPECT_EQ(refreshedRefresh, "refresh-2");
    EXPECT_EQ(client().refreshToken(), QString("refresh-2"));
}

TEST_F(ApiClientTest, ARefreshWithoutANewRefreshTokenKeepsTheOldOne) {
    client().setTokens("old", QString("keep-me"));
    api.once("GET", "/me", Reply::json({{"message", "expired"}}, 401));
    api.on("GET", "/me", Reply::json({{"ok", true}}));
    // This reply names the token "accessToken", whereas the test above uses "token"; both are
    // accepted.
    api.on("POST", "/auth/refresh", Reply::json({{"accessToken", "fresh"}}));
    run(client().get("/me"));
    EXPECT_EQ(client().accessToken(), QString("fresh"));
    EXPECT_EQ(client().refreshToken(), QString("keep-me"));
}

TEST_F(ApiClientTest, AFailedRefreshLeavesTheFirstRefusalAndEndsTheSession) {
    client().setTokens("old", QString("r"));
    int unauthorized = 0;
    client().onUnauthorized = [&] { ++unauthorized; };
    api.on("GET", "/me", Reply::json({{"message", "Token expired"}}, 401));
    api.on("POST", "/auth/refresh", Reply::json({{"message", "nope"}}, 401));
    const ApiException e = refusal(client().get("/me"));
    EXPECT_EQ(e.statusCode, 401);
    // The caller sees the message of its own request, not the "nope" of the failed refresh.
    EXPECT_EQ(e.message, "Token expired");
    // Without a new token the request is not repeated.
    EXPECT_EQ(api.count("GET", "/me"), 1);
    EXPECT_EQ(unauthorized, 1);
}

TEST_F(ApiClientTest, SignInRefusalIsNeverRefreshed) {
    // A refresh token is set on purpose: the refresh is left out because of the sign-in route, not
    // for want of a token.
    client().setTokens("old", QString("r"));
    int unauthorized = 0;
    client().onUnauthorized = [&] { ++unauthorized; };
    api.on("POST", "/auth/login", Reply::json({{"message", "Invalid email or password"}}, 401));
    const ApiException e = refusal(client().post("/auth/login", Json{{"email", "a@b.c"}}));
    EXPECT_EQ(e.message, "Invalid email or password");
    EXPECT_EQ(api.count("POST", "/auth/refresh"), 0);
    EXPECT_EQ(unauthorized, 1);
}

TEST_F(ApiClientTest, AnUnauthorizedReplyWhileOfflineDoesNotEndTheSession) {
    int unauthorized = 0;
    client().onUnauthorized = [&] { ++unauthorized; };
    // The state before the reply decides. The 401 itself puts the app back online, as the last
    // check shows, yet the session must not end for a request begun while offline.
    ConnectivityService::instance().reportUnreachable();
    api.on("GET", "/me", Reply::json({{"message", "expired"}}, 401));
    refusal(client().get("/me"));
    EXPECT_EQ(unauthorized, 0);
    EXPECT_TRUE(ConnectivityService::instance().online());
}

TEST_F(ApiClientTest, TransportFailuresMarkTheAppOfflineAndRaise) {
    // Keeps the row that never answers from holding up the test.
    client().setTimeoutMs(200);
    struct Case {
        const char* name;
        Reply reply;
    };
    const Case cases[] = {
        {"time-out", Reply::hang()},
        {"dropped before the reply", Reply::drop()},
        {"dropped mid-reply", Reply::dropMidReply(Json{{"items", Json::array({1, 2, 3, 4, 5, 6})}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts online again; otherwise the second and third would pass on the offline
        // state left by the first.
        ConnectivityService::instance().reportReachable();
        api.on("GET", "/slow", c.reply);  // persistent: the network stack may resend once
        EXPECT_THROW(run(client().get("/slow")), TransportException);
        EXPECT_FALSE(ConnectivityService::instance().online());
    }
    // The next reply of any kind marks the app online again.
    api.on("GET", "/slow", Reply::json({{"message", "nope"}}, 500));
    // Even a server error proves that the server was reached, so it is raised as a refusal and not
    // as a transport failure.
    EXPECT_THROW(run(client().get("/slow")), ApiException);
    EXPECT_TRUE(ConnectivityService::instance().online());
}

TEST_F(ApiClientTest, AServerThatIsDownRaisesATransportFailure) {
    api.stop();
    EXPECT_THROW(run(client().get("/anything")), TransportException);
    EXPECT_FALSE(ConnectivityService::instance().online());
}

TEST(ApiClientPaths, OutsideValuesBecomeOnePathSegment) {
    // Letters, digits, hyphen, underscore, dot and tilde stay as they are; other characters are
    // escaped as their UTF-8 bytes, so the accented letter below becomes "%C3%A9".
    EXPECT_EQ(ApiClient::segment("abc-123_x.y~"), "abc-123_x.y~");
    EXPECT_EQ(ApiClient::segment("../admin"), "..%2Fadmin");
    EXPECT_EQ(ApiClient::segment("a b?c#d"), "a%20b%3Fc%23d");
    EXPECT_EQ(ApiClient::segment("Général Studies"), "G%C3%A9n%C3%A9ral%20Studies");
    EXPECT_EQ(ApiConstants::popupVote("p1"), "/popups/p1/vote");
    EXPECT_EQ(ApiConstants::popupDismiss("p1"), "/popups/p1/dismiss");
}

TEST(LogLines, SecretsNeverReachTheLog) {
    // Holds a secret in each of three forms: a bearer header, JSON fields and a query parameter.
    // The name and "x=1" stand next to them and must survive, so redaction may not simply drop the
    // line.
    const QString redacted = vlog::redact(
        "Authorization: Bearer abc.def.ghi {\"accessToken\":\"tok\",\"password\":\"hunter2\",\"name\":\"Asha\"} "
        "/notifications/stream?token=xyz&x=1");
    EXPECT_FALSE(redacted.contains("abc.def.ghi"));
    // Searched with its quotes, because the bare letters also occur in the word "token".
    EXPECT_FALSE(redacted.contains("\"tok\""));
    EXPECT_FALSE(redacted.contains("hunter2"));
    EXPECT_FALSE(redacted.contains("xyz"));
    EXPECT_TRUE(redacted.contains("Asha"));
    EXPECT_TRUE(redacted.contains("x=1"));
}

TEST_F(ApiClientTest, ADotSegmentNeverStepsToAnotherResource) {
    // Answers a DELETE on whatever path with success, so a refusal in the loop can only come from
    // the client itself.
    api.on("DELETE", "*", Reply::json({{"ok", true}}));
    for (const QString& path : {QStringLiteral("/timetables/t1/slots/.."), QStringLiteral("/habits/%2E%2E"),
                                QStringLiteral("/habits/./x"), "/habits/" + ApiClient::segment("..")}) {
        SCOPED_TRACE(path.toStdString());
        // The client raises the 400 before sending. A dot segment is caught plain, percent-encoded
        // or in the middle of a path. Escaping alone would not help, since segment() leaves dots
        // as they are and ".." comes out unchanged.
        EXPECT_EQ(refusal(client().del(path)).statusCode, 400);
    }
    EXPECT_TRUE(api.requests().isEmpty());
    // Dots inside an id are the id's own.
    api.on("DELETE", "/habits/*", Reply::json({{"ok", true}}));
    // Here the dots are only part of a segment: "../admin" becomes "..%2Fadmin", which is not a
    // dot segment, so the request goes out.
    run(client().del("/habits/" + ApiClient::segment("../admin")));
    run(client().del("/habits/" + ApiClient::segment("a..b")));
    EXPECT_EQ(api.count("DELETE", "/habits/..%2Fadmin"), 1);
    EXPECT_EQ(api.count("DELETE", "/habits/a..b"), 1);
}
