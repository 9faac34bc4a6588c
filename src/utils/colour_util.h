#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Colours are 32-bit ARGB values (alpha in bits 24-31), the form QColor::fromRgba takes.
class ColourUtil {
public:
    // "#" is dropped wherever it stands; six digits get an opaque alpha; other
    // lengths are read as they are. Anything that is not hexadecimal gives none.
    static std::optional<uint32_t> fromHex(const QString &text);
    // "#RRGGBB", upper case; alpha is dropped.
    static QString toHex(uint32_t argb);
};
