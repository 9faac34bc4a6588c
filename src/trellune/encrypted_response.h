#pragma once

// A response from one node (payload type 1); the rest of it is encrypted.
struct EncryptedResponse {
    int destinationHash = 0;
    int sourceHash = 0;

    bool operator==(const EncryptedResponse &) const = default;
};
