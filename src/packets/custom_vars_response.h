#pragma once

#include <QString>

class BufferReader;

// Response 21: the radio's custom variables.
struct CustomVarsResponse {
    // Pairs of name and value joined by ":" and separated by ",".
    QString text;

    static CustomVarsResponse decode(BufferReader &reader);
    bool operator==(const CustomVarsResponse &) const = default;
};
