#pragma once

// A direct text message (payload type 2); the rest of it is encrypted.
struct TxtMsg {
    int destinationHash = 0;
    int sourceHash = 0;

    bool operator==(const TxtMsg &) const = default;
};
