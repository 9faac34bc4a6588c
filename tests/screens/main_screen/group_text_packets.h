#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

// Over-the-air group texts built here from the published primitives
// (AES-128-ECB, HMAC-SHA256, SHA-256), apart from the decoder under test.
namespace GroupTextPackets {

// The payload: channel hash byte, 2-byte MAC, ciphertext of the timestamp,
// flags and text (zero-padded to whole blocks).
QByteArray payload(const QByteArray &secret, uint32_t timestamp, int flags, const QString &text);

// The 16-byte transport key of a region ("#" and the name, SHA-256).
QByteArray regionKey(const QString &name);
// The transport code a region key gives a group-text payload.
uint16_t transportCode(const QByteArray &regionKey, const QByteArray &payload);

// A whole packet: flood, or transport flood when codes are given.
QByteArray packet(const QByteArray &payload, const QByteArray &path, int pathLen,
                  std::optional<std::pair<uint16_t, uint16_t>> transportCodes = std::nullopt);

} // namespace GroupTextPackets
