#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Builds one outgoing frame field by field, little-endian. A number that its
// field cannot hold is refused with ValueRangeException before it is written:
// cut to its low bits it would reach the radio as another value.
class BufferWriter {
public:
    // An integer field of 1, 2 or 4 bytes takes any value with a form of that
    // size, unsigned or signed (a negative value goes as its two's complement).
    BufferWriter &writeByte(int64_t value);
    BufferWriter &writeUInt16LE(int64_t value);
    BufferWriter &writeUInt32LE(int64_t value);
    // Fields the radio reads as signed take only signed values.
    BufferWriter &writeInt8(int64_t value);
    BufferWriter &writeInt32LE(int64_t value);
    BufferWriter &writeBytes(const QByteArray &bytes);
    // UTF-8 bytes, no terminator, no length.
    BufferWriter &writeString(const QString &text);
    // Exactly n bytes, zero-padded, the last byte always zero. A text too long
    // for the field is cut after its last whole UTF-8 character that fits.
    BufferWriter &writeCString(const QString &text, int n);

    QByteArray toBytes() const { return _builder; }

private:
    // `value` in `bytes` bytes, low byte first, once it is within [minimum, maximum].
    BufferWriter &writeInteger(int64_t value, int bytes, int64_t minimum, int64_t maximum);

    QByteArray _builder;
};
