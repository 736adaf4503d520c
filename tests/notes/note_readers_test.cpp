// The readers of note content and stroke lists: what the server, the cache
// and older versions hand them, and hostile text. These readers use the base
// layer alone, so the suite also runs under the sanitizers.
#include "notes/domain/drawing_stroke.h"
#include "notes/domain/study_note.h"
#include "support/log_capture.h"
#include "support/qt_print.h"
#include "support/json_text.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

using testsupport::parsed;

// Qt keeps the trailing "=" signs unless told otherwise, so the result is padded.
QString b64url(const QString& text) { return QString::fromLatin1(text.toUtf8().toBase64(QByteArray::Base64UrlEncoding)); }

}  // namespace

// --- StudyNote.fromJson ------------------------------------------------------

TEST(NoteRecord, NumbersAndTextsReadLeniently) {
    struct Case {
        const char* json;
        int words;
        int minutes;
    };
    // A number is taken from a JSON number or from text with spaces around it. What is not a whole
    // number that fits an int counts as absent: 12.5, "abc" and 99999999999 all give the fallback,
    // 0 for words and 1 for minutes.
    const Case cases[] = {
        {R"({"wordCount":"12"})", 12, 1},
        {R"({"wordCount":"abc"})", 0, 1},
        {R"({"wordCount":12.5,"readingTime":"3"})", 0, 3},
        {R"({"wordCount":99999999999,"readingTime":null})", 0, 1},
        {R"({"wordCount":" 7 ","readingTime":4})", 7, 4},
    };
    for (const auto& c : cases) {
        const StudyNote n = StudyNote::fromJson(parsed(c.json));
        EXPECT_EQ(n.wordCount, c.words) << c.json;
        EXPECT_EQ(n.readingTime, c.minutes) << c.json;
    }
    // Numbers and booleans become their text where text is expected, null becomes empty, and a
    // folder of spaces is shown as if there were none.
    const StudyNote n = StudyNote::fromJson(parsed(R"({"id":42,"title":null,"subject":7,"folder":"  ","tags":[1,"a",true]})"));
    EXPECT_EQ(n.id, "42");
    EXPECT_EQ(n.title, "");
    EXPECT_EQ(n.subject, "7");
    EXPECT_EQ(n.tags, (QStringList{"1", "a", "true"}));
    EXPECT_EQ(n.displayFolder(), "Uncategorized");
    EXPECT_EQ(StudyNote::fromJson(parsed("{}")).displaySubject(), "");
}

TEST(NoteRecord, WronglyTypedFlagsOrTagsFailTheRead) {
    // Flags and tags get no such leniency: "true" or 1 for a flag is an error, not a guess. Null
    // is still accepted and means not set.
    for (const char* text : {R"({"tags":"a"})", R"({"isPinned":"true"})", R"({"isArchived":1})", R"({"tags":{}})"}) {
        EXPECT_THROW(StudyNote::fromJson(parsed(text)), json::TypeError) << text;
    }
    EXPECT_NO_THROW(StudyNote::fromJson(parsed(R"({"tags":null,"isPinned":null,"isArchived":false})")));
}

TEST(NoteRecord, CacheFormKeepsItsMembersInOrderAndReadsBack) {
    StudyNote n(QStringLiteral("nt_1"), QStringLiteral("T"), QStringLiteral("c"));
    n.createdAt = QDateTime(QDate(2025, 3, 5), QTime(10, 0), Qt::UTC);
    // Made in local time on purpose, unlike createdAt. Only the UTC time is written with a "Z",
    // and each must read back as the kind it was.
    n.updatedAt = QDateTime(QDate(2025, 3, 5), QTime(11, 30));
    n.drawingData = QStringLiteral("[]");
    NoteAttachment a;
    a.id = "att_1";
    a.name = "p";
    a.url = "data:image/jpeg;base64,AA==";
    a.type = "drawing";
    a.createdAt = n.createdAt;
    n.attachments = {a};
    const Json j = n.toJson();
    QStringList keys;
    // Collected in the order the object yields them, so a change that sorted or moved members
    // would fail here.
    for (auto it = j.begin(); it != j.end(); ++it) keys << json::qs(it.key());
    EXPECT_EQ(keys, (QStringList{"id", "title", "content", "subject", "folder", "tags", "isPinned", "isArchived", "color",
                                 "drawingData", "attachments", "wordCount", "readingTime", "createdAt", "updatedAt"}));
    EXPECT_EQ(json::str(j, {"createdAt"}), "2025-03-05T10:00:00.000Z");
    EXPECT_EQ(json::str(j, {"updatedAt"}), "2025-03-05T11:30:00.000");
    // The attachment was given the type "drawing" above; it is the written form that says "image",
    // so that is what reads back.
    EXPECT_EQ(json::str(j["attachments"][0], {"type"}), "image");  // written normalised
    const StudyNote back = StudyNote::fromJson(j);
    EXPECT_EQ(back.createdAt, n.createdAt);
    EXPECT_EQ(back.updatedAt, n.updatedAt);
    EXPECT_TRUE(back.attachments.front().isImage());
    EXPECT_EQ(NoteAttachment::normalisedType("video"), "other");
}

// --- The drawing data trailer -------------------------------------------------

TEST(NoteContent, TrailerExtraction) {
    const QString doc = QStringLiteral(R"({"type":"multi_block","drawings":{"d1":"[]"}})");
    const QString padded = b64url(doc);
    QString unpadded = padded;
    // Some trailers lack the "=" signs at the end; the missing padding must not matter.
    unpadded.remove(QLatin1Char('='));
    QString broken = padded;
    // Line breaks and spaces inside the payload, as wrapped text would have them, are to be
    // skipped in decoding.
    broken.insert(5, QStringLiteral("\n  ")).insert(12, QLatin1Char('\n'));
    // Chosen because these six characters encode to "Pz4/Pj8+", which has both signs that differ
    // in the URL alphabet.
    QString standard = QString::fromLatin1(QByteArray("?>?>?>").toBase64());  // '+' and '/' alphabet
    struct Case {
        QString content;
        std::optional<QString> expected;
    };
    // A payload that is already JSON, such as [1,2], is taken as it stands after trimming. With
    // two trailers the first one counts. A blank payload, or a trailer without its closing mark,
    // gives nothing at all rather than an empty text.
    const Case cases[] = {
        {"text\n\n<!--drawing_data:" + padded + "-->", doc},
        {"text<!--drawing_data:" + unpadded + "-->", doc},
        {"<!--drawing_data:" + broken + "-->", doc},
        {"<!--drawing_data:  [1,2]  -->", QStringLiteral("[1,2]")},
        {"<!--drawing_data:" + standard + "-->", QStringLiteral("?>?>?>")},
        {"a<!--drawing_data:" + b64url("first") + "-->b<!--drawing_data:" + b64url("second") + "-->", QStringLiteral("first")},
        {"<!--drawing_data:   -->", std::nullopt},
        {"no trailer", std::nullopt},
        {"<!--drawing_data:" + padded, std::nullopt},  // never closed
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(StudyNote::extractDrawingDataFromContent(c.content), c.expected) << c.content.toStdString();
}

TEST(NoteContent, UndecodableTrailersGiveNoDrawingsAndOneDebugLine) {
    testsupport::LogCapture log;
    // Valid base64 whose bytes are not valid UTF-8, so the failure comes one step later than for
    // the other payloads.
    const QString badUtf8 = QString::fromLatin1(QByteArray("\xff\xfe\x80").toBase64(QByteArray::Base64UrlEncoding));
    // A single "A" carries six bits, too few for one byte, and "é" is outside both alphabets.
    for (const QString& payload : {QStringLiteral("@@not*base64@@"), badUtf8, QStringLiteral("A"), QStringLiteral("é")}) {
        // Cleared each round so that the count of one belongs to this payload only.
        log.clear();
        EXPECT_EQ(StudyNote::extractDrawingDataFromContent("<!--drawing_data:" + payload + "-->"), std::nullopt);
        EXPECT_EQ(log.count("[Extract drawing data error]: "), 1) << payload.toStdString() << log.all().toStdString();
    }
    // The note itself still reads, without drawings.
    const StudyNote n = StudyNote::fromJson(Json{{"content", "x<!--drawing_data:@@-->"}, {"drawingData", "   "}});
    EXPECT_EQ(n.content, "x<!--drawing_data:@@-->");
    EXPECT_EQ(n.drawingData, std::nullopt);
}

TEST(NoteContent, DrawingDataOfTheRecordWinsOverTheTrailerUnlessBlank) {
    const QString doc = QStringLiteral(R"({"type":"multi_block","drawings":{}})");
    const QString content = "x" + notecontent::trailer(doc);
    // Three spaces count as no drawing data, so the trailer is used; in the next line "[9]" is a
    // real value, and the trailer is not consulted.
    EXPECT_EQ(StudyNote::fromJson(Json{{"content", json::ss(content)}, {"drawingData", "   "}}).drawingData, doc);
    EXPECT_EQ(StudyNote::fromJson(Json{{"content", json::ss(content)}, {"drawingData", "[9]"}}).drawingData, "[9]");
}

TEST(NoteContent, DrawingDocumentsOfEveryForm) {
    using Drawings = QList<QPair<QString, QString>>;
    struct Case {
        QString document;
        Drawings expected;
    };
    // Drawings keep the order of the document, "b" before "a". A value that is not a string is
    // turned into compact JSON text, so 5 becomes "5" and null becomes "null". An array at the
    // top, or text that is no JSON, is kept whole as one legacy drawing, while valid JSON of
    // another shape, such as 42 or an object without drawings, gives an empty list.
    const Case cases[] = {
        {R"({"type":"multi_block","drawings":{"b":"[1]","a":"[2]"}})", {{"b", "[1]"}, {"a", "[2]"}}},
        {R"({"drawings":{"a":[{"points":[]}]}})", {{"a", R"([{"points":[]}])"}}},
        {R"({"drawings":{"a":5,"b":null}})", {{"a", "5"}, {"b", "null"}}},
        {R"([{"points":[[1,2]]}])", {{"legacy_drawing", R"([{"points":[[1,2]]}])"}}},
        {"not json at all", {{"legacy_drawing", "not json at all"}}},
        {R"({"drawings":{}})", {}},
        {R"({"drawings":[]})", {}},
        {R"({"type":"multi_block"})", {}},
        {"42", {}},
        {"  ", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(notecontent::drawingsOf(c.document), c.expected) << c.document.toStdString();
    // What a save writes: compact, "type" first, values as strings, padded base64url.
    const QString doc = notecontent::drawingDocument({{"d1", "[]"}, {"d0", "[1]"}});
    // "d1" stays before "d0", so the order given is the order written.
    EXPECT_EQ(doc, R"({"type":"multi_block","drawings":{"d1":"[]","d0":"[1]"}})");
    const QString stored = notecontent::content("body", doc);
    EXPECT_TRUE(stored.startsWith("body\n\n<!--drawing_data:"));
    // Cuts out the payload alone: what follows the opening mark, less the three characters of
    // "-->". A length divisible by four means the padding was written.
    EXPECT_EQ(stored.section("<!--drawing_data:", 1).chopped(3).size() % 4, 0);
    EXPECT_EQ(StudyNote::extractDrawingDataFromContent(stored), doc);
}

// --- formatRawContent and snippet ---------------------------------------------

TEST(NoteContent, OlderHtmlBecomesMarkdownAndMarkdownStaysAsTyped) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // Conversion depends on the text being recognised as HTML. A lone blockquote, or tags
    // mentioned in the middle of a sentence, is left as typed, but the same blockquote behind a
    // paragraph becomes "> Q". Entities are decoded more than once, so "&amp;lt;" ends as "<", yet
    // only in HTML; in markdown "&lt;" stays. A tag that never closes, like "<b" at the end,
    // remains as text. Drawing placeholders survive the conversion, while the data trailer is cut
    // off.
    const Case cases[] = {
        {"<h1>T</h1><p>x</p>", "# T\n\nx"},
        {"<p>Hello<br>world</p>", "Hello\nworld"},
        {"<p>A</p><blockquote>Q</blockquote>", "A\n\n> Q"},
        {"<blockquote>Q</blockquote>", "<blockquote>Q</blockquote>"},
        {"<div>a</div><div>b</div>", "ab"},
        {"<p>a</p><!--drawing:d1--><p><strong>b</strong> <b>c</b> <em>d</em></p>", "a\n\n<!--drawing:d1-->**b** **c** *d*"},
        {"<h2>H</h2><ul><li>one</li><li>two</li></ul>", "## H\n\n- one\n- two"},
        {"<p>x &amp;lt; y &nbsp;&pi;</p>", "x < y  π"},
        {"<p>safe</p><script>alert(1)</script><p>unclosed <b", "safe\n\nalert(1)unclosed <b"},
        // Markdown keeps its entities, angle brackets and tags in text.
        {"Use &lt;p&gt; for paragraphs", "Use &lt;p&gt; for paragraphs"},
        {"a<b and c>d mentions <p> and <div>", "a<b and c>d mentions <p> and <div>"},
        {"# Title\n\n5 > 3 & 2 < 4", "# Title\n\n5 > 3 & 2 < 4"},
        {"text\n\n<!--drawing_data:abc-->", "text"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StudyNote::formatRawContent(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
    }
}

TEST(NoteContent, SnippetIsOneLineWithoutMarkersOrDrawings) {
    struct Case {
        std::optional<QString> plain;
        QString content;
        QString expected;
    };
    // The plain text is used when it has any content; two spaces do not count and the note's
    // content takes over. Marks are removed wherever they stand, hyphens included, so "well-known"
    // turns into "wellknown". Older HTML is converted first, which is why its heading and
    // paragraph come out as words.
    const Case cases[] = {
        {QStringLiteral("# Title\n- item <!--drawing:d1-->"), QStringLiteral("ignored"), QStringLiteral("Title item")},
        {QStringLiteral("  "), QStringLiteral("a well-known [x] `code` ~~s~~ > q"), QStringLiteral("a wellknown x code s q")},
        {std::nullopt, QStringLiteral("<h1>Old</h1><p>html</p>"), QStringLiteral("Old html")},
        {std::nullopt, QStringLiteral("x\n\n<!--drawing_data:QUJD-->"), QStringLiteral("x")},
    };
    for (const auto& c : cases) {
        StudyNote n(QStringLiteral("1"), QString(), c.content);
        n.plainText = c.plain;
        EXPECT_EQ(n.snippet(), c.expected) << c.content.toStdString();
    }
}

// --- Strokes ------------------------------------------------------------------

TEST(Strokes, RecordsReadLeniently) {
    const DrawingStroke s = DrawingStroke::fromJson(
        parsed(R"({"points":[[1,2,3],[4],"t",{"dx":5},[null,7],{"x":null,"dx":2,"y":3}],"color":"#FF0000"})"));
    // Six entries give four points. [4] lacks a second number and "t" is no point, so both are
    // skipped. A missing or null coordinate is 0, and a null "x" gives way to "dx", hence (2, 3).
    EXPECT_EQ(s.points, (QList<QPointF>{{1, 2}, {5, 0}, {0, 7}, {2, 3}}));
    // Six digits carry no alpha, so full opacity is added in front.
    EXPECT_EQ(s.color, 0xFFFF0000u);
    EXPECT_EQ(s.strokeWidth, 3.0);

    struct ColorCase {
        const char* json;
        quint32 expected;
    };
    // Eight digits keep their own alpha. "#FFF" is read as the number 0xFFF under full opacity,
    // not as a short form of white. Numbers keep their low 32 bits: 8589869056 is 0x1FFFF0000 and
    // becomes 0xFFFF0000. Wrong types, unreadable or overlong text and a missing colour all give
    // the default 0xFF38BDF8.
    const ColorCase colors[] = {
        {R"({"color":"0x80FF0000"})", 0x80FF0000u},   {R"({"color":"#FFF"})", 0xFF000FFFu},
        {R"({"color":"zz"})", 0xFF38BDF8u},           {R"({"color":4294901760.0})", 0xFFFF0000u},
        {R"({"color":8589869056})", 0xFFFF0000u},     {R"({"color":true})", 0xFF38BDF8u},
        {R"({"color":1e308})", 0x00000000u},          {R"({})", 0xFF38BDF8u},
        {R"({"color":"#ffffffffffffffffffffff"})", 0xFF38BDF8u},
    };
    for (const auto& c : colors) EXPECT_EQ(DrawingStroke::fromJson(parsed(c.json)).color, c.expected) << c.json;

    struct WidthCase {
        const char* json;
        double expected;
    };
    // The older name "width" is asked only when "strokeWidth" is missing or null. A "strokeWidth"
    // of the wrong type still blocks it, so "9" next to a width of 7 gives the default 3. Negative
    // and huge widths pass through unchanged, and whoever draws them has to cope.
    const WidthCase widths[] = {{R"({"width":5})", 5},
                                {R"({"strokeWidth":null,"width":5})", 5},
                                {R"({"strokeWidth":"9","width":7})", 3},
                                {R"({"strokeWidth":-5})", -5},
                                {R"({"strokeWidth":1e9})", 1e9}};
    for (const auto& c : widths) EXPECT_EQ(DrawingStroke::fromJson(parsed(c.json)).strokeWidth, c.expected) << c.json;

    // Only a JSON true sets a stroke flag. Other types read as false here, whereas the flags of a
    // note throw.
    const DrawingStroke flags = DrawingStroke::fromJson(parsed(R"({"isPencil":"true","isHighlighter":true,"isEraser":1})"));
    EXPECT_FALSE(flags.isPencil);
    EXPECT_TRUE(flags.isHighlighter);
    EXPECT_FALSE(flags.isEraser);
    // A coordinate given as text is an error for the whole stroke, in contrast to null, which is
    // read as 0.
    EXPECT_THROW(DrawingStroke::fromJson(parsed(R"({"points":[["1",2]]})")), json::TypeError);
    EXPECT_THROW(DrawingStroke::fromJson(parsed(R"({"points":[{"x":"1"}]})")), json::TypeError);
}

TEST(Strokes, WrittenRecordsKeepTheirOrderAndReadBack) {
    DrawingStroke s;
    s.points = {{1, 2}, {3.5, 4}};
    s.color = 0xBFEAB308;
    s.strokeWidth = 2.7;
    s.isPencil = true;
    const QString text = strokes::toJsonText({s});
    // Whole coordinates are written with ".0" and the colour as an unsigned decimal: 0xBFEAB308 is
    // 3219829512.
    EXPECT_EQ(text, R"([{"points":[[1.0,2.0],[3.5,4.0]],"color":3219829512,"strokeWidth":2.7,"isHighlighter":false,"isPencil":true,"isEraser":false}])");
    EXPECT_EQ(strokes::read(text), (QList<DrawingStroke>{s}));
    // No strokes are written as empty text, not as "[]", so a cleared drawing counts as blank when
    // the note is saved.
    EXPECT_EQ(strokes::toJsonText({}), "");
}

TEST(Strokes, ListsOfEveryForm) {
    testsupport::LogCapture log;
    const QString one = QStringLiteral(R"([{"points":[[1,1]]}])");
    // Wrapping the text in a Json string and dumping it gives a quoted string that holds JSON, and
    // the next line does so once more. The reader has to unwrap both layers.
    const QString twice = json::dump(Json(one.toStdString()));
    const QString thrice = json::dump(Json(twice.toStdString()));
    struct Case {
        QString text;
        std::optional<int> strokes;  // none: the pad keeps what it has
        int logLines;
    };
    // "[]" is a real list with no strokes and clears the pad, while blank text, or a list with no
    // records in it, says nothing about strokes. Among several records a broken one costs a log
    // line and is skipped, so its valid neighbour still loads; a bare 7 is skipped without a line.
    // Valid JSON of an unknown shape is silent too, and only text that fails to parse or a record
    // that throws is logged.
    const Case cases[] = {
        {"", std::nullopt, 0},
        {"   ", std::nullopt, 0},
        {"[]", 0, 0},
        {"[1,2]", std::nullopt, 0},
        {one, 1, 0},
        {twice, 1, 0},
        {thrice, 1, 0},
        {R"({"drawings":{"a":")" + QString(one).replace("\"", "\\\"") + R"(","b":"[]"}})", 1, 0},
        {R"({"drawings":{}})", std::nullopt, 0},
        {R"({"drawings":{"a":"not json"}})", std::nullopt, 1},
        {R"({"strokes":[{"points":[]},{"points":[]}]})", 2, 0},
        {R"({"points":[[1,2]],"color":1})", 1, 0},
        {R"({"other":1})", std::nullopt, 0},
        {R"([{"points":[["x",1]]}])", std::nullopt, 1},
        {R"([{"points":[["x",1]]},{"points":[]},7])", 1, 1},
        {"not json", std::nullopt, 1},
        {"42", std::nullopt, 0},
        {"\"just text\"", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        log.clear();
        const auto read = strokes::read(c.text);
        EXPECT_EQ(read.has_value(), c.strokes.has_value()) << c.text.toStdString();
        // EXPECT does not stop the test, so both values are checked again before they are read.
        if (read && c.strokes) {
            EXPECT_EQ(read->size(), *c.strokes) << c.text.toStdString();
        }
        EXPECT_EQ(log.lines().size(), c.logLines) << c.text.toStdString() << log.all().toStdString();
    }
}

// --- Hostile input ------------------------------------------------------------

TEST(HostileNotes, ContentAndStrokesNeverCrashOrHang) {
    testsupport::LogCapture log;
    QElapsedTimer timer;
    timer.start();
    // A 20 MB trailer, several trailers, JSON nested 100,000 deep.
    const QString big = QString(20 * 1024 * 1024, QLatin1Char('A'));
    // The length is a multiple of four and "A" is a valid digit, so this trailer decodes, to some
    // 15 MB of zero bytes.
    EXPECT_TRUE(StudyNote::extractDrawingDataFromContent("<!--drawing_data:" + big + "-->").has_value());
    QString many;
    // Two thousand openings without a single close. Searching on to the end from each of them
    // would mean some 40 billion characters, so this catches a scan that starts over every time.
    for (int i = 0; i < 2000; ++i) many += QStringLiteral("<!--drawing_data:");
    EXPECT_EQ(StudyNote::extractDrawingDataFromContent(many + big), std::nullopt);
    // As no trailer is ever closed, nothing may be cut and the length stays the same.
    EXPECT_EQ(StudyNote::formatRawContent(many + big).size(), many.size() + big.size());
    const QString deep = QString(100'000, QLatin1Char('[')) + QString(100'000, QLatin1Char(']'));
    EXPECT_EQ(notecontent::drawingsOf(deep).size(), 1);  // no JSON it can read: kept as the legacy drawing
    EXPECT_EQ(strokes::read(deep), std::nullopt);
    // The same nesting hidden in a JSON string, and below that in a drawing's value: the depth has
    // to be handled again after each unwrapping, not just for the outermost text.
    EXPECT_EQ(strokes::read(json::dump(Json(deep.toStdString()))), std::nullopt);
    const QString deepDoc = "{\"drawings\":{\"a\":" + json::dump(Json(deep.toStdString())) + "}}";
    EXPECT_EQ(strokes::read(deepDoc), std::nullopt);
    // HTML with scripts and unclosed tags.
    const QString html = QStringLiteral("<p>") + QString(100'000, QLatin1Char('<')) + QStringLiteral("<script>x");
    EXPECT_FALSE(StudyNote::formatRawContent(html).contains("<script>"));
    // 200,000 points, huge coordinates and widths.
    Json points = Json::array();
    // 1e308 is close to the largest double, so the numbers still parse, but adding or scaling them
    // could overflow.
    for (int i = 0; i < 200'000; ++i) points.push_back(Json::array({i % 500, 1e308}));
    const Json record{{"points", points}, {"strokeWidth", 1e9}, {"color", -1}};
    const auto read = strokes::read(json::dump(Json::array({record, Json{{"points", nullptr}}, nullptr, "x"})));
    ASSERT_TRUE(read.has_value());
    // The record with null points counts as a stroke without points; the null and the "x" are not
    // records and are dropped.
    ASSERT_EQ(read->size(), 2);
    EXPECT_EQ(read->front().points.size(), 200'000);
    // A colour of -1 keeps its low 32 bits, which are all set.
    EXPECT_EQ(read->front().color, 0xFFFFFFFFu);
    // A wide limit, since the suite also runs under the slower sanitizers; it is there to catch a
    // hang, not to measure speed.
    EXPECT_LT(timer.elapsed(), 60'000);
}

TEST(HostileNotes, NoteObjectsOfEveryShapeReadOrFailCleanly) {
    // Wrong types in texts, dates, drawing data and attachments are tolerated, unlike those in
    // tags and flags. Month 13 with day 45 is a date that parses in form but not in value.
    const char* objects[] = {
        R"({"attachments":[1,"x",null,{"size":"12","createdAt":"never"},{"size":1.5}]})",
        R"({"createdAt":12,"updatedAt":"2026-13-45T99:00:00Z","drawingData":{"a":1}})",
        R"({"content":12,"title":[1,2],"id":{"x":1}})",
        R"({"drawingData":"\u0000\u0001"})",
    };
    for (const char* text : objects) EXPECT_NO_THROW(StudyNote::fromJson(parsed(text))) << text;
    const StudyNote n = StudyNote::fromJson(parsed(objects[0]));
    // Of the five entries only the two objects become attachments; the number, the text and the
    // null are passed over.
    ASSERT_EQ(n.attachments.size(), 2);
    EXPECT_EQ(n.attachments[0].size, 12);
    // 1.5 is no whole size, so it is left unset rather than rounded.
    EXPECT_EQ(n.attachments[1].size, std::nullopt);
    EXPECT_EQ(n.attachments[0].name, "Attachment");
    // A missing name and an unreadable count get defaults, so a folder row can still be shown.
    EXPECT_EQ(NoteFolderSummary::fromJson(parsed(R"({"count":"x"})")), (NoteFolderSummary{"Uncategorized", 0}));
}
