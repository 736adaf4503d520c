// Hostile input at the readers of outside and stored text in the base: JSON
// nested deep enough to overflow the stack of any walk that recurses per
// level, numbers outside the range of the field they fill, and an event
// stream that never ends a line or an event. Each reader keeps what it can,
// says what it refused, and never crashes. Also run under the sanitizers.
#include "base/json.h"
#include "base/json_list.h"
#include "base/sse_parser.h"
#include "hostile_text.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using hostile::bytes;
using hostile::deepNotification;
using hostile::deepReply;
using hostile::nested;

// ---------------------------------------------------------------------------
// The one reader of JSON text.

TEST(HostileJson, NestingDeeperThanTheLimitIsRefusedBeforeAnythingIsBuilt) {
    using F = json::ParseFailure;
    // A row with a failure expects all three parse() overloads to return nothing and give that
    // reason; a row without one expects a value.
    struct Case {
        const char* name;
        std::string text;
        std::optional<F> failure;  // nullopt: read
    };
    // The rows around the limit pin it exactly: nested(kMaxDepth) is read and one more level is
    // refused. Any enclosing object counts as a level too, so the envelope row wraps only
    // kMaxDepth - 1 arrays to land on the limit again. The bracket rows guard the opposite
    // mistake, where a depth count that ignores quotes and escapes would refuse flat text.
    const Case cases[] = {
        {"reply 80,000 levels deep", deepReply(), F::TooDeep},
        {"title 107,000 levels deep", deepNotification(), F::TooDeep},
        {"outbox payload 76,000 levels deep", R"({"id":"a","payload":)" + nested(76'000) + "}", F::TooDeep},
        {"objects 100,000 levels deep", [] {
             // The innermost value is 1, followed by one closing brace per opened object, so the
             // text is well formed and only its depth can be the reason for refusal.
             std::string s;
             for (int i = 0; i < 100'000; ++i) s += R"({"a":)";
             return s + "1" + std::string(100'000, '}');
         }(),
         F::TooDeep},
        {"unclosed and deep", std::string(200'000, '['), F::TooDeep},
        {"exactly the limit", nested(json::kMaxDepth, "1"), std::nullopt},
        {"one past the limit", nested(json::kMaxDepth + 1, "1"), F::TooDeep},
        {"the limit inside an envelope", R"({"data":)" + nested(json::kMaxDepth - 1) + "}", std::nullopt},
        {"brackets inside text do not count", "[\"" + std::string(100'000, '[') + "\"]", std::nullopt},
        {"an escaped quote keeps the text open", R"(["\"[[[[[[)" + std::string(1'000, '{') + R"("])", std::nullopt},
        {"siblings are not depth", "[" + [] {
             // The first element has no comma, giving [[[]],[[]],...]. The depth never passes 3
             // however many siblings follow, so a counter that forgot to step back at a closing
             // bracket would fail here.
             std::string s;
             for (int i = 0; i < 10'000; ++i) s += (i ? ",[[]]" : "[[]]");
             return s;
         }() + "]",
         std::nullopt},
        {"not JSON", "{broken", F::NotJson},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int form = 0; form < 3; ++form) {
            F failure = c.failure == F::TooDeep ? F::NotJson : F::TooDeep;  // the opposite, to see it set
            std::optional<Json> read;
            // The same text goes through the std::string_view, QByteArray and QString overloads in
            // turn, and all must agree on both the result and the reason.
            if (form == 0) read = json::parse(std::string_view(c.text), &failure);
            else if (form == 1) read = json::parse(bytes(c.text), &failure);
            else read = json::parse(QString::fromStdString(c.text), &failure);
            EXPECT_EQ(read.has_value(), !c.failure.has_value()) << "form " << form;
            if (c.failure) {
                EXPECT_EQ(failure, *c.failure) << "form " << form;
            }
        }
        // Element by element: the same refusals, and a list read whole gives
        // the elements parse() reads (a text that is no list is refused).
        F failure = c.failure == F::TooDeep ? F::NotJson : F::TooDeep;
        // The callback takes ownership of each element by move, and collecting them in an array
        // lets the result be compared with what parse() builds in one go.
        Json elements = Json::array();
        const bool whole = json::parseEachElement(QString::fromStdString(c.text),
                                                  [&elements](Json&& e) { elements.push_back(std::move(e)); }, &failure);
        // A whole read is expected only for readable text whose first character opens an array.
        // The envelope row is valid JSON but starts with a brace, so parse() reads it while
        // parseEachElement() refuses it as NotJson; that is what value_or() supplies below.
        const bool list = !c.failure && c.text.front() == '[';
        EXPECT_EQ(whole, list) << "element by element";
        if (list) EXPECT_EQ(elements, *json::parse(std::string_view(c.text)));
        else EXPECT_EQ(failure, c.failure.value_or(F::NotJson));
    }
    EXPECT_EQ(json::describe(F::TooDeep), "nested deeper than 128 levels");
    EXPECT_EQ(json::describe(F::NotJson), "not valid JSON");
    EXPECT_FALSE(json::parse(std::string_view(deepReply())).has_value()) << "the failure is optional";
}

TEST(HostileJson, NumbersOutsideTheTargetRangeReadAsAbsent) {
    // The two expectations are separate steps: integer is what asInteger() gives, and asInt is
    // what fitInt() leaves of it. For 2147483648 the first holds the value and the second is
    // empty, because it is one more than INT_MAX.
    struct Case {
        const char* value;  // a JSON value
        std::optional<qint64> integer;
        std::optional<int> asInt;
    };
    // Fractions are cut toward zero, so -12.9 gives -12, and numeric text may have spaces around
    // it. The 64-bit edges are uneven: INT64_MAX has no exact double and rounds up to 2^63, so a
    // range check against that rounded value would let 2^63 through, while INT64_MIN is exactly
    // -2^63 and must be accepted.
    const Case cases[] = {
        {"1e19", std::nullopt, std::nullopt},
        {"-1e19", std::nullopt, std::nullopt},
        {"1e300", std::nullopt, std::nullopt},
        {"-1e300", std::nullopt, std::nullopt},
        {R"("1e300")", std::nullopt, std::nullopt},
        {R"(" -1e300 ")", std::nullopt, std::nullopt},
        {R"("nan")", std::nullopt, std::nullopt},
        {R"("NaN")", std::nullopt, std::nullopt},
        {R"("inf")", std::nullopt, std::nullopt},
        {R"("-Infinity")", std::nullopt, std::nullopt},
        {"18446744073709551615", std::nullopt, std::nullopt},
        {"9223372036854775808", std::nullopt, std::nullopt},
        {R"("9223372036854775808")", std::nullopt, std::nullopt},
        {"9.2233720368547758e18", std::nullopt, std::nullopt},  // 2^63 as a fraction
        {"9223372036854775807", INT64_MAX, std::nullopt},
        {"-9223372036854775808", INT64_MIN, std::nullopt},
        {"-9.2233720368547758e18", INT64_MIN, std::nullopt},
        {"2147483648", 2147483648LL, std::nullopt},
        {"-2147483649", -2147483649LL, std::nullopt},
        {"2147483647", INT_MAX, INT_MAX},
        {"-2147483648", INT_MIN, INT_MIN},
        {"12.9", 12, 12},
        {"-12.9", -12, -12},
        {R"(" 1.5 ")", 1, 1},
        {R"("12")", 12, 12},
        {R"("twelve")", std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Json value = *json::parse(std::string_view(c.value));
        EXPECT_EQ(json::asInteger(value), c.integer);
        EXPECT_EQ(json::fitInt(json::asInteger(value)), c.asInt);
        // The second key shows what an unusable value leads to. For 1e19 under n, optInteger()
        // gives nothing, integer() with a default gives -7, and integer() with both keys moves on
        // to 5; for 12.9 all three give 12.
        const Json object{{"n", value}, {"next", 5}};
        EXPECT_EQ(json::optInteger(object, {"n"}), c.integer);
        EXPECT_EQ(json::integer(object, {"n"}, -7), c.integer.value_or(-7));
        EXPECT_EQ(json::integer(object, {"n", "next"}), c.integer.value_or(5)) << "an absent value gives way";
        // The strict reader differs by type, not by range: a JSON number out of range is merely
        // absent, while text such as "12", which asInteger() reads as 12, throws TypeError.
        if (value.is_number()) {
            EXPECT_EQ(json::strictInteger(object, "n"), c.integer);
        } else {
            EXPECT_THROW(json::strictInteger(object, "n"), json::TypeError);
        }
    }
    // JSON has no spelling for NaN or infinity, so these doubles are handed over directly, both to
    // wholeNumber() and inside a Json value that never went through the parser.
    for (double d : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), 1e19, -1e19}) {
        EXPECT_FALSE(json::wholeNumber(d).has_value()) << d;
        EXPECT_FALSE(json::asInteger(Json(d)).has_value()) << d;
    }
    // A number too large for a double reads as an infinity, never as a number.
    if (const auto huge = json::parse(std::string_view(R"({"n":1e400,"m":-1e400})"))) {
        // Both keys are out of range here, so optInteger() must pass over n and then m and still
        // come back empty.
        EXPECT_FALSE(json::optNumber(*huge, {"n"}).has_value());
        EXPECT_FALSE(json::strictNumber(*huge, "m").has_value());
        EXPECT_FALSE(json::optInteger(*huge, {"n", "m"}).has_value());
    }
    // Cutting toward zero turns -0.5 into 0, which is a value and not an absent one.
    EXPECT_EQ(json::wholeNumber(-0.5), 0);
    EXPECT_FALSE(json::fitInt(std::nullopt).has_value());
}

// ---------------------------------------------------------------------------
// The event stream.

TEST(HostileStreamParser, ALineOrAnEventPastItsLimitDropsTheEventAndFails) {
    // The limits are asserted first because the rows below have sizes chosen for them: 1,100
    // pieces of 1,006 characters with no line end make one line of 1,106,600, just over 1,048,576.
    const qsizetype line = SseParser::kMaxLineLength;
    const qsizetype event = SseParser::kMaxEventLength;
    ASSERT_EQ(line, 1 << 20);
    ASSERT_EQ(event, 1 << 20);
    // `event` characters of data in lines of 1,000 (each line adds one "\n").
    const auto dataLines = [](qsizetype total) {
        QByteArray out;
        qsizetype have = 0;
        while (have < total) {
            // The "\n" that joins a line to the data before it counts toward the event, so every
            // line but the first gives up one character for it. For 1,048,576 the first line adds
            // 1,000, the next 1,046 add 1,001 each, and the last takes 529 plus its join, which
            // hits the total exactly.
            const qsizetype take = std::min<qsizetype>(1000, total - have - (have ? 1 : 0));
            out += "data: " + QByteArray(take, 'x') + "\n";
            have += take + (have ? 1 : 0);
        }
        return out;
    };
    struct Case {
        const char* name;
        QList<QByteArray> chunks;
        bool ok;
        int events;
        const char* error;
    };
    // The colon is part of the line, so line - 1 letters after it make a line exactly at the
    // limit, its "\n" not counted. The last row sets an event name before it overflows the data,
    // so that the checks below can see the name fall back to "message".
    const Case cases[] = {
        {"a comment line at the limit", {":" + QByteArray(line - 1, 'a') + "\n", "data: after\n\n"}, true, 1, ""},
        {"a comment line one past it", {":" + QByteArray(line, 'a') + "\n", "data: after\n\n"}, false, 0, "a line"},
        {"a line that never ends, in small pieces",
         QList<QByteArray>(1100, "data: " + QByteArray(1000, 'z')), false, 0, "a line"},
        {"one huge chunk without a line end", {QByteArray(8 << 20, 'y')}, false, 0, "a line"},
        {"an event at the limit", {dataLines(event), "\n"}, true, 1, ""},
        {"an event one past it", {dataLines(event + 1), "\n", "data: after\n\n"}, false, 0, "an event"},
        {"a dropped event leaves nothing behind", {"event: notification\n", dataLines(event + 5)}, false, 0, "an event"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int dispatched = 0;
        SseParser parser([&](const QString&, const QString& data) {
            ++dispatched;
            EXPECT_LE(data.size(), event);
        });
        bool ok = true;
        // Feeding stops at the first refusal, so the "data: after" chunk never reaches a parser
        // that failed; that case is tried separately below.
        for (const QByteArray& chunk : c.chunks) {
            if (!parser.feedBytes(chunk)) {
                ok = false;
                break;
            }
        }
        // finish() runs after a failure as well, so the count below also proves that the end of
        // the stream does not dispatch an event that was dropped, nor a second copy of one already
        // delivered.
        parser.finish();
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(parser.failed(), !c.ok);
        EXPECT_EQ(dispatched, c.events);
        if (c.ok) {
            EXPECT_TRUE(parser.error().isEmpty()) << parser.error().toStdString();
        } else {
            // Only the start of the message is compared, which is enough to tell whether the line
            // limit or the event limit was passed.
            EXPECT_TRUE(parser.error().startsWith(QLatin1String(c.error))) << parser.error().toStdString();
            EXPECT_TRUE(parser.bufferedData().isEmpty());
            EXPECT_EQ(parser.eventName(), "message");
            EXPECT_FALSE(parser.feedBytes("data: later\n\n")) << "a failed parser takes nothing more";
            EXPECT_EQ(dispatched, 0);
        }
    }
}
