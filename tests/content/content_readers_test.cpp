// Hostile input at the readers of the study coach, tutorials, learning
// content and support reports: every field of the wrong type, out of range,
// huge, nested, half a surrogate pair, markup that looks like HTML or a
// link. Each reader keeps what it can as plain text and never crashes. These
// use the base layer alone, so the suite also runs under the sanitizers.
#include "../core/hostile_text.h"
#include "base/clock.h"
#include "content/domain/assistant_records.h"
#include "content/domain/coach_chat.h"
#include "content/domain/content_records.h"
#include "content/domain/formatted_answer.h"
#include "content/domain/report_records.h"
#include "content/domain/tutorial_records.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

namespace {

Json jsonOf(const std::string& text) { return *json::parse(std::string_view(text)); }

const QString kHalfPair = QString(QChar(0xD83D));  // the first half of "😀"
const QString kPairEmoji = QStringLiteral("😀");
const QString kMarkup = QStringLiteral("<b>bold</b><script>alert(1)</script><a href=\"file:///etc/passwd\">x</a>");

// Whether a text holds a high surrogate not followed by a low one, or a low
// one not preceded by a high one.
bool hasBrokenPair(const QString& s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i).isHighSurrogate() && (i + 1 == s.size() || !s.at(i + 1).isLowSurrogate())) return true;
        if (s.at(i).isLowSurrogate() && (i == 0 || !s.at(i - 1).isHighSurrogate())) return true;
    }
    return false;
}

// A value nested `levels` deep that the one JSON reader still takes.
Json deepValue(int levels = json::kMaxDepth - 4) { return jsonOf(hostile::nested(levels, "1")); }

}  // namespace

// --- The study coach -------------------------------------------------------------------

TEST(HostileCoach, ACutNeverKeepsHalfAPairAndEveryTurnIsValidJsonText) {
    struct Case {
        QString text;
        int units;
        qsizetype size;
    };
    const Case cases[] = {
        {QString(3999, 'a') + kPairEmoji, 4000, 3999},       // the pair straddles the cut
        {QString(3998, 'a') + kPairEmoji + "b", 4000, 4000},  // the pair ends at the cut
        {QString(4000, 'a') + kPairEmoji, 4000, 4000},
        {kPairEmoji.repeated(3000), 4000, 4000},
        {kPairEmoji.repeated(3000), 3999, 3998},
        {kPairEmoji, 1, 0},
        {kPairEmoji, 0, 0},
        {QStringLiteral("abc"), -5, 0},
        {QString(), 4000, 0},
    };
    for (const Case& c : cases) {
        const QString cut = content::cutToUnits(c.text, c.units);
        EXPECT_EQ(cut.size(), c.size) << c.text.size() << " to " << c.units;
        EXPECT_TRUE(c.text.startsWith(cut));
        EXPECT_FALSE(hasBrokenPair(cut)) << c.text.size() << " to " << c.units;
    }
    // Broken pairs typed by the student still make a body the JSON writer takes.
    for (const QString& text : {kHalfPair, QString(QChar(0xDE00)) + "x", QString(3999, 'a') + kHalfPair + kHalfPair,
                                QString(100'000, QChar(0xDBFF)), kMarkup}) {
        const Json turn = AssistantTurn{QStringLiteral("user"), text}.toJson();
        EXPECT_NO_THROW(json::dump(turn)) << text.size();
        EXPECT_LE(json::qs(turn["text"].get<std::string>()).size(), AssistantTurn::kMaxUnits);
    }
}

TEST(HostileCoach, RepliesOfAnyShapeGiveTheirTextOrTheEmptyAnswerMessage) {
    struct Case {
        const char* name;
        Json body;
        QString reply;  // empty: refused as an empty response
        QStringList actions;
    };
    const Case cases[] = {
        {"html kept as text", {{"reply", kMarkup.toStdString()}}, kMarkup, {}},
        {"a link kept as text", {{"reply", "[open](javascript:alert(1)) https://x.example"}},
         "[open](javascript:alert(1)) https://x.example", {}},
        {"a huge reply", {{"reply", std::string(2'000'000, 'z')}}, QString(2'000'000, 'z'), {}},
        {"a number", {{"reply", 1e308}}, "1e+308", {}},
        {"a deep reply", {{"reply", deepValue(20)}}, json::dump(deepValue(20)), {}},
        {"actions of every type",
         {{"reply", "ok"}, {"actions", Json::array({1, true, nullptr, "", Json::object(), Json::array({"a"})})}},
         "ok",
         {"1", "true", "{}", "[\"a\"]"}},
        {"actions an object", {{"reply", "ok"}, {"actions", {{"a", 1}}}}, "ok", {}},
        {"no reply", {{"actions", Json::array({"Created a to-do"})}}, "", {}},
        {"a bare list", Json::array({"reply"}), "", {}},
        {"a bare text", "reply", "", {}},
        {"null", nullptr, "", {}},
        {"blank", {{"reply", " \n\t "}}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const AssistantReply r = AssistantReply::fromJson(c.body);
            EXPECT_EQ(r.reply, c.reply);
            EXPECT_EQ(r.actions, c.actions);
            EXPECT_FALSE(coach::replyText(r).isEmpty());
        } catch (const AssistantException& e) {
            EXPECT_TRUE(c.reply.isEmpty());
            EXPECT_EQ(e.message, "The assistant returned an empty response.");
        }
    }
}

TEST(HostileCoach, TheMarkupReaderTakesAnyTextAsLinesOfPlainRuns) {
    // Texts that could trip a reader of marks: none is read as HTML or a link,
    // none loses a character it does not use as a mark, none crashes.
    const QString texts[] = {
        kMarkup,
        QStringLiteral("[link](https://x.example) <https://y.example> www.z.example"),
        QString(200'000, '*'),
        QString(200'000, '`'),
        QStringLiteral("**").repeated(50'000) + "*",
        QStringLiteral("`*").repeated(50'000),
        QStringLiteral("*\u2028").repeated(50'000),
        QStringLiteral("\n").repeated(100'000),
        QStringLiteral("\r\n# \r\n## \r\n### \r\n- \r\n1. \r\n"),
        QStringLiteral("99999999999999999999. huge number"),
        kHalfPair + "**" + kHalfPair + "**" + QChar(0xDE00),
        QString(QChar(0)) + "**\u0000**",
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(40).toStdString());
        const QList<answer::Line> lines = answer::formatAnswer(text);
        EXPECT_EQ(lines.size(), text.count(QLatin1Char('\n')) + 1);
        for (const answer::Line& line : lines) {
            const QString shown = answer::plainText(line);
            EXPECT_FALSE(shown.contains(QLatin1Char('\n')));
            EXPECT_LE(shown.size(), text.size());
        }
    }
    // HTML and links are plain runs, character for character.
    const QList<answer::Line> html = answer::formatAnswer(kMarkup);
    ASSERT_EQ(html.size(), 1);
    EXPECT_EQ(html[0].runs, QList<answer::Run>({{answer::RunKind::Plain, kMarkup}}));
    const QList<answer::Line> deep = answer::formatAnswer(QStringLiteral("99999999999999999999. huge number"));
    EXPECT_EQ(deep[0].badge, "99999999999999999999");
}

// --- Tutorials -------------------------------------------------------------------------

TEST(HostileTutorials, MalformedListsLessonsAndDurationsReadAsNoneOrZero) {
    struct Case {
        const char* name;
        std::string playlists;
        QStringList lessons;  // per playlist, "title duration" joined by ","
    };
    const Case cases[] = {
        {"videos of every wrong type",
         R"([{"videos": "x"}, {"videos": 5}, {"videos": {"0": {"title": "a"}}}, {"videos": null}, {}])",
         {"", "", "", "", ""}},
        {"lessons that are no objects", R"([{"videos": [1, "a", null, [], true, {"title": "ok"}]}])", {"ok --:--"}},
        {"durations of every wrong type",
         R"([{"videos": [{"title": "t", "durationSecs": "300"}, {"title": "n", "durationSecs": -5},
                         {"title": "h", "durationSecs": 1e300}, {"title": "f", "durationSecs": 61.9},
                         {"title": "b", "durationSecs": true}, {"title": "o", "durationSecs": {"s": 1}},
                         {"title": "u", "durationSecs": 18446744073709551615},
                         {"title": "i", "durationSecs": -9223372036854775808}]}])",
         {"t --:--,n --:--,h --:--,f 1:01,b --:--,o --:--,u --:--,i --:--"}},
        {"titles of every type",
         R"([{"title": {"a": 1}, "videos": [{"title": 12}, {"title": null}, {"title": [1]}]}])",
         {"12 --:--,Untitled --:--,[1] --:--"}},
        {"no list at all", R"({"playlists": []})", {}},
        {"a list of no objects", R"([1, "two", null, [3]])", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<TutorialPlaylistModel> list = tutorials::playlistsOf(jsonOf(c.playlists), {});
        QStringList lessons;
        for (const TutorialPlaylistModel& p : list) {
            QStringList row;
            for (const TutorialLessonModel& l : p.lessons) row << l.title + " " + l.duration;
            lessons << row.join(",");
        }
        EXPECT_EQ(lessons, c.lessons);
    }
    // A deep playlist reads what it can; a lesson's ticks follow its key.
    const Json deep = Json::array({{{"id", deepValue()}, {"title", deepValue()}, {"videos", Json::array({deepValue()})}}});
    const QList<TutorialPlaylistModel> deepList = tutorials::playlistsOf(deep, {});
    ASSERT_EQ(deepList.size(), 1);
    EXPECT_TRUE(deepList[0].lessons.isEmpty());
    EXPECT_EQ(deepList[0].title, json::dump(deepValue()));
    EXPECT_EQ(tutorials::formatDuration(std::numeric_limits<qint64>::max()), "153722867280912930:07");
    EXPECT_EQ(tutorials::formatDuration(std::numeric_limits<qint64>::min()), "--:--");
    // A search for any text goes through every field without a crash.
    for (const QString& query : {kMarkup, QString(10'000, '*'), kHalfPair, QString()}) {
        EXPECT_NO_THROW(tutorials::filtered(deepList, query, QString::fromLatin1(tutorials::kAllPlaylists)));
    }
}

// --- Learning content ------------------------------------------------------------------

TEST(HostileContent, EveryRecordReadsItsTextsAsTheyCameOrFailsAsADoubtsNumberSays) {
    // Every text field of every reader gets the same hostile values.
    const Json values[] = {kMarkup.toStdString(), 12, 1e308, true, Json::array({1, "a"}), deepValue(),
                           std::string(1'000'000, 'x'), ""};
    for (const Json& v : values) {
        SCOPED_TRACE(json::dump(v).left(40).toStdString());
        const QString text = json::toText(v);
        const Json news{{"id", v}, {"title", v}, {"summary", v}, {"category", v}, {"date", v}};
        const CurrentAffairsItem n = CurrentAffairsItem::fromJson(news);
        EXPECT_EQ(n.title, text);
        EXPECT_EQ(n.summary, text);
        EXPECT_TRUE(n.date.isValid());
        EXPECT_EQ(CurrentAffairsItem::fromJson(n.toJson()).title, text) << "stored and read back";

        const FlashcardItem f = FlashcardItem::fromJson({{"question", v}, {"answer", v}, {"subject", v}, {"mnemonic", v}});
        EXPECT_EQ(f.front, text);
        EXPECT_EQ(f.back, text);
        EXPECT_EQ(f.badge(), text);
        EXPECT_EQ(FlashcardItem::fromJson(f.toJson()).mnemonic, text);

        const FormulaItem m = FormulaItem::fromJson({{"title", v}, {"formula", v}, {"subject", v}, {"example", v}});
        EXPECT_EQ(m.formula, text);
        EXPECT_EQ(m.example, text);
        EXPECT_NO_THROW(m.passes(QString::fromLatin1(content::kAll), text));

        const DoubtItem d = DoubtItem::fromJson({{"title", v}, {"description", v}, {"subject", v}, {"userName", v},
                                                 {"createdAt", v}, {"isResolved", v}});
        EXPECT_EQ(d.title, text);
        EXPECT_EQ(d.userName, text);
        EXPECT_EQ(d.isResolved, v == Json(true));
        EXPECT_EQ(DoubtItem::fromJson(d.toJson()).description, text);
    }
    // A doubt's counts are numbers; one of another type fails the record,
    // one out of range reads as none.
    for (const char* text : {R"({"upvotes": "5"})", R"({"answersCount": [1]})", R"({"user": "Riya"})",
                             R"({"upvotes": {"n": 1}})"}) {
        EXPECT_THROW(DoubtItem::fromJson(jsonOf(text)), json::TypeError) << text;
    }
    const DoubtItem huge = DoubtItem::fromJson(jsonOf(R"({"upvotes": 1e300, "answersCount": -1e19, "answers": [1, 2]})"));
    EXPECT_EQ(huge.upvotes, 0);
    EXPECT_EQ(huge.answersCount, 0);
    const DoubtItem counted = DoubtItem::fromJson(jsonOf(R"({"answers": {"a": 1}, "user": {"name": null}})"));
    EXPECT_EQ(counted.answersCount, 0);
    EXPECT_EQ(counted.userName, "Aspirant");
}

TEST(HostileContent, AQueuedDoubtReadsBackFromAnyBodyAndLocalId) {
    // The outbox keeps a doubt's body as stored text: whatever it became, the
    // doubt shows what it can, dated by its id or else now.
    FakeClock clock;
    Clock::setCurrent(&clock);
    struct Case {
        const char* name;
        Json payload;
        QString localId;
        std::optional<QStringList> shown;  // title, description, subject; none: left out
        qint64 createdMs;
    };
    const qint64 now = clock.nowMs();
    const Case cases[] = {
        {"as queued", {{"title", " Why? "}, {"content", "Because"}, {"category", "REASONING"}}, "doubt_1700000000000",
         QStringList{"Why?", "Because", "REASONING"}, 1'700'000'000'000},
        {"texts of every type", {{"title", 12}, {"content", deepValue()}, {"category", Json::array({1})}}, "doubt_5",
         QStringList{"12", json::dump(deepValue()), "[1]"}, 5},
        {"html and nulls", {{"title", kMarkup.toStdString()}, {"content", nullptr}, {"category", nullptr}}, "doubt_1",
         QStringList{kMarkup, "", "QUANT"}, 1},
        {"an empty body", Json::object(), "doubt_", QStringList{"", "", "QUANT"}, now},
        {"a time past the year 9999", Json::object(), "doubt_9223372036854775807", QStringList{"", "", "QUANT"}, now},
        {"a time before 1970", Json::object(), "doubt_-5", QStringList{"", "", "QUANT"}, now},
        {"a time past the number", Json::object(), "doubt_99999999999999999999", QStringList{"", "", "QUANT"}, now},
        {"another kind of id", Json::object(), "todo_5" + kHalfPair, QStringList{"", "", "QUANT"}, now},
        {"a list", Json::array({"title"}), "doubt_1", std::nullopt, 0},
        {"a text", "title", "doubt_1", std::nullopt, 0},
        {"null", nullptr, "doubt_1", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DoubtItem> d = DoubtItem::fromQueued(c.payload, c.localId);
        ASSERT_EQ(d.has_value(), c.shown.has_value());
        if (!d) continue;
        EXPECT_EQ(QStringList({d->title, d->description, d->subject}), *c.shown);
        EXPECT_EQ(d->id, c.localId);
        EXPECT_EQ(d->createdAt.toMSecsSinceEpoch(), c.createdMs);
        EXPECT_EQ(DoubtItem::fromJson(d->toJson()).title, d->title) << "stored and read back";
    }
    Clock::setCurrent(nullptr);
}

TEST(HostileContent, AQuizQuestionMissingKeysKeepsWhatItHas) {
    struct Case {
        const char* object;
        QString q;
        QStringList options;
        std::optional<int> correct;
        std::optional<QString> explanation;
    };
    const Case cases[] = {
        {R"({})", "", {}, std::nullopt, std::nullopt},
        {R"({"q": "Only a question"})", "Only a question", {}, std::nullopt, std::nullopt},
        {R"({"options": "A, B"})", "", {}, std::nullopt, std::nullopt},
        {R"({"options": [null, 1, "B", {"x": 1}]})", "", {"", "1", "B", R"({"x":1})"}, std::nullopt, std::nullopt},
        {R"({"correct": "1"})", "", {}, std::nullopt, std::nullopt},
        {R"({"correct": 1.5})", "", {}, std::nullopt, std::nullopt},
        {R"({"correct": 9223372036854775807})", "", {}, std::nullopt, std::nullopt},
        {R"({"correct": -1})", "", {}, -1, std::nullopt},
        {R"({"explanation": null, "q": null})", "", {}, std::nullopt, std::nullopt},
        {R"({"explanation": "<i>why</i>"})", "", {}, std::nullopt, "<i>why</i>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        const QuizQuestion q = QuizQuestion::fromJson(jsonOf(c.object));
        EXPECT_EQ(q.q, c.q);
        EXPECT_EQ(q.options, c.options);
        EXPECT_EQ(q.correct, c.correct);
        EXPECT_EQ(q.explanation, c.explanation);
    }
}

// --- Support reports -------------------------------------------------------------------

TEST(HostileReports, ReportsAuthorsAndMessagesOfAnyShapeReadAndRoundTrip) {
    const Json values[] = {kMarkup.toStdString(), 12, 1e308, true, Json::array(), deepValue(), ""};
    for (const Json& v : values) {
        SCOPED_TRACE(json::dump(v).left(40).toStdString());
        const Json report{{"id", v},       {"userId", v},    {"type", v},         {"title", v},
                          {"description", v}, {"imageUrl", v}, {"status", v},     {"createdAt", v},
                          {"eta", v},      {"conversationStatus", v}, {"assignedTo", v}, {"user", v},
                          {"messages", v}, {"_count", v}};
        const ReportItem r = ReportItem::fromJson(report);
        EXPECT_EQ(r.title, json::toText(v));
        EXPECT_EQ(r.type, "BUG");
        EXPECT_TRUE(r.createdAt.isValid());
        EXPECT_FALSE(r.eta.has_value());
        EXPECT_FALSE(r.assignedTo.has_value());
        EXPECT_TRUE(r.messages.isEmpty());
        const ReportItem back = ReportItem::fromJson(r.toJson());
        EXPECT_EQ(back.title, r.title);
        EXPECT_EQ(back.status, r.status);
        EXPECT_EQ(back.messageCount, r.messageCount);
        EXPECT_NO_THROW(reports::chatLabel(r));
        EXPECT_NO_THROW(reports::statusLabel(r.status));
    }
    const ReportItem r = ReportItem::fromJson(jsonOf(R"({
        "messages": [1, null, "m", {"body": {"b": 1}, "author": "Riya", "createdAt": "2026-02-30T10:00:00Z",
                                    "deletedAt": ""},
                     {"id": 7, "author": {"id": {"x": 1}, "name": null, "email": 5}}],
        "_count": {"messages": "99999999999"}})"));
    ASSERT_EQ(r.messages.size(), 2);
    EXPECT_EQ(r.messageCount, 2) << "a count out of range keeps the messages' number";
    EXPECT_EQ(r.messages[0].body, R"({"b":1})");
    EXPECT_EQ(r.messages[0].author.name, "User");
    EXPECT_FALSE(r.messages[0].deletedAt.has_value());
    EXPECT_TRUE(r.messages[0].createdAt.isValid());
    EXPECT_EQ(r.messages[1].author.id, R"({"x":1})");
    EXPECT_EQ(r.messages[1].author.name, "Anonymous");
    EXPECT_EQ(r.messages[1].author.email, "5");
    EXPECT_TRUE(r.messages[1].isDeleted());
    // An author id read from anything never makes a message the student's own by accident.
    EXPECT_FALSE(reports::isOwnMessage(r.messages[0], QString(), QString()));
    EXPECT_FALSE(reports::isOwnMessage(r.messages[0], QString(), std::nullopt));
    for (const QString& name : {kMarkup, QString(1000, QChar(0xD800)), QString("../../etc/passwd"), QString()}) {
        const QString upload = reports::uploadName(1, name);
        EXPECT_TRUE(upload.startsWith("report_1_"));
        for (QChar c : upload.mid(9)) EXPECT_TRUE(c.isLetterOrNumber() || c == '.' || c == '_' || c == '-') << int(c.unicode());
        EXPECT_FALSE(upload.contains(QLatin1Char('/')));
    }
}

TEST(HostileReports, UploadRepliesAndScreenshotReferencesNeverReachAnUnsafeAddress) {
    struct Target {
        const char* presign;
        std::optional<QString> uploadUrl;
        bool usable;
        std::optional<QString> key;
    };
    const Target targets[] = {
        {R"({"uploadUrl": "https://store.example/put", "key": "k"})", "https://store.example/put", true, "k"},
        {R"({"data": {"uploadUrl": "http://127.0.0.1:9/put", "key": 5}})", "http://127.0.0.1:9/put", true, "5"},
        {R"({"uploadUrl": "file:///etc/passwd"})", "file:///etc/passwd", false, std::nullopt},
        {R"~({"uploadUrl": "javascript:alert(1)"})~", "javascript:alert(1)", false, std::nullopt},
        {R"({"uploadUrl": "https://"})", "https://", false, std::nullopt},
        {R"({"uploadUrl": "//store.example/put"})", "//store.example/put", false, std::nullopt},
        {R"({"uploadUrl": "data:text/plain,x"})", "data:text/plain,x", false, std::nullopt},
        {R"({"uploadUrl": ["https://a"], "key": {"k": 1}})", R"(["https://a"])", false, R"({"k":1})"},
        {R"({"uploadUrl": "", "url": "https://b"})", "", false, std::nullopt},
        {R"({"data": "https://c", "url": 12})", "12", false, std::nullopt},
        {R"({"data": null, "uploadUrl": null})", std::nullopt, false, std::nullopt},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.presign);
        const reports::UploadTarget target = reports::UploadTarget::fromJson(jsonOf(t.presign));
        EXPECT_EQ(target.uploadUrl, t.uploadUrl);
        EXPECT_EQ(target.uploadUrl && reports::isUploadAddress(*target.uploadUrl), t.usable);
        EXPECT_EQ(target.key, t.key);
    }
    EXPECT_FALSE(reports::UploadTarget::fromJson(deepValue()).uploadUrl.has_value());

    const QString base = QStringLiteral("https://api.example/api/app/v1");
    struct Reference {
        QString text;
        QString resolved;
        bool loadable;
    };
    const Reference references[] = {
        {"javascript:alert(1)", "javascript:alert(1)", false},
        {"file:///etc/passwd", "file:///etc/passwd", false},
        {"//other.example/x.jpg", base + "//other.example/x.jpg", true},  // below the base
        {"?key=../../etc/passwd", base + "/uploads/file?key=..%2F..%2Fetc%2Fpasswd", true},
        {"https://x/uploads/file?key=%", base + "/uploads/file?key=%25", true},
        {"https://x/y?key=" + QString(100'000, 'k'), base + "/uploads/file?key=" + QString(100'000, 'k'), true},
        {"data:text/html,<script>alert(1)</script>", "data:text/html,<script>alert(1)</script>", true},
        {kMarkup, kMarkup, false},
        {kHalfPair, kHalfPair, false},
    };
    for (const Reference& r : references) {
        SCOPED_TRACE(r.text.left(60).toStdString());
        const QString resolved = reports::resolveImageUrl(r.text, base);
        EXPECT_EQ(resolved, r.resolved);
        EXPECT_EQ(reports::isLoadable(resolved), r.loadable);
    }
}
