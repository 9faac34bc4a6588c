#include "io/buffer_writer.h"

#include <algorithm>

BufferWriter &BufferWriter::writeByte(int64_t value) {
    _builder.append(static_cast<char>(value & 0xFF));
    return *this;
}

BufferWriter &BufferWriter::writeUInt16LE(int64_t value) {
    writeByte(value);
    writeByte(value >> 8);
    return *this;
}

BufferWriter &BufferWriter::writeUInt32LE(int64_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        writeByte(v >> shift);
    return *this;
}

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
    qsizetype length = std::min<qsizetype>(utf8.size(), n - 1);
    // A continuation byte (10xxxxxx) after the cut means it falls inside a character.
    while (length > 0 && length < utf8.size() && (uchar(utf8[length]) & 0xC0) == 0x80)
        --length;
    std::copy_n(utf8.constData(), length, field.data());
    _builder.append(field);
    return *this;
}
