#pragma once

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

// The framing of the byte-stream links (TCP and USB serial): each frame is a
// direction byte ('<' towards the radio, '>' from it), a 16-bit little-endian
// payload length and the payload. No checksum, no escaping, no terminator.
//
// One object holds the receive buffer of one link and turns the chunks that
// arrive into payloads.
//
// Without a checksum a corrupted length byte would make the scan wait for
// bytes that never belong to that frame and swallow every later frame. A
// frame that has not come whole within the stall time-out of its header is
// therefore given up (a radio's frames are a few hundred bytes, which even
// 115200 baud carry in a few tens of milliseconds): its first byte counts as
// a stray byte and the bytes after it are scanned again, so the frames it had
// swallowed still come out. Giving up needs the event loop of the thread that
// consumes.
class StreamFraming {
public:
    static constexpr int maxPayloadLength = 0xFFFF;
    static constexpr std::chrono::milliseconds defaultStallTimeout{1000};

    using FrameSink = std::function<void(const QByteArray &payload)>;

    // '<', the length, the frame. Throws std::length_error for an empty frame
    // or one longer than a length field can carry.
    static QByteArray frameOutgoing(const QByteArray &frame);

    // How the link reports what the scan skips or fails on: TCP drops stray
    // bytes silently, USB logs each one. `failurePrefix` starts the line of a
    // payload whose delivery failed.
    StreamFraming(bool logResync, QString failurePrefix);
    StreamFraming(const StreamFraming &) = delete;
    StreamFraming &operator=(const StreamFraming &) = delete;

    // Forgets every buffered byte (a new link starts clean).
    void reset();

    // Appends `chunk` and hands every complete payload to `deliver`, in
    // order. A payload whose delivery throws is logged and dropped; scanning
    // goes on with the bytes after it. Bytes of an incomplete frame wait for
    // the next chunk, or until the frame is given up; frames found then go to
    // the `deliver` of the latest call.
    void consume(const QByteArray &chunk, const FrameSink &deliver);

    qsizetype bufferedSize() const { return _buffer.size() - _start; }

    // Tests shorten the stall time-out.
    void setStallTimeout(std::chrono::milliseconds timeout) { _stallTimeout = timeout; }

private:
    void logResync(const QString &line) const;
    void scan();
    // The length of the incomplete frame the buffer starts with; 0 when none.
    int pendingFrameLength() const;
    void watchPendingFrame();
    void giveUpPendingFrame();

    bool _logResync;
    QString _failurePrefix;
    QByteArray _buffer;
    qsizetype _start = 0;
    // Bytes dropped from the front of the buffer so far: with _start, the
    // position of the pending frame in the whole stream.
    qint64 _dropped = 0;
    FrameSink _deliver;
    std::chrono::milliseconds _stallTimeout = defaultStallTimeout;
    QTimer _stallTimer;
    qint64 _watchedFrame = -1;
};
