#pragma once

#include <cstdint>

class BufferReader;

// Response 2: a contact listing begins.
struct ContactsStartResponse {
    // Number of contact frames that follow.
    uint32_t count = 0;

    static ContactsStartResponse decode(BufferReader &reader);
    bool operator==(const ContactsStartResponse &) const = default;
};
