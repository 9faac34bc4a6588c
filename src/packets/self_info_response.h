#pragma once

#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class BufferReader;

// Response 5: the radio's own identity and radio settings.
struct SelfInfoResponse {
    uint8_t type = 0;
    // dBm.
    int8_t txPower = 0;
    uint8_t maxTxPower = 0;
    QByteArray publicKey;
    // Micro-degrees.
    int32_t advLat = 0;
    int32_t advLon = 0;
    uint8_t multiAcks = 0;
    uint8_t advertLocationPolicy = 0;
    // Packed 2-bit groups.
    uint8_t telemetryModes = 0;
    uint8_t manualAddContacts = 0;
    // kHz.
    uint32_t radioFreq = 0;
    // Hz.
    uint32_t radioBw = 0;
    uint8_t radioSf = 0;
    uint8_t radioCr = 0;
    QString name;

    static SelfInfoResponse decode(BufferReader &reader);

    // The stored form of the last self information: snake_case keys in field
    // order, the public key as lowercase hexadecimal.
    nlohmann::ordered_json toJson() const;
    // Nothing when a key is missing or holds a value of the wrong type.
    static std::optional<SelfInfoResponse> fromJson(const nlohmann::json &json);

    bool operator==(const SelfInfoResponse &) const = default;
};
