#pragma once

#include <QByteArray>

class BufferReader;

// Push 135: a remote node's answer to a status request.
struct StatusResponsePush {
    QByteArray pubKeyPrefix;
    // The status body of a repeater or room server.
    QByteArray data;

    static StatusResponsePush decode(BufferReader &reader);
    bool operator==(const StatusResponsePush &) const = default;
};
