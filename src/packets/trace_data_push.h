#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

class BufferReader;

// Push 137: the result of a trace-path request.
struct TraceDataPush {
    // Number of bytes of hop hashes.
    uint8_t pathLen = 0;
    // Bits 0-1: the hash size code s; each hop hash is 2^s bytes.
    uint8_t flags = 0;
    // The tag of the trace request.
    uint32_t tag = 0;
    QByteArray pathHashes;
    // One raw SNR byte per hop, in quarters of a dB.
    std::vector<int8_t> pathSnrs;
    // Raw SNR byte of the final leg, in quarters of a dB.
    int8_t lastSnr = 0;

    static TraceDataPush decode(BufferReader &reader);
    bool operator==(const TraceDataPush &) const = default;
};
