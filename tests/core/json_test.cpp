/*
 * Checks the JSON helpers from text to typed value: json::parse() turns text into an optional
 * Json, and the key readers, id and text conversions and integer bounds then work on that value.
 * Readers are expected to fall back or come back empty on unusable input, while the parser reports
 * its reason through an optional out parameter. The tests share no state, so they can run in any
 * order.
 */
#include "base/json.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

// A null counts as absent, so looking up id and then _id gives "x". Readers also convert: the text
// "12" reads as 12, the number 1 as true, and list() finds the array under items. A value that is
// no object at all gives the fallback.
TEST(Json, ReadersTakeTheFirstPresentKeyAndNeverThrow) {
    const Json obj = Json::parse(R"({"_id":"x","id":null,"n":"12","f":1.5,"list":{"items":[1,2]},"flag":1})");
    EXPECT_EQ(json::str(obj, {"id", "_id"}), "x");
    EXPECT_EQ(json::integer(obj, {"missing", "n"}), 12);
    EXPECT_DOUBLE_EQ(json::number(obj, {"f"}), 1.5);
    EXPECT_EQ(json::list(obj.at("list")).size(), 2u);
    EXPECT_TRUE(json::boolean(obj, {"flag"}));
    EXPECT_EQ(json::str(Json("scalar"), {"a"}, "fallback"), "fallback");
    EXPECT_FALSE(json::parse(std::string_view("{not json")).has_value());
    EXPECT_EQ(json::parse(std::string_view("\"top\""))->get<std::string>(), "top");
}

// The number 7 and the text "7" must give the same id, or a record could miss its own match when
// its id arrives in the other form.
TEST(Json, IdsCompareAsText) {
    EXPECT_EQ(json::idOf(Json{{"id", 7}}), json::idOf(Json{{"id", "7"}}));
    EXPECT_EQ(json::idOf(Json{{"name", "x"}}), "");
    EXPECT_EQ(json::toText(Json(1.5)), "1.5");
    EXPECT_EQ(json::toText(Json(12)), "12");
}

// The keys are added in reverse alphabetical order, so an object type that sorts its keys would
// fail here.
TEST(Json, KeysKeepTheirOrder) {
    Json obj = Json::object();
    obj["zeta"] = 1;
    obj["alpha"] = 2;
    EXPECT_EQ(json::dump(obj), R"({"zeta":1,"alpha":2})");
}

TEST(Json, ANulAnywhereIsMalformed) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the length of each literal. Without it the view would end at the first
    // NUL, and the first text would look like the valid {"ok":true}. The NUL stands outside the
    // raw strings because an escape inside them would stay two plain characters.
    for (const std::string_view text : {R"({"ok":true})" "\0" R"(}{not json)"sv, "{\"ok\":true}\0"sv,
                                        "\"a\0b\""sv, "\0"sv, "[1,\0 2]"sv}) {
        json::ParseFailure failure = json::ParseFailure::TooDeep;
        EXPECT_FALSE(json::parse(text, &failure).has_value()) << json::qs(std::string(text)).toStdString();
        EXPECT_EQ(failure, json::ParseFailure::NotJson);
    }
    // An escaped NUL inside a string is text like any other.
    const auto escaped = json::parse(std::string_view(R"({"a":"x\u0000y"})"));
    ASSERT_TRUE(escaped);
    // The length 3 is given because a string built from the bare literal would stop after "x".
    EXPECT_EQ(escaped->at("a").get<std::string>(), std::string("x\0y", 3));
}

TEST(Json, OneIntegerReaderBoundsSignedUnsignedAndFractions) {
    using json::OutOfRange;
    // The parse result is dereferenced unchecked, so every text in the table must be valid JSON,
    // even where no integer is expected.
    const auto read = [](std::string_view text, qint64 lowest, qint64 highest, OutOfRange outside) {
        return json::integerWithin(*json::parse(text), lowest, highest, outside);
    };
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    struct Case {
        std::string_view text;
        std::optional<qint64> absent;   // within 0 … 100, else absent
        std::optional<qint64> nearest;  // within 0 … 100, else the nearest end
    };
    // Nearest moves a number to the closer end, so 101 gives 100 and -1 gives 0, but it invents
    // nothing for values that are not numbers. The fraction is cut before the range check: -0.5
    // becomes 0 and is inside, in both modes.
    const Case cases[] = {
        {"42", 42, 42},
        {"42.9", 42, 42},
        {"-0.5", 0, 0},
        {"\"17\"", 17, 17},
        {"101", std::nullopt, 100},
        {"-1", std::nullopt, 0},
        {"18446744073709551615", std::nullopt, 100},  // unsigned, never -1
        {"9223372036854775808", std::nullopt, 100},
        {"-9223372036854775808", std::nullopt, 0},
        {"1e300", std::nullopt, 100},
        {"-1e300", std::nullopt, 0},
        {"\"1e300\"", std::nullopt, 100},
        {"\"ten\"", std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt},
        {"[1]", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(read(c.text, 0, 100, OutOfRange::Absent), c.absent);
        EXPECT_EQ(read(c.text, 0, 100, OutOfRange::Nearest), c.nearest);
    }
    // The whole range of qint64, and what lies beyond it.
    EXPECT_EQ(json::asInteger(*json::parse(std::string_view("9223372036854775807"))), kMax);
    EXPECT_EQ(json::asInteger(*json::parse(std::string_view("-9223372036854775808"))), kMin);
    EXPECT_EQ(json::asInteger(*json::parse(std::string_view("18446744073709551615"))), std::nullopt);
    EXPECT_EQ(json::asInteger(*json::parse(std::string_view("1e19"))), std::nullopt);
    // NaN and infinity stay absent even with Nearest, unlike the finite 1e300, which becomes 100.
    EXPECT_EQ(json::integerWithin(Json(std::nan("")), 0, 100, OutOfRange::Nearest), std::nullopt);
    EXPECT_EQ(json::integerWithin(Json(INFINITY), 0, 100, OutOfRange::Nearest), std::nullopt);
}
