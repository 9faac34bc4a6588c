#include "utils/hex_util.h"
#include "utils/json_util.h"

#include <gtest/gtest.h>

#include <limits>

TEST(JsonUtil, WholeNumbersFromAnyJsonNumber) {
    const auto json = nlohmann::json::parse(
        R"({"int":-7,"float":-7.9,"big":9223372036854775807,"null":null,"huge":1e19,"tooBig":18446744073709551615,
            "text":"7","bool":true})");
    EXPECT_EQ(JsonUtil::optionalInt(json, "int"), -7);
    EXPECT_EQ(JsonUtil::optionalInt(json, "float"), -7);
    EXPECT_EQ(JsonUtil::optionalInt(json, "big"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(JsonUtil::optionalInt(json, "null"), std::nullopt);
    EXPECT_EQ(JsonUtil::optionalInt(json, "missing"), std::nullopt);
    // Out of range or not a number: the model cannot be read.
    for (const char *key : {"huge", "tooBig", "text", "bool"}) {
        EXPECT_THROW(JsonUtil::optionalInt(json, key), FormatException) << key;
    }
}
