// Radio and identity commands: LoRa parameters, transmit power, advert name
// and position, Bluetooth PIN, self advert, identity key export and import,
// and signing with the identity key.

#include "connection/request_runner.h"
#include "io/buffer_writer.h"
#include "packets/sign_start_response.h"
#include "packets/signature_response.h"
#include "utils/decimal_util.h"

#include <limits>
#include <stdexcept>

namespace {
// The most data one signData frame carries. 300 bytes go out as 128, 128 and 44.
constexpr int kSignChunkSize = 128;

// A value entered in one unit as a whole number of the unit 1000 times
// smaller, as the radio's unsigned 32-bit field holds it.
uint32_t wholeThousandths(double value) {
    // 869.525 becomes 869525. The range is checked while the number is still 64 bits wide; after
    // the cast a negative or too large value would have wrapped into a valid-looking one.
    const int64_t thousandths = DecimalUtil::nearestThousandths(value);
    if (thousandths < 0 || thousandths > std::numeric_limits<uint32_t>::max())
        throw std::invalid_argument("radio parameter out of range");
    return uint32_t(thousandths);
}
} // namespace

// Takes MHz and kHz and passes on kHz and Hz: 869.525 and 62.5 become 869525 and 62500. This is no
// coroutine, so a value out of range throws from the call itself and not from the awaited task.
QCoro::Task<void> Connection::setRadioParams(double frequency, double bandwidth, int spreadingFactor, int codingRate,
                                             bool isClientRepeatEnabled) {
    // Refused before the request starts: nothing is sent.
    const uint32_t frequencyKhz = wholeThousandths(frequency);
    const uint32_t bandwidthHz = wholeThousandths(bandwidth);
    return setRadioParamsInKhzAndHz(frequencyKhz, bandwidthHz, spreadingFactor, codingRate, isClientRepeatEnabled);
}

// Takes the numbers in the units of the frame, so nothing is converted or rounded on this way in.
// setRadioParams ends here as well.
QCoro::Task<void> Connection::setRadioParamsInKhzAndHz(uint32_t frequencyKhz, uint32_t bandwidthHz, int spreadingFactor,
                                                       int codingRate, bool isClientRepeatEnabled) {
    return runRequest<void>({.replyCode = Constants::responseCodes.ok,
                             .errorReply = ErrorReply::passException,
                             .timeout = _timeouts.radioDefault,
                             .timeoutLog = QStringLiteral("[Connection] setRadioParams timeout")},
                            [=, this] {
                                return sendCommandSetRadioParams(frequencyKhz, bandwidthHz, spreadingFactor, codingRate,
                                                                 isClientRepeatEnabled);
                            });
}

QCoro::Task<void> Connection::setTxPower(int txPower) {
    return runRequest<void>({.replyCode = Constants::responseCodes.ok,
                             .errorReply = ErrorReply::passException,
                             .timeout = _timeouts.radioDefault,
                             .timeoutLog = QStringLiteral("[Connection] setTxPower timeout")},
                            [this, txPower] { return sendCommandSetTxPower(txPower); });
}

QCoro::Task<void> Connection::setAdvertName(QString name) {
    return runRequest<void>({.replyCode = Constants::responseCodes.ok,
                             .errorReply = ErrorReply::failWithText,
                             .timeout = _timeouts.radioDefault,
                             .timeoutLog = QStringLiteral("[Connection] setAdvertName timeout")},
                            [this, name] { return sendCommandSetAdvertName(name); });
}

// Nothing is scaled on the way to the frame: the caller passes integers already in the radio's own
// unit.
QCoro::Task<void> Connection::setAdvertLatLon(int64_t latitude, int64_t longitude) {
    return runRequest<void>({.replyCode = Constants::responseCodes.ok,
                             .errorReply = ErrorReply::passException,
                             .timeout = _timeouts.radioDefault,
                             .timeoutLog = QStringLiteral("[Connection] setAdvertLatLon timeout")},
                            [this, latitude, longitude] { return sendCommandSetAdvertLatLon(latitude, longitude); });
}

QCoro::Task<void> Connection::setDevicePin(int64_t devicePin) {
    return runRequest<void>({.replyCode = Constants::responseCodes.ok,
                             .errorReply = ErrorReply::passException,
                             .timeout = _timeouts.radioDefault,
                             .timeoutLog = QStringLiteral("[Connection] setDevicePin timeout")},
                            [this, devicePin] { return sendCommandSetDevicePin(devicePin); });
}

// Shared by the flood and zero-hop variants below, which differ only in the kind byte. The OK ends
// the request; nothing is awaited from nodes that hear the advert.
QCoro::Task<void> Connection::sendAdvert(int kind) {
    return runRequest<void>({.replyCode = Constants::responseCodes.ok,
                             .errorReply = ErrorReply::failWithText,
                             .timeout = _timeouts.radioDefault,
                             .timeoutLog = QStringLiteral("[Connection] sendAdvert timeout")},
                            [this, kind] { return sendCommandSendSelfAdvert(kind); });
}

QCoro::Task<void> Connection::sendFloodAdvert() { return sendAdvert(Constants::selfAdvertTypes.flood); }

QCoro::Task<void> Connection::sendZeroHopAdvert() { return sendAdvert(Constants::selfAdvertTypes.zeroHop); }

// The radio refuses to move its identity key unless allowed to.
QCoro::Task<PrivateKeyResponse> Connection::exportPrivateKey() {
    // Answered by a response of its own that carries the key, not by OK. failWhenDisabled is set
    // for the two key transfers only, as the radio can have them switched off.
    return runRequest<PrivateKeyResponse>({.replyCode = Constants::responseCodes.privateKey,
                                           .errorReply = ErrorReply::failWithText,
                                           .timeout = _timeouts.radioDefault,
                                           .timeoutLog = QStringLiteral("[Connection] exportPrivateKey timeout"),
                                           .failWhenDisabled = true},
                                          [this] { return sendCommandExportPrivateKey(); });
}

// Unlike the export this ends with a plain OK, so there is no key in the result to compare with.
QCoro::Task<void> Connection::importPrivateKey(QByteArray privateKey) {
    return runRequest<void>({.replyCode = Constants::responseCodes.ok,
                             .errorReply = ErrorReply::failWithText,
                             .timeout = _timeouts.radioDefault,
                             .timeoutLog = QStringLiteral("[Connection] importPrivateKey timeout"),
                             .failWhenDisabled = true},
                            [this, privateKey] { return sendCommandImportPrivateKey(privateKey); });
}

// Runs a dialogue driven by the radio's answers: signStart, then one chunk per answer, then
// signFinish, until the signature arrives. The listeners do the stepping, while this coroutine
// only sends the first command and awaits the result. Empty data still sends one empty chunk,
// whose OK leads on to signFinish.
QCoro::Task<QByteArray> Connection::sign(QByteArray data) {
    // Every OK response moves the transfer on, so nothing else answered by
    // OK may run meanwhile: the command slot is held until the end.
    auto guard = co_await acquireCommandSlot();
    auto request = newRequest<QByteArray>();
    // The request now owns the slot, so the slot stays taken across all the steps and not just for
    // the first command.
    request->holdCommandSlot(std::move(guard));
    auto *pending = request.get();
    // Held by shared pointer because sendNextChunk is copied into two listeners. With a Transfer
    // of its own in each copy, the positions would drift apart and data would be sent twice.
    struct Transfer {
        QByteArray data;
        int position = 0;
    };
    auto transfer = std::make_shared<Transfer>(Transfer{data});
    // runWriter needs the shared request, but a listener that held it strongly would keep alive
    // the very request it is registered on. The weak pointer is locked only for the moment of
    // writing.
    std::weak_ptr<PendingRequest<QByteArray>> weak = request;
    auto sendNextChunk = [this, weak, transfer] {
        // `mid` cuts the last chunk short by itself: from position 256 of 300 bytes it returns 44.
        const QByteArray chunk = transfer->data.mid(transfer->position, kSignChunkSize);
        // Moved on before the write starts, so the OK for this chunk finds it already counted.
        transfer->position += int(chunk.size());
        // The writer's task is not awaited, since a listener cannot suspend. If the request is
        // already gone, nothing is written.
        if (auto pending = weak.lock()) runWriter(pending, [this, chunk] { return sendCommandSignData(chunk); });
    };
    request->once(Constants::responseCodes.signStart, [pending, transfer, sendNextChunk](const std::any &argument) {
        const auto *start = eventArg<SignStartResponse>(argument);
        if (!start) return;
        // Each answer renews the time limit, so it bounds the silence between two steps and not
        // the whole transfer. Long data would otherwise run out of time while the radio was still
        // answering.
        pending->restartTimeout();
        // Checked before the first chunk, so data the radio cannot take fails without any of it
        // being sent. Data of exactly maxLength is accepted.
        if (start->maxLength < uint32_t(transfer->data.size())) {
            pending->failWith(RequestFailure::dataTooLong());
            return;
        }
        sendNextChunk();
    });
    // Each chunk goes out once the radio has taken the one before.
    request->on(Constants::responseCodes.ok, [this, weak, pending, transfer, sendNextChunk](const std::any &) {
        pending->restartTimeout();
        // With 300 bytes the first OK finds position 128 and the second 256, and each sends
        // another chunk. The third finds 300, which equals the size, and sends signFinish.
        if (transfer->position < transfer->data.size()) {
            sendNextChunk();
        } else if (auto request = weak.lock()) {
            runWriter(request, [this] { return sendCommandSignFinish(); });
        }
    });
    request->on(Constants::responseCodes.signature, [pending](const std::any &argument) {
        if (const auto *signature = eventArg<SignatureResponse>(argument)) pending->succeed(signature->signature);
    });
    // An error at any step ends the signing. While the slot is held, no other command can be the
    // cause of it.
    listenForErrors(*request, ErrorReply::failWithText);
    startRadioTimeout(*request, _timeouts.radioDefault, QStringLiteral("[Connection] sign timeout"));
    // Sent last, after all listeners and the time limit are in place, so even an immediate answer
    // is seen.
    co_await runWriter(request, [this] { return sendCommandSignStart(); });
    QByteArray signature = co_await request->result();
    co_return signature;
}

// A fixed frame of 12 bytes: the code, two four-byte numbers, then one byte each for spreading
// factor, coding rate and the repeat flag.
QCoro::Task<void> Connection::sendCommandSetRadioParams(uint32_t frequencyKhz, uint32_t bandwidthHz,
                                                        int spreadingFactor, int codingRate,
                                                        bool isClientRepeatEnabled) {
    co_await sendToRadioFrame(BufferWriter()
                                  .writeByte(Constants::commandCodes.setRadioParams)
                                  .writeUInt32LE(frequencyKhz)
                                  .writeUInt32LE(bandwidthHz)
                                  .writeByte(spreadingFactor)
                                  .writeByte(codingRate)
                                  .writeByte(isClientRepeatEnabled ? 1 : 0)
                                  .toBytes());
}

// Written as a signed byte because the power can be below zero: -5 goes out as 0xFB.
QCoro::Task<void> Connection::sendCommandSetTxPower(int txPower) {
    co_await sendToRadioFrame(
        BufferWriter().writeByte(Constants::commandCodes.setTxPower).writeInt8(txPower).toBytes());
}

// The name fills the rest of the frame after the code.
QCoro::Task<void> Connection::sendCommandSetAdvertName(QString name) {
    co_await sendToRadioFrame(
        BufferWriter().writeByte(Constants::commandCodes.setAdvertName).writeString(name).toBytes());
}

// Latitude comes first. Both are signed, so south and west keep their minus sign.
QCoro::Task<void> Connection::sendCommandSetAdvertLatLon(int64_t latitude, int64_t longitude) {
    co_await sendToRadioFrame(BufferWriter()
                                  .writeByte(Constants::commandCodes.setAdvertLatLon)
                                  .writeInt32LE(latitude)
                                  .writeInt32LE(longitude)
                                  .toBytes());
}

// The PIN travels as a number and not as digits: 123456 is 0x1E240 and goes out as 40 E2 01 00.
// Leading zeros are therefore not carried.
QCoro::Task<void> Connection::sendCommandSetDevicePin(int64_t devicePin) {
    co_await sendToRadioFrame(
        BufferWriter().writeByte(Constants::commandCodes.setDevicePin).writeUInt32LE(devicePin).toBytes());
}

QCoro::Task<void> Connection::sendCommandSendSelfAdvert(int kind) {
    co_await sendToRadioFrame(
        BufferWriter().writeByte(Constants::commandCodes.sendSelfAdvert).writeByte(kind).toBytes());
}

QCoro::Task<void> Connection::sendCommandExportPrivateKey() {
    co_await sendToRadioFrame(BufferWriter().writeByte(Constants::commandCodes.exportPrivateKey).toBytes());
}

// The key bytes follow the code unchanged; no length or format is checked on the way.
QCoro::Task<void> Connection::sendCommandImportPrivateKey(QByteArray privateKey) {
    co_await sendToRadioFrame(
        BufferWriter().writeByte(Constants::commandCodes.importPrivateKey).writeBytes(privateKey).toBytes());
}

// Carries neither the data nor its size. The radio answers with its own limit, and sign does the
// comparison.
QCoro::Task<void> Connection::sendCommandSignStart() {
    co_await sendToRadioFrame(BufferWriter().writeByte(Constants::commandCodes.signStart).toBytes());
}

// A chunk has no index or offset, so its place in the data follows from the order of the frames
// alone. This is why sign waits for an OK before the next one.
QCoro::Task<void> Connection::sendCommandSignData(QByteArray chunk) {
    co_await sendToRadioFrame(BufferWriter().writeByte(Constants::commandCodes.signData).writeBytes(chunk).toBytes());
}

// Has no payload; it tells the radio that the chunks sent so far are the whole data.
QCoro::Task<void> Connection::sendCommandSignFinish() {
    co_await sendToRadioFrame(BufferWriter().writeByte(Constants::commandCodes.signFinish).toBytes());
}
