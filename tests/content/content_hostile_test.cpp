// Hostile replies and stored texts at the study coach, tutorials, learning
// content and support reports: each service keeps what is stored, says what
// went wrong in a sentence, and never crashes; each screen shows the
// server's texts as plain text, with nothing read as HTML and no link.
#include "../core/hostile_text.h"
#include "content/domain/assistant_service.h"
#include "content/domain/learning_content.h"
#include "content/domain/reports_service.h"
#include "content/domain/tutorials_service.h"
#include "content/views/ai_chat_screen.h"
#include "content/views/current_affairs_screen.h"
#include "content/views/doubts_screen.h"
#include "content/views/flashcards_screen.h"
#include "content/views/formula_sheets_screen.h"
#include "content/views/my_reports_screen.h"
#include "content/views/report_detail_screen.h"
#include "content/views/tutorials_screen.h"
#include "content/views/tutorials_widgets.h"
#include "content_fixture.h"
#include "core/connectivity_service.h"
#include "ui/label.h"

#include <QLabel>
#include <QTextBlock>
#include <QTextEdit>

using contenttest::ContentScreenTest;
using contenttest::ContentServiceTest;
using contenttest::parsed;
using testsupport::Reply;
using testsupport::run;
using testsupport::waitUntil;

namespace {

const std::string kServerHtml = R"(<b>bold</b><img src="file:///etc/hosts"><a href="https://evil.example">open</a>)";

// Replies no reader can use: nested past the JSON reader's depth, not JSON,
// and JSON of every wrong shape.
QList<std::pair<const char*, QByteArray>> hostileBodies() {
    return {
        {"deep", hostile::bytes(hostile::deepReply())},
        {"deep list", hostile::bytes(hostile::nested(100'000))},
        {"not json", "<html><body>502 Bad gateway</body></html>"},
        {"wrong types", R"({"playlists": {"a": 1}, "items": "x", "doubts": 5, "cards": null, "sheets": true,
                            "questions": {"q": 1}, "reply": {"x": [1]}, "uploadUrl": 5, "data": [1]})"},
        {"a bare number", "12"},
        {"empty", ""},
    };
}

class HostileContentService : public ContentServiceTest {
protected:
    void reachable() { ConnectivityService::instance().reportReachable(); }
    void answerEverythingWith(const QByteArray& body) {
        for (const char* path : {"/tutorials/playlists", "/current-affairs", "/current-affairs/quiz/today", "/doubts",
                                 "/flashcards", "/formula-sheets", "/reports/mine", "/reports/r1",
                                 "/reports/r1/messages"}) {
            api.on("GET", path, Reply::text(body, 200, "application/json"));
        }
        for (const char* path : {"/assistant/chat", "/uploads/presign", "/reports/r1/messages", "/reports"}) {
            api.on("POST", path, Reply::text(body, 200, "application/json"));
        }
    }
    template <typename Record>
    QStringList loaded(const ContentKind<Record>& kind) {
        auto feed = std::make_shared<ContentFeed<Record>>(kind);
        feed->readStore();
        run(ContentFeed<Record>::load(feed));
        QStringList ids;
        for (const Record& r : feed->items) ids << r.id;
        return ids;
    }
};

}  // namespace

TEST_F(HostileContentService, RepliesNoReaderCanUseKeepWhatIsStoredAndEndInASentence) {
    ContentStore::savePlaylists(parsed(R"([{"id": "p1", "title": "Kept", "videos": []}])"));
    ContentStore::saveCurrentAffairs(parsed(R"([{"id": "n1"}])"));
    ContentStore::saveDoubts(parsed(R"([{"id": "d1"}])"));
    ContentStore::saveFlashcards(parsed(R"([{"id": "c1"}])"));
    ContentStore::saveFormulaSheets(parsed(R"([{"id": "f1"}])"));
    ContentStore::saveMyReports(parsed(R"([{"id": "r1", "title": "Kept"}])"));
    const Json stored[] = {ContentStore::getPlaylists(), ContentStore::getCurrentAffairs(), ContentStore::getDoubts(),
                           ContentStore::getFlashcards(), ContentStore::getFormulaSheets(), ContentStore::getMyReports()};
    const QList<QuizQuestion> builtInQuiz = QuizQuestion::builtIns();

    for (const auto& [name, body] : hostileBodies()) {
        SCOPED_TRACE(name);
        answerEverythingWith(body);
        reachable();
        const QList<TutorialPlaylistModel> playlists = run(TutorialsService::instance().fetch());
        ASSERT_EQ(playlists.size(), 1);
        EXPECT_EQ(playlists[0].title, "Kept");
        reachable();
        EXPECT_EQ(loaded(content::newsKind()), QStringList{"n1"});
        reachable();
        EXPECT_EQ(loaded(content::doubtsKind()), QStringList{"d1"});
        reachable();
        EXPECT_EQ(loaded(content::flashcardsKind()), QStringList{"c1"});
        reachable();
        EXPECT_EQ(loaded(content::formulasKind()), QStringList{"f1"});
        reachable();
        const QList<QuizQuestion> quiz = run(content::loadDailyQuiz());
        EXPECT_EQ(quiz.size(), builtInQuiz.size());
        EXPECT_EQ(quiz.value(0).q, builtInQuiz[0].q);
        reachable();
        const QList<ReportItem> mine = run(ReportsService::instance().getMyReports());
        ASSERT_EQ(mine.size(), 1);
        EXPECT_EQ(mine[0].title, "Kept");

        // What the student asked for directly answers with what it could
        // read, or fails with a sentence; only JSON objects are ever read.
        const bool object = name == std::string_view("wrong types");
        const auto failure = [this](auto&& call) -> QString {
            reachable();
            try {
                call();
            } catch (const AssistantException& e) {
                return e.message.isEmpty() ? QStringLiteral("(empty)") : e.message;
            } catch (const std::exception& e) {
                return content::errorText(e).isEmpty() ? QStringLiteral("(empty)") : content::errorText(e);
            }
            return {};
        };
        EXPECT_EQ(failure([] { run(AssistantService::instance().send({}, "Why?")); }).isEmpty(), object);
        EXPECT_FALSE(failure([] { run(ReportsService::instance().uploadReportImage("jpeg", "a.jpg")); }).isEmpty());
        EXPECT_EQ(failure([] { run(ReportsService::instance().getReportDetail("r1")); }).isEmpty(), object);
        EXPECT_EQ(failure([] { run(ReportsService::instance().sendReportMessage("r1", "hi")); }).isEmpty(), object);
        EXPECT_NE(failure([] { EXPECT_TRUE(run(ReportsService::instance().getReportMessages("r1")).isEmpty()); }),
                  "(empty)");

        const Json after[] = {ContentStore::getPlaylists(), ContentStore::getCurrentAffairs(), ContentStore::getDoubts(),
                              ContentStore::getFlashcards(), ContentStore::getFormulaSheets(), ContentStore::getMyReports()};
        for (size_t i = 0; i < std::size(stored); ++i) EXPECT_EQ(after[i], stored[i]) << "store " << i;

        // A report filed against any reply is kept first in the list, sent or not.
        Json filed;
        EXPECT_NE(failure([&filed] { filed = run(ReportsService::instance().submitReport("BUG", "Filed", "It crashes")); }),
                  "(empty)");
        EXPECT_TRUE(filed.is_null() || filed.is_object());
        EXPECT_EQ(ReportsService::instance().getCachedReports().value(0).title, "Filed");
        ContentStore::saveMyReports(stored[5]);
    }
}

TEST_F(HostileContentService, UnreadableStoredTextsReadAsWhatCanBeReadWithALogLine) {
    struct Store {
        const char* key;
        std::function<int()> readable;  // how many records the reader takes
    };
    const Store stores[] = {
        {ContentStore::kPlaylists, [] { return int(TutorialsService::instance().getCached().size()); }},
        {ContentStore::kMyReports, [] { return int(ReportsService::instance().getCachedReports().size()); }},
        {ContentStore::kCurrentAffairs, [] {
             ContentFeed<CurrentAffairsItem> feed(content::newsKind());
             feed.readStore();
             return int(feed.items.size());
         }},
        {ContentStore::kDoubts, [] {
             ContentFeed<DoubtItem> feed(content::doubtsKind());
             feed.readStore();
             return int(feed.items.size());
         }},
        {ContentStore::kFlashcards, [] {
             ContentFeed<FlashcardItem> feed(content::flashcardsKind());
             feed.readStore();
             return int(feed.items.size());
         }},
        {ContentStore::kFormulaSheets, [] {
             ContentFeed<FormulaItem> feed(content::formulasKind());
             feed.readStore();
             return int(feed.items.size());
         }},
    };
    struct Text {
        const char* name;
        QString text;
        int readable;  // -1: two, but one for the doubts (its counts are numbers)
        bool logged;
    };
    const Text texts[] = {
        {"deep", QString::fromStdString(hostile::nested(100'000)), 0, true},
        {"not json", "{broken", 0, true},
        {"an object", R"({"id": "x"})", 0, false},
        {"elements that are no records", R"([1, "a", null, [], {"id": "ok"}])", 1, true},
        {"wrongly typed fields", R"([{"id": "a", "upvotes": "many", "videos": 3, "messages": 1, "date": 5},
                                     {"id": "b", "title": {"x": 1}, "answersCount": 2}])",
         -1, false},
    };
    for (const Store& s : stores) {
        for (const Text& t : texts) {
            SCOPED_TRACE(std::string(s.key) + ": " + t.name);
            log.clear();
            store().prefs().setString(s.key, t.text);
            const bool doubts = QLatin1String(s.key) == QLatin1String(ContentStore::kDoubts);
            const int expected = t.readable >= 0 ? t.readable : (doubts ? 1 : 2);
            EXPECT_EQ(s.readable(), expected);
            EXPECT_EQ(!log.all().isEmpty(), t.logged || (doubts && t.readable < 0)) << log.all().toStdString();
            EXPECT_EQ(store().prefs().getString(s.key), t.text) << "reading never rewrites the store";
        }
    }
}

// --- On screen -------------------------------------------------------------------------

namespace {

class HostileContentScreens : public ContentScreenTest {
protected:
    // Every text widget under `root` shows plain text: labels that never read
    // rich text or open links, documents without anchors or images.
    static int plainTexts(const QWidget* root, const QString& hostile) {
        int showing = 0;
        for (const QLabel* l : root->findChildren<QLabel*>()) {
            EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->text().toStdString();
            EXPECT_FALSE(l->openExternalLinks());
            showing += l->text().contains(hostile) ? 1 : 0;
        }
        for (const QTextEdit* e : root->findChildren<QTextEdit*>()) {
            EXPECT_FALSE(e->textInteractionFlags() & Qt::LinksAccessibleByMouse);
            for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next()) {
                for (auto it = b.begin(); !it.atEnd(); ++it) {
                    EXPECT_FALSE(it.fragment().charFormat().isAnchor()) << it.fragment().text().toStdString();
                    EXPECT_FALSE(it.fragment().charFormat().isImageFormat());
                }
            }
            showing += e->toPlainText().contains(hostile) ? 1 : 0;
        }
        return showing;
    }
};

Json everyText(const Json& record) {
    Json out = record;
    for (auto& [key, value] : out.items()) {
        if (value.is_string() && key != "id" && key != "date" && key != "createdAt") value = kServerHtml;
    }
    return out;
}

}  // namespace

TEST_F(HostileContentScreens, ServerTextsShowAsPlainTextWithNoLinkOnEveryScreen) {
    const QString html = QString::fromStdString(kServerHtml);
    const auto back = [] {};
    api.on("GET", "/current-affairs",
           Reply::json({{"items", Json::array({everyText({{"id", "n1"}, {"title", ""}, {"summary", ""}, {"category", ""}}
                                                         )})}}));
    api.on("GET", "/current-affairs/quiz/today",
           Reply::json({{"questions", Json::array({{{"q", kServerHtml}, {"options", {kServerHtml, "B"}}, {"correct", 1},
                                                    {"explanation", kServerHtml}}})}}));
    api.on("GET", "/doubts", Reply::json(Json::array({everyText({{"id", "d1"}, {"title", ""}, {"description", ""},
                                                                  {"subject", ""}, {"userName", ""}})})));
    api.on("GET", "/flashcards",
           Reply::json(Json::array({everyText({{"id", "c1"}, {"front", ""}, {"back", ""}, {"mnemonic", ""}})})));
    api.on("GET", "/formula-sheets", Reply::json(Json::array({everyText(
                                         {{"id", "f1"}, {"title", ""}, {"formula", ""}, {"subject", "ALGEBRA"},
                                          {"description", ""}, {"example", ""}})})));
    api.on("GET", "/tutorials/playlists",
           Reply::json({{"playlists", Json::array({{{"id", "p1"}, {"title", kServerHtml}, {"targetExamCategory", kServerHtml},
                                                    {"videos", Json::array({{{"title", kServerHtml}, {"description", kServerHtml},
                                                                             {"videoUrl", "javascript:alert(1)"}}})}}})}}));
    const Json report = everyText({{"id", "r1"}, {"userId", "u1"}, {"title", ""}, {"description", ""},
                                   {"conversationStatus", "OPEN"}, {"imageUrl", "javascript:alert(1)"}});
    api.on("GET", "/reports/mine", Reply::json(Json::array({report})));
    api.on("GET", "/reports/r1", Reply::json(report));
    api.on("GET", "/reports/r1/messages",
           Reply::json(Json::array({{{"id", "m1"}, {"body", kServerHtml}, {"author", {{"id", "team"}, {"name", kServerHtml}}}}})));
    api.on("POST", "/assistant/chat", Reply::json({{"reply", kServerHtml + "\n- " + kServerHtml + "\n[x](https://evil.example)"},
                                                    {"actions", {kServerHtml}}}));

    struct Screen {
        const char* name;
        std::function<QWidget*()> make;
        std::function<bool(QWidget*)> ready;
    };
    const Screen screens[] = {
        {"news", [&] { return new CurrentAffairsScreen(back); },
         [](QWidget* w) { return !static_cast<CurrentAffairsScreen*>(w)->isNewsLoading(); }},
        {"doubts", [&] { return new DoubtsScreen(back); },
         [](QWidget* w) { return !static_cast<DoubtsScreen*>(w)->isLoading(); }},
        {"flashcards", [&] { return new FlashcardsScreen(back); },
         [](QWidget* w) { return !static_cast<FlashcardsScreen*>(w)->isLoading(); }},
        {"formulas", [&] { return new FormulaSheetsScreen(back); },
         [](QWidget* w) { return !static_cast<FormulaSheetsScreen*>(w)->isLoading(); }},
        {"my reports", [] { return new MyReportsScreen; },
         [](QWidget* w) { return static_cast<MyReportsScreen*>(w)->reports().has_value(); }},
        {"report detail", [] { return new ReportDetailScreen("r1", std::nullopt); },
         [](QWidget* w) { return static_cast<ReportDetailScreen*>(w)->messages().size() == 1; }},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        QWidget* screen = open(s.make());
        ASSERT_TRUE(waitUntil([&] { return s.ready(screen); }));
        ASSERT_TRUE(testsupport::waitForIdle());
        ASSERT_TRUE(testsupport::waitForLayout(navigator));
        EXPECT_GE(plainTexts(screen, html), 1);
    }

    // The quiz, answered; the explanation is as plain as the question.
    auto* news = open(new CurrentAffairsScreen(back));
    ASSERT_TRUE(waitUntil([&] { return !news->isQuizLoading() && news->quiz().size() == 1; }));
    news->showTab(1);
    news->choose(0);
    ASSERT_TRUE(testsupport::waitForLayout(navigator));
    EXPECT_GE(plainTexts(news, html), 3);

    // A playlist's sheet.
    auto* tutorials = open(new TutorialsScreen);
    ASSERT_TRUE(waitUntil([&] { return !tutorials->isLoading() && tutorials->playlists().size() == 1; }));
    content::VideoSheet* sheet = nullptr;
    QObject::connect(tutorials, &TutorialsScreen::sheetOpened, tutorials, [&](content::VideoSheet* v) { sheet = v; });
    auto opening = tutorials->showVideoPlayerModal(0);
    ASSERT_TRUE(waitUntil([&] { return sheet != nullptr; }));
    ASSERT_TRUE(testsupport::waitForLayout(navigator));
    EXPECT_GE(plainTexts(sheet, html), 2);
    topRoute()->complete(QVariant());
    ASSERT_TRUE(waitUntil([&] { return topRoute() == nullptr; }));

    // The coach's answer: its markup drawn, the rest as it came.
    auto* chat = open(new AIChatScreen);
    ASSERT_TRUE(waitUntil([&] { return !chat->isLoading(); }));
    run(chat->sendMessage("Why?"));
    ASSERT_TRUE(waitUntil([&] { return chat->messages().size() == 3 && !chat->isThinking(); }));
    ASSERT_TRUE(testsupport::waitForLayout(navigator));
    EXPECT_GE(plainTexts(chat, html), 1);
}

TEST_F(HostileContentScreens, AQuizQuestionMissingKeysShowsWhatItHasAndTheQuizGoesOn) {
    api.on("GET", "/current-affairs/quiz/today",
           Reply::json(parsed(R"({"questions": [{"q": "Only a question"},
                                                 {"options": ["A", "B"], "correct": 7},
                                                 {"q": "Last", "options": ["C", "D"], "correct": 1}]})")));
    auto* screen = open(new CurrentAffairsScreen([] {}));
    ASSERT_TRUE(waitUntil([&] { return !screen->isQuizLoading() && screen->quiz().size() == 3; }));
    screen->showTab(1);
    const auto shown = [&](const char* name) {
        const QWidget* w = screen->findChild<QWidget*>(name);
        return w && w->isVisibleTo(screen);
    };
    // No choices: the question, nothing to explain, and the way on.
    ASSERT_TRUE(testsupport::waitForLayout(navigator));
    EXPECT_EQ(screen->findChild<ui::Label*>("currentAffairsQuestionText")->text(), "Only a question");
    EXPECT_FALSE(shown("currentAffairsOption0"));
    EXPECT_FALSE(shown("currentAffairsExplanation"));
    ASSERT_TRUE(shown("currentAffairsNext"));
    EXPECT_EQ(screen->score(), 0);
    click(screen, "currentAffairsNext");
    // Choices but no question, no explanation and a right answer out of range.
    ASSERT_EQ(screen->position(), 1);
    EXPECT_TRUE(shown("currentAffairsOption1"));
    screen->choose(0);
    EXPECT_FALSE(shown("currentAffairsExplanation"));
    click(screen, "currentAffairsNext");
    screen->choose(1);
    click(screen, "currentAffairsNext");
    EXPECT_EQ(screen->findChild<ui::Label*>("currentAffairsQuizScore")->text(), "You scored 1 out of 3 points today.");
}
