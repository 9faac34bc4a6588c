/*
 * Wraps payloads in frames for sending and turns a received byte stream back into payloads. Chunks
 * are appended to one buffer, and the cursor _start moves over it as frames are delivered or stray
 * bytes skipped. What stays incomplete is put under a single-shot timer; when that fires, the scan
 * resumes one byte further on. A scan has to be followed by watchPendingFrame(), which starts or
 * stops the timer for the new head of the buffer.
 */
#include "connection/stream_framing.h"

#include "constants.h"
#include "io/buffer_writer.h"
#include "utils/app_logger.h"

#include <exception>
#include <stdexcept>

namespace {
// Consumed bytes are dropped from the front of the buffer once this many have
// gathered, or at once when nothing is left, so the buffer never grows with
// the amount received.
constexpr qsizetype kCompactThreshold = 4096;
} // namespace

// An empty frame is refused because scan() takes a zero length for a stray byte and would never
// deliver it.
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
    : _logResync(logResync), _failurePrefix(std::move(failurePrefix)) {
    _stallTimer.setSingleShot(true);
    QObject::connect(&_stallTimer, &QTimer::timeout, [this] { giveUpPendingFrame(); });
}

void StreamFraming::reset() {
    // Counts the whole buffer, consumed part included, so that stream positions keep rising across
    // a reset.
    _dropped += _buffer.size();
    _buffer.clear();
    _start = 0;
    _stallTimer.stop();
    _watchedFrame = -1;
}

void StreamFraming::logResync(const QString &line) const {
    if (_logResync) AppLogger::logDebug(line);
}

void StreamFraming::consume(const QByteArray &chunk, const FrameSink &deliver) {
    _buffer.append(chunk);
    _deliver = deliver;
    scan();
    watchPendingFrame();
}

void StreamFraming::scan() {
    while (_buffer.size() - _start > 2) {
        const auto *bytes = reinterpret_cast<const uint8_t *>(_buffer.constData()) + _start;
        if (bytes[0] != Constants::serialFrameTypes.incoming && bytes[0] != Constants::serialFrameTypes.outgoing) {
            logResync(QStringLiteral("unexpected frame type: %1").arg(bytes[0]));
            ++_start;
            continue;
        }
        // Low byte first: 0x2C, 0x01 gives 44 + 256 = 300, and the whole frame then takes 303
        // bytes.
        const int length = bytes[1] | (bytes[2] << 8);
        if (length == 0) {
            logResync(QStringLiteral("unexpected frame length: 0"));
            ++_start;
            continue;
        }
        // _start stays on the header, so the next chunk reads the same header again.
        if (_buffer.size() - _start < length + 3) break;
        const QByteArray payload = _buffer.mid(_start + 3, length);
        // Moved on before the delivery, so a payload whose delivery throws is not scanned a second
        // time.
        _start += length + 3;
        try {
            if (_deliver) _deliver(payload);
        } catch (const std::exception &error) {
            AppLogger::logDebug(_failurePrefix + QStringLiteral("Failed to process frame: ") +
                                QString::fromUtf8(error.what()));
        } catch (...) {
            AppLogger::logDebug(_failurePrefix + QStringLiteral("Failed to process frame: unknown error"));
        }
    }
    // Moves the count from _start to _dropped; their sum, which identifies the pending frame, does
    // not change.
    if (_start == _buffer.size() || _start >= kCompactThreshold) {
        _buffer.remove(0, _start);
        _dropped += _start;
        _start = 0;
    }
}

int StreamFraming::pendingFrameLength() const {
    if (_buffer.size() - _start < 3) return 0;
    const auto *bytes = reinterpret_cast<const uint8_t *>(_buffer.constData()) + _start;
    return bytes[1] | (bytes[2] << 8);
}

void StreamFraming::watchPendingFrame() {
    const int length = pendingFrameLength();
    if (length == 0) {
        _stallTimer.stop();
        _watchedFrame = -1;
        return;
    }
    // The clock of a frame starts with its header, not with its latest bytes:
    // the later frames it swallows keep arriving.
    const qint64 frame = _dropped + _start;
    if (frame == _watchedFrame) return;
    _watchedFrame = frame;
    _stallTimer.start(_stallTimeout);
}

void StreamFraming::giveUpPendingFrame() {
    if (pendingFrameLength() == 0) return;
    logResync(QStringLiteral("unexpected frame length: %1").arg(pendingFrameLength()));
    ++_start;
    scan();
    watchPendingFrame();
}
