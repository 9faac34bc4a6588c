/*
 * Converts argument texts, returning an empty optional for text that does not fit.
 */
#include "probe/probe_args.h"

#include "utils/hex_util.h"

std::optional<QByteArray> hexArgument(const QString &text) {
    try {
        return HexUtil::hexToUint8List(text);
    } catch (const FormatException &) {
        return std::nullopt;
    }
}

std::optional<int> byteArgument(const QString &text) {
    const bool isHex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    bool ok = false;
    // "0x1F" loses its prefix and gives 31; "256" parses but fails the range check.
    const int value = (isHex ? text.mid(2) : text).toInt(&ok, isHex ? 16 : 10);
    if (!ok || value < 0 || value > 255) return std::nullopt;
    return value;
}
