// The stand-in's notebook: each student's own notes and folders, refusals
// with a message, large note bodies, and a create that arrives twice.
#include "base/json.h"
#include "core/http.h"
#include "support/devapi_process.h"
#include "support/qt_print.h"
#include "support/sandbox.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <gtest/gtest.h>

using testsupport::DevApiProcess;

namespace {

// Sends notes to a started server process and checks the statuses and JSON that come back. Both
// forms of call end in sendNote, which turns the HTTP reply into a NoteAnswer, and
// testsupport::run drives that coroutine to its result so that the tests read as plain steps. A
// test signs up first, since its token decides whose notes a request reaches. The size test leaves
// this path for a raw socket, because it has to announce a body that it never sends.
struct NoteAnswer {
    int status = 0;  // 0: no server answered
    Json body;
    QString message() const { return json::str(body, {"message"}); }
};

// The arguments are taken by value: a coroutine can outlive the expressions passed to it, and
// references could dangle once it suspends.
QCoro::Task<NoteAnswer> sendNote(QNetworkRequest request, QByteArray verb, QByteArray payload) {
    const std::optional<HttpReply> reply = co_await testsupport::exchange(request, verb, payload);
    // Without a reply the answer keeps status 0, which matches no expected status. A reply whose
    // body is not JSON keeps its status and gets a null body.
    if (!reply) co_return NoteAnswer{};
    co_return NoteAnswer{reply->status, json::parse(reply->body).value_or(Json())};
}

class NotesStandin : public ::testing::Test {
protected:
    // Sends the payload exactly as given, which lets a test send a body that is not a JSON object.
    // The Authorization header is set even for an empty token, as in signUp.
    NoteAnswer call(const QByteArray& verb, const QString& path, const QByteArray& payload, const QString& token) {
        QNetworkRequest request(QUrl(api.baseUrl() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        return testsupport::run(sendNote(request, verb, payload));
    }
    // A null Json becomes an empty payload, not the text "null"; the GET and DELETE calls depend
    // on this. Any other value is written out as text and handed to the overload above.
    NoteAnswer call(const QByteArray& verb, const QString& path, const Json& body, const QString& token) {
        return call(verb, path, body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump()), token);
    }
    // The phone number is the same for every student, so two sign-ups in one test must differ by
    // email.
    QString signUp(const QString& email) {
        const NoteAnswer a = call("POST", "/auth/register",
                                  Json{{"name", "Asha"}, {"email", email.toStdString()}, {"phone", "+91 98765 43210"},
                                       {"password", "Secret!234"}},
                                  QString());
        EXPECT_EQ(a.status, 201) << a.message().toStdString();
        return json::str(a.body, {"accessToken"});
    }

    DevApiProcess api;
};

}  // namespace

TEST_F(NotesStandin, NotesBelongToTheirStudentAndFoldersCountTheUnarchived) {
    const QString asha = signUp("asha.notes@example.org");
    const QString ravi = signUp("ravi.notes@example.org");
    const NoteAnswer made = call("POST", "/notes", Json{{"title", "Optics"}, {"folder", "Physics"}, {"content", "x"}}, asha);
    ASSERT_EQ(made.status, 201) << made.message().toStdString();
    const QString id = json::str(made.body, {"id"});
    EXPECT_EQ(made.body["isPinned"], false);
    // A folder name of blanks counts as no folder, so this note turns up under "Uncategorized"
    // below.
    call("POST", "/notes", Json{{"title", "Loose"}, {"folder", "  "}}, asha);
    call("POST", "/notes", Json{{"title", "Old"}, {"folder", "Physics"}, {"isArchived", true}}, asha);

    const NoteAnswer folders = call("GET", "/notes/folders", Json(), asha);
    // Physics holds two notes but counts 1, because the archived one is left out. The full list in
    // the next check still has all three.
    EXPECT_EQ(folders.body, (Json::array({{{"name", "Physics"}, {"count", 1}}, {{"name", "Uncategorized"}, {"count", 1}}})));
    EXPECT_EQ(call("GET", "/notes", Json(), asha).body.size(), 3u);
    EXPECT_TRUE(call("GET", "/notes", Json(), ravi).body.empty());
    EXPECT_TRUE(call("GET", "/notes/folders", Json(), ravi).body.empty());
    EXPECT_EQ(call("PATCH", "/notes/" + id, Json{{"title", "Mine now"}}, ravi).status, 404);
    EXPECT_EQ(call("DELETE", "/notes/" + id, Json(), ravi).status, 404);
    EXPECT_EQ(call("GET", "/notes", Json(), QStringLiteral("forged")).status, 401);

    // A change merges the members given, and moves a pinned note first.
    const NoteAnswer pinned = call("PATCH", "/notes/" + id, Json{{"isPinned", true}}, asha);
    EXPECT_EQ(pinned.body["title"], "Optics");
    EXPECT_EQ(pinned.body["isPinned"], true);
    EXPECT_EQ(call("GET", "/notes", Json(), asha).body[0]["id"], id.toStdString());
    EXPECT_EQ(call("DELETE", "/notes/" + id, Json(), asha).status, 200);
    // The first delete really removed the note, so a second one finds nothing and answers 404.
    EXPECT_EQ(call("DELETE", "/notes/" + id, Json(), asha).status, 404);
}

TEST_F(NotesStandin, BadNotesAreRefusedWithAMessage) {
    const QString token = signUp("bad.notes@example.org");
    struct Case {
        Json body;
        const char* field;
    };
    // Each body breaks one rule, and the first error must name that field. Lists are checked
    // element by element: a number among the tags, a string among the attachments and an
    // attachment with nothing but a name are all refused under the list's own name.
    const Case cases[] = {
        {Json{{"tags", "x"}}, "tags"},
        {Json{{"tags", Json::array({1})}}, "tags"},
        {Json{{"isPinned", "yes"}}, "isPinned"},
        {Json{{"content", 5}}, "content"},
        {Json{{"attachments", Json::array({"x"})}}, "attachments"},
        {Json{{"attachments", Json::array({Json{{"name", "n"}}})}}, "attachments"},
        {Json{{"title", std::string(501, 't')}}, "title"},
        {Json{{"readingTime", 0}}, "readingTime"},
    };
    for (const auto& c : cases) {
        const NoteAnswer a = call("POST", "/notes", c.body, token);
        EXPECT_EQ(a.status, 400) << c.body.dump();
        EXPECT_FALSE(a.message().isEmpty());
        EXPECT_EQ(json::str(a.body["errors"][0], {"field"}), c.field) << c.body.dump();
    }
    // This is valid JSON, but an array where an object is needed. It goes through the overload for
    // raw bytes.
    EXPECT_EQ(call("POST", "/notes", QByteArray("[1,2]"), token).status, 400);
    // None of the refused bodies may have left a note behind.
    EXPECT_TRUE(call("GET", "/notes", Json(), token).body.empty());
}

TEST_F(NotesStandin, ARepeatedCreateIsTheNoteAlreadyMade) {
    const QString token = signUp("twice.notes@example.org");
    const Json body{{"title", "First"}, {"content", "a"}, {"clientRequestId", "nt_1"}};
    const NoteAnswer first = call("POST", "/notes", body, token);
    ASSERT_EQ(first.status, 201);
    // The repeated create finds the first note by clientRequestId and answers 200 with the same
    // id, but with the later title: the second request updates the note instead of being ignored.
    const NoteAnswer again = call("POST", "/notes", Json{{"title", "Later"}, {"content", "b"}, {"clientRequestId", "nt_1"}}, token);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body["id"], first.body["id"]);
    EXPECT_EQ(again.body["title"], "Later");
    EXPECT_EQ(call("GET", "/notes", Json(), token).body.size(), 1u);
}

TEST_F(NotesStandin, ANoteBodyMayHoldPhotosUpToThirtyTwoMebibytes) {
    const QString token = signUp("big.notes@example.org");
    const std::string photo(20 * 1024 * 1024, 'A');
    const NoteAnswer big = call("POST", "/notes", Json{{"title", "Photos"}, {"content", photo}}, token);
    ASSERT_EQ(big.status, 201) << big.message().toStdString();
    const QString id = json::str(big.body, {"id"});
    EXPECT_EQ(call("PATCH", "/notes/" + id, Json{{"content", photo + "B"}}, token).status, 200);

    // Over the limit: refused from the headers, before the body is read.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, api.port());
    ASSERT_TRUE(socket.waitForConnected(30'000));
    // Announces 33 MiB but sends a single brace, so an answer can come only if the server decides
    // from Content-Length.
    socket.write("POST /api/app/v1/notes HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token.toUtf8() +
                 "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(33 * 1024 * 1024) +
                 "\r\n\r\n{");
    QByteArray answer;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        answer += socket.readAll();
        return answer.contains("\r\n\r\n") && answer.contains("}");
    }));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 413")) << answer.toStdString();
    // The message names the limit in KiB: 32 * 1024 = 32768.
    EXPECT_TRUE(answer.contains("32768 KiB"));
    // Other routes keep the common limit.
    const NoteAnswer todo = call("POST", "/todos", Json{{"title", std::string(2 * 1024 * 1024, 't')}}, token);
    EXPECT_EQ(todo.status, 413);
    // Still the one note: the change edited it in place and the refused request added nothing.
    EXPECT_EQ(call("GET", "/notes", Json(), token).body.size(), 1u);
}
