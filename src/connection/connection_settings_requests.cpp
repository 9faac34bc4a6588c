// Flood scope, auto-add configuration, the other parameters of the self
// information, path hash mode, custom variables, repeat frequencies, the
// buzzer and the radio's own command line. An error response fails every
// one of them with the radio's CompanionErrorException.

#include "connection/request_runner.h"
#include "io/buffer_writer.h"
#include "packets/cli_reply_response.h"
#include "packets/custom_vars_response.h"
#include "utils/hex_util.h"

#include <stdexcept>

namespace {
// The size given to writeCString for the name of a default flood scope. The key bytes follow the
// name with no separator or length of their own, so this number is part of the frame layout and
// cannot change on this side alone.
constexpr int kRegionNameSize = 31;

// The four flags of the auto-add configuration, as booleans, in flag order.
int autoAddFlags(bool overwriteOldest, bool chat, bool repeater, bool roomServer, bool sensor) {
    const auto &bits = Constants::autoAddConfigFlags;
    return (overwriteOldest ? bits.overwriteOldest : 0) | (chat ? bits.chat : 0) | (repeater ? bits.repeater : 0) |
           (roomServer ? bits.roomServer : 0) | (sensor ? bits.sensor : 0);
}
} // namespace

// In RTTTL the colons separate the name, the defaults and the notes. At b=160 a quarter note lasts
// 60000 / 160 = 375 ms, so the two sixteenths take about 94 ms each and the eighth about 188 ms,
// together 375 ms. Each note states its own length and octave, so d=4 and o=5 do not shape it.
// playRtttl converts the text with fromLatin1, so it has to stay within Latin-1.
const char *const Connection::startupTune = "Startup:d=4,o=5,b=160:16c6,16e6,8g6";

// A plain function that hands on the task of runRequest, not a coroutine, so the lambda needs its
// own copy of floodScope that outlives this call. The plan names the response that completes the
// request, the treatment of errors and the time-out; the lambda sends the frame. Most requests
// below follow this pattern.
QCoro::Task<void> Connection::setFloodScope(QByteArray floodScope) {
    return runRequest<void>({.replyCode = Constants::responseCodes.ok,
                             .errorReply = ErrorReply::passException,
                             .timeout = _timeouts.setFloodScope,
                             .timeoutLog = QStringLiteral("[Connection] setFloodScope timeout")},
                            [this, floodScope] { return sendCommandSetFloodScope(floodScope); });
}

// With an empty array the frame ends after the command code and the 0 byte.
QCoro::Task<void> Connection::clearFloodScope() { return setFloodScope(QByteArray()); }

// Shares the command code and the time-out of setFloodScope. The second byte of the frame, 1
// instead of 0, tells the two apart.
QCoro::Task<void> Connection::setUnscopedFloodScope() {
    return runRequest<void>({.replyCode = Constants::responseCodes.ok,
                             .errorReply = ErrorReply::passException,
                             .timeout = _timeouts.setFloodScope,
                             .timeoutLog = QStringLiteral("[Connection] setUnscopedFloodScope timeout")},
                            [this] { return sendCommandSetUnscopedFloodScope(); });
}

// An empty result is a normal answer here, while an error response arrives as an exception, so a
// caller can tell the two cases apart.
QCoro::Task<std::optional<DefaultFloodScopeResponse>> Connection::getDefaultFloodScope() {
    RequestPlan<std::optional<DefaultFloodScopeResponse>> plan{
        .replyCode = Constants::responseCodes.defaultFloodScope,
        .errorReply = ErrorReply::passException,
        .timeout = _timeouts.radioDefault,
        .timeoutLog = QStringLiteral("[Connection] getDefaultFloodScope timeout")};
    // An empty response: the radio has no default scope.
    plan.accept = [](const std::any &argument) -> std::optional<std::optional<DefaultFloodScopeResponse>> {
        if (const auto *scope = eventArg<DefaultFloodScopeResponse>(argument)) return *scope;
        // The inner optional is spelled out because it fills the outer one with an empty value,
        // and so accepts the response. A std::nullopt would leave the outer one empty, which means
        // "not for this request", as in runLocalCliCommand.
        return std::optional<DefaultFloodScopeResponse>();
    };
    return runRequest<std::optional<DefaultFloodScopeResponse>>(std::move(plan),
                                                                [this] { return sendCommandGetDefaultFloodScope(); });
}

QCoro::Task<void> Connection::setDefaultFloodScope(QString name, QByteArray key) {
    return runRequest<void>({.replyCode = Constants::responseCodes.ok,
                             .errorReply = ErrorReply::passException,
                             .timeout = _timeouts.radioDefault,
                             .timeoutLog = QStringLiteral("[Connection] setDefaultFloodScope timeout")},
                            [this, name, key] { return sendCommandSetDefaultFloodScope(name, key); });
}

QCoro::Task<void> Connection::clearDefaultFloodScope() {
    return runRequest<void>({.replyCode = Constants::responseCodes.ok,
                             .errorReply = ErrorReply::passException,
                             .timeout = _timeouts.radioDefault,
                             .timeoutLog = QStringLiteral("[Connection] clearDefaultFloodScope timeout")},
                            [this] { return sendCommandClearDefaultFloodScope(); });
}

QCoro::Task<AutoAddConfig> Connection::getAutoAddConfig() {
    return runRequest<AutoAddConfig>({.replyCode = Constants::responseCodes.autoAddConfig,
                                      .errorReply = ErrorReply::passException,
                                      .timeout = _timeouts.radioDefault,
                                      .timeoutLog = QStringLiteral("[Connection] getAutoAddConfig timeout")},
                                     [this] { return sendCommandGetAutoAddConfig(); });
}

// Replaces the flags and the hop limit together, so a caller that wants to change one setting has
// to pass the others with their present values. maxHops stands between bools, and bool and int
// convert into each other silently, so a wrong argument order compiles.
QCoro::Task<void> Connection::setAutoAddConfig(bool autoAddChat, int maxHops, bool autoAddRepeater,
                                               bool autoAddRoomServer, bool autoAddSensor, bool overwriteOldest) {
    // The order differs from this method's own parameters: overwriteOldest goes first here and
    // comes last there.
    const int flags = autoAddFlags(overwriteOldest, autoAddChat, autoAddRepeater, autoAddRoomServer, autoAddSensor);
    return runRequest<void>({.replyCode = Constants::responseCodes.ok,
                             .errorReply = ErrorReply::passException,
                             .timeout = _timeouts.radioDefault,
                             .timeoutLog = QStringLiteral("[Connection] setAutoAddConfig timeout")},
                            [this, flags, maxHops] { return sendCommandSetAutoAddConfig(flags, maxHops); });
}

// Reads, merges and writes: the command carries all four values at once, so the current self
// information supplies those the caller left out. The command slot is taken before the listeners
// are registered, because the ok response is common to many commands and must not come from
// another one.
QCoro::Task<void> Connection::setOtherParams(OtherParams params) {
    auto guard = co_await acquireCommandSlot();
    auto request = newRequest<void>();
    request->holdCommandSlot(std::move(guard));
    auto *pending = request.get();
    // A raw pointer is enough, because on() runs the handler only after it has locked the request
    // and found it undecided. A shared pointer would let the registered listener keep the request
    // alive.
    request->on(Constants::responseCodes.ok, [pending](const std::any &) { pending->succeed(); });
    listenForErrors(*request, ErrorReply::passException);
    // The connection may go away while its self information is on its way:
    // its destruction has failed the request then.
    std::weak_ptr<int> alive = _lifetime;
    // The fields not given keep what the radio has now.
    std::optional<SelfInfoResponse> self;
    try {
        SelfInfoResponse current = co_await getSelfInfo();
        self = std::move(current);
    } catch (...) {
        // A failed read goes into the request instead of leaving the coroutine here: fail()
        // removes the listeners and frees the slot at once, self stays empty and the write is
        // skipped. If an error response has already decided the request, this call does nothing.
        request->fail(std::current_exception());
    }
    // This test has to come before any member is used after the wait. With the connection gone,
    // _timeouts and the send method must not be touched, and only the local request is still used.
    if (self && !alive.expired()) {
        // The time-out starts only now, so the time spent reading the self information is not
        // taken from the write.
        startRadioTimeout(*request, _timeouts.radioDefault, QStringLiteral("[Connection] setOtherParams timeout"));
        // value_or asks whether a value was given, not whether it is zero. setAutoAddContacts
        // gives 0, so 0 is sent, and the other three values come from the radio.
        const int manualAddContacts = params.manualAddContacts.value_or(self->manualAddContacts);
        const int telemetryModes = params.telemetryModes.value_or(self->telemetryModes);
        const int advertLocationPolicy = params.advertLocationPolicy.value_or(self->advertLocationPolicy);
        const int multiAcks = params.multiAcks.value_or(self->multiAcks);
        co_await runWriter(request, [=, this] {
            return sendCommandSetOtherParams(manualAddContacts, telemetryModes, advertLocationPolicy, multiAcks);
        });
    }
    // Every path that gets past the slot and the setup ends here: it returns after the ok response
    // and throws the stored error after a failure.
    co_await request->result();
}

QCoro::Task<void> Connection::setManualAddContacts() { return setOtherParams({.manualAddContacts = 1}); }

QCoro::Task<void> Connection::setAutoAddContacts() { return setOtherParams({.manualAddContacts = 0}); }

QCoro::Task<void> Connection::setTelemetryModes(int base, int environment, int location) {
    // Packs three two-bit values: base in bits 0-1, location in bits 2-3, environment in bits 4-5,
    // which is not the order of the arguments. Base 1, environment 2 and location 3 give 1 | 32 |
    // 12 = 45. The mask keeps a larger value out of its neighbour's bits, so 4 becomes 0.
    return setOtherParams({.telemetryModes = (base & 3) | ((location & 3) << 2) | ((environment & 3) << 4)});
}

QCoro::Task<void> Connection::setMuliAcks(int multiAcks) { return setOtherParams({.multiAcks = multiAcks}); }

QCoro::Task<void> Connection::setPathHashMode(int mode) {
    return runRequest<void>({.replyCode = Constants::responseCodes.ok,
                             .errorReply = ErrorReply::passException,
                             .timeout = _timeouts.radioDefault,
                             .timeoutLog = QStringLiteral("[Connection] setPathHashMode timeout")},
                            [this, mode] { return sendCommandSetPathHashMode(mode); });
}

// Turns a text of name:value pairs joined by commas into a list ordered by first appearance. It is
// a coroutine because the parsing has to wait for the response; a parsing error reaches the caller
// through the returned task.
QCoro::Task<Connection::CustomVars> Connection::getCustomVars() {
    const CustomVarsResponse response =
        co_await runRequest<CustomVarsResponse>({.replyCode = Constants::responseCodes.customVars,
                                                 .errorReply = ErrorReply::passException,
                                                 .timeout = _timeouts.radioDefault,
                                                 .timeoutLog = QStringLiteral("[Connection] getCustomVars timeout")},
                                                [this] { return sendCommandGetCustomVars(); });
    CustomVars vars;
    // Splitting an empty text gives one empty piece, which would fail the check for a value below.
    // Having no variables is a valid answer, so it returns early.
    if (response.text.isEmpty()) co_return vars;
    for (const QString &piece : response.text.split(QLatin1Char(','))) {
        const QStringList parts = piece.split(QLatin1Char(':'));
        // An empty piece, as after a trailing comma, has just one part and is rejected too. The
        // pairs read so far are lost with the exception.
        if (parts.size() < 2) throw std::invalid_argument("custom variable without a value: " + piece.toStdString());
        auto existing = std::find_if(vars.begin(), vars.end(), [&](const auto &var) { return var.first == parts[0]; });
        // A repeated name keeps its first place and takes the later value: a:1,b:2,a:3 becomes
        // a=3, b=2.
        if (existing != vars.end()) {
            existing->second = parts[1];
        } else {
            vars.append({parts[0], parts[1]});
        }
    }
    co_return vars;
}

QCoro::Task<void> Connection::setCustomVar(QString name, QString value) {
    return runRequest<void>({.replyCode = Constants::responseCodes.ok,
                             .errorReply = ErrorReply::passException,
                             .timeout = _timeouts.radioDefault,
                             .timeoutLog = QStringLiteral("[Connection] setCustomVar timeout")},
                            [this, name, value] { return sendCommandSetCustomVar(name, value); });
}

QCoro::Task<AllowedRepeatFreq> Connection::getAllowedRepeatFreq() {
    return runRequest<AllowedRepeatFreq>({.replyCode = Constants::responseCodes.allowedRepeatFreq,
                                          .errorReply = ErrorReply::passException,
                                          .timeout = _timeouts.radioDefault,
                                          .timeoutLog = QStringLiteral("[Connection] getAllowedRepeatFreq timeout")},
                                         [this] { return sendCommandGetAllowedRepeatFreq(); });
}

QCoro::Task<void> Connection::playRtttl() {
    return runRequest<void>({.replyCode = Constants::responseCodes.ok,
                             .errorReply = ErrorReply::passException,
                             .timeout = _timeouts.radioDefault,
                             .timeoutLog = QStringLiteral("[Connection] playRtttl timeout")},
                            [this] { return sendCommandPlayRtttl(QString::fromLatin1(startupTune)); });
}

QCoro::Task<QString> Connection::runLocalCliCommand(QString command) {
    // Shared with the remote command line, so prefixes do not repeat within
    // 255 commands of one connection.
    _cliSequence = (_cliSequence + 1) % 255;
    const QString prefix = HexUtil::byteToHex(int(_cliSequence)) + QLatin1Char('|');
    RequestPlan<QString> plan{.replyCode = Constants::responseCodes.cliReply,
                              .errorReply = ErrorReply::passException,
                              .timeout = _timeouts.radioDefault,
                              .timeoutLog = QStringLiteral("[Connection] runLocalCliCommand timeout")};
    plan.accept = [prefix](const std::any &argument) -> std::optional<QString> {
        const auto *reply = eventArg<CliReplyResponse>(argument);
        // The response code is the same for every command line reply, so the echoed prefix is what
        // ties a reply to its command. A late reply to an earlier command that timed out carries
        // another number; nullopt drops it and leaves this request waiting.
        if (!reply || !reply->text.startsWith(prefix)) {
            AppLogger::logDebug(QStringLiteral(
                "[Connection] commandResponseListener message is not for this command request, ignoring..."));
            return std::nullopt;
        }
        QString text = reply->text;
        // startsWith has already matched, so indexOf gives 0 and the leading prefix is what goes.
        text.remove(text.indexOf(prefix), prefix.size());
        // Drops the first "> " if there is one: the prefix followed by "> ok" ends as "ok", and a
        // reply without the mark stays as it is.
        if (const auto at = text.indexOf(QStringLiteral("> ")); at >= 0) text.remove(at, 2);
        return text;
    };
    return runRequest<QString>(std::move(plan),
                               [this, text = prefix + command] { return sendCommandRunCliCommand(text); });
}

// The scope bytes run to the end of the frame; no length is written for them.
QCoro::Task<void> Connection::sendCommandSetFloodScope(QByteArray floodScope) {
    co_await sendToRadioFrame(
        BufferWriter().writeByte(Constants::commandCodes.setFloodScope).writeByte(0).writeBytes(floodScope).toBytes());
}

QCoro::Task<void> Connection::sendCommandSetUnscopedFloodScope() {
    co_await sendToRadioFrame(BufferWriter().writeByte(Constants::commandCodes.setFloodScope).writeByte(1).toBytes());
}

QCoro::Task<void> Connection::sendCommandGetDefaultFloodScope() {
    co_await sendToRadioFrame(BufferWriter().writeByte(Constants::commandCodes.getDefaultFloodScope).toBytes());
}

// The name comes before the key, and the key runs to the end of the frame.
QCoro::Task<void> Connection::sendCommandSetDefaultFloodScope(QString name, QByteArray key) {
    co_await sendToRadioFrame(BufferWriter()
                                  .writeByte(Constants::commandCodes.setDefaultFloodScope)
                                  .writeCString(name, kRegionNameSize)
                                  .writeBytes(key)
                                  .toBytes());
}

// Sends the code of the set command alone. The absence of a name and key is what makes it clear
// the scope.
QCoro::Task<void> Connection::sendCommandClearDefaultFloodScope() {
    co_await sendToRadioFrame(BufferWriter().writeByte(Constants::commandCodes.setDefaultFloodScope).toBytes());
}

QCoro::Task<void> Connection::sendCommandGetAutoAddConfig() {
    co_await sendToRadioFrame(BufferWriter().writeByte(Constants::commandCodes.getAutoAddConfig).toBytes());
}

QCoro::Task<void> Connection::sendCommandSetAutoAddConfig(int flags, int maxHops) {
    co_await sendToRadioFrame(BufferWriter()
                                  .writeByte(Constants::commandCodes.setAutoAddConfig)
                                  .writeByte(flags)
                                  .writeByte(maxHops)
                                  .toBytes());
}

// The four values are told apart only by their position in the frame, and all are int here, so the
// order has to match at the call and in the writes.
QCoro::Task<void> Connection::sendCommandSetOtherParams(int manualAddContacts, int telemetryModes,
                                                        int advertLocationPolicy, int multiAcks) {
    co_await sendToRadioFrame(BufferWriter()
                                  .writeByte(Constants::commandCodes.setOtherParams)
                                  .writeByte(manualAddContacts)
                                  .writeByte(telemetryModes)
                                  .writeByte(advertLocationPolicy)
                                  .writeByte(multiAcks)
                                  .toBytes());
}

// A constant 0 stands between the command code and the mode, which makes the mode the third byte.
QCoro::Task<void> Connection::sendCommandSetPathHashMode(int mode) {
    co_await sendToRadioFrame(
        BufferWriter().writeByte(Constants::commandCodes.setPathHashMode).writeByte(0).writeByte(mode).toBytes());
}

QCoro::Task<void> Connection::sendCommandGetCustomVars() {
    co_await sendToRadioFrame(BufferWriter().writeByte(Constants::commandCodes.getCustomVars).toBytes());
}

// The colon joins the pair in the same form that getCustomVars splits. A name or value has to be
// free of ':' and ',' to be read back whole.
QCoro::Task<void> Connection::sendCommandSetCustomVar(QString name, QString value) {
    co_await sendToRadioFrame(BufferWriter()
                                  .writeByte(Constants::commandCodes.setCustomVar)
                                  .writeString(name + QLatin1Char(':') + value)
                                  .toBytes());
}

QCoro::Task<void> Connection::sendCommandGetAllowedRepeatFreq() {
    co_await sendToRadioFrame(BufferWriter().writeByte(Constants::commandCodes.getAllowedRepeatFreq).toBytes());
}

QCoro::Task<void> Connection::sendCommandPlayRtttl(QString tune) {
    // Encoded first because the length byte counts UTF-8 bytes, not characters. startupTune is 35
    // ASCII characters, so its length byte is 35 and the frame has 3 + 35 = 38 bytes. One byte can
    // express a length of at most 255.
    const QByteArray text = tune.toUtf8();
    co_await sendToRadioFrame(BufferWriter()
                                  .writeByte(Constants::commandCodes.playRtttl)
                                  .writeByte(1)
                                  .writeByte(text.size())
                                  .writeBytes(text)
                                  .toBytes());
}

// The text already includes the prefix from runLocalCliCommand. A zero byte closes it.
QCoro::Task<void> Connection::sendCommandRunCliCommand(QString text) {
    co_await sendToRadioFrame(
        BufferWriter().writeByte(Constants::commandCodes.runCliCommand).writeString(text).writeByte(0).toBytes());
}
