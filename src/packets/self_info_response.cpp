/*
 * Converts the radio's description of itself between a binary frame, a record and a JSON object.
 * decode reads the frame, toJson writes the record under snake case keys, and fromJson rebuilds a
 * record from such an object. fromJson requires each key that toJson writes, so the two have to
 * change together.
 */
#include "packets/self_info_response.h"

#include "io/buffer_reader.h"
#include "utils/hex_util.h"

#include <nlohmann/json.hpp>

#include <limits>

// Each read moves the reader on, so the order of these lines is the frame layout.
SelfInfoResponse SelfInfoResponse::decode(BufferReader &reader) {
    SelfInfoResponse self;
    self.type = reader.readUInt8();
    self.txPower = reader.readInt8();
    self.maxTxPower = reader.readUInt8();
    self.publicKey = reader.readBytes(32);
    self.advLat = reader.readInt32LE();
    self.advLon = reader.readInt32LE();
    self.multiAcks = reader.readUInt8();
    self.advertLocationPolicy = reader.readUInt8();
    self.telemetryModes = reader.readUInt8();
    self.manualAddContacts = reader.readUInt8();
    self.radioFreq = reader.readUInt32LE();
    self.radioBw = reader.readUInt32LE();
    self.radioSf = reader.readUInt8();
    self.radioCr = reader.readUInt8();
    self.name = reader.readString();
    return self;
}

nlohmann::ordered_json SelfInfoResponse::toJson() const {
    // The ordered type keeps the keys in the order of insertion, here that of the frame.
    nlohmann::ordered_json json;
    json["type"] = type;
    json["tx_power"] = txPower;
    json["max_tx_power"] = maxTxPower;
    json["public_key"] = HexUtil::bytesToHex(publicKey).toStdString();
    json["adv_lat"] = advLat;
    json["adv_lon"] = advLon;
    json["multi_acks"] = multiAcks;
    json["advert_location_policy"] = advertLocationPolicy;
    json["telemetry_modes"] = telemetryModes;
    json["manual_add_contacts"] = manualAddContacts;
    json["radio_freq"] = radioFreq;
    json["radio_bw"] = radioBw;
    json["radio_sf"] = radioSf;
    json["radio_cr"] = radioCr;
    json["name"] = name.toStdString();
    return json;
}

namespace {
// Reads an integer that fits T; a number with a fraction is cut to its whole part.
template <typename T> bool readInteger(const nlohmann::json &json, const char *key, T &out) {
    const auto it = json.find(key);
    if (it == json.end() || !it->is_number()) return false;
    const double value = it->get<double>();
    // The upper bound is the maximum plus one so that fractions can be cut: for uint8_t, 255.9
    // passes and becomes 255, while 256 and -0.5 are refused.
    if (value < double(std::numeric_limits<T>::min()) || value >= double(std::numeric_limits<T>::max()) + 1.0) {
        return false;
    }
    out = static_cast<T>(it->is_number_float() ? static_cast<int64_t>(value) : it->get<int64_t>());
    return true;
}
} // namespace

// Gives nothing unless all the fields are present and valid; there are no defaults.
std::optional<SelfInfoResponse> SelfInfoResponse::fromJson(const nlohmann::json &json) {
    if (!json.is_object()) return std::nullopt;
    SelfInfoResponse self;
    const auto key = json.find("public_key");
    const auto name = json.find("name");
    if (key == json.end() || !key->is_string() || name == json.end() || !name->is_string()) return std::nullopt;
    // Malformed hexadecimal is reported by an exception, turned here into an empty result.
    try {
        self.publicKey = HexUtil::hexToUint8List(QString::fromStdString(key->get<std::string>()));
    } catch (const FormatException &) {
        return std::nullopt;
    }
    self.name = QString::fromStdString(name->get<std::string>());
    // Stops at the first field that fails; the partly filled record is then dropped.
    const bool ok = readInteger(json, "type", self.type) && readInteger(json, "tx_power", self.txPower) &&
                    readInteger(json, "max_tx_power", self.maxTxPower) && readInteger(json, "adv_lat", self.advLat) &&
                    readInteger(json, "adv_lon", self.advLon) && readInteger(json, "multi_acks", self.multiAcks) &&
                    readInteger(json, "advert_location_policy", self.advertLocationPolicy) &&
                    readInteger(json, "telemetry_modes", self.telemetryModes) &&
                    readInteger(json, "manual_add_contacts", self.manualAddContacts) &&
                    readInteger(json, "radio_freq", self.radioFreq) && readInteger(json, "radio_bw", self.radioBw) &&
                    readInteger(json, "radio_sf", self.radioSf) && readInteger(json, "radio_cr", self.radioCr);
    if (!ok) return std::nullopt;
    return self;
}
