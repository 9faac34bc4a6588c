/*
 * Parses coverage layer, config and node answers, checks the typed values and writes them out
 * again. Comparing the dumped text fixes the order of the keys as well as their values. Numbers
 * may come as integers or fractions and are converted to the type of the field, whereas a value of
 * another JSON type makes the parse throw FormatException.
 */
#include "api/response/v1/config_response.h"
#include "api/response/v1/generate_coverage_layer_response.h"
#include "api/response/v1/nodes_response.h"
#include "utils/hex_util.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

TEST(CoverageLayer, WritesEveryKeyInOrderAndDefaultsItsZoomRange) {
    const auto answer = GenerateCoverageLayerResponse::fromJson(nlohmann::json::parse(
        R"({"coverage_layer": {"bounding_box": [[-41.5, 174], [-41, 175.5]], "tile_server_url": "https://t/{z}/{x}/{y}",
            "expires_at": 1700000000.7, "id": "c1"}})"));
    const CoverageLayer &layer = *answer.coverageLayer;
    // The fraction is cut off, not rounded: 1700000000.7 gives 1700000000, where rounding would
    // give 1700000001.
    EXPECT_EQ(layer.expiresAt, 1700000000);
    // The range of 1 to 10 comes from the effective getters alone. The stored fields stay empty,
    // which is why the dump below writes null for both zoom levels.
    EXPECT_EQ(layer.effectiveMinZoomLevel(), 1);
    EXPECT_EQ(layer.effectiveMaxZoomLevel(), 10);
    // Coordinates are held as floating point, so the integer 174 of the input comes back as 174.0.
    EXPECT_EQ(answer.toJson().dump(),
              R"({"coverage_layer":{"id":"c1","expires_at":1700000000,"min_zoom_level":null,"max_zoom_level":null,)"
              R"("tile_server_url":"https://t/{z}/{x}/{y}","bounding_box":[[-41.5,174.0],[-41.0,175.5]]}})");

    const auto zoomed =
        CoverageLayer::fromJson(nlohmann::json::parse(R"({"min_zoom_level": 4, "max_zoom_level": 12})"));
    EXPECT_EQ(zoomed.effectiveMinZoomLevel(), 4);
    EXPECT_EQ(zoomed.effectiveMaxZoomLevel(), 12);
    // The first bad box has a string inside a pair, the second has plain numbers where pairs
    // belong.
    EXPECT_THROW(CoverageLayer::fromJson(nlohmann::json::parse(R"({"bounding_box": [[1, "2"]]})")), FormatException);
    EXPECT_THROW(CoverageLayer::fromJson(nlohmann::json::parse(R"({"bounding_box": [1, 2]})")), FormatException);
}

TEST(ConfigResponse, WritesEveryKeyAndReadsItBack) {
    // An empty object that is present stays an object with a null message, while its absent
    // siblings become null as a whole.
    const auto empty = ConfigResponse::fromJson(nlohmann::json::parse(R"({"config": {"connect_screen": {}}})"));
    EXPECT_EQ(empty.toJson().dump(), R"({"config":{"connect_screen":{"info_message":null},"onboarding":null,)"
                                     R"("remote_management":null,"suggested_radio_settings":null}})");
    // The keys stand in the order toJson() writes them, so the dump can be compared with the input
    // itself. The empty entry list and the empty password must survive as they are and not turn
    // into null.
    const char full[] = R"({"config":{"connect_screen":{"info_message":"Hi"},"onboarding":{"enabled":true},)"
                        R"("remote_management":{"repeaters":{"flood_routed_guest_login_disabled_message":"No",)"
                        R"("flood_routed_guest_login_enabled":false,"guest_login_disabled_message":null,)"
                        R"("guest_login_enabled":true,"guest_login_passwords":["","guest"]}},)"
                        R"("suggested_radio_settings":{"entries":[],"info_message":"Pick"}}})";
    const auto config = ConfigResponse::fromJson(nlohmann::json::parse(full));
    EXPECT_EQ(config.toJson().dump(), full);
}

TEST(ConfigResponse, AnEntryLackingARequiredMemberOrOfTheWrongTypeFailsTheWholeAnswer) {
    // The first answer gives the frequency as a bare number among string members, and the second
    // has an entry with nothing but a title. The others put a wrong type at various depths, down
    // to a single password.
    const char *answers[] = {
        R"({"config": {"suggested_radio_settings": {"entries": [{"title": "EU", "description": "", "frequency": 869.525,
            "spreading_factor": "11", "bandwidth": "250", "coding_rate": "5"}]}}})",
        R"({"config": {"suggested_radio_settings": {"entries": [{"title": "EU"}]}}})",
        R"({"config": {"onboarding": {"enabled": "yes"}}})",
        R"({"config": {"remote_management": {"repeaters": {"guest_login_passwords": "guest"}}}})",
        R"({"config": {"remote_management": {"repeaters": {"guest_login_passwords": [1]}}}})",
        R"({"config": []})",
    };
    // The exception leaves fromJson(), so the caller gets no partial answer with the bad entry
    // left out.
    for (const char *answer : answers)
        EXPECT_THROW(ConfigResponse::fromJson(nlohmann::json::parse(answer)), FormatException) << answer;
}

TEST(NodesResponse, ReadsAnyNumbersAndWritesEveryKey) {
    // Each number is written in the form its field does not use: 1.0 becomes type 1, -41 becomes
    // -41.0, and 11.7 is cut to 11.
    const auto nodes = NodesResponse::fromJson(nlohmann::json::parse(
        R"({"nodes": [{"type": 1.0, "latitude": -41, "params": {"freq": 869, "sf": 11.7}, "name": null}]})"));
    const MapNode &node = nodes.nodes->front();
    EXPECT_EQ(node.type, 1);
    EXPECT_EQ(node.latitude, -41.0);
    EXPECT_EQ(node.params->freq, 869.0);
    EXPECT_EQ(node.params->sf, 11);
    EXPECT_FALSE(node.name);
    EXPECT_EQ(nodes.toJson().dump(),
              R"({"nodes":[{"latitude":-41.0,"longitude":null,"name":null,"params":{"bw":null,"cr":null,)"
              R"("freq":869.0,"sf":11},"public_key":null,"type":1,"updated_at":null,"uploaded_by":null}]})");
    // A number inside a string is not converted; it counts as the wrong type.
    EXPECT_THROW(NodesResponse::fromJson(nlohmann::json::parse(R"({"nodes": [{"latitude": "-41"}]})")),
                 FormatException);
}

} // namespace
