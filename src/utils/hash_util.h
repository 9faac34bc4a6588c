#pragma once

#include <QString>

#include <cstdint>

class HashUtil {
public:
    // 32-bit FNV-1a over the UTF-16 code units of the text, each unit mixed in
    // whole (not split into bytes). For ASCII text this equals the usual
    // byte-wise FNV-1a.
    static uint32_t fnv1aHash(const QString &text);
};
