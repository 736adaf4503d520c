#include "base/json.h"

#include <gtest/gtest.h>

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

TEST(Json, IdsCompareAsText) {
    EXPECT_EQ(json::idOf(Json{{"id", 7}}), json::idOf(Json{{"id", "7"}}));
    EXPECT_EQ(json::idOf(Json{{"name", "x"}}), "");
    EXPECT_EQ(json::toText(Json(1.5)), "1.5");
    EXPECT_EQ(json::toText(Json(12)), "12");
}

TEST(Json, KeysKeepTheirOrder) {
    Json obj = Json::object();
    obj["zeta"] = 1;
    obj["alpha"] = 2;
    EXPECT_EQ(json::dump(obj), R"({"zeta":1,"alpha":2})");
}
