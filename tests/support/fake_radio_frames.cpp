/*
 * Builds the payloads a radio sends to its client, one function per frame kind. Each payload
 * starts with its code byte, followed by the fields in a fixed order, with multi-byte numbers
 * little-endian. The functions keep no state of their own: values come from the arguments or the
 * `FakeRadioState` passed in, and the caller hands the result to `FakeRadio::send`, which adds the
 * stream framing. Order and width of the fields are the contract, since few fields carry a length.
 */
#include "support/fake_radio_frames.h"

#include "io/buffer_writer.h"

#include <cmath>

namespace FakeRadioFrames {

QByteArray response(int code, const QByteArray &body) {
    return BufferWriter().writeByte(code).writeBytes(body).toBytes();
}

QByteArray ok() { return response(0); }

// A negative `errorCode` leaves the error byte out: `error(-1)` is the single byte 1, while
// `error(6)` is 1, 6.
QByteArray error(int errorCode) {
    if (errorCode < 0) return response(1);
    return BufferWriter().writeByte(1).writeByte(errorCode).toBytes();
}

QByteArray disabled() { return response(15); }

QByteArray deviceInfo(const FakeRadioState &state) {
    BufferWriter writer;
    writer.writeByte(13)
        .writeByte(state.firmwareProtocolVersion)
        .writeByte(state.maxContactsHalf)
        .writeByte(state.channels.size())
        .writeUInt32LE(state.blePin)
        .writeCString(state.firmwareBuildDate, 12);
    // Protocol versions above 1 use fixed-width model and version fields, so that more bytes can
    // follow them; version 1 ends with the model text.
    if (state.firmwareProtocolVersion > 1) {
        writer.writeCString(state.manufacturerModel, 40).writeCString(state.firmwareVersion, 20);
        // The trailing bytes are told apart by position only. A path hash mode without a client
        // repeat value is therefore left out, as it would be read as the repeat byte.
        if (state.clientRepeat) {
            writer.writeByte(*state.clientRepeat);
            if (state.pathHashMode) writer.writeByte(*state.pathHashMode);
        }
    } else {
        writer.writeString(state.manufacturerModel);
    }
    return writer.toBytes();
}

// The key is written at whatever length it has, unlike in `contact`, so it must be 32 bytes long
// or all later fields shift. The name varies in length and so comes last.
QByteArray selfInfo(const FakeRadioState &state) {
    return BufferWriter()
        .writeByte(5)
        .writeByte(state.advertType)
        .writeByte(state.txPower)
        .writeByte(state.maxTxPower)
        .writeBytes(state.publicKey)
        .writeUInt32LE(state.advertLatitude)
        .writeUInt32LE(state.advertLongitude)
        .writeByte(state.multiAcks)
        .writeByte(state.advertLocationPolicy)
        .writeByte(state.telemetryModes)
        .writeByte(state.manualAddContacts)
        .writeUInt32LE(state.radioFrequencyKhz)
        .writeUInt32LE(state.radioBandwidthHz)
        .writeByte(state.radioSpreadingFactor)
        .writeByte(state.radioCodingRate)
        .writeString(state.name)
        .toBytes();
}

QByteArray currentTime(uint32_t time) { return BufferWriter().writeByte(9).writeUInt32LE(time).toBytes(); }

QByteArray batteryAndStorage(const FakeRadioState &state) {
    return BufferWriter()
        .writeByte(12)
        .writeUInt16LE(state.batteryMilliVolts)
        .writeUInt32LE(state.storageUsedKb)
        .writeUInt32LE(state.storageTotalKb)
        .toBytes();
}

QByteArray contactsStart(uint32_t count) { return BufferWriter().writeByte(2).writeUInt32LE(count).toBytes(); }

QByteArray contact(const FakeRadioContact &contact, int code) {
    // Cutting to 64 first keeps the padding count below from going negative; a 3-byte path gets 61
    // zeros. The length byte comes from `outPathLen`, not from the size of this path, so the two
    // can be set independently.
    QByteArray path = contact.outPath.left(64);
    path.append(QByteArray(64 - path.size(), '\0'));
    return BufferWriter()
        .writeByte(code)
        .writeBytes(contact.publicKey.left(32).leftJustified(32, '\0'))
        .writeByte(contact.type)
        .writeByte(contact.flags)
        .writeByte(contact.outPathLen)
        .writeBytes(path)
        .writeCString(contact.name, 32)
        .writeUInt32LE(contact.lastAdvert)
        .writeUInt32LE(contact.latitude)
        .writeUInt32LE(contact.longitude)
        .writeUInt32LE(contact.lastModified)
        .toBytes();
}

QByteArray endOfContacts(uint32_t count) { return BufferWriter().writeByte(4).writeUInt32LE(count).toBytes(); }

QByteArray channelInfo(int index, const FakeRadioChannel &channel) {
    return BufferWriter()
        .writeByte(18)
        .writeByte(index)
        .writeCString(channel.name, 32)
        .writeBytes(channel.secret.left(16).leftJustified(16, '\0'))
        .toBytes();
}

// `expectedAckCrc` also carries the tag of a request: `answerAnonRequest` puts the same number
// here and in the later `binaryResponse`, which lets the client match the two.
QByteArray sent(int result, uint32_t expectedAckCrc, uint32_t suggestedTimeoutMs) {
    return BufferWriter()
        .writeByte(6)
        .writeByte(result)
        .writeUInt32LE(expectedAckCrc)
        .writeUInt32LE(suggestedTimeoutMs)
        .toBytes();
}

// The key prefix always fills six bytes: `left` cuts a longer one and `leftJustified` pads a
// shorter one, which it would not cut by itself.
QByteArray contactMessage(const QByteArray &keyPrefix, int txtType, uint32_t senderTimestamp, const QString &text,
                          const QByteArray &roomPostAuthorPrefix) {
    BufferWriter writer;
    writer.writeByte(16)
        .writeByte(24) // SNR 6.0
        .writeBytes(QByteArray(2, '\0'))
        .writeBytes(keyPrefix.left(6).leftJustified(6, '\0'))
        .writeByte(0xFF)
        .writeByte(txtType)
        .writeUInt32LE(senderTimestamp);
    // Only type 2 has these four author bytes between timestamp and text. For other types the
    // argument is ignored, and writing it would put four stray bytes before the text.
    if (txtType == 2) writer.writeBytes(roomPostAuthorPrefix.left(4).leftJustified(4, '\0'));
    return writer.writeString(text).toBytes();
}

QByteArray channelMessage(int channelIdx, uint32_t senderTimestamp, const QString &text) {
    return BufferWriter()
        .writeByte(17)
        .writeByte(24)
        .writeBytes(QByteArray(2, '\0'))
        .writeByte(channelIdx)
        .writeByte(2)
        .writeByte(0)
        .writeUInt32LE(senderTimestamp)
        .writeString(text)
        .toBytes();
}

// The size goes out as one byte, so `data` may hold at most 255 bytes.
QByteArray channelData(int channelIdx, int dataType, const QByteArray &data) {
    return BufferWriter()
        .writeByte(27)
        .writeByte(24)
        .writeBytes(QByteArray(2, '\0'))
        .writeByte(channelIdx)
        .writeByte(0)
        .writeUInt16LE(dataType)
        .writeByte(data.size())
        .writeBytes(data)
        .toBytes();
}

QByteArray noMoreMessages() { return response(10); }

QByteArray messageWaiting() { return response(131); }

QByteArray sendConfirmed(uint32_t ackCode, uint32_t roundTripMs) {
    return BufferWriter().writeByte(130).writeUInt32LE(ackCode).writeUInt32LE(roundTripMs).toBytes();
}

QByteArray advert(const QByteArray &publicKey) { return response(128, publicKey); }

QByteArray pathUpdated(const QByteArray &publicKey) { return response(129, publicKey); }

QByteArray contactDeleted(const QByteArray &publicKey) { return response(143, publicKey); }

QByteArray contactsFull() { return response(144); }

// SNR travels as a signed byte in quarter dB, rounded to the nearest step: -7.3 gives -29.2, then
// -29, sent as 0xE3. It must stay within -32 to 31.75 to fit.
QByteArray logRxData(double snr, const QByteArray &rawPacket, int rssi) {
    return BufferWriter()
        .writeByte(136)
        .writeByte(uint8_t(int8_t(std::lround(snr * 4))))
        .writeByte(uint8_t(int8_t(rssi)))
        .writeBytes(rawPacket)
        .toBytes();
}

// `pathLen` is sent as given and not checked against `path`, which is written whole and unpadded.
QByteArray advertPath(uint32_t advertTimestamp, int pathLen, const QByteArray &path) {
    return BufferWriter()
        .writeByte(22)
        .writeUInt32LE(advertTimestamp)
        .writeByte(uint8_t(pathLen))
        .writeBytes(path)
        .toBytes();
}

// Gives the same contact for the same index on every run. The index fills the first four key
// bytes, low byte first (258 gives 2, 1, 0, 0), so keys differ even when cut to a six-byte prefix.
FakeRadioContact numberedContact(int index) {
    FakeRadioContact contact;
    contact.publicKey = QByteArray(32, '\0');
    for (int i = 0; i < 4; ++i)
        contact.publicKey[i] = char((index >> (8 * i)) & 0xFF);
    // Keeps the key of index 0 from being all zeros.
    contact.publicKey[31] = '\x01';
    // Cycles through types 1 to 4 for indexes from 0 up: index 3 gives 4, index 4 gives 1 again.
    contact.type = 1 + index % 4;
    contact.name = QStringLiteral("Node %1").arg(index);
    contact.lastAdvert = 1700000000 + index;
    contact.latitude = -36848461 + index;
    contact.longitude = 174763336 - index;
    contact.lastModified = 1700000100 + index;
    return contact;
}

// The prefix is cut to six bytes but not padded, so pass at least six; a shorter one would move
// the fields behind it.
QByteArray loginSuccess(const QByteArray &pubKeyPrefix, int isAdmin) {
    return BufferWriter()
        .writeByte(133)
        .writeByte(isAdmin)
        .writeBytes(pubKeyPrefix.left(6))
        .writeUInt32LE(1700000000)
        .writeByte(3)
        .writeByte(1)
        .toBytes();
}

QByteArray statusResponse(const QByteArray &pubKeyPrefix, const QByteArray &data) {
    return BufferWriter().writeByte(135).writeByte(0).writeBytes(pubKeyPrefix.left(6)).writeBytes(data).toBytes();
}

QByteArray telemetryResponse(const QByteArray &pubKeyPrefix, const QByteArray &lppSensorData) {
    return BufferWriter()
        .writeByte(139)
        .writeByte(0)
        .writeBytes(pubKeyPrefix.left(6))
        .writeBytes(lppSensorData)
        .toBytes();
}

// `tag` must repeat the one announced in the `sent` reply. `data` runs to the end of the frame
// without a length.
QByteArray binaryResponse(uint32_t tag, const QByteArray &data) {
    return BufferWriter().writeByte(140).writeByte(0).writeUInt32LE(tag).writeBytes(data).toBytes();
}

// The length byte counts the bytes of `pathHashes`; `pathSnrs` has no length of its own. Three
// hash bytes and three SNR bytes make 12 + 3 + 3 + 1 = 19 bytes. SNR values are written unscaled,
// so the caller passes them already encoded.
QByteArray traceData(uint32_t tag, const QByteArray &pathHashes, const QByteArray &pathSnrs, int lastSnr, int flags) {
    return BufferWriter()
        .writeByte(137)
        .writeByte(0)
        .writeByte(pathHashes.size())
        .writeByte(flags)
        .writeUInt32LE(tag)
        .writeUInt32LE(0)
        .writeBytes(pathHashes)
        .writeBytes(pathSnrs)
        .writeByte(lastSnr)
        .toBytes();
}

QByteArray defaultFloodScope(const std::optional<QString> &name, const QByteArray &key) {
    QByteArray frame(1, char(28));
    // With no name the frame is the code byte alone; a name that is set but empty still gives the
    // full 48 bytes.
    if (!name) return frame;
    // The limit of 30 counts UTF-8 bytes, not characters, and leaves at least one zero in the
    // 31-byte field to end the name.
    QByteArray field = name->toUtf8().left(30);
    field.append(QByteArray(31 - field.size(), '\0'));
    return frame + field + key.left(16).leftJustified(16, '\0');
}
} // namespace FakeRadioFrames
