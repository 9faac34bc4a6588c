/*
 * Decodes the fields of a frame that the reader holds itself. Each read goes through take(), which
 * checks the bounds, advances the position and returns a pointer into the frame. The public
 * methods copy or assemble the value from there, so their results do not depend on the reader's
 * lifetime.
 */
#include "io/buffer_reader.h"

#include <string>

BufferReader::BufferReader(QByteArray bytes) : _bytes(std::move(bytes)) {}

const uint8_t *BufferReader::take(int n) {
    // Comparing n with what remains avoids a sum that could overflow. Zero is accepted, even at
    // the end.
    if (n < 0 || n > remainingBytesCount()) {
        throw RangeError("read of " + std::to_string(n) + " bytes at position " + std::to_string(_position) + " of a " +
                         std::to_string(_bytes.size()) + "-byte frame");
    }
    const auto *start = reinterpret_cast<const uint8_t *>(_bytes.constData()) + _position;
    _position += n;
    return start;
}

QByteArray BufferReader::readBytes(int n) {
    const auto *p = take(n);
    return QByteArray(reinterpret_cast<const char *>(p), n);
}

uint8_t BufferReader::readByte() { return *take(1); }

uint8_t BufferReader::readUInt8() { return readByte(); }

int8_t BufferReader::readInt8() { return static_cast<int8_t>(*take(1)); }

uint16_t BufferReader::readUInt16LE() {
    const auto *p = take(2);
    // The bytes 34 12 give 0x1234 on any machine.
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

int16_t BufferReader::readInt16LE() { return static_cast<int16_t>(readUInt16LE()); }

uint32_t BufferReader::readUInt32LE() {
    const auto *p = take(4);
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

int32_t BufferReader::readInt32LE() { return static_cast<int32_t>(readUInt32LE()); }

std::vector<int8_t> BufferReader::readInt8List(int n) {
    const auto *p = take(n);
    return std::vector<int8_t>(reinterpret_cast<const int8_t *>(p), reinterpret_cast<const int8_t *>(p) + n);
}

QString BufferReader::readCString(int n) {
    const auto *p = take(n);
    // The whole field is already consumed, so the next read starts n bytes on even if a zero byte
    // ends the text early.
    int length = 0;
    while (length < n && p[length] != 0)
        ++length;
    return QString::fromUtf8(reinterpret_cast<const char *>(p), length);
}

QString BufferReader::readString() {
    const int n = remainingBytesCount();
    const auto *p = take(n);
    return QString::fromUtf8(reinterpret_cast<const char *>(p), n);
}

QByteArray BufferReader::readRemainingBytes() { return readBytes(remainingBytesCount()); }
