// The study coach's page: the welcome and its suggestions, a question and
// its answer (the history it carries, the thinking guard), offline and
// refused questions, dictation through a scripted recogniser, clearing the
// conversation, and the side panel or persona pills by width.
#include "content/views/ai_chat_screen.h"
#include "content/views/answer_text.h"
#include "content/views/chat_widgets.h"
#include "content_fixture.h"
#include "scripted_speech.h"
#include "ui/buttons.h"
#include "ui/label.h"
#include "ui/skeletons.h"
#include "ui/text_field.h"

#include <QLineEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QScrollArea>

using contenttest::ContentScreenTest;
using contenttest::ScriptedSpeech;
using testsupport::Reply;
using testsupport::waitUntil;

namespace {

// The tests work the page through its own widgets, with scripted replies for the assistant and a
// scripted recogniser for speech, then check the conversation, the visible widgets and the
// requests that went out. The usual path is openChat, then type, then pressSend or pressEnter,
// then answered, which waits for the reply to land. Message counts are absolute and include the
// welcome, so each further question with its answer adds two. The last test needs no page: it
// checks that the text widget's measured heights match its real layout.
class CoachScreen : public ContentScreenTest {
protected:
    // Returns once the welcome is in place. The checks are expectations, not assertions, since a
    // function that returns a value cannot use the fatal kind.
    AIChatScreen* openChat() {
        auto* screen = open(new AIChatScreen);
        EXPECT_TRUE(screen->isLoading());
        EXPECT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
        testsupport::settle();
        return screen;
    }
    // Puts the sender in front of each text, so one comparison checks both who spoke and what was
    // said.
    static QStringList texts(const AIChatScreen* s) {
        QStringList out;
        for (const ChatMessage& m : s->messages()) out << (m.isUser ? "me: " : "coach: ") + m.text;
        return out;
    }
    static void type(AIChatScreen* s, const QString& text) { s->inputField()->setText(text); }
    static void pressSend(AIChatScreen* s) {
        s->sendButton()->click();
        testsupport::settle();
    }
    // Emits the line edit's signal directly, so the test needs neither keyboard focus nor an
    // active window.
    static void pressEnter(AIChatScreen* s) {
        Q_EMIT s->inputField()->lineEdit()->returnPressed();
        testsupport::settle();
    }
    // Waits for both conditions, as the count alone could be reached while the page is still
    // thinking. The first question is answered at 3: welcome, question, reply.
    bool answered(AIChatScreen* s, int messages) {
        return waitUntil([&] { return s->messages().size() == messages && !s->isThinking(); });
    }
    // Needs at least one recorded request, because back() on an empty list is undefined; call it
    // after a question has gone out.
    Json lastAsked() const { return api.requests("POST", "/assistant/chat").back().json(); }

    ScriptedSpeech speech;
};

}  // namespace

TEST_F(CoachScreen, OpensWithTheWelcomeUnderThePersonasSuggestions) {
    AIChatScreen* s = openChat();
    EXPECT_TRUE(s->isWide());
    EXPECT_TRUE(s->sidePanel()->isVisible());
    EXPECT_FALSE(s->personaPills()->isVisible());
    ASSERT_EQ(s->messages().size(), 1);
    EXPECT_FALSE(s->messages()[0].isUser);
    EXPECT_TRUE(s->messages()[0].text.startsWith("👋 **Welcome to your Velorane AI Study Coach!**\n\n"));
    EXPECT_TRUE(s->suggestionsCard()->isVisible());
    EXPECT_FALSE(s->thinkingRow()->isVisible());
    EXPECT_EQ(s->personaLine()->text(), "Active Persona: Exam Strategist");
    EXPECT_EQ(s->inputField()->lineEdit()->placeholderText(), "Ask Gemini (Exam Strategist)...");
    // The welcome's markup is drawn, not shown.
    ASSERT_EQ(s->bubbles().size(), 1);
    EXPECT_FALSE(s->bubbles()[0]->text()->toPlainText().contains("**"));
    EXPECT_TRUE(s->bubbles()[0]->text()->toPlainText().contains("Welcome to your Velorane AI Study Coach!"));
    shot("coach-wide-welcome");

    s->selectPersona("Doubt Solver");
    testsupport::settle();
    EXPECT_EQ(s->personaLine()->text(), "Active Persona: Doubt Solver");
    EXPECT_EQ(s->inputField()->lineEdit()->placeholderText(), "Ask Gemini (Doubt Solver)...");
    QStringList prompts;
    // The comparison below is exact, so it also fixes the order in which the tiles were added to
    // the card.
    for (auto* tile : s->suggestionsCard()->findChildren<QAbstractButton*>("aiChatPrompt")) prompts << tile->toolTip();
    EXPECT_EQ(prompts, QStringList({"Explain Quadratic Equations signs trick with examples",
                                    "Shortcut to solve 8-person circular seating puzzles",
                                    "How to eliminate options in Reading Comprehension"}));
}

TEST_F(CoachScreen, AQuestionCarriesTheWelcomeAndOneQuestionIsOnItsWayAtATime) {
    // The reply is held back so that the page stays in its thinking state until the release below.
    api.on("POST", "/assistant/chat", Reply::held());
    AIChatScreen* s = openChat();
    type(s, "  How do I plan Quant?  ");
    pressSend(s);
    // The body can be read only after the request has arrived, so this wait comes before
    // lastAsked.
    ASSERT_TRUE(waitUntil([&] { return api.heldCount("POST", "/assistant/chat") == 1; }));
    EXPECT_TRUE(s->isThinking());
    EXPECT_TRUE(s->thinkingRow()->isVisible());
    EXPECT_EQ(s->inputField()->text(), "");
    const Json body = lastAsked();
    EXPECT_EQ(body["message"], "How do I plan Quant?");
    // The history holds what came before the question, here just the welcome; the question itself
    // travels in "message", with its outer blanks removed.
    ASSERT_EQ(body["history"].size(), 1u);
    EXPECT_EQ(body["history"][0]["role"], "model");

    // While it is on its way, send and Enter do nothing and keep the text.
    type(s, "Another one");
    pressSend(s);
    pressEnter(s);
    EXPECT_EQ(s->inputField()->text(), "Another one");
    EXPECT_EQ(api.count("POST", "/assistant/chat"), 1);
    // The persona changes while the question is on its way, to show that the arriving answer does
    // not set it back.
    s->selectPersona("Revision Coach");

    api.release("POST", "/assistant/chat",
                Reply::json({{"reply", "**Plan:** two sets a day"}, {"actions", {"Added a to-do", "Added a slot"}}}));
    ASSERT_TRUE(answered(s, 3));
    // The actions are joined to the reply as one message, one ticked line each, so two actions
    // still make a total of three messages.
    EXPECT_EQ(texts(s).last(), "coach: **Plan:** two sets a day\n\n\n✅ Added a to-do\n✅ Added a slot");
    EXPECT_FALSE(s->suggestionsCard()->isVisible());
    EXPECT_FALSE(s->thinkingRow()->isVisible());
    EXPECT_EQ(s->selectedPersona(), "Revision Coach");
    shot("coach-wide-answer");

    // A blank field: nothing is sent.
    type(s, "   ");
    pressSend(s);
    pressEnter(s);
    EXPECT_EQ(api.count("POST", "/assistant/chat"), 1);
    EXPECT_EQ(s->messages().size(), 3);
}

TEST_F(CoachScreen, OfflineAndRefusedQuestionsStayInTheConversation) {
    api.on("POST", "/assistant/chat", Reply::json({{"reply", "Fine."}}));
    AIChatScreen* s = openChat();
    ConnectivityService::instance().reportUnreachable();
    type(s, "Offline question");
    pressEnter(s);
    // Skips the welcome. There is no wait for an answer, since the notice must already be there
    // once pressEnter has settled.
    EXPECT_EQ(texts(s).mid(1), QStringList({"me: Offline question",
                                            "coach: 📡 You're offline. The AI Study Coach needs an internet connection "
                                            "— your message wasn't sent."}));
    EXPECT_EQ(s->inputField()->text(), "");
    EXPECT_FALSE(s->isThinking());
    EXPECT_EQ(api.count("POST", "/assistant/chat"), 0);

    ConnectivityService::instance().reportReachable();
    type(s, "Online question");
    pressEnter(s);
    ASSERT_TRUE(answered(s, 5));
    const Json history = lastAsked()["history"];
    // Welcome, offline question and offline notice make three; the notice goes along as a "model"
    // turn and the new question is not counted.
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[1], Json({{"role", "user"}, {"text", "Offline question"}}));
    EXPECT_EQ(history[2]["role"], "model");

    // Dictated or pasted past 250 UTF-16 units (an emoji is two): refused by the service.
    s->inputField()->setText("😀" + QString(249, 'a'));
    // 2 + 249 = 251 units, one over the limit, though it is just 250 code points; a count by code
    // points would let it through.
    pressSend(s);
    ASSERT_TRUE(answered(s, 7));
    EXPECT_EQ(texts(s).last(), "coach: ⚠️ Please shorten your question to 250 characters or less.");
    // Still the one request from the online question: the long one was turned down before it
    // reached the server.
    EXPECT_EQ(api.count("POST", "/assistant/chat"), 1);

    api.on("POST", "/assistant/chat", Reply::json({{"message", "busy"}}, 429));
    type(s, "Again");
    pressSend(s);
    ASSERT_TRUE(answered(s, 9));
    // The page words this from the status 429; the server's own "busy" is not shown.
    EXPECT_EQ(texts(s).last(),
              "coach: ⚠️ You're sending messages too quickly. Please wait a minute and try again.");
    // With the server stopped while the app still counts as online, the question is tried and
    // fails, which gives a different text from the offline notice.
    api.stop();
    type(s, "Unreachable");
    pressSend(s);
    ASSERT_TRUE(answered(s, 11));
    EXPECT_EQ(texts(s).last(), "coach: ⚠️ Could not reach the AI Study Coach. Please try again.");
}

TEST_F(CoachScreen, DictationFillsTheFieldAndAMissingMicrophoneIsSaidOnEveryTap) {
    AIChatScreen* s = openChat();
    speech.available = false;
    s->micButton()->click();
    ASSERT_TRUE(snackShown("Microphone permission required for voice search. Please enable it in Settings."));
    // Without clearing, the second check would be met by the message of the first tap.
    shownSnacks.clear();
    s->micButton()->click();
    ASSERT_TRUE(snackShown("Microphone permission required for voice search. Please enable it in Settings."));
    // A failed initialisation is not remembered, so each tap tries again.
    EXPECT_EQ(speech.initializations, 2);
    EXPECT_FALSE(s->isListening());

    speech.available = true;
    // Text already in the field shows below that dictation replaces it and does not append to it.
    type(s, "typed first");
    s->micButton()->click();
    ASSERT_TRUE(waitUntil([&] { return s->isListening(); }));
    EXPECT_EQ(s->inputField()->lineEdit()->placeholderText(), "🎙️ Listening... speak your question");
    speech.hear("what is");
    // A later result holds the whole phrase so far; appending would give "what iswhat is a ratio".
    speech.hear("what is a ratio");
    EXPECT_EQ(s->inputField()->text(), "what is a ratio");
    s->micButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !s->isListening(); }));
    EXPECT_EQ(speech.stops, 1);
    EXPECT_EQ(s->inputField()->text(), "what is a ratio");

    // Once it worked it is not initialised again; "done" and errors end a dictation.
    s->micButton()->click();
    ASSERT_TRUE(waitUntil([&] { return s->isListening(); }));
    // Two failed attempts and one that worked; this second dictation adds none.
    EXPECT_EQ(speech.initializations, 3);
    speech.status("done");
    EXPECT_FALSE(s->isListening());
    s->micButton()->click();
    ASSERT_TRUE(waitUntil([&] { return s->isListening(); }));
    speech.fail("error_no_match");
    EXPECT_FALSE(s->isListening());
    EXPECT_TRUE(log.has("[Speech Error] error_no_match"));

    // Initialisation has already succeeded, so this reaches the failure of listening itself, which
    // must leave the page not listening and write to the log.
    speech.listenFails = true;
    s->micButton()->click();
    testsupport::settle();
    EXPECT_FALSE(s->isListening());
    EXPECT_TRUE(log.has("[Voice Toggle Exception]: "));
}

TEST_F(CoachScreen, ClearingAsksThenEmptiesTheConversationWelcomeToo) {
    AIChatScreen* s = openChat();
    s->clearButton()->click();
    testsupport::settle();
    // Nothing is cleared yet: the tap has to open a dialog first, and its buttons are pressed by
    // name below.
    ASSERT_NE(topRoute(), nullptr);
    press("clearChatActionCancel");
    EXPECT_EQ(s->messages().size(), 1);

    s->clearButton()->click();
    testsupport::settle();
    press("clearChatActionClear");
    ASSERT_TRUE(waitUntil([&] { return s->messages().isEmpty(); }));
    EXPECT_TRUE(s->bubbles().isEmpty());
    // The suggestions return with an empty conversation, although no welcome is left above them.
    EXPECT_TRUE(s->suggestionsCard()->isVisible());
    EXPECT_TRUE(snackShown("Chat history cleared ✓"));

    // An empty conversation: no question.
    s->clearButton()->click();
    testsupport::settle();
    EXPECT_EQ(topRoute(), nullptr);
}

TEST_F(CoachScreen, NarrowShowsPersonaPillsAndAPillSelects) {
    // Set before the page opens, so that its first layout is already the narrow one.
    navigator->resize(370, 800);
    AIChatScreen* s = openChat();
    ASSERT_TRUE(testsupport::waitForLayout(navigator));
    EXPECT_FALSE(s->isWide());
    EXPECT_FALSE(s->sidePanel()->isVisible());
    EXPECT_TRUE(s->personaPills()->isVisible());
    auto pills = s->personaPills()->findChildren<QAbstractButton*>("aiChatPersonaPill");
    // An assertion, because pills[3] below would be out of range with fewer pills.
    ASSERT_EQ(pills.size(), 4);
    pills[3]->click();
    testsupport::settle();
    EXPECT_EQ(s->selectedPersona(), "Schedule Planner");
    // No bubble is wider than the page.
    for (auto* bubble : s->bubbles()) EXPECT_LE(bubble->width(), 370);
    shot("coach-narrow");
}

TEST(AnswerTextMeasure, EachWidthIsMeasuredAsTheShownTextLaysOutThere) {
    // Forty rounds of heading, list item, numbered line and blank line mix block kinds and
    // emphasis, so an error in measuring any of them adds up over the text.
    QStringList lines;
    for (int i = 0; i < 40; ++i) {
        lines << QStringLiteral("## Step %1").arg(i) << QStringLiteral("- **Key:** keep *ratios* in `a:b` form, then scale")
              << QStringLiteral("%1. Solve ten questions on percentages and profit, then check them").arg(i) << QString();
    }
    for (bool answer : {true, false}) {
        SCOPED_TRACE(answer ? "answer" : "plain");
        content::AnswerText text;
        if (answer) text.setAnswer(lines.join('\n'));
        else text.setPlain(lines.join('\n'), ui::TextStyles::Label, AppColors::Role::TextPrimary);
        // Measured before the text is shown at any of these widths.
        const QSize hint = text.sizeHint();
        QList<std::pair<int, int>> measured;
        // The hint's own width and three fixed ones are measured up front, so the heights cannot
        // come from a layout made for display.
        for (int width : {hint.width(), 180, 333, 520}) measured.append({width, text.heightForWidth(width)});
        text.show();
        for (const auto& [width, height] : measured) {
            text.resize(width, height);
            // The document may take its new width later than the resize; its height means nothing
            // until then.
            ASSERT_TRUE(testsupport::waitUntil([&] { return text.document()->textWidth() == width; }));
            EXPECT_EQ(qCeil(text.document()->size().height()), height) << width;
            // Asking again after the layout must give the same number, so showing the text has not
            // changed the measurement.
            EXPECT_EQ(text.heightForWidth(width), height);
        }
        // At its hint's width nothing wraps.
        text.resize(hint);
        ASSERT_TRUE(testsupport::waitUntil([&] { return text.document()->textWidth() == hint.width(); }));
        EXPECT_EQ(qCeil(text.document()->size().height()), hint.height());
        int wrapped = 0;
        // Adds one for each block that takes more than one line, so 0 means that no block was
        // wrapped.
        for (QTextBlock b = text.document()->begin(); b.isValid(); b = b.next()) wrapped += b.layout()->lineCount() > 1;
        EXPECT_EQ(wrapped, 0);
        // A new text is measured anew.
        const int before = text.heightForWidth(333);
        text.setPlain(QStringLiteral("short"), ui::TextStyles::Label, AppColors::Role::TextPrimary);
        // A height kept from the long text for width 333 would make the two equal and fail here.
        EXPECT_LT(text.heightForWidth(333), before);
    }
}
