// The study coach's service against the loopback API: what it refuses before
// sending, what a question sends along, how it reads answers, and the
// sentence the student reads for each refusal.
#include "content/domain/assistant_service.h"
#include "content/domain/coach_chat.h"
#include "content_fixture.h"
#include "core/api_client.h"
#include "core/http.h"

using contenttest::ContentServiceTest;
using testsupport::Reply;
using testsupport::run;

namespace {

// QString counts this one visible character as 2, so with 248 letters it measures 250 and with 249
// letters 251. The tests use that to tell a limit counted in UTF-16 units from one counted in
// characters.
const QString kEmoji = QStringLiteral("😀");  // two UTF-16 units

class Coach : public ContentServiceTest {
protected:
    AssistantService& coach() { return AssistantService::instance(); }
    // The message of the AssistantException `send` ends with; empty when it answered.
    QString refusal(const QList<AssistantTurn>& history, const QString& text) {
        // Just AssistantException is turned into text here. Any exception of an unrelated type
        // leaves the helper and reaches the test itself.
        try {
            run(coach().send(history, text));
            // An answered question gives a null QString, which compares equal to an empty one, so
            // it matches the empty refusals in the tables.
            return {};
        } catch (const AssistantException& e) {
            return e.message;
        }
    }
    // The reply serves repeated requests, unlike one registered with once. The length test relies
    // on this: one call here covers the four questions it gets sent.
    void answerWith(const Json& body) { api.on("POST", "/assistant/chat", Reply::json(body)); }
};

// Builds a history with the oldest turn first, odd numbers from the user and even ones from the
// model. turns(21) therefore starts with the user's "turn 1" and ends with the user's "turn 21".
QList<AssistantTurn> turns(int n) {
    QList<AssistantTurn> out;
    for (int i = 1; i <= n; ++i) out.append({i % 2 ? "user" : "model", QStringLiteral("turn %1").arg(i)});
    return out;
}

}  // namespace

TEST_F(Coach, QuestionsAreCheckedInUtf16UnitsBeforeAnythingIsSent) {
    answerWith({{"reply", "ok"}});
    struct Case {
        QString question;
        QString refusal;  // empty: sent
    } cases[] = {
        {"   \n ", "Please type a question first."},
        {"", "Please type a question first."},
        {QString(250, 'a'), ""},
        {"  " + QString(250, 'a') + "  ", ""},
        {QString(251, 'a'), "Please shorten your question to 250 characters or less."},
        {kEmoji + QString(248, 'a'), ""},
        {kEmoji + QString(249, 'a'), "Please shorten your question to 250 characters or less."},
    };
    for (const Case& c : cases) {
        // Requests add up across cases, so they are cleared to make the count below belong to this
        // question alone.
        api.clearRequests();
        EXPECT_EQ(refusal({}, c.question), c.refusal) << c.question.size();
        // A refused question must leave no request behind, which shows that the length is checked
        // before the network is used.
        EXPECT_EQ(api.count("POST", "/assistant/chat"), c.refusal.isEmpty() ? 1 : 0) << c.question.size();
    }
    api.clearRequests();
    // The table counts requests without reading them. Asking again at exactly 250 units shows that
    // the emoji and all 248 letters arrive whole.
    EXPECT_EQ(refusal({}, kEmoji + QString(248, 'a')), QString());
    const auto asked = api.requests("POST", "/assistant/chat");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().json()["message"], Json(json::ss(kEmoji + QString(248, 'a'))));
}

TEST_F(Coach, AQuestionSendsTheNewest20TurnsEachCutTo4000Units) {
    answerWith({{"reply", "ok"}});
    // 21 turns are one too many, so "turn 1" is dropped: index 0 is then the model's "turn 2" and
    // index 19 is "turn 21". The order stays oldest first.
    run(coach().send(turns(21), "  Why?  "));
    Json body = api.requests("POST", "/assistant/chat").back().json();
    EXPECT_EQ(body["message"], "Why?");
    ASSERT_EQ(body["history"].size(), 20u);
    EXPECT_EQ(body["history"][0], Json({{"role", "model"}, {"text", "turn 2"}}));
    EXPECT_EQ(body["history"][19]["text"], "turn 21");

    // Exactly 20 turns fit and none is dropped. The earlier request is still recorded, hence
    // back() for the latest one.
    run(coach().send(turns(20), "Why?"));
    EXPECT_EQ(api.requests("POST", "/assistant/chat").back().json()["history"].size(), 20u);

    // 4,001 units are sent as the first 4,000; a cut never keeps half an emoji.
    run(coach().send({{"model", QString(4001, 'x')}, {"user", QString(3999, 'y') + kEmoji}}, "Why?"));
    body = api.requests("POST", "/assistant/chat").back().json();
    EXPECT_EQ(json::qs(body["history"][0]["text"]).size(), 4000);
    // The second turn is 3,999 + 2 = 4,001 units long. A plain cut at 4,000 would leave the first
    // half of the emoji's surrogate pair, so the cut falls back to 3,999.
    EXPECT_EQ(json::qs(body["history"][1]["text"]), QString(3999, 'y'));
}

// Odd shapes cost as little as possible: a number becomes its text, actions that are no list are
// dropped, and blank or null actions are skipped. Without a usable "reply" text the answer counts
// as empty.
TEST_F(Coach, AnswersAreReadLeniently) {
    struct Case {
        Reply reply;
        QString text;  // empty: "The assistant returned an empty response."
        QStringList actions;
    } cases[] = {
        {Reply::json({{"reply", "  Plan your week.  "}}), "Plan your week.", {}},
        {Reply::json({{"reply", "ok"}, {"actions", "Created a to-do"}}), "ok", {}},
        {Reply::json({{"reply", "ok"}, {"actions", Json::array({"", "Created a to-do", nullptr})}}), "ok", {"Created a to-do"}},
        {Reply::json({{"reply", 42}}), "42", {}},
        {Reply::json({{"reply", "   "}}), "", {}},
        {Reply::json({{"reply", nullptr}}), "", {}},
        {Reply::json({{"answer", "hi"}}), "", {}},
        {Reply::json(Json::array({"hi"})), "", {}},
        {Reply::text("plain words"), "", {}},
        {Reply::empty(204), "", {}},
    };
    for (Case& c : cases) {
        // Each reply is meant for one request, so a case can't be answered by the reply of the
        // case before it.
        api.once("POST", "/assistant/chat", c.reply);
        try {
            const AssistantReply r = run(coach().send({}, "Why?"));
            EXPECT_EQ(r.reply, c.text);
            EXPECT_EQ(r.actions, c.actions);
        } catch (const AssistantException& e) {
            // A refusal is accepted just where the table expects no text; otherwise the text that
            // should have come is printed.
            EXPECT_TRUE(c.text.isEmpty()) << c.text.toStdString();
            EXPECT_EQ(e.message, "The assistant returned an empty response.");
        }
    }
}

// 429 and 503 have sentences of their own, which replace whatever the server said. The other
// replies in the table show the server's words, taken from "message", from "error" or from the
// plain body.
TEST_F(Coach, RefusalsBecomeTheStudentsSentence) {
    struct Case {
        Reply reply;
        QString message;
    } cases[] = {
        {Reply::json({{"message", "Slow down"}}, 429),
         "You're sending messages too quickly. Please wait a minute and try again."},
        {Reply::json({{"message", "down"}}, 503), "The AI Study Coach is temporarily unavailable. Please try again later."},
        {Reply::json({{"error", "The model is warming up"}}, 500), "The model is warming up"},
        {Reply::text("<html>Bad gateway</html>", 502, "text/html"), "<html>Bad gateway</html>"},
        {Reply::json({{"message", "Question too long"}}, 400), "Question too long"},
    };
    for (Case& c : cases) {
        api.once("POST", "/assistant/chat", c.reply);
        EXPECT_EQ(refusal({}, "Why?"), c.message);
    }
    // The student's sentence for 429 hides the server's "Slow down", so the log is where those
    // words and the status can still be found.
    EXPECT_TRUE(log.has("[Assistant error 429]: Slow down"));
    // With status 500 and no message there is nothing to pass on, so the general sentence is used.
    // For 401 the server's "expired" is replaced.
    EXPECT_EQ(AssistantService::messageForStatus(ApiException(500, "")),
              "Could not reach the AI Study Coach. Please try again.");
    EXPECT_EQ(AssistantService::messageForStatus(ApiException(401, "expired")),
              "Your session expired. Please sign in again.");
}

TEST_F(Coach, ATransportFailureIsPassedOnUnchanged) {
    api.stop();
    // With the server stopped there is no status to translate, so callers of send have to handle
    // this second exception type as well.
    EXPECT_THROW(run(coach().send({}, "Why?")), TransportException);
}

TEST_F(Coach, TheChatSendsEveryNonBlankBubbleAndShowsActionsAsLines) {
    const QList<ChatMessage> messages = {{coach::welcomeText(), false},
                                         {"Offline question", true},
                                         {coach::offlineNotice(), false},
                                         {"  ", false}};
    // Of the four bubbles the last holds only spaces and is left out. The welcome and the offline
    // notice do go along, as turns of the model.
    const QList<AssistantTurn> history = coach::historyOf(messages);
    ASSERT_EQ(history.size(), 3);
    EXPECT_EQ(history[0].role, "model");
    EXPECT_EQ(history[0].text, coach::welcomeText());
    EXPECT_EQ(history[1].role, "user");
    EXPECT_EQ(history[2].role, "model");

    // The actions start after three line breaks, each on its own line with a tick. Without actions
    // nothing is added, not even a trailing line break.
    EXPECT_EQ(coach::replyText({"Done.", {"Added a to-do", "Added a slot"}}),
              "Done.\n\n\n✅ Added a to-do\n✅ Added a slot");
    EXPECT_EQ(coach::replyText({"Done.", {}}), "Done.");
    EXPECT_EQ(coach::prompts("Revision Coach").at(2), "Test my knowledge on Syllogism \"Only a few\" rules");
    // An id that matches no persona gives the Exam Strategist, so the caller still gets a persona
    // to work with.
    EXPECT_EQ(coach::persona("nobody").id, "Exam Strategist");
}
