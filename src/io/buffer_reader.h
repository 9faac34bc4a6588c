#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <stdexcept>
#include <vector>

// A read past the end of a frame. The reader's position is left unchanged.
class RangeError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// Reads the fields of one frame in order, little-endian. Never reads outside
// the frame: a read that needs more bytes than remain throws RangeError.
class BufferReader {
public:
    explicit BufferReader(QByteArray bytes);

    int position() const { return _position; }
    int remainingBytesCount() const { return int(_bytes.size()) - _position; }

    QByteArray readBytes(int n);
    uint8_t readByte();
    uint8_t readUInt8();
    int8_t readInt8();
    uint16_t readUInt16LE();
    int16_t readInt16LE();
    uint32_t readUInt32LE();
    int32_t readInt32LE();
    std::vector<int8_t> readInt8List(int n);
    // Exactly n bytes; the text stops at the first zero byte.
    QString readCString(int n);
    // All remaining bytes as UTF-8 text.
    QString readString();
    QByteArray readRemainingBytes();

private:
    const uint8_t *take(int n);

    QByteArray _bytes;
    int _position = 0;
};
