// Device queries: device and self information, clock, battery and storage,
// statistics, reboot and factory reset.

#include "connection/request_runner.h"
#include "exceptions/device_not_connected_exception.h"
#include "io/buffer_writer.h"

// Asks the radio about itself and controls it: identity, clock, battery, statistics, restart and
// reset. Most queries pass runRequest a reply code, an error policy, a timeout and a writer, and
// end with the matching reply. Reboot and factory reset go through runGraceRequest instead, where
// an error reply means refusal and a quiet period means success. The client name defined here is
// sent to the radio in the start command that getSelfInfo uses.
const char *const Connection::clientName = "Trellune";

// Tells whether a request listens for replies that other commands may also receive: errors, ok or
// sent. getDeviceInfo gives true because it handles errors, while getSelfInfo ignores errors and
// waits for a reply code of its own, so it gives false.
bool Connection::sharesReplyCodes(int replyCode, ErrorReply errorReply) {
    return errorReply != ErrorReply::ignored || replyCode == Constants::responseCodes.ok ||
           replyCode == Constants::responseCodes.sent;
}

QCoro::Task<DeviceInfoResponse> Connection::getDeviceInfo() {
    return runRequest<DeviceInfoResponse>({.replyCode = Constants::responseCodes.deviceInfo,
                                           .errorReply = ErrorReply::failWithText,
                                           .timeout = _timeouts.getDeviceInfo,
                                           .timeoutLog = QStringLiteral("[Connection] getDeviceInfo timeout")},
                                          [this] { return sendCommandDeviceQuery(); });
}

// A caller may set its own waiting time; otherwise the general radio timeout applies. Error
// replies are ignored, so a refusal does not end this request early.
QCoro::Task<SelfInfoResponse> Connection::getSelfInfo(std::optional<std::chrono::milliseconds> timeout) {
    return runRequest<SelfInfoResponse>({.replyCode = Constants::responseCodes.selfInfo,
                                         .errorReply = ErrorReply::ignored,
                                         .timeout = timeout.value_or(_timeouts.radioDefault)},
                                        [this] { return sendCommandAppStart(); });
}

QCoro::Task<CurrentTimeResponse> Connection::getDeviceTime() {
    return runRequest<CurrentTimeResponse>({.replyCode = Constants::responseCodes.currTime,
                                            .errorReply = ErrorReply::failWithText,
                                            .timeout = _timeouts.radioDefault,
                                            .timeoutLog = QStringLiteral("[Connection] getDeviceTime timeout")},
                                           [this] { return sendCommandGetDeviceTime(); });
}

// The time is sent as an unsigned 32-bit number, so seconds has to lie between 0 and 4294967295.
QCoro::Task<void> Connection::setDeviceTime(int64_t seconds) {
    return runRequest<void>({.replyCode = Constants::responseCodes.ok,
                             .errorReply = ErrorReply::failWithText,
                             .timeout = _timeouts.setDeviceTime,
                             .timeoutLog = QStringLiteral("[Connection] setDeviceTime timeout")},
                            [this, seconds] { return sendCommandSetDeviceTime(seconds); });
}

QCoro::Task<BatteryAndStorageResponse> Connection::getBatteryAndStorage() {
    return runRequest<BatteryAndStorageResponse>(
        {.replyCode = Constants::responseCodes.battAndStorage,
         .errorReply = ErrorReply::failWithText,
         .timeout = _timeouts.getBatteryAndStorage,
         .timeoutLog = QStringLiteral("[Connection] getBatteryAndStorage timeout")},
        [this] { return sendCommandGetBatteryVoltage(); });
}

QCoro::Task<StatsResponse> Connection::getStats(int statsType) {
    RequestPlan<StatsResponse> plan{.replyCode = Constants::responseCodes.stats,
                                    .errorReply = ErrorReply::passException,
                                    .timeout = _timeouts.radioDefault,
                                    .timeoutLog = QStringLiteral("[Connection] getStats timeout")};
    // All kinds of statistics come back under one reply code, so the type inside the reply is
    // compared with the one asked for. A reply of another type is logged and left, and does not
    // become the result.
    plan.accept = [statsType](const std::any &argument) -> std::optional<StatsResponse> {
        const auto *stats = eventArg<StatsResponse>(argument);
        if (stats && stats->statsType == statsType) return *stats;
        AppLogger::logDebug(
            QStringLiteral("[Connection] statsResponseListener is not for this stats request, ignoring..."));
        return std::nullopt;
    };
    return runRequest<StatsResponse>(std::move(plan), [this, statsType] { return sendCommandGetStats(statsType); });
}

QCoro::Task<StatsResponse> Connection::getStatsRadio() { return getStats(Constants::statsTypes.radio); }

QCoro::Task<void> Connection::reboot() {
    return runGraceRequest(ErrorReply::failWithText, [this] { return sendCommandReboot(); });
}

// Differs from reboot in the error policy as well as the command: a refusal is passed on as an
// exception instead of failing with text.
QCoro::Task<void> Connection::factoryReset() {
    return runGraceRequest(ErrorReply::passException, [this] { return sendCommandFactoryReset(); });
}

// Turns the usual meaning of a timeout around: when the grace period ends without an error reply,
// the request succeeds. It therefore cannot tell a radio that obeyed from one that never received
// a frame that was written without error.
QCoro::Task<void> Connection::runGraceRequest(ErrorReply errorReply, std::function<QCoro::Task<void>()> write) {
    // The slot is taken before the timer starts, so waiting for an earlier command does not use up
    // the grace period.
    auto guard = co_await acquireCommandSlot();
    auto request = newRequest<void>();
    // The request takes over the slot, which ties the slot to the request and not to this
    // function's local variable.
    request->holdCommandSlot(std::move(guard));
    // Set up before the write, so that a quick refusal is not missed and taken for success.
    listenForErrors(*request, errorReply);
    // The radio answers these only when it refuses; silence means done.
    auto *pending = request.get();
    request->startTimeout(_timeouts.rebootGrace, [pending] { pending->succeed(); });
    // A frame that could not be written fails the request: the radio was
    // never asked.
    runWriter(request, std::move(write));
    co_await request->result();
}

QCoro::Task<void> Connection::sendCommandDeviceQuery() {
    // 3: the protocol version of this application.
    co_await sendToRadioFrame(BufferWriter().writeByte(Constants::commandCodes.deviceQuery).writeByte(3).toBytes());
}

// The name goes last and is written without a field size, so the fixed bytes before it keep their
// places whatever its length.
QCoro::Task<void> Connection::sendCommandAppStart() {
    co_await sendToRadioFrame(BufferWriter()
                                  .writeByte(Constants::commandCodes.appStart)
                                  .writeByte(1)
                                  .writeBytes(QByteArray(6, '\0'))
                                  .writeString(QString::fromLatin1(clientName))
                                  .toBytes());
}

QCoro::Task<void> Connection::sendCommandGetDeviceTime() {
    co_await sendToRadioFrame(BufferWriter().writeByte(Constants::commandCodes.getDeviceTime).toBytes());
}

QCoro::Task<void> Connection::sendCommandSetDeviceTime(int64_t seconds) {
    co_await sendToRadioFrame(
        BufferWriter().writeByte(Constants::commandCodes.setDeviceTime).writeUInt32LE(seconds).toBytes());
}

// getBatteryAndStorage sends this and waits for the combined battery and storage reply.
QCoro::Task<void> Connection::sendCommandGetBatteryVoltage() {
    co_await sendToRadioFrame(BufferWriter().writeByte(Constants::commandCodes.getBatteryVoltage).toBytes());
}

QCoro::Task<void> Connection::sendCommandGetStats(int statsType) {
    co_await sendToRadioFrame(
        BufferWriter().writeByte(Constants::commandCodes.getStats).writeByte(statsType).toBytes());
}

// The command code is followed by a word as text, and both belong to the frame.
QCoro::Task<void> Connection::sendCommandReboot() {
    co_await sendToRadioFrame(
        BufferWriter().writeByte(Constants::commandCodes.reboot).writeString(QStringLiteral("reboot")).toBytes());
}

// Same form as the reboot frame, but the word here is "reset"; the two are not interchangeable.
QCoro::Task<void> Connection::sendCommandFactoryReset() {
    co_await sendToRadioFrame(
        BufferWriter().writeByte(Constants::commandCodes.factoryReset).writeString(QStringLiteral("reset")).toBytes());
}
