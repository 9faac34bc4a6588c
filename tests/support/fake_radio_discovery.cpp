#include "support/fake_radio.h"
#include "support/fake_radio_frames.h"

#include "io/buffer_writer.h"

namespace {
constexpr int kNodeDiscoverRequest = 0x80;
constexpr int kNodeDiscoverResponse = 0x90;
constexpr int kRegionsRequest = 1;
constexpr int kAnonOwnerInfoRequest = 2;
constexpr int kKeySize = 32;

uint32_t readTag(const QByteArray &frame, int offset) {
    uint32_t tag = 0;
    for (int i = 0; i < 4; ++i)
        tag |= uint32_t(uint8_t(frame.at(offset + i))) << (8 * i);
    return tag;
}
} // namespace

// Code 55 with a node discover request (0x80, the type filter, the tag):
// OK, then one control-data push per discoverable node of a wanted type.
void FakeRadio::answerNodeDiscover(const QByteArray &frame) {
    using namespace FakeRadioFrames;
    if (frame.size() < 7 || uint8_t(frame.at(1)) != kNodeDiscoverRequest) return send(error(6));
    const int filter = uint8_t(frame.at(2));
    const uint32_t tag = readTag(frame, 3);
    send(ok());
    for (const FakeRadioDiscoverableNode &node : std::as_const(_state.discoverableNodes)) {
        if (node.type >= 8 || !(filter & (1 << node.type))) continue;
        send(BufferWriter()
                 .writeByte(142)
                 .writeByte(uint8_t(int8_t(node.localSnr.value_or(node.snr) * 4)))
                 .writeByte(uint8_t(int8_t(-60)))
                 .writeByte(0)
                 .writeByte(kNodeDiscoverResponse | node.type)
                 .writeByte(uint8_t(int8_t(node.snr * 4)))
                 .writeUInt32LE(tag)
                 .writeBytes(node.publicKey)
                 .toBytes());
    }
}

// Code 57 (the node's key, then the request): sent, then, for a regions
// request to a discoverable node, push 140 with its names joined by ",", for
// an owner-information request its `ownerInfo`. Anything else gets no answer
// and times out.
void FakeRadio::answerAnonRequest(const QByteArray &frame) {
    using namespace FakeRadioFrames;
    if (frame.size() < 1 + kKeySize + 1) return send(error(6));
    const uint32_t tag = _state.nextAckCode++;
    send(sent(0, tag, _state.suggestedTimeoutMs));
    const int request = uint8_t(frame.at(1 + kKeySize));
    const QByteArray key = frame.mid(1, kKeySize);
    for (const FakeRadioDiscoverableNode &node : std::as_const(_state.discoverableNodes)) {
        if (node.publicKey != key) continue;
        // The answer's first four bytes are the node's clock.
        if (request == kRegionsRequest)
            return send(binaryResponse(tag, QByteArray(4, '\0') + node.regionNames.join(QLatin1Char(',')).toUtf8()));
        if (request == kAnonOwnerInfoRequest && node.ownerInfo)
            return send(binaryResponse(tag, QByteArray(4, '\0') + node.ownerInfo->toUtf8()));
        return;
    }
}
