#pragma once

#include <QString>

class BufferReader;

// Response 29 with a body: a reply of the radio's own command line.
struct CliReplyResponse {
    // Starts with the sequence prefix of the command.
    QString text;

    static CliReplyResponse decode(BufferReader &reader);
    bool operator==(const CliReplyResponse &) const = default;
};
