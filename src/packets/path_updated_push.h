#pragma once

#include <QByteArray>

class BufferReader;

// Push 129: the out path of one of the radio's contacts changed.
struct PathUpdatedPush {
    QByteArray publicKey;

    static PathUpdatedPush decode(BufferReader &reader);
    bool operator==(const PathUpdatedPush &) const = default;
};
