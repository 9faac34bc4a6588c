/*
 * Converts colours between hexadecimal text and 32-bit ARGB values.
 */
#include "utils/colour_util.h"

#include "utils/hex_util.h"

std::optional<uint32_t> ColourUtil::fromHex(const QString &text) {
    QString digits = text.toUpper();
    digits.remove(QLatin1Char('#'));
    if (digits.size() == 6) digits.prepend(QStringLiteral("FF"));
    if (!HexUtil::isHex(digits)) return std::nullopt;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, 16);
    if (!ok) return std::nullopt;
    // Of more than eight digits the last eight count; a number too large for 64 bits has already
    // failed above.
    return static_cast<uint32_t>(value & 0xFFFFFFFFu);
}

QString ColourUtil::toHex(uint32_t argb) {
    return QStringLiteral("#%1").arg(argb & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}
