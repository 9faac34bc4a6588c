#pragma once

#include <QByteArray>

#include <cstdint>

class BufferReader;

// Push 140: a node's answer to a binary or anonymous request.
struct BinaryResponsePush {
    // Equals the expectedAckCrc of the request's SentResponse.
    uint32_t tag = 0;
    QByteArray data;

    static BinaryResponsePush decode(BufferReader &reader);
    bool operator==(const BinaryResponsePush &) const = default;
};
