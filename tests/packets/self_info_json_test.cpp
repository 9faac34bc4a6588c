/*
 * Checks that SelfInfoResponse can be written as JSON text and read back unchanged, and that
 * fromJson refuses incomplete or mistyped input. The tests start from the record decoded from the
 * sample frame, then compare its text, change some fields or spoil its JSON.
 */
#include "connection/sample_frames.h"
#include "packets/self_info_response.h"
#include "record_test_support.h"

#include <gtest/gtest.h>

namespace {
// Skips the code byte, because decodeBody expects only the body.
SelfInfoResponse sampleSelf() { return decodeBody<SelfInfoResponse>(sampleFrame("selfInfo").frame.mid(1)); }
} // namespace

TEST(SelfInfoJson, WritesSnakeCaseKeysInFieldOrder) {
    // Comparing dumped text makes key order part of the check. The telemetry modes 0x25 appear as
    // decimal 37.
    EXPECT_EQ(sampleSelf().toJson().dump(),
              "{\"type\":1,\"tx_power\":22,\"max_tx_power\":30,"
              "\"public_key\":\"101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f\","
              "\"adv_lat\":51500000,\"adv_lon\":-120000,\"multi_acks\":1,\"advert_location_policy\":1,"
              "\"telemetry_modes\":37,\"manual_add_contacts\":0,\"radio_freq\":869525,\"radio_bw\":250000,"
              "\"radio_sf\":11,\"radio_cr\":5,\"name\":\"Base\"}");
}

TEST(SelfInfoJson, RoundTripsThroughText) {
    SelfInfoResponse self = sampleSelf();
    self.txPower = -4;
    self.advLat = -33868820;
    self.name = QStringLiteral("Zürich ✓");
    // Parsing into a plain nlohmann::json sorts the keys, so fromJson must find fields by name,
    // not position.
    EXPECT_EQ(SelfInfoResponse::fromJson(nlohmann::json::parse(self.toJson().dump())), self);
}

TEST(SelfInfoJson, MissingOrMistypedKeysGiveNothing) {
    const auto good = nlohmann::json::parse(sampleSelf().toJson().dump());
    // Proves the unspoiled object is accepted, so each refusal below comes from its one change.
    ASSERT_TRUE(SelfInfoResponse::fromJson(good));
    struct Case {
        const char *name;
        std::function<void(nlohmann::json &)> spoil;
    };
    const Case cases[] = {
        {"no radio_cr", [](nlohmann::json &j) { j.erase("radio_cr"); }},
        {"no name", [](nlohmann::json &j) { j.erase("name"); }},
        {"no public_key", [](nlohmann::json &j) { j.erase("public_key"); }},
        {"number as text", [](nlohmann::json &j) { j["radio_freq"] = "869525"; }},
        {"name as number", [](nlohmann::json &j) { j["name"] = 5; }},
        {"key not hexadecimal", [](nlohmann::json &j) { j["public_key"] = "zz"; }},
        {"out of range", [](nlohmann::json &j) { j["radio_sf"] = 300; }},
        {"null", [](nlohmann::json &j) { j["type"] = nullptr; }},
        {"not an object", [](nlohmann::json &j) { j = nlohmann::json::array(); }},
    };
    for (const auto &c : cases) {
        // A fresh copy per case keeps one change from leaking into the next.
        nlohmann::json json = good;
        c.spoil(json);
        EXPECT_EQ(SelfInfoResponse::fromJson(json), std::nullopt) << c.name;
    }
}
