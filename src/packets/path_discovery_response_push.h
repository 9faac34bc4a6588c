#pragma once

#include <optional>

class BufferReader;

// Push 141: the answer to a path discovery. None of its fields are kept.
struct PathDiscoveryResponsePush {
    // Nothing when the first byte is not 0.
    static std::optional<PathDiscoveryResponsePush> decode(BufferReader &reader);
    bool operator==(const PathDiscoveryResponsePush &) const = default;
};
