#pragma once

#include <QByteArray>

class BufferReader;

// Push 128: an advert of one of the radio's contacts was heard.
struct AdvertPush {
    QByteArray publicKey;

    static AdvertPush decode(BufferReader &reader);
    bool operator==(const AdvertPush &) const = default;
};
