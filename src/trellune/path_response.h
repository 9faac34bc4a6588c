#pragma once

// A returned path (payload type 8); the rest of it is encrypted.
struct PathResponse {
    int destinationHash = 0;
    int sourceHash = 0;

    bool operator==(const PathResponse &) const = default;
};
