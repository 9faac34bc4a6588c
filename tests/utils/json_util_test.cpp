/*
 * Checks reading whole numbers out of JSON objects and writing a document as indented text. Null
 * and missing keys both read as no value, while a wrong type or a number out of range throws.
 */
#include "utils/hex_util.h"
#include "utils/json_util.h"

#include <gtest/gtest.h>

#include <limits>

TEST(JsonUtil, WholeNumbersFromAnyJsonNumber) {
    const auto json = nlohmann::json::parse(
        R"({"int":-7,"float":-7.9,"big":9223372036854775807,"null":null,"huge":1e19,"tooBig":18446744073709551615,
            "text":"7","bool":true})");
    EXPECT_EQ(JsonUtil::optionalInt(json, "int"), -7);
    // The fraction is cut towards zero; rounding down would give -8.
    EXPECT_EQ(JsonUtil::optionalInt(json, "float"), -7);
    // This is the largest int64_t. A double cannot hold it exactly and would round it up to 2^63,
    // just out of range.
    EXPECT_EQ(JsonUtil::optionalInt(json, "big"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(JsonUtil::optionalInt(json, "null"), std::nullopt);
    EXPECT_EQ(JsonUtil::optionalInt(json, "missing"), std::nullopt);
    // Out of range or not a number: the model cannot be read.
    for (const char *key : {"huge", "tooBig", "text", "bool"}) {
        EXPECT_THROW(JsonUtil::optionalInt(json, key), FormatException) << key;
    }
}

TEST(JsonUtil, WritesIndentedWithShortestNumbersAndEscapedTexts) {
    // The ordered type keeps keys in the order they were added, which the comparison with one
    // exact text relies on.
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    document["layers"] = nlohmann::ordered_json::array();
    document["layers"].push_back({{"letter", "A"}, {"latitude", 5.0}, {"longitude", 1e-7}, {"height", 5}});
    document["empty"] = nlohmann::ordered_json::object();
    document["none"] = nullptr;
    document["text"] = "say \"hi\"\n\u00e9\u0001";
    // JSON has no way to write infinity, so null is expected in its place.
    document["values"] = {true, -3, 0.1, std::numeric_limits<double>::infinity()};
    EXPECT_EQ(JsonUtil::writeIndented(document).toStdString(), R"({
  "layers": [
    {
      "letter": "A",
      "latitude": 5.0,
      "longitude": 1e-7,
      "height": 5
    }
  ],
  "empty": {},
  "none": null,
  "text": "say \"hi\"\né\u0001",
  "values": [
    true,
    -3,
    0.1,
    null
  ]
})");
    EXPECT_EQ(JsonUtil::writeIndented(nlohmann::ordered_json::array()), "[]");
}
