#include "connection/stream_framing.h"

#include "constants.h"
#include "io/buffer_writer.h"
#include "logging/app_logger.h"

#include <exception>
#include <stdexcept>

namespace {
// Consumed bytes are dropped from the front of the buffer once this many have
// gathered, or at once when nothing is left, so the buffer never grows with
// the amount received.
constexpr qsizetype kCompactThreshold = 4096;
} // namespace

QByteArray StreamFraming::frameOutgoing(const QByteArray &frame) {
    if (frame.isEmpty() || frame.size() > maxPayloadLength) {
        throw std::length_error("frame length " + std::to_string(frame.size()) + " does not fit the stream framing");
    }
    return BufferWriter()
        .writeByte(Constants::serialFrameTypes.outgoing)
        .writeUInt16LE(frame.size())
        .writeBytes(frame)
        .toBytes();
}

StreamFraming::StreamFraming(bool logResync, QString failurePrefix)
    : _logResync(logResync), _failurePrefix(std::move(failurePrefix)) {}

void StreamFraming::reset() {
    _buffer.clear();
    _start = 0;
}

void StreamFraming::logResync(const QString &line) const {
    if (_logResync) AppLogger::logDebug(line);
}

void StreamFraming::consume(const QByteArray &chunk, const FrameSink &deliver) {
    _buffer.append(chunk);
    while (_buffer.size() - _start > 2) {
        const auto *bytes = reinterpret_cast<const uint8_t *>(_buffer.constData()) + _start;
        if (bytes[0] != Constants::serialFrameTypes.incoming && bytes[0] != Constants::serialFrameTypes.outgoing) {
            logResync(QStringLiteral("unexpected frame type: %1").arg(bytes[0]));
            ++_start;
            continue;
        }
        const int length = bytes[1] | (bytes[2] << 8);
        if (length == 0) {
            logResync(QStringLiteral("unexpected frame length: 0"));
            ++_start;
            continue;
        }
        if (_buffer.size() - _start < length + 3) break;
        const QByteArray payload = _buffer.mid(_start + 3, length);
        _start += length + 3;
        try {
            deliver(payload);
        } catch (const std::exception &error) {
            AppLogger::logDebug(_failurePrefix + QStringLiteral("Failed to process frame: ") +
                                QString::fromUtf8(error.what()));
        } catch (...) {
            AppLogger::logDebug(_failurePrefix + QStringLiteral("Failed to process frame: unknown error"));
        }
    }
    if (_start == _buffer.size() || _start >= kCompactThreshold) {
        _buffer.remove(0, _start);
        _start = 0;
    }
}
