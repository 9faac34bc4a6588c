#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

// Text that is not what a decoder expects (bad hexadecimal, bad base64).
class FormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HexUtil {
public:
    // Two digits per byte, either case. Throws FormatException on odd length or a non-hex character.
    static QByteArray hexToUint8List(const QString &text);
    static std::vector<uint8_t> hexToBytes(const QString &text);
    // Lowercase, zero-padded, no separator.
    static QString bytesToHex(const QByteArray &bytes);
    static QString byteToHex(int value);
    static QString uint16ToHex(int value);
    // True when the whole text is hexadecimal digits (empty text is not).
    static bool isHex(const QString &text);
    // The bytes of `text` when it is exactly `byteCount` bytes of hexadecimal; otherwise none.
    static std::optional<QByteArray> hexToFixedLengthBytes(const QString &text, qsizetype byteCount);
};
