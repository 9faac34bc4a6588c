/*
 * Converts between bytes and hexadecimal text. digitValue() alone decides what counts as a digit,
 * for decoding and for isHex(), and the other encoders build on bytesToHex().
 */
#include "utils/hex_util.h"

namespace {
// Gives -1 for a character that is no digit; callers test for a negative value.
int digitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

constexpr char kDigits[] = "0123456789abcdef";
} // namespace

QByteArray HexUtil::hexToUint8List(const QString &text) {
    if (text.size() % 2 != 0) throw FormatException("Invalid hexadecimal text: odd length");
    QByteArray out(text.size() / 2, '\0');
    for (qsizetype i = 0; i < out.size(); ++i) {
        const int hi = digitValue(text[2 * i]);
        const int lo = digitValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0) throw FormatException("Invalid hexadecimal text");
        // "a5" gives hi 10 and lo 5, hence 160 + 5 = 165.
        out[i] = static_cast<char>((hi << 4) | lo);
    }
    return out;
}

std::vector<uint8_t> HexUtil::hexToBytes(const QString &text) {
    const QByteArray bytes = hexToUint8List(text);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

QString HexUtil::bytesToHex(const QByteArray &bytes) {
    // Written through plain pointers: the lists convert every key on each refresh.
    QString out(bytes.size() * 2, Qt::Uninitialized);
    char16_t *digit = reinterpret_cast<char16_t *>(out.data());
    for (const char byte : bytes) {
        // Unsigned, because a negative char would make the shifted value index in front of
        // kDigits.
        const auto b = static_cast<uint8_t>(byte);
        *digit++ = char16_t(kDigits[b >> 4]);
        *digit++ = char16_t(kDigits[b & 0xF]);
    }
    return out;
}

// Only the low eight bits count: 256 gives "00" and -1 gives "ff".
QString HexUtil::byteToHex(int value) { return bytesToHex(QByteArray(1, static_cast<char>(value & 0xFF))); }

// High byte first: 0x1A2B gives "1a2b".
QString HexUtil::uint16ToHex(int value) { return byteToHex((value >> 8) & 0xFF) + byteToHex(value & 0xFF); }

bool HexUtil::isHex(const QString &text) {
    if (text.isEmpty()) return false;
    for (QChar c : text) {
        if (digitValue(c) < 0) return false;
    }
    return true;
}

std::optional<QByteArray> HexUtil::hexToFixedLengthBytes(const QString &text, qsizetype byteCount) {
    // Both tests pass before decoding, so hexToUint8List() does not throw here. Empty text gives
    // none even for a byteCount of 0, as isHex() refuses it.
    if (text.size() != byteCount * 2 || !isHex(text)) return std::nullopt;
    return hexToUint8List(text);
}
