/*
 * Appends fields to a growing frame, integers with the low byte first. The integer methods differ
 * only in width and accepted range; writeInteger() checks the range before appending, so a refused
 * value leaves the frame unchanged.
 */
#include "io/buffer_writer.h"

#include "exceptions/value_range_exception.h"

#include <algorithm>

BufferWriter &BufferWriter::writeInteger(int64_t value, int bytes, int64_t minimum, int64_t maximum) {
    if (value < minimum || value > maximum) throw ValueRangeException(value, minimum, maximum);
    const auto bits = static_cast<uint64_t>(value);
    for (int i = 0; i < bytes; ++i)
        _builder.append(static_cast<char>((bits >> (8 * i)) & 0xFF));
    return *this;
}

// Accepts signed and unsigned values alike: -1 and 255 are both written as FF.
BufferWriter &BufferWriter::writeByte(int64_t value) { return writeInteger(value, 1, INT8_MIN, UINT8_MAX); }

BufferWriter &BufferWriter::writeUInt16LE(int64_t value) { return writeInteger(value, 2, INT16_MIN, UINT16_MAX); }

BufferWriter &BufferWriter::writeUInt32LE(int64_t value) { return writeInteger(value, 4, INT32_MIN, UINT32_MAX); }

BufferWriter &BufferWriter::writeInt8(int64_t value) { return writeInteger(value, 1, INT8_MIN, INT8_MAX); }

BufferWriter &BufferWriter::writeInt32LE(int64_t value) { return writeInteger(value, 4, INT32_MIN, INT32_MAX); }

BufferWriter &BufferWriter::writeBytes(const QByteArray &bytes) {
    _builder.append(bytes);
    return *this;
}

BufferWriter &BufferWriter::writeString(const QString &text) {
    _builder.append(text.toUtf8());
    return *this;
}

BufferWriter &BufferWriter::writeCString(const QString &text, int n) {
    if (n <= 0) return *this;
    QByteArray field(n, '\0');
    const QByteArray utf8 = text.toUtf8();
    // Leaves room for at least one terminating zero. With n = 4, "abé" takes four bytes in UTF-8;
    // the cut at 3 falls inside the last character, so the loop below drops the length to 2.
    qsizetype length = std::min<qsizetype>(utf8.size(), n - 1);
    // A continuation byte (10xxxxxx) after the cut means it falls inside a character.
    while (length > 0 && length < utf8.size() && (uchar(utf8[length]) & 0xC0) == 0x80)
        --length;
    std::copy_n(utf8.constData(), length, field.data());
    _builder.append(field);
    return *this;
}
