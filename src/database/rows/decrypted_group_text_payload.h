#pragma once

#include "database/rows/channel.h"
#include "trellune/packet.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// A group text opened with the secret of one of the stored channels.
struct DecryptedGroupTextPayload {
    // The channel whose secret opened the packet.
    Channel channel;
    uint32_t senderTimestamp = 0;
    int flags = 0;
    // The sender's name, ": " and the message.
    QString text;

    // Tries the channels in order: the first whose secret gives the packet's 2-byte MAC decrypts
    // it. None when no channel opens it; never throws.
    static std::optional<DecryptedGroupTextPayload> fromPacket(const QList<Channel> &channels, const Packet &packet);
    // Reads the plaintext: u32 timestamp, flags byte, text up to the first zero byte. Throws
    // RangeError for a plaintext shorter than 5 bytes.
    static DecryptedGroupTextPayload fromBytes(const Channel &channel, const QByteArray &plaintext);

    bool operator==(const DecryptedGroupTextPayload &) const = default;
};
