// The stand-in's mock tests, run as the real program: each student's own
// tests, a create checked and summed and answered once per clientRequestId,
// the named routes never taken for an id, the dashboard, presets and the two
// analyses from the student's attempts, and the screenshot upload with its
// limits.
#include "standin_call.h"
#include "support/qt_print.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <gtest/gtest.h>

using standintest::Answer;

namespace {

// Starts a server process, signs students up over HTTP and compares the JSON answers with
// worked-out values. The token from signUp goes into the later calls; create unwraps the stored
// mock from its answer, and upload builds a multipart form by hand because call takes a JSON body.
// GoogleTest constructs a new fixture for each test, so a test has its own process object and its
// own students. The exact list sizes and averages below depend on that: they count just what the
// same test created before.
class MocksStandin : public ::testing::Test {
protected:
    testsupport::DevApiProcess api;

    Answer call(const QByteArray& verb, const QString& path, const Json& body = nullptr, const QString& token = {}) {
        return standintest::call(api, verb, path, body, token);
    }
    // Registers a student and returns the access token for later calls. The status check is an
    // EXPECT because GoogleTest's ASSERT macros return without a value and so cannot be used in a
    // function that returns one; after a failed sign-up the test therefore runs on, and its first
    // failure is the one to read.
    QString signUp(const QString& email, const QString& phone) {
        const Answer a = call("POST", "/auth/register",
                              {{"name", "Asha Rao"}, {"email", email.toStdString()}, {"phone", phone.toStdString()},
                               {"password", "Secret!234"}});
        EXPECT_EQ(a.status, 201) << a.message().toStdString();
        return json::str(a.body, {"accessToken"});
    }
    // Accepts 200 as well as 201, since a create repeated under a known clientRequestId answers
    // 200. It returns the object under "mock", so callers read fields such as id and title
    // directly.
    Json create(const QString& token, const Json& body) {
        const Answer a = call("POST", "/mocks", body, token);
        EXPECT_TRUE(a.status == 201 || a.status == 200) << a.text.toStdString();
        return a.body["mock"];
    }
    // A multipart form with `image` as its image part, sent as the app sends it.
    Answer upload(const QString& token, const QByteArray& image, const QByteArray& partName = "image") {
        // The boundary must not occur inside the image bytes, or the form would be cut there.
        const QByteArray boundary = "StandinBoundary42";
        // An ordinary form field goes first, so the server has to find the image by its part name
        // and not by its position.
        QByteArray body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"marksPerCorrect\"\r\n\r\n2.0\r\n";
        // The part is declared as application/octet-stream whatever the bytes are, so the accepted
        // and refused images differ in their content and not in their declared type.
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + partName +
                "\"; filename=\"card.png\"\r\nContent-Type: application/octet-stream\r\n\r\n" + image + "\r\n--" +
                boundary + "--\r\n";
        QNetworkRequest request(QUrl(api.baseUrl() + "/mocks/analyze-image"));
        request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        return testsupport::run(standintest::sendRequest(request, "POST", body));
    }
    static Json attempt(const char* status, const char* topic, const char* tag = nullptr) {
        Json a{{"status", status}, {"topic", topic}, {"chapter", "Arithmetic"}, {"sectionName", "Quant"}};
        // Without a tag the member is left out altogether, not sent as null. The correct attempts
        // below are built that way.
        if (tag) a["mistakeTag"] = tag;
        return a;
    }
};

}  // namespace

TEST_F(MocksStandin, ACreateIsCheckedSummedAndAnsweredOncePerRequestId) {
    const QString token = signUp("asha.mocks@example.org", "+91 98765 40001");
    // The top level gives no score or totals, so those in the answer have to come from the
    // sections. One section is named by "name" and the other by "sectionName"; both must come back
    // under "name".
    const Json made = create(token, {{"title", "SSC Full"},
                                     {"examType", "SSC CGL Tier 1"},
                                     {"scheduledAt", "2026-03-07T09:30:00"},
                                     {"clientRequestId", "mock_1"},
                                     {"sections", Json::array({Json{{"name", "Quant"}, {"score", 40.5}, {"totalQuestions", 25},
                                                                    {"marksPerCorrect", 2}, {"correctCount", 20},
                                                                    {"wrongCount", 4}},
                                                               Json{{"sectionName", "English"}, {"score", 30},
                                                                    {"totalQuestions", 30}, {"marksPerCorrect", 1},
                                                                    {"correctCount", 28}, {"wrongCount", 0}}})}});
    EXPECT_FALSE(json::str(made, {"id"}).isEmpty());
    EXPECT_EQ(made["status"], "DRAFT");
    // 40.5 + 30 = 70.5 for the score. The total marks are questions times marks per correct
    // answer, summed: 25 * 2 + 30 * 1 = 80.
    EXPECT_EQ(made["score"], 70.5);
    EXPECT_EQ(made["totalMarks"], 80.0);
    EXPECT_EQ(made["totalQuestions"], 55);
    EXPECT_EQ(made["correctCount"], 48);
    EXPECT_EQ(made["sections"][1]["name"], "English");
    // No percentile was sent and none is worked out from the sections: the member is null, not 0.
    EXPECT_EQ(made["percentile"], nullptr);

    // The same create again (a resend, the outbox) is the test made first.
    const Answer again = call("POST", "/mocks", {{"title", "Other"}, {"clientRequestId", "mock_1"}}, token);
    // The resend has a different title and no sections, yet answers 200 with the first id, so the
    // match is made on clientRequestId and not on the content. The list still holding one mock
    // shows that nothing was added.
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["mock"]["id"], made["id"]);
    EXPECT_EQ(call("GET", "/mocks", nullptr, token).body["mocks"].size(), 1u);

    // Each body has a single fault, so the first reported error must name that field. For a fault
    // inside a section or an attempt the name is the inner one: a totalQuestions of -1 is reported
    // as "totalQuestions", not as "sections".
    const struct {
        Json body;
        const char* field;
    } bad[] = {
        {{{"score", "70"}}, "score"},
        {{{"percentile", 120}}, "percentile"},
        {{{"sections", "Quant"}}, "sections"},
        {{{"sections", Json::array({1})}}, "sections"},
        {{{"sections", Json::array({Json{{"totalQuestions", -1}}})}}, "totalQuestions"},
        {{{"attempts", Json::array({Json{{"status", "MAYBE"}}})}}, "status"},
        {{{"title", std::string(300, 't')}}, "title"},
        {{{"scheduledAt", "soon"}}, "scheduledAt"},
    };
    for (const auto& b : bad) {
        const Answer a = call("POST", "/mocks", b.body, token);
        EXPECT_EQ(a.status, 400) << b.body.dump();
        EXPECT_EQ(a.body["errors"][0]["field"], b.field) << b.body.dump();
    }
}

TEST_F(MocksStandin, TestsAreEachStudentsOwnAndNamedRoutesAreNoIds) {
    const QString asha = signUp("asha.own@example.org", "+91 98765 40002");
    const QString ravi = signUp("ravi.own@example.org", "+91 98765 40003");
    const QString id = json::str(create(asha, {{"title", "Mine"}, {"scheduledAt", "2026-01-02T10:00:00Z"}}), {"id"});
    // The three are created in the order 2, 5 and 1 January, so neither creation order nor its
    // reverse would give the order expected of the list.
    create(asha, {{"title", "Newer"}, {"scheduledAt", "2026-01-05T10:00:00Z"}});
    create(asha, {{"title", "Oldest"}, {"scheduledAt", "2026-01-01T10:00:00Z"}});

    // Another student's mock answers 404 and not 403, for reading and for finalizing alike.
    EXPECT_EQ(call("GET", "/mocks/" + id, nullptr, ravi).status, 404);
    EXPECT_EQ(call("POST", "/mocks/" + id + "/finalize", nullptr, ravi).status, 404);
    EXPECT_TRUE(call("GET", "/mocks", nullptr, ravi).body["mocks"].empty());
    EXPECT_EQ(call("GET", "/mocks", nullptr).status, 401);

    const Json list = call("GET", "/mocks", nullptr, asha).body["mocks"];
    ASSERT_EQ(list.size(), 3u);
    // Sorted by scheduledAt with the latest first: 5 January, 2 January, 1 January.
    EXPECT_EQ(list[0]["title"], "Newer");
    EXPECT_EQ(list[2]["title"], "Oldest");
    // Pages count from 1. With two to a page, page 2 of three mocks holds just the last one,
    // "Oldest".
    const Answer page = call("GET", "/mocks?page=2&limit=2", nullptr, asha);
    ASSERT_EQ(page.body["mocks"].size(), 1u);
    EXPECT_EQ(page.body["mocks"][0]["title"], "Oldest");
    // A limit that is too large is refused, not quietly lowered.
    EXPECT_EQ(call("GET", "/mocks?limit=500", nullptr, asha).status, 400);

    const Answer finalized = call("POST", "/mocks/" + id + "/finalize", nullptr, asha);
    ASSERT_EQ(finalized.status, 200);
    EXPECT_EQ(finalized.body["mock"]["status"], "FINALIZED");
    // Read back with a separate request, to show that the new status was stored and not merely put
    // into the finalize answer.
    EXPECT_EQ(call("GET", "/mocks/" + id, nullptr, asha).body["mock"]["status"], "FINALIZED");

    // The named routes answer as themselves, never as a test's id.
    EXPECT_TRUE(call("GET", "/mocks/dashboard", nullptr, asha).body.contains("summary"));
    EXPECT_TRUE(call("GET", "/mocks/exam-presets", nullptr, asha).body.contains("presets"));
    EXPECT_TRUE(call("GET", "/mocks/error-analysis", nullptr, asha).body.contains("items"));
    EXPECT_TRUE(call("GET", "/mocks/weak-topics", nullptr, asha).body.contains("weakTopics"));
}

TEST_F(MocksStandin, TheDashboardAndTheAnalysesComeFromTheStudentsAttempts) {
    const QString token = signUp("asha.dash@example.org", "+91 98765 40004");
    const Json empty = call("GET", "/mocks/dashboard", nullptr, token).body;
    // A student without mocks gets a summary with zero and empty lists, not an error.
    EXPECT_EQ(empty["summary"]["totalMocks"], 0);
    EXPECT_FALSE(empty.contains("vlrBand")) << "no band without a percentile";
    EXPECT_TRUE(call("GET", "/mocks/error-analysis", nullptr, token).body["items"].empty());
    EXPECT_TRUE(call("GET", "/mocks/weak-topics", nullptr, token).body["weakTopics"].empty());

    // Time & Work gets two mistakes out of three attempts and Percentages one out of two. "WRONG"
    // is sent beside "INCORRECT" because both must count as a mistake.
    create(token, {{"title", "One"}, {"examType", "SSC"}, {"score", 120}, {"scheduledAt", "2026-01-02T10:00:00Z"},
                   {"attempts", Json::array({attempt("INCORRECT", "Time & Work", "silly_mistake"),
                                             attempt("WRONG", "Time & Work", "silly_mistake"),
                                             attempt("CORRECT", "Time & Work"), attempt("CORRECT", "Percentages"),
                                             attempt("INCORRECT", "Percentages", "time_pressure")})}});
    create(token, {{"title", "Two"}, {"examType", "IBPS"}, {"score", 150}, {"percentile", 91},
                   {"scheduledAt", "2026-01-04T10:00:00Z"},
                   {"attempts", Json::array({attempt("INCORRECT", "Syllogism", "conceptual_gap")})}});

    const Json dash = call("GET", "/mocks/dashboard", nullptr, token).body;
    EXPECT_EQ(dash["summary"]["totalMocks"], 2);
    // (120 + 150) / 2 = 135. Only the second mock has a percentile, and the average leaves the
    // first out: counting it as 0 would give 45.5.
    EXPECT_EQ(dash["summary"]["averageScore"], 135.0);
    EXPECT_EQ(dash["summary"]["averagePercentile"], 91.0);
    ASSERT_EQ(dash["recentMocks"].size(), 2u);
    EXPECT_EQ(dash["recentMocks"][0]["title"], "Two");
    EXPECT_EQ(dash["vlrBand"]["band"], "VLR BAND 9.0");
    const Json shares = dash["mistakeDistribution"];
    // The two mocks hold four tagged mistakes under three tags. Two of the four are silly_mistake,
    // hence 50 percent and first place.
    ASSERT_EQ(shares.size(), 3u);
    EXPECT_EQ(shares[0]["tag"], "silly_mistake");
    EXPECT_EQ(shares[0]["label"], "Silly Mistakes");
    EXPECT_EQ(shares[0]["count"], 2);
    EXPECT_EQ(shares[0]["percentage"], 50.0);

    // The filter matches the mock's examType, so the Syllogism mistake from the IBPS mock stays
    // out and two topics remain. Without the filter there are three.
    const Json ssc = call("GET", "/mocks/error-analysis?exam=SSC", nullptr, token).body["items"];
    ASSERT_EQ(ssc.size(), 2u);
    EXPECT_EQ(ssc[0]["topic"], "Time & Work");
    EXPECT_EQ(ssc[0]["totalMistakes"], 2);
    // The label is singular here, while the dashboard's label for the same tag is plural. The two
    // texts are checked separately, so a shared label would fail one of them.
    EXPECT_EQ(ssc[0]["primaryMistakeType"], "Silly Mistake");
    // 2 mistakes / 3 attempts = 0.666..., rounded to two decimals.
    EXPECT_EQ(ssc[0]["errorRate"], 0.67);
    EXPECT_EQ(call("GET", "/mocks/error-analysis", nullptr, token).body["items"].size(), 3u);
    EXPECT_TRUE(call("GET", "/mocks/error-analysis?exam=UPSC", nullptr, token).body["items"].empty());

    const Json weak = call("GET", "/mocks/weak-topics?exam=IBPS", nullptr, token).body["weakTopics"];
    ASSERT_EQ(weak.size(), 1u);
    EXPECT_EQ(weak[0]["topic"], "Syllogism");
    // The one attempt in the IBPS mock was wrong, so accuracy is 0 / 1 = 0.
    EXPECT_EQ(weak[0]["accuracy"], 0.0);
    EXPECT_EQ(weak[0]["wrongCount"], 1);
}

TEST_F(MocksStandin, PresetsAreOneMoreThanTheBuiltInsAndInThePull) {
    const QString token = signUp("asha.presets@example.org", "+91 98765 40005");
    const Json presets = call("GET", "/mocks/exam-presets", nullptr, token).body["presets"];
    ASSERT_EQ(presets.size(), 5u);
    EXPECT_EQ(presets[0]["id"], "preset_sbi_po");
    EXPECT_EQ(presets[4]["family"], "Railways");
    const Json pull = call("GET", "/sync/pull", nullptr, token).body;
    // The lists are compared whole, so the pull must give the same presets with the same members
    // in the same order as the route does.
    EXPECT_EQ(pull["mockPresets"], presets);
    EXPECT_TRUE(pull["mocks"].is_array());
}

TEST_F(MocksStandin, TheScreenshotMustBeAPngOrJpegOfAtMostTenMebibytes) {
    const QString token = signUp("asha.ocr@example.org", "+91 98765 40006");
    // Eight signature bytes and four of filler: the start of a PNG is enough to be accepted, and
    // no decodable picture is needed.
    const QByteArray png("\x89PNG\r\n\x1a\n0000", 12);
    const Answer ok = upload(token, png);
    ASSERT_EQ(ok.status, 200) << ok.text.toStdString();
    EXPECT_EQ(ok.body["data"]["mockTitle"], "Sample scorecard (stand-in, not read from the image)");
    EXPECT_EQ(ok.body["data"]["sections"].size(), 4u);
    EXPECT_EQ(upload(token, QByteArray("\xff\xd8\xff\xe0rest", 8)).status, 200);

    // The third image begins as a PNG but is 12 bytes over 10 MiB, so it fails on size alone. It
    // must still get 422 with its own message, which means the limit on the whole form has to
    // leave room for an image slightly too large.
    const struct {
        QByteArray image;
        QByteArray part;
        const char* error;
    } refused[] = {
        {"GIF89a....", "image", "The screenshot must be a PNG or JPEG image."},
        {png, "photo", "The form has no image."},
        {png + QByteArray(10 * 1024 * 1024, 'x'), "image", "The screenshot is larger than 10 MB."},
    };
    for (const auto& r : refused) {
        const Answer a = upload(token, r.image, r.part);
        EXPECT_EQ(a.status, 422);
        EXPECT_EQ(a.body["error"], r.error);
    }
    QNetworkRequest plain(QUrl(api.baseUrl() + "/mocks/analyze-image"));
    plain.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    plain.setRawHeader("Content-Type", "application/json");
    // A JSON body on this route gets the same 422 as a form without an image.
    EXPECT_EQ(testsupport::run(standintest::sendRequest(plain, "POST", "{}")).status, 422);

    // Beyond the form's limit: refused from the headers, before the body is read.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, api.port());
    ASSERT_TRUE(socket.waitForConnected(30'000));
    // A raw socket can announce 11 MiB and then send three bytes of body. A server that waited for
    // the rest would never answer. The path is written out in full because no base URL is applied
    // here.
    socket.write("POST /api/app/v1/mocks/analyze-image HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token.toUtf8() +
                 "\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: " +
                 QByteArray::number(11 * 1024 * 1024) + "\r\n\r\n--b");
    QByteArray answer;
    // The reply may arrive in pieces, so they are gathered until the headers have ended and a
    // closing brace of the JSON body is there.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        answer += socket.readAll();
        return answer.contains("\r\n\r\n") && answer.contains("}");
    }));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 413")) << answer.toStdString();
    // The other mock routes keep the common limit.
    EXPECT_EQ(call("POST", "/mocks", {{"title", std::string(2 * 1024 * 1024, 't')}}, token).status, 413);
}
