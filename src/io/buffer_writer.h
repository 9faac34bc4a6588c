#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Builds one outgoing frame field by field, little-endian.
class BufferWriter {
public:
    BufferWriter &writeByte(int64_t value);
    BufferWriter &writeUInt16LE(int64_t value);
    BufferWriter &writeUInt32LE(int64_t value);
    BufferWriter &writeBytes(const QByteArray &bytes);
    // UTF-8 bytes, no terminator, no length.
    BufferWriter &writeString(const QString &text);
    // Exactly n bytes, zero-padded, the last byte always zero. A text too long
    // for the field is cut after its last whole UTF-8 character that fits.
    BufferWriter &writeCString(const QString &text, int n);

    QByteArray toBytes() const { return _builder; }

private:
    QByteArray _builder;
};
