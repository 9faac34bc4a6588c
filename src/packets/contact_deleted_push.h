#pragma once

#include <QByteArray>

class BufferReader;

// Push 143: the radio removed a contact from its table.
struct ContactDeletedPush {
    QByteArray publicKey;

    static ContactDeletedPush decode(BufferReader &reader);
    bool operator==(const ContactDeletedPush &) const = default;
};
