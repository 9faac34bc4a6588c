#pragma once

#include <QByteArray>

#include <cstdint>

class BufferReader;

// Response 22: the path over which a contact's advert arrived.
struct AdvertPath {
    // The raw path length byte: bits 6-7 bytes per hop minus one, bits 0-5
    // the hop count; 0xFF means no path.
    uint8_t pathLen = 0;
    // Hop size times hop count bytes, or as many as the frame holds.
    QByteArray path;

    static AdvertPath decode(BufferReader &reader);
    bool operator==(const AdvertPath &) const = default;
};
