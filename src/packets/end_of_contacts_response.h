#pragma once

class BufferReader;

// Response 4: the contact listing ended. Its one field is not kept.
struct EndOfContactsResponse {
    static EndOfContactsResponse decode(BufferReader &reader);
    bool operator==(const EndOfContactsResponse &) const = default;
};
