// The fake radio's answers to the radio tools: traces and radio statistics.
#include "support/fake_radio.h"
#include "support/fake_radio_frames.h"

#include <QTimer>

namespace {
// Reads little-endian: bytes 01 02 00 00 give 513. The caller must make sure that four bytes exist
// from `offset`. The `uint8_t` cast stops bytes above 0x7F from sign-extending into the higher
// bits.
uint32_t uint32At(const QByteArray &frame, int offset) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(uint8_t(frame.at(offset + i))) << (8 * i);
    return value;
}

QByteArray radioStats(int noiseFloor) {
    QByteArray body;
    // The floor goes out as 16-bit two's complement, low byte first: -110 becomes 92 FF.
    body.append(char(noiseFloor & 0xFF));
    body.append(char((noiseFloor >> 8) & 0xFF));
    body.append(char(-60)); // last RSSI
    body.append(char(40));  // last SNR
    body.append(QByteArray(8, '\0'));
    return FakeRadioFrames::response(24, QByteArray(1, char(1)) + body);
}
} // namespace

void FakeRadio::answerTrace(const QByteArray &frame) {
    // Tag, authentication code, flags, then the path.
    if (frame.size() < 10) return send(FakeRadioFrames::error(6));
    send(FakeRadioFrames::sent(0, 0, _state.suggestedTimeoutMs));
    if (_state.trace.silent) return;
    const uint32_t tag = uint32At(frame, 1);
    const int flags = uint8_t(frame.at(9));
    const QByteArray path = frame.mid(10);
    QByteArray snrs;
    // The low two flag bits give the hop width as a power of two: with flags 1, a path of 7 bytes
    // has 3 whole hops, and the odd byte gets no SNR.
    for (qsizetype hop = 0; hop < (path.size() >> (flags & 3)); ++hop) {
        const QList<int> &given = _state.trace.snrs;
        snrs.append(char(given.isEmpty() ? 0 : given.at(std::min(hop, given.size() - 1))));
    }
    const QByteArray push = FakeRadioFrames::traceData(tag, path, snrs, _state.trace.finalSnr, flags);
    // The push is already built, so later state changes don't alter it. It is dropped if the
    // client it was meant for is gone or replaced when the timer fires.
    QTimer::singleShot(_state.trace.delayMs, this, [this, client = _client, push] {
        if (_client && _client == client) send(push);
    });
}

void FakeRadio::answerStats(const QByteArray &frame) {
    if (frame.size() < 2 || uint8_t(frame.at(1)) != 1) return send(FakeRadioFrames::error(kUnsupportedCommandError));
    const QList<int> &floors = _state.noiseFloors;
    // The empty check also avoids a modulo by zero. With floors -110 and -90, successive requests
    // get -110, -90, -110.
    const int floor = floors.isEmpty() ? -110 : floors.at(_statsAnswered % floors.size());
    ++_statsAnswered;
    send(radioStats(floor));
}
