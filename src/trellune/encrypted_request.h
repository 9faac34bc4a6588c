#pragma once

// A request to one node (payload type 0); the rest of it is encrypted.
struct EncryptedRequest {
    int destinationHash = 0;
    int sourceHash = 0;

    bool operator==(const EncryptedRequest &) const = default;
};
