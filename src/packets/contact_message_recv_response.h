#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class BufferReader;

// Responses 7 and 16 (its newer form, which adds the SNR): a direct message
// taken from the radio's queue. Both are delivered under 7.
struct ContactMessageRecvResponse {
    // First 6 bytes of the sender's public key.
    QByteArray pubKeyPrefix;
    // The path length byte; 0xFF means no path (flood).
    uint8_t pathLen = 0;
    int8_t txtType = 0;
    // Unix seconds by the sender's clock.
    uint32_t senderTimestamp = 0;
    // First 4 bytes of the key of the author of a room-server post (text type 2).
    std::optional<QByteArray> roomPostAuthorPubKeyPrefix;
    QString text;
    // dB; only the newer form carries it.
    std::optional<double> snr;

    static ContactMessageRecvResponse decode(BufferReader &reader, bool isV3 = false);
    bool operator==(const ContactMessageRecvResponse &) const = default;
};
