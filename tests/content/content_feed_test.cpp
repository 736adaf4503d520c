// The one load of the four learning-content lists, as one table over its
// four kinds (store × reply × failure), then each kind's reader and the
// daily quiz.
#include "base/clock.h"
#include "content/domain/learning_content.h"
#include "content_fixture.h"
#include "support/time_zone.h"

using contenttest::ContentServiceTest;
using contenttest::parsed;
using testsupport::Reply;
using testsupport::run;

namespace {

// A kind under test: its row, a record as the server sends it under `id`,
// and how many built-ins it has.
template <typename Record>
struct KindCase {
    // Held by reference, so the kind must live at least as long as the case that uses it.
    const ContentKind<Record>& kind;
    Json (*serverRecord)(const char* id);
    int builtIns;
};

// These records carry just some of the keys a kind knows. The readers fill in the rest, which is
// why the table later compares the store with the feed's own records and not with these.
Json newsRecord(const char* id) { return {{"id", id}, {"title", "T"}, {"summary", "S"}, {"category", "Sports"}}; }
Json doubtRecord(const char* id) { return {{"id", id}, {"title", "T"}, {"upvotes", 2}}; }
Json cardRecord(const char* id) { return {{"id", id}, {"front", "F"}, {"back", "B"}}; }
Json formulaRecord(const char* id) { return {{"id", id}, {"title", "T"}, {"formula", "x"}}; }

// What a case starts from and what the server does.
struct Step {
    const char* name;
    bool stored;       // the store holds one record "k1"
    int status;        // 0: no server; else the reply's status
    Json body;         // with "@" standing for the kind's wrapper key
    QStringList ids;   // the list afterwards ("builtins": the kind's built-ins)
    bool rewritten;    // whether the store was written
    bool logged;
};

// Lets one table serve kinds with different wrapper keys: with the wrapper "cards", {"@": list}
// becomes {"cards": list}. A body without "@", such as a bare list, an error message or null, goes
// through unchanged.
Json withWrapper(const Json& body, const std::string& wrapper) {
    if (!body.is_object() || !body.contains("@")) return body;
    Json out = Json::object();
    out[wrapper] = body["@"];
    return out;
}

class ContentFeedTest : public ContentServiceTest {
protected:
    // Runs the same steps for one kind. With nothing stored, each outcome but a usable list ends
    // in the built-ins, which are also saved. With a stored record, an empty or failed answer
    // leaves both list and store alone. One element that is no object discards the whole answer,
    // so "s1" is not kept either.
    template <typename Record>
    void runTable(const KindCase<Record>& k) {
        const ContentSource& source = k.kind.source;
        const Json server = Json::array({k.serverRecord("s1"), k.serverRecord("s2")});
        const Step steps[] = {
            {"wrapped answer", false, 200, {{"@", server}}, {"s1", "s2"}, true, false},
            {"bare answer", false, 200, server, {"s1", "s2"}, true, false},
            {"empty answer", false, 200, {{"@", Json::array()}}, {"builtins"}, true, false},
            {"other wrapper", false, 200, {{"data", server}}, {"builtins"}, true, false},
            {"refused", false, 500, {{"message", "down"}}, {"builtins"}, true, true},
            {"no server", false, 0, nullptr, {"builtins"}, true, true},
            {"element no object", false, 200, {{"@", Json::array({k.serverRecord("s1"), 5})}}, {"builtins"}, true, true},
            {"stored, answer", true, 200, {{"@", server}}, {"s1", "s2"}, true, false},
            {"stored, empty answer", true, 200, Json::array(), {"k1"}, false, false},
            {"stored, refused", true, 503, {{"message", "down"}}, {"k1"}, false, true},
            {"stored, no server", true, 0, nullptr, {"k1"}, false, true},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(source.path.toStdString() + ": " + step.name);
            log.clear();
            // An empty list in the store counts as nothing stored: readStore below then returns
            // false.
            const Json before = step.stored ? Json::array({k.serverRecord("k1")}) : Json::array();
            // Saved even when empty, because the step before has usually filled the store and its
            // records would otherwise count as stored here.
            source.saveStore(before);
            // Status 0 takes the whole server down, so the end of the loop has to start it again
            // or the next steps would get no answer.
            if (step.status == 0) api.stop();
            else api.once("GET", source.path, Reply::json(withWrapper(step.body, source.wrapperKey), step.status));

            // A new feed for each step, so neither items nor the loading mark carry over from the
            // last one. It is shared because load takes shared ownership.
            auto feed = std::make_shared<ContentFeed<Record>>(k.kind);
            EXPECT_EQ(feed->readStore(), step.stored);
            // The store is read before the server is asked. With a stored list the feed is no
            // longer loading, so that list can be shown while the request runs.
            EXPECT_EQ(feed->loading, !step.stored);
            run(ContentFeed<Record>::load(feed));
            // Loading must end on each path, failures included, or a screen waiting for it would
            // never stop.
            EXPECT_FALSE(feed->loading);

            QStringList ids;
            for (const Record& r : feed->items) ids << r.id;
            // The number of built-ins differs by kind, so this marker is checked by count and by
            // the first id instead of a full list of ids.
            if (step.ids == QStringList{"builtins"}) {
                EXPECT_EQ(ids.size(), k.builtIns);
                EXPECT_EQ(ids.value(0), "1");
            } else {
                EXPECT_EQ(ids, step.ids);
            }
            const Json after = source.readStore();
            // The store receives the records as the feed writes them, with the readers' defaults
            // filled in, and not the server's raw JSON.
            if (step.rewritten) EXPECT_EQ(after, ContentFeed<Record>::jsonOf(feed->items));
            else EXPECT_EQ(after, before);
            // An empty answer or an unknown wrapper is no failure and must stay out of the log; a
            // refusal, a missing server or a bad element must be logged.
            EXPECT_EQ(log.has(source.logPrefix), step.logged) << log.all().toStdString();
            if (step.status == 0) api.start();
        }
    }
};

}  // namespace

TEST_F(ContentFeedTest, EveryKindLoadsByTheSameRules) {
    // The last number is how many built-ins the kind has; adding or removing one means changing it
    // here too.
    runTable<CurrentAffairsItem>({content::newsKind(), &newsRecord, 3});
    runTable<DoubtItem>({content::doubtsKind(), &doubtRecord, 3});
    runTable<FlashcardItem>({content::flashcardsKind(), &cardRecord, 4});
    runTable<FormulaItem>({content::formulasKind(), &formulaRecord, 5});
}

TEST_F(ContentFeedTest, AStoredRecordThatCannotBeReadIsLeftOut) {
    // The text in "upvotes" makes the first record unreadable. In the store this costs that record
    // alone, while a bad element in a server answer discards the whole answer.
    ContentStore::saveDoubts(parsed(R"([{"id": "bad", "upvotes": "many"}, {"id": "good"}])"));
    auto feed = std::make_shared<ContentFeed<DoubtItem>>(content::doubtsKind());
    EXPECT_TRUE(feed->readStore());
    ASSERT_EQ(feed->items.size(), 1);
    EXPECT_EQ(feed->items[0].id, "good");
    EXPECT_TRUE(log.has("[Doubts] API fetch error: stored record skipped"));
}

TEST_F(ContentFeedTest, ALoadWhoseScreenWentStillWritesTheStore) {
    // The reply is held back so that the load is still waiting when the feed's first owner is
    // gone.
    api.on("GET", "/flashcards", Reply::held());
    // The lambda runs at once, and its own pointer to the feed ends with it. If load kept only a
    // plain reference, the feed would be destroyed while the request is still open.
    QCoro::Task<void> load = [] {
        auto feed = std::make_shared<ContentFeed<FlashcardItem>>(content::flashcardsKind());
        feed->readStore();
        return ContentFeed<FlashcardItem>::load(feed);  // the feed lives on in the load alone
    }();
    // The request has to reach the server before its reply can be released, so the test waits
    // until exactly one is held.
    ASSERT_TRUE(testsupport::waitUntil([&] { return api.heldCount("GET", "/flashcards") == 1; }));
    api.release("GET", "/flashcards", Reply::json({{"cards", Json::array({cardRecord("s9")})}}));
    run(std::move(load));
    EXPECT_EQ(json::idOf(ContentStore::getFlashcards().at(0)), "s9");
}

TEST(ContentReaders, NewsKeepsTheZoneItWasWrittenIn) {
    // In India 20:00 UTC on the 7th is already 01:30 on the 8th, so a conversion to local time
    // would show up as a wrong day.
    testsupport::TimeZoneScope zone("Asia/Kolkata");
    const auto utc = CurrentAffairsItem::fromJson(parsed(R"({"id": 5, "content": "Body", "date": "2026-03-07T20:00:00Z"})"));
    // The id arrives as a number and is kept as text, "content" serves when there is no "summary",
    // and a missing category becomes "National".
    EXPECT_EQ(utc.id, "5");
    EXPECT_EQ(utc.summary, "Body");
    EXPECT_EQ(utc.category, "National");
    EXPECT_TRUE(content::inCategory(utc.category, "NATIONAL"));
    EXPECT_FALSE(content::inCategory(utc.category, "SPORTS"));
    EXPECT_EQ(content::showDate(utc.date, "MMM dd, yyyy"), "Mar 07, 2026") << "shown in UTC, not on the 8th in India";
    EXPECT_EQ(utc.toJson(), parsed(R"({"id": "5", "title": "", "summary": "Body", "category": "National",
                                       "date": "2026-03-07T20:00:00.000Z"})"));

    const auto local = CurrentAffairsItem::fromJson(parsed(R"({"date": "2026-03-07T20:00:00", "category": "Sports"})"));
    EXPECT_EQ(content::showDate(local.date, "MMM dd"), "Mar 07");
    // A date written without a zone is taken as local time and written back without the "Z";
    // adding one would move the moment by the zone's offset.
    EXPECT_EQ(local.toJson()["date"], "2026-03-07T20:00:00.000");
    const auto offset = CurrentAffairsItem::fromJson(parsed(R"({"date": "2026-03-07T23:00:00+05:30"})"));
    // An offset is turned into UTC when written: 23:00 less 5:30 is 17:30. The moment stays the
    // same though the original offset is gone.
    EXPECT_EQ(offset.toJson()["date"], "2026-03-07T17:30:00.000Z");
    // A date that does not parse is the clock's now.
    testsupport::FakeClockScope clock(QDateTime(QDate(2026, 5, 1), QTime(9, 0)).toMSecsSinceEpoch());
    EXPECT_EQ(CurrentAffairsItem::fromJson(parsed(R"({"date": "yesterday"})")).date.date(), QDate(2026, 5, 1));
}

// The nested user's name wins over "userName", and "Aspirant" is the last resort. A numeric
// "answersCount" wins over the length of "answers" and loses its fraction, so 2.9 gives 2 even
// beside a list of one. Only the JSON value true marks a doubt as resolved, not the text "true".
TEST(ContentReaders, DoubtsReadTheirAuthorCountsAndMark) {
    struct Case {
        const char* json;
        const char* userName;
        qint64 answers;
        bool resolved;
    } cases[] = {
        {R"({"user": {"name": "Asha"}})", "Asha", 0, false},
        {R"({"user": {}, "userName": "Ravi"})", "Ravi", 0, false},
        {R"({})", "Aspirant", 0, false},
        {R"({"answers": [1, 2, 3, 4]})", "Aspirant", 4, false},
        {R"({"answers": "four", "answersCount": null})", "Aspirant", 0, false},
        {R"({"answersCount": 2.9, "answers": [1]})", "Aspirant", 2, false},
        {R"({"isResolved": "true"})", "Aspirant", 0, false},
        {R"({"isResolved": true})", "Aspirant", 0, true},
    };
    for (const Case& c : cases) {
        const DoubtItem d = DoubtItem::fromJson(parsed(c.json));
        EXPECT_EQ(d.userName, c.userName) << c.json;
        EXPECT_EQ(d.answersCount, c.answers) << c.json;
        EXPECT_EQ(d.isResolved, c.resolved) << c.json;
        EXPECT_EQ(d.title, "Question / Doubt");
        EXPECT_EQ(d.subject, "General");
    }
    // The limits of that tolerance: a text for upvotes, a boolean for the count or a plain text
    // for the user throws. The feed needs this to notice a record it can't read.
    for (const char* bad : {R"({"upvotes": "3"})", R"({"answersCount": true})", R"({"user": "Asha"})"})
        EXPECT_THROW(DoubtItem::fromJson(parsed(bad)), json::TypeError) << bad;
    // The title is trimmed, and the empty category becomes "QUANT" in the payload.
    const DoubtItem asked = DoubtItem::asked("  Why?  ", "", 1767772800000);
    // A doubt asked here is stored as JSON and read back later, so a round trip must lose nothing.
    EXPECT_EQ(DoubtItem::fromJson(asked.toJson()).toJson(), asked.toJson());
    EXPECT_EQ(asked.toJson()["user"], Json({{"name", "You"}}));
    // What goes to the server is smaller than what is stored: title, content and category, without
    // the author.
    EXPECT_EQ(asked.payload(), parsed(R"({"title": "Why?", "content": "", "category": "QUANT"})"));
}

TEST(ContentReaders, CardsAndFormulasTakeTheirAlternativeKeys) {
    const auto card = FlashcardItem::fromJson(parsed(R"({"question": "Q", "answer": "A", "subject": "Quant"})"));
    EXPECT_EQ(card.front, "Q");
    EXPECT_EQ(card.back, "A");
    EXPECT_EQ(card.badge(), "Quant");
    // Both names of each side are written, front with question and back with answer, so a reader
    // that knows just one of the pairs still finds its text.
    EXPECT_EQ(card.toJson(), parsed(R"({"id": "", "front": "Q", "question": "Q", "back": "A", "answer": "A",
                                        "category": "Quant", "mnemonic": null})"));
    const auto bare = FlashcardItem::fromJson(parsed(R"({"front": 12})"));
    EXPECT_EQ(bare.front, "12");
    // "GENERAL" is only what the badge shows. The category itself stays unset, so the card doesn't
    // turn up under a chip such as QUANT.
    EXPECT_EQ(bare.badge(), "GENERAL");
    EXPECT_FALSE(content::inCategory(bare.category.value_or(QString()), "QUANT"));
    EXPECT_EQ(FlashcardItem::builtIns()[0].back.count("\n\n"), 1);

    const auto formula = FormulaItem::fromJson(parsed(R"({"title": "Cone", "formula": "V = πr²h/3"})"));
    EXPECT_EQ(formula.subject, "Mathematics");
    // A missing description is written as null rather than as an empty text.
    EXPECT_EQ(formula.toJson()["description"], Json());
    const auto formulas = FormulaItem::builtIns();
    struct Case {
        const char* chip;
        const char* query;
        QStringList ids;
    } cases[] = {
        {"ALL", "cone", {"5"}},        {"ALL", "TSA", {"5"}},        {"ALL", "determinant", {}},
        {"ALL", "  cone  ", {"5"}},    {"ALGEBRA", "area", {}},      {"GEOMETRY", "area", {"3"}},
        {"ALL", "", {"1", "2", "3", "4", "5"}},
    };
    for (const Case& c : cases) {
        QStringList ids;
        // A formula has to pass both the chip and the query: "area" finds formula 3 under GEOMETRY
        // but nothing under ALGEBRA. Spaces around the query are ignored, and an empty query lets
        // all five through.
        for (const auto& f : formulas)
            if (f.passes(c.chip, c.query)) ids << f.id;
        EXPECT_EQ(ids, c.ids) << c.chip << " / " << c.query;
    }
}

// An object with a "questions" list is taken at its word, so an empty list gives a quiz of no
// questions. A bare list, another key, an element that is no object or an error gives the three
// built-in questions.
TEST_F(ContentFeedTest, TheDailyQuizIsTheServersOrTheBuiltInOne) {
    struct Case {
        Reply reply;
        int questions;
        bool builtIn;
    } cases[] = {
        {Reply::json(parsed(R"({"questions": [{"q": "Q1", "options": ["a", "b"], "correct": 0, "explanation": "E"}]})")),
         1, false},
        {Reply::json(parsed(R"({"questions": []})")), 0, false},
        {Reply::json(parsed(R"([{"q": "bare"}])")), 3, true},
        {Reply::json(parsed(R"({"data": []})")), 3, true},
        {Reply::json(parsed(R"({"questions": [5]})")), 3, true},
        {Reply::json({{"message", "down"}}, 500), 3, true},
    };
    for (Case& c : cases) {
        api.once("GET", "/current-affairs/quiz/today", c.reply);
        const QList<QuizQuestion> quiz = run(content::loadDailyQuiz());
        EXPECT_EQ(quiz.size(), c.questions);
        if (c.builtIn) {
            // The server's question in the table has 0 as its right answer, so a 1 here shows that
            // the built-in quiz was used.
            EXPECT_EQ(quiz[0].correct, 1);
        }
    }
    EXPECT_TRUE(log.has("[CurrentAffairs] Quiz load error: "));
    const QuizQuestion partial = QuizQuestion::fromJson(parsed(R"({"q": "Only a question", "correct": "one"})"));
    EXPECT_EQ(partial.q, "Only a question");
    EXPECT_TRUE(partial.options.isEmpty());
    // A right answer of the wrong type stays unset. Reading it as 0 would silently make the first
    // option the right one.
    EXPECT_FALSE(partial.correct.has_value());
    EXPECT_FALSE(partial.explanation.has_value());
}
