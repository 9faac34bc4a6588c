#pragma once

#include "support/fake_radio_state.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// Frames as the radio sends them (the payload, without the stream framing),
// built from their byte layout.
namespace FakeRadioFrames {

QByteArray response(int code, const QByteArray &body = {});
QByteArray ok();
// An error response; a negative code sends the frame without its code byte.
QByteArray error(int errorCode);
QByteArray disabled();
QByteArray deviceInfo(const FakeRadioState &state);
QByteArray selfInfo(const FakeRadioState &state);
QByteArray currentTime(uint32_t time);
QByteArray batteryAndStorage(const FakeRadioState &state);
QByteArray contactsStart(uint32_t count);
// Response 3, or push 138 with `code` 138.
QByteArray contact(const FakeRadioContact &contact, int code = 3);
QByteArray endOfContacts(uint32_t count);
QByteArray channelInfo(int index, const FakeRadioChannel &channel);
QByteArray sent(int result, uint32_t expectedAckCrc, uint32_t suggestedTimeoutMs);
// A direct message (response 16, with the SNR) from the node with this key
// prefix; text type 2 carries the room post author's prefix.
QByteArray contactMessage(const QByteArray &keyPrefix, int txtType, uint32_t senderTimestamp, const QString &text,
                          const QByteArray &roomPostAuthorPrefix = {});
// A channel message (response 17, with the SNR) in that slot.
QByteArray channelMessage(int channelIdx, uint32_t senderTimestamp, const QString &text);
// Channel data (response 27).
QByteArray channelData(int channelIdx, int dataType, const QByteArray &data);
QByteArray noMoreMessages();
QByteArray messageWaiting();
QByteArray sendConfirmed(uint32_t ackCode, uint32_t roundTripMs = 1200);

// Answers of remote nodes, as the radio hands them on.
QByteArray loginSuccess(const QByteArray &pubKeyPrefix, int isAdmin = 1);
QByteArray statusResponse(const QByteArray &pubKeyPrefix, const QByteArray &data);
QByteArray telemetryResponse(const QByteArray &pubKeyPrefix, const QByteArray &lppSensorData);
QByteArray binaryResponse(uint32_t tag, const QByteArray &data);
// A trace push; `flags` & 3 gives the hop hash size (1 << it bytes), one SNR byte per hop.
QByteArray traceData(uint32_t tag, const QByteArray &pathHashes, const QByteArray &pathSnrs, int lastSnr,
                     int flags = 0);

// Pushes about contacts and heard packets, and the advert-path answer.
QByteArray advert(const QByteArray &publicKey);
QByteArray pathUpdated(const QByteArray &publicKey);
QByteArray contactDeleted(const QByteArray &publicKey);
QByteArray contactsFull();
// Push 136 with the SNR in dB (sent in quarters) and the raw packet.
QByteArray logRxData(double snr, const QByteArray &rawPacket, int rssi = -70);
// Response 22.
QByteArray advertPath(uint32_t advertTimestamp, int pathLen, const QByteArray &path);

// A contact with a distinct key and name derived from `index`.
FakeRadioContact numberedContact(int index);

// The default flood scope: its name (31-byte text field) and key, or none.
QByteArray defaultFloodScope(const std::optional<QString> &name, const QByteArray &key);
} // namespace FakeRadioFrames
