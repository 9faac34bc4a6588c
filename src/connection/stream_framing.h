#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The framing of the byte-stream links (TCP and USB serial): each frame is a
// direction byte ('<' towards the radio, '>' from it), a 16-bit little-endian
// payload length and the payload. No checksum, no escaping, no terminator.
//
// One object holds the receive buffer of one link and turns the chunks that
// arrive into payloads.
class StreamFraming {
public:
    static constexpr int maxPayloadLength = 0xFFFF;

    using FrameSink = std::function<void(const QByteArray &payload)>;

    // '<', the length, the frame. Throws std::length_error for an empty frame
    // or one longer than a length field can carry.
    static QByteArray frameOutgoing(const QByteArray &frame);

    // How the link reports what the scan skips or fails on: TCP drops stray
    // bytes silently, USB logs each one. `failurePrefix` starts the line of a
    // payload whose delivery failed.
    StreamFraming(bool logResync, QString failurePrefix);

    // Forgets every buffered byte (a new link starts clean).
    void reset();

    // Appends `chunk` and hands every complete payload to `deliver`, in
    // order. A payload whose delivery throws is logged and dropped; scanning
    // goes on with the bytes after it. Bytes of an incomplete frame wait for
    // the next chunk.
    void consume(const QByteArray &chunk, const FrameSink &deliver);

    qsizetype bufferedSize() const { return _buffer.size() - _start; }

private:
    void logResync(const QString &line) const;

    bool _logResync;
    QString _failurePrefix;
    QByteArray _buffer;
    qsizetype _start = 0;
};
