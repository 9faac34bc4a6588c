#pragma once

#include "support/fake_radio_state.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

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

// Answers of remote nodes, as the radio hands them on.
QByteArray loginSuccess(const QByteArray &pubKeyPrefix, int isAdmin = 1);
QByteArray statusResponse(const QByteArray &pubKeyPrefix, const QByteArray &data);
QByteArray telemetryResponse(const QByteArray &pubKeyPrefix, const QByteArray &lppSensorData);
QByteArray binaryResponse(uint32_t tag, const QByteArray &data);
// A trace over 1-byte hop hashes, one SNR byte per hop.
QByteArray traceData(uint32_t tag, const QByteArray &pathHashes, const QByteArray &pathSnrs, int lastSnr);

// A contact with a distinct key and name derived from `index`.
FakeRadioContact numberedContact(int index);

} // namespace FakeRadioFrames
