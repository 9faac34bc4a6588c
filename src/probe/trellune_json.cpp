/*
 * Turns decoded radio packets, adverts, paths, group texts and sensor readings into JSON values.
 * Packets combine their header fields with a decoded payload, picked by visiting the payload
 * variant, and an advert payload goes through the same advertJson that callers can use directly.
 * Optional fields are left out when empty rather than written as null. Objects are nlohmann::json,
 * which sorts its keys, so the order of assignments here does not show in the output.
 */
#include "probe/trellune_json.h"

#include "io/buffer_reader.h"
#include "utils/hex_util.h"

namespace trellune_json {
namespace {
// Bytes are written as hex because JSON strings must be valid UTF-8, which raw packet bytes need
// not be.
std::string hex(const QByteArray &bytes) { return HexUtil::bytesToHex(bytes).toStdString(); }

nlohmann::json ackJson(const Ack &ack) { return {{"ackCode", ack.ackCode}}; }

nlohmann::json addressedJson(int destinationHash, int sourceHash) {
    return {{"destinationHash", destinationHash}, {"sourceHash", sourceHash}};
}

// The payload record under its own name.
nlohmann::json payloadJson(const PacketPayload &payload) {
    // std::visit needs an overload for every alternative of the payload variant, so adding a
    // payload type means adding one here.
    struct Visitor {
        nlohmann::json operator()(const EncryptedRequest &r) const {
            return {{"encryptedRequest", addressedJson(r.destinationHash, r.sourceHash)}};
        }
        nlohmann::json operator()(const EncryptedResponse &r) const {
            return {{"encryptedResponse", addressedJson(r.destinationHash, r.sourceHash)}};
        }
        nlohmann::json operator()(const TxtMsg &r) const {
            return {{"txtMsg", addressedJson(r.destinationHash, r.sourceHash)}};
        }
        nlohmann::json operator()(const Ack &r) const { return {{"ack", ackJson(r)}}; }
        nlohmann::json operator()(const Advert &r) const { return {{"advert", advertJson(r)}}; }
        // The doubled braces make a nested object out of a key and value pair: a channelHash of 17
        // gives {"grpTxt": {"channelHash": 17}}.
        nlohmann::json operator()(const GrpTxt &r) const { return {{"grpTxt", {{"channelHash", r.channelHash}}}}; }
        nlohmann::json operator()(const AnonReq &r) const {
            return {{"anonReq", {{"destinationHash", r.destinationHash}, {"senderPublicKey", hex(r.senderPublicKey)}}}};
        }
        nlohmann::json operator()(const PathResponse &r) const {
            return {{"pathResponse", addressedJson(r.destinationHash, r.sourceHash)}};
        }
        nlohmann::json operator()(const Trace &r) const { return {{"trace", {{"tag", r.tag}}}}; }
        nlohmann::json operator()(const Multipart &r) const {
            nlohmann::json multipart{{"remainingCount", r.remainingCount}, {"innerPayloadType", r.innerPayloadType}};
            // The ack key appears only when the multipart record holds an ack.
            if (r.ack) multipart["ack"] = ackJson(*r.ack);
            return {{"multipart", multipart}};
        }
    };
    return std::visit(Visitor{}, payload);
}
} // namespace
} // namespace trellune_json

nlohmann::json telemetryJson(const CayenneLppTelemetry &telemetry) {
    // Started as an explicit array so that telemetry without values prints as [] and not as null.
    nlohmann::json readings = nlohmann::json::array();
    for (const Telemetry &reading : telemetry.values) {
        nlohmann::json value;
        if (const auto *integer = std::get_if<int64_t>(&reading.value)) {
            value = *integer;
        } else if (const auto *real = std::get_if<double>(&reading.value)) {
            value = *real;
        } else {
            // Whatever is neither integer nor double is taken to be a position; std::get throws if
            // the variant holds something else.
            const auto &gps = std::get<LatLonAlt>(reading.value);
            value = {{"latitude", gps.latitude}, {"longitude", gps.longitude}, {"altitude", gps.altitude}};
        }
        readings.push_back({{"channel", reading.channel}, {"type", reading.type}, {"value", value}});
    }
    return readings;
}

nlohmann::json packetJson(const Packet &packet) {
    nlohmann::json json{{"raw", trellune_json::hex(packet.raw())}, {"header", packet.header()}};
    if (packet.transportCode1()) json["transportCode1"] = *packet.transportCode1();
    if (packet.transportCode2()) json["transportCode2"] = *packet.transportCode2();
    json["pathLen"] = packet.pathLen();
    json["path"] = trellune_json::hex(packet.path());
    json["payload"] = trellune_json::hex(packet.payload());
    json["routeTypeString"] = packet.getRouteTypeString().toStdString();
    json["payloadTypeString"] = packet.getPayloadTypeString().toStdString();
    json["packetHash"] = trellune_json::hex(packet.calculatePacketHash());
    // The payload record is merged into the top level beside the raw hex under "payload". update
    // overwrites equal keys, so a payload name must not match a packet field. A payload that does
    // not parse adds nothing.
    if (const auto payload = packet.parsePayload()) json.update(trellune_json::payloadJson(*payload));
    return json;
}

nlohmann::json advertJson(const Advert &advert) {
    nlohmann::json json{{"publicKey", trellune_json::hex(advert.publicKey)},
                        {"appData", trellune_json::hex(advert.appData)}};
    try {
        // Parsed before any further key is set, so when it throws RangeError the result keeps just
        // publicKey and appData.
        const AppData appData = advert.parseAppData();
        json["type"] = advert.getType();
        json["typeString"] = advert.getTypeString().toStdString();
        nlohmann::json parsed = nlohmann::json::object();
        // The test is for presence, so a latitude of 0 is still printed.
        if (appData.latitude) parsed["latitude"] = *appData.latitude;
        if (appData.longitude) parsed["longitude"] = *appData.longitude;
        if (appData.name) parsed["name"] = appData.name->toStdString();
        json["parsedAppData"] = parsed;
    } catch (const RangeError &) {
    }
    return json;
}

nlohmann::json pathJson(const TrellunePath &path) {
    nlohmann::json hops = nlohmann::json::array();
    for (const QByteArray &hop : path.hops())
        hops.push_back(trellune_json::hex(hop));
    // Each hop is its own hex string, so a path with the two hops 0a and 1b gives ["0a", "1b"].
    return {{"hashSize", path.hashSize()}, {"hopCount", path.hopCount()}, {"hops", hops}};
}

nlohmann::json groupTextJson(const DecryptedGroupTextPayload &groupText) {
    return {{"channel", {{"secret", trellune_json::hex(groupText.channel.secret)}}},
            {"senderTimestamp", groupText.senderTimestamp},
            {"flags", groupText.flags},
            {"text", groupText.text.toStdString()}};
}
