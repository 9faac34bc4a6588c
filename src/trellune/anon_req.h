#pragma once

#include <QByteArray>

// An anonymous request (payload type 7); the rest of it is encrypted.
struct AnonReq {
    int destinationHash = 0;
    QByteArray senderPublicKey;

    bool operator==(const AnonReq &) const = default;
};
