// The stand-in's study coach, learning content, doubts, support reports and
// report screenshots, run as the real program and spoken to over HTTP.
#include "base/json.h"
#include "core/http.h"
#include "standin_call.h"
#include "support/devapi_process.h"
#include "support/sandbox.h"

#include <gtest/gtest.h>

using testsupport::DevApiProcess;

namespace {

using standintest::Answer;

// gtest builds a new fixture for every test, so each one has its own DevApiProcess. That is why
// the same two students can sign up again in each test.
class StandinContent : public ::testing::Test {
protected:
    DevApiProcess api;

    // The defaults send no body and no token, which is how the tests below make a call without
    // signing in.
    Answer call(const QByteArray& verb, const QString& path, const Json& body = nullptr, const QString& token = {}) {
        return standintest::call(api, verb, path, body, token);
    }
    // Raw bytes to a full URL (the storage address), with a content type.
    Answer put(const QString& url, const QByteArray& bytes, const QByteArray& type = "image/jpeg") {
        // Takes the address exactly as the server gave it and sends no token, since a presigned
        // upload is admitted by its address.
        QNetworkRequest request{QUrl(url)};
        request.setRawHeader("Content-Type", type);
        return testsupport::run(standintest::sendRequest(request, "PUT", bytes));
    }
    // Leaves the Authorization header out entirely when the token is empty, so a read without
    // signing in can be tested.
    Answer get(const QString& url, const QString& token = {}) {
        QNetworkRequest request{QUrl(url)};
        if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        return testsupport::run(standintest::sendRequest(request, "GET", {}));
    }
    // Returns the access token that later calls pass to act as this student. A failed registration
    // is reported here, with the server's message, and not only through the calls that follow.
    QString signUp(const QString& email, const QString& name) {
        const Answer a = call("POST", "/auth/register",
                              {{"name", name.toStdString()}, {"email", email.toStdString()}, {"phone", ""},
                               {"password", "Secret!234"}});
        EXPECT_EQ(a.status, 201) << a.message().toStdString();
        return json::str(a.body, {"accessToken"});
    }
    // The roles alternate and start with "user", so the only thing wrong with a history of 21
    // turns is its length.
    Json history(int turns) {
        Json out = Json::array();
        for (int i = 0; i < turns; ++i) out.push_back({{"role", i % 2 ? "model" : "user"}, {"text", "t"}});
        return out;
    }
};

}  // namespace

TEST_F(StandinContent, TheCoachAnswersLocallyWithinTheServicesLimits) {
    const QString asha = signUp("asha@example.com", "Asha Rao");
    // The emoji takes two UTF-16 units. With 249 letters the message is 251 units and is refused,
    // and with 248 it is 250 and passes. Counted as characters, the refused one would be only 250
    // long.
    const QString emoji = QStringLiteral("😀");
    struct Case {
        Json body;
        int status;
    } cases[] = {
        {{{"message", "   "}, {"history", Json::array()}}, 400},
        {{{"message", json::ss(emoji + QString(249, 'a'))}}, 400},
        {{{"message", "Why?"}, {"history", history(21)}}, 400},
        {{{"message", "Why?"}, {"history", Json::array({{{"role", "system"}, {"text", "x"}}})}}, 400},
        {{{"message", "Why?"}, {"history", Json::array({{{"role", "user"}, {"text", json::ss(QString(4001, 'x'))}}})}}, 400},
        {{{"message", json::ss(emoji + QString(248, 'a'))}, {"history", history(20)}}, 200},
    };
    // Only the last case is accepted. With the accepted question after this loop it makes two, and
    // the eight further on bring the student to ten. The refused messages and the call without a
    // token use up none of the allowance.
    for (const Case& c : cases) EXPECT_EQ(call("POST", "/assistant/chat", c.body, asha).status, c.status) << c.body.dump();
    EXPECT_EQ(call("POST", "/assistant/chat", {{"message", "Why?"}}).status, 401);

    // The text holds Markdown and "%2" to show that it comes back unchanged. A "%2" is also a
    // placeholder for QString::arg, so a reply built by repeated substitution could replace it.
    const Answer a = call("POST", "/assistant/chat", {{"message", "Plan my **week** at 100%2"}, {"history", history(1)}}, asha);
    ASSERT_EQ(a.status, 200);
    const QString reply = json::str(a.body, {"reply"});
    EXPECT_TRUE(reply.startsWith("### Local stand-in coach (no AI)\n")) << reply.toStdString();
    EXPECT_TRUE(reply.contains("`Plan my **week** at 100%2`")) << reply.toStdString();
    // One earlier turn is written in the singular.
    EXPECT_TRUE(reply.contains("with **1** earlier turn.")) << reply.toStdString();
    EXPECT_EQ(a.body["actions"], Json::array());
    // Ten questions a minute: the one accepted above, then eight more, then 429.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(call("POST", "/assistant/chat", {{"message", "Again"}}, asha).status, 200);
    EXPECT_EQ(call("POST", "/assistant/chat", {{"message", "Again"}}, asha).status, 429);
    // A second student can still ask while the first is held back, so the count must be kept for
    // each student separately.
    const QString ravi = signUp("ravi@example.com", "Ravi Kumar");
    EXPECT_EQ(call("POST", "/assistant/chat", {{"message", "Mine"}}, ravi).status, 200) << "counted per student";
}

TEST_F(StandinContent, SampleContentIsWrappedAndPulled) {
    const QString asha = signUp("asha@example.com", "Asha Rao");
    // Each address puts its list under a key of its own, so the key is part of what is checked.
    // The same loop checks that all of them need a token.
    const struct {
        const char* path;
        const char* wrapper;
    } lists[] = {{"/tutorials/playlists", "playlists"}, {"/current-affairs", "items"},
                 {"/current-affairs/quiz/today", "questions"}, {"/flashcards", "cards"}, {"/formula-sheets", "sheets"}};
    for (const auto& l : lists) {
        const Answer a = call("GET", l.path, nullptr, asha);
        EXPECT_EQ(a.status, 200) << l.path;
        EXPECT_FALSE(a.body[l.wrapper].empty()) << l.path;
        EXPECT_EQ(call("GET", l.path).status, 401) << l.path;
    }
    const Answer pull = call("GET", "/sync/pull", nullptr, asha);
    for (const char* key : {"flashcardDecks", "formulaSheets", "currentAffairs"}) EXPECT_FALSE(pull.body[key].empty()) << key;
    // Nobody has asked a doubt on this new server, so only the type is checked and not that the
    // list holds something.
    EXPECT_TRUE(pull.body["doubts"].is_array());
}

TEST_F(StandinContent, DoubtsAreTheCommunitysWithAuthorsByNameOnly) {
    const QString asha = signUp("asha@example.com", "Asha Rao");
    const QString ravi = signUp("ravi@example.com", "Ravi Kumar");
    // The padded title and the lower-case category show what the server tidies: the title is
    // trimmed and the category comes back upper-cased as "subject".
    const Json body = {{"title", " Why is 0! one? "}, {"content", "Context"}, {"category", "quant"},
                       {"clientRequestId", "doubt_1"}};
    const Answer created = call("POST", "/doubts", body, asha);
    ASSERT_EQ(created.status, 201) << created.message().toStdString();
    // The clientRequestId marks the second call as a repeat. It is answered with 200 instead of
    // 201, and the other student's list below still holds a single doubt.
    EXPECT_EQ(call("POST", "/doubts", body, asha).status, 200) << "the same create again makes no second doubt";
    EXPECT_EQ(call("POST", "/doubts", {{"title", ""}}, asha).status, 400);

    const Answer seen = call("GET", "/doubts", nullptr, ravi);
    ASSERT_EQ(seen.body["doubts"].size(), 1u);
    const Json doubt = seen.body["doubts"][0];
    EXPECT_EQ(doubt["title"], "Why is 0! one?");
    EXPECT_EQ(doubt["description"], "Context");
    EXPECT_EQ(doubt["subject"], "QUANT");
    // Compares the whole object, so an extra field about the author would fail here and not only a
    // wrong name.
    EXPECT_EQ(doubt["user"], Json({{"name", "Asha Rao"}}));
    EXPECT_FALSE(doubt.contains("userId"));
    // Searches the full text of the record, which finds the address in whichever field it might
    // appear.
    EXPECT_FALSE(doubt.dump().find("asha@example.com") != std::string::npos);
    EXPECT_EQ(call("GET", "/sync/pull", nullptr, ravi).body["doubts"].size(), 1u);
}

TEST_F(StandinContent, ReportsBelongToTheirStudentAndTheTeamAnswersOnLoopback) {
    const QString asha = signUp("asha@example.com", "Asha Rao");
    const QString ravi = signUp("ravi@example.com", "Ravi Kumar");
    // Only the title is too short. The other fields are valid, so the refusal can be put down to
    // it.
    EXPECT_EQ(call("POST", "/reports", {{"type", "BUG"}, {"title", "ab"}, {"description", "long enough text"}}, asha).status, 400);
    // The screenshot's address uses the file scheme, and that alone makes an otherwise valid
    // report fail.
    EXPECT_EQ(call("POST", "/reports",
                   {{"type", "BUG"}, {"title", "Crash"}, {"description", "long enough text"}, {"imageUrl", "file:///x"}},
                   asha)
                  .status,
              400);
    const Answer filed = call("POST", "/reports",
                              {{"type", "suggestion"}, {"title", "Dark mode"}, {"description", "Please add a dark mode"},
                               {"pageUrl", "Mobile App"}},
                              asha);
    ASSERT_EQ(filed.status, 201) << filed.message().toStdString();
    const QString id = json::str(filed.body, {"id"});
    EXPECT_EQ(filed.body["status"], "OPEN");
    EXPECT_EQ(filed.body["type"], "SUGGESTION");

    const Answer mine = call("GET", "/reports/mine", nullptr, asha);
    ASSERT_TRUE(mine.body.is_array());
    ASSERT_EQ(mine.body.size(), 1u);
    // The counter is present from the start, at zero, even before a conversation exists.
    EXPECT_EQ(mine.body[0]["_count"]["messages"], 0);
    EXPECT_TRUE(call("GET", "/reports/mine", nullptr, ravi).body.empty());
    // Another student gets 404, the same answer as for a report that does not exist, so the reply
    // does not reveal that the id is in use.
    for (const QString& path : {"/reports/" + id, "/reports/" + id + "/messages"}) {
        EXPECT_EQ(call("GET", path, nullptr, asha).status, 200) << path.toStdString();
        EXPECT_EQ(call("GET", path, nullptr, ravi).status, 404) << path.toStdString();
    }
    const QString messages = "/reports/" + id + "/messages";
    // The owner is recognised, hence 409 and not 404: the report is theirs, but only the team can
    // open the conversation.
    EXPECT_EQ(call("POST", messages, {{"body", "Any news?"}}, asha).status, 409) << "no conversation yet";

    // The team's calls below carry no token. An unknown report is answered with 404 here as well.
    const QString team = "/dev/reports/" + id;
    EXPECT_EQ(call("POST", team + "/conversation", {{"status", "OPEN"}}).status, 200);
    EXPECT_EQ(call("POST", team + "/messages", {{"body", "We are on it"}, {"name", "Dev Team"}}).status, 200);
    // Sent in lower case and read back upper-cased in the report's detail.
    EXPECT_EQ(call("POST", team + "/status", {{"status", "in_progress"}}).status, 200);
    EXPECT_EQ(call("POST", team + "/assignee", {{"name", "Kiran"}}).status, 200);
    EXPECT_EQ(call("POST", team + "/eta", {{"eta", "2026-02-01T00:00:00Z"}}).status, 200);
    EXPECT_EQ(call("POST", "/dev/reports/nope/status", {{"status", "OPEN"}}).status, 404);
    // The conversation is open by now, so this 404 comes from ownership alone.
    EXPECT_EQ(call("POST", messages, {{"body", " Thanks! "}}, ravi).status, 404);
    const Answer reply = call("POST", messages, {{"body", " Thanks! "}}, asha);
    ASSERT_EQ(reply.status, 201);
    EXPECT_EQ(reply.body["body"], "Thanks!");

    const Answer detail = call("GET", "/reports/" + id, nullptr, asha);
    EXPECT_EQ(detail.body["status"], "IN_PROGRESS");
    EXPECT_EQ(detail.body["conversationStatus"], "OPEN");
    EXPECT_EQ(detail.body["assignedTo"]["name"], "Kiran");
    // One message from the team and one from the student. The refused attempts before them left
    // nothing behind.
    EXPECT_EQ(detail.body["_count"]["messages"], 2);
    EXPECT_EQ(detail.body["messages"][0]["author"]["name"], "Dev Team");
    // The student's message carries the id of the report's owner, which tells it apart from the
    // team's, known here by name.
    EXPECT_EQ(detail.body["messages"][1]["author"]["id"], detail.body["userId"]);

    // Closing ends the student's right to write, with the same 409 as before the conversation was
    // opened.
    EXPECT_EQ(call("POST", team + "/conversation", {{"status", "CLOSED"}}).status, 200);
    EXPECT_EQ(call("POST", messages, {{"body", "More"}}, asha).status, 409);
}

TEST_F(StandinContent, AReportScreenshotIsReadByItsKeyAloneUpTo10MiB) {
    const QString asha = signUp("asha@example.com", "Asha Rao");
    // The size is the limit itself: 10 times 1024 times 1024 bytes. Each bad request below is a
    // copy with one field changed, so each refusal has a single cause.
    const Json presign = {{"purpose", "bug_report_image"}, {"filename", "report_1_a.jpg"}, {"contentType", "image/jpeg"},
                          {"size", 10'485'760}};
    Json bad = presign;
    // One byte more than the limit is turned down before any address is given out.
    bad["size"] = 10'485'761;
    EXPECT_EQ(call("POST", "/uploads/presign", bad, asha).status, 422);
    bad = presign;
    bad["contentType"] = "image/png";
    EXPECT_EQ(call("POST", "/uploads/presign", bad, asha).status, 422);

    const Answer signed_ = call("POST", "/uploads/presign", presign, asha);
    // A size exactly at the limit is accepted.
    ASSERT_EQ(signed_.status, 200);
    const QString uploadUrl = json::str(signed_.body, {"uploadUrl"});
    const QString key = json::str(signed_.body, {"key"});
    EXPECT_TRUE(key.startsWith("reports/")) << key.toStdString();
    // One byte over the limit is refused before the body is read; the
    // address stays unused.
    EXPECT_EQ(put(uploadUrl, QByteArray(10'485'761, 'x')).status, 413);
    const QByteArray picture(10'485'760, 'j');
    // The same address still works after the refused upload, so that attempt did not use it up.
    ASSERT_EQ(put(uploadUrl, picture).status, 200);

    const QString ravi = signUp("ravi@example.com", "Ravi Kumar");
    // Confirming is tied to the student who asked for the address. Someone else who knows the key
    // gets 404, and the owner can still confirm afterwards.
    EXPECT_EQ(call("POST", "/uploads/confirm", {{"key", key.toStdString()}}, ravi).status, 404);
    EXPECT_EQ(call("POST", "/uploads/confirm", {{"key", key.toStdString()}}, asha).status, 200);
    // The key contains a slash, so it is encoded to travel as one query value.
    const QString file = api.baseUrl() + "/uploads/file?key=" + QString::fromLatin1(QUrl::toPercentEncoding(key));
    // No token is passed: for a report screenshot, knowing the key is enough to read it.
    const Answer loaded = get(file);
    EXPECT_EQ(loaded.status, 200);
    EXPECT_EQ(loaded.text.size(), picture.size());
    // A key that was never uploaded gives 404, while the avatar key below is stopped earlier with
    // 401 because no one is signed in.
    EXPECT_EQ(get(api.baseUrl() + "/uploads/file?key=reports%2Fguessed.jpg").status, 404);
    // An avatar stays its owner's.
    EXPECT_EQ(get(api.baseUrl() + "/uploads/file?key=avatars%2Fx.jpg").status, 401);
}
