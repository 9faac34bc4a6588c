#pragma once

#include <QString>

class BufferReader;

// Response 28 with a body: the default flood scope. The scope key is not kept.
struct DefaultFloodScopeResponse {
    // The region name.
    QString name;

    static DefaultFloodScopeResponse decode(BufferReader &reader);
    bool operator==(const DefaultFloodScopeResponse &) const = default;
};
