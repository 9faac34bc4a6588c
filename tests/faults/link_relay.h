#pragma once

#include "support/fake_radio.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>

#include <functional>
#include <optional>

// Where the relay cuts the link: after this many bytes in one direction, over
// the whole run.
struct DropPoint {
    bool towardsRadio = false;
    qint64 afterBytes = 0;
};

// Splits the radio's byte stream into its frames ('>' and a 16-bit length).
class FrameCounter {
public:
    struct Frame {
        QByteArray payload;
        // Where the frame starts and ends in the stream.
        qint64 begin = 0, end = 0;
    };
    QList<Frame> take(const QByteArray &bytes) {
        _buffer.append(bytes);
        QList<Frame> frames;
        while (_buffer.size() >= 3) {
            const int length = uint8_t(_buffer.at(1)) | (uint8_t(_buffer.at(2)) << 8);
            if (_buffer.size() < length + 3) break;
            frames.append({_buffer.mid(3, length), _position, _position + length + 3});
            _buffer.remove(0, length + 3);
            _position += length + 3;
        }
        return frames;
    }
    // A new stream, whose first byte is at `position`.
    void reset(qint64 position = 0) {
        _position = position;
        _buffer.clear();
    }

private:
    QByteArray _buffer;
    qint64 _position = 0;
};

// Carries the bytes between the app's side of a link and a TCP link to the
// fake radio, counting them, and cuts the link at the drop point. Each frame
// of the radio that got through whole is reported.
class Relay : public QObject {
public:
    explicit Relay(FakeRadio &radio) : _radio(radio) {}

    std::optional<DropPoint> drop;
    // The current link was cut; `cuts` counts every cut of the run.
    bool dropped = false;
    int cuts = 0;
    QElapsedTimer droppedAt;
    std::function<void(const QByteArray &)> onFrameDelivered;
    // Changes the radio's bytes on their way, given where they start in the stream.
    std::function<QByteArray(const QByteArray &, qint64)> corrupt;
    // Every frame of the radio as it sent it, whole or not.
    std::function<void(const FrameCounter::Frame &)> onFrameSent;
    std::function<void()> onDropped;

    // A new link: the radio's end opens now.
    void open() {
        closeRadioSide();
        _frames.reset();
        _sent.reset(bytesFromRadio);
        _radioSide = new QTcpSocket(this);
        _radioSide->connectToHost(_radio.host(), _radio.port());
        QObject::connect(_radioSide, &QTcpSocket::readyRead, this, [this] {
            if (_radioSide) fromRadio(_radioSide->readAll());
        });
    }

    // Bytes of the app towards the radio.
    void fromApp(const QByteArray &bytes) {
        if (dropped || !_radioSide) return;
        const QByteArray passing = pass(bytes, true);
        if (!passing.isEmpty()) {
            if (_radioSide->state() != QAbstractSocket::ConnectedState) _radioSide->waitForConnected(2000);
            _radioSide->write(passing);
        }
        if (dropped) cut();
    }

    std::function<void(const QByteArray &)> toApp;
    // Cuts the app's side of the link, once every byte before the cut has reached it.
    std::function<void()> cutAppSide;

    qint64 bytesTowardsRadio = 0;
    qint64 bytesFromRadio = 0;

private:
    void fromRadio(const QByteArray &bytes) {
        if (dropped) return;
        const qint64 at = bytesFromRadio;
        const QByteArray passing = pass(bytes, false);
        if (!passing.isEmpty()) {
            for (const FrameCounter::Frame &frame : _sent.take(passing)) {
                if (onFrameSent) onFrameSent(frame);
            }
            toApp(corrupt ? corrupt(passing, at) : passing);
            for (const FrameCounter::Frame &frame : _frames.take(passing)) {
                if (onFrameDelivered) onFrameDelivered(frame.payload);
            }
        }
        if (dropped) cut();
    }

    // The part of `bytes` before the drop point; marks the drop when it is reached.
    QByteArray pass(const QByteArray &bytes, bool towardsRadio) {
        qint64 &count = towardsRadio ? bytesTowardsRadio : bytesFromRadio;
        QByteArray passing = bytes;
        if (drop && drop->towardsRadio == towardsRadio && count + bytes.size() >= drop->afterBytes) {
            passing = bytes.left(drop->afterBytes - count);
            dropped = true;
        }
        count += passing.size();
        return passing;
    }

    void cut() {
        ++cuts;
        droppedAt.start();
        drop.reset();
        closeRadioSide();
        cutAppSide();
        if (onDropped) onDropped();
    }

    void closeRadioSide() {
        if (QTcpSocket *socket = std::exchange(_radioSide, nullptr)) {
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        }
    }

    FakeRadio &_radio;
    QPointer<QTcpSocket> _radioSide;
    FrameCounter _frames;
    FrameCounter _sent;
};
