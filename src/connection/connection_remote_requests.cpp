// Requests that remote nodes answer through the mesh: login, status,
// telemetry, binary and anonymous requests, path traces, and the control
// data that asks nodes to make themselves known.

#include "connection/remote_request_plan.h"
#include "connection/request_runner.h"
#include "io/buffer_reader.h"
#include "io/buffer_writer.h"
#include "packets/binary_response_push.h"
#include "utils/random_util.h"

#include <limits>
#include <stdexcept>

namespace {
// Pushes are matched to their node by this many leading key bytes, and access list entries carry
// keys cut to the same length.
constexpr int kKeyPrefixSize = 6;
// Sent to the node as the page size. The caller pages on by raising `offset`: 0, 10, 20.
constexpr int kNeighboursPerPage = 10;
// Used both to ask for this length and to read each entry. The two must agree, or every field
// after the first prefix is read from the wrong place.
constexpr int kNeighbourPrefixSize = 4;
constexpr int kNodeDiscoverRequest = 0x80;
// The six-byte key prefix plus one byte of permissions.
constexpr int kAccessListEntrySize = 7;
// Bytes before the text of an anonymous answer.
constexpr int kAnonAnswerHeaderSize = 4;

// A secure random u32 in [0, 4294967295).
uint32_t randomTag() { return RandomUtil::randomNumber(std::numeric_limits<uint32_t>::max()); }

// Accepts a push whose key prefix starts `publicKey`; logs `skipLog` for any other.
template <typename Push>
std::function<std::optional<Push>(const std::any &, const std::optional<SentResponse> &)>
acceptFromNode(const QByteArray &publicKey, QString skipLog) {
    // The prefix is copied into the closure, which outlives the call and the key passed to it. The
    // sent response is ignored here, as the node's key alone decides.
    return [prefix = publicKey.left(kKeyPrefixSize),
            skipLog](const std::any &argument, const std::optional<SentResponse> &) -> std::optional<Push> {
        const auto *push = eventArg<Push>(argument);
        // A push of an unexpected type gives a null pointer and is refused like one from another
        // node. The request then goes on waiting.
        if (push && push->pubKeyPrefix == prefix) return *push;
        AppLogger::logDebug(skipLog);
        return std::nullopt;
    };
}

// The flag is the power of two of the hash size: 1, 2, 4 and 8 bytes give 0, 1, 2 and 3. Any other
// size, such as 3, gives 0 as 1 does.
int traceFlags(int hashSize) {
    switch (hashSize) {
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    default: return 0;
    }
}

// The text after the first line break, with "|" standing for line breaks.
QString ownerInfoText(const QString &text) { return QString(text).replace(QLatin1Char('|'), QLatin1Char('\n')); }

QString textOf(BufferReader &reader) { return reader.readCString(reader.remainingBytesCount()); }
} // namespace

// Works in two phases. First the request holds the command slot and waits for the sent or error
// response under the radio's time limit. Once the command is sent it frees the slot, so other
// commands can run, and waits under a new limit for a push that plan.accept recognises as its own.
template <typename T>
QCoro::Task<T> Connection::runRemoteRequest(RemotePlan<T> plan, std::function<QCoro::Task<void>()> write) {
    // The sent and error responses cannot say which command they answer, so
    // the command slot is held until one of them (or the link) decides.
    auto slot = co_await acquireCommandSlot();
    auto request = newRequest<T>();
    request->holdCommandSlot(std::move(slot));
    auto *pending = request.get();
    // Written by the sent listener and read by the push listener. It stays empty until the radio
    // reports the send, and accept functions that need the response must check for that.
    auto sent = std::make_shared<std::optional<SentResponse>>();
    request->once(Constants::responseCodes.sent, [pending, sent, margin = plan.margin](const std::any &argument) {
        const auto *response = eventArg<SentResponse>(argument);
        *sent = response ? *response : SentResponse{};
        // From here on an error response can belong to another command and must not fail this
        // request. The listeners go before the slot is released, because the next command may
        // start as soon as it is free.
        pending->removeListeners(Constants::responseCodes.err);
        pending->releaseCommandSlot();
        // Replaces the radio's limit by the one for the trip through the mesh. A suggested 8000 ms
        // with a margin of 2000 ms gives the node 10000 ms from the sent response.
        pending->startTimeout(std::chrono::milliseconds((*sent)->suggestedTimeout) + margin,
                              [pending] { pending->failWith(RequestFailure::timeout()); });
    });
    // Set with `on` and not `once`, because pushes for other requests share the code. Each is
    // offered to accept, and the first one it takes ends the request.
    request->on(plan.pushCode, [pending, sent, accept = std::move(plan.accept)](const std::any &argument) {
        if (auto result = accept(argument, *sent)) pending->succeed(std::move(*result));
    });
    listenForErrors(*request, plan.errorReply);
    // Until the radio reports the command sent, the radio's own time-out holds.
    startRadioTimeout(*request, _timeouts.radioDefault, plan.unsentLog);
    // The command goes out only after every listener is registered, so no answer can come too
    // early to be seen.
    co_await runWriter(request, std::move(write));
    T result = co_await request->result();
    co_return result;
}

// Only the success push is listened for. Once the command is sent, a login that the node does not
// confirm therefore ends in the time-out.
QCoro::Task<LoginSuccessPush> Connection::login(QByteArray publicKey, QString password) {
    return runRemoteRequest<LoginSuccessPush>(
        {.pushCode = Constants::pushCodes.loginSuccess,
         .margin = _timeouts.loginMargin,
         .errorReply = ErrorReply::failWithText,
         .unsentLog = QStringLiteral("[Connection] login timeout"),
         .accept = acceptFromNode<LoginSuccessPush>(
             publicKey,
             QStringLiteral("[Connection] loginResponseListener is not for this login request, ignoring..."))},
        [this, publicKey, password] { return sendCommandSendLogin(publicKey, password); });
}

// Returns the status data undecoded, because its layout depends on the kind of node.
// getRepeaterStatus and getRoomStatus decode it.
QCoro::Task<StatusResponsePush> Connection::getStatus(QByteArray publicKey) {
    return runRemoteRequest<StatusResponsePush>(
        {.pushCode = Constants::pushCodes.statusResponse,
         .margin = _timeouts.statusMargin,
         .errorReply = ErrorReply::failWithText,
         .unsentLog = QStringLiteral("[Connection] getStatus timeout"),
         .accept = acceptFromNode<StatusResponsePush>(
             publicKey, QStringLiteral("[Connection] statusResponseListener is not for this request, ignoring..."))},
        [this, publicKey] { return sendCommandSendStatusReq(publicKey); });
}

// The caller must know that the node is a repeater: nothing here checks the kind before the bytes
// are decoded as repeater statistics. A failure to decode comes out of the awaited task, like a
// failed request.
QCoro::Task<RepeaterStats> Connection::getRepeaterStatus(QByteArray publicKey) {
    const StatusResponsePush status = co_await getStatus(std::move(publicKey));
    BufferReader reader(status.data);
    co_return RepeaterStats::decode(reader);
}

// The same query as getRepeaterStatus, with the answer read in the layout of a room.
QCoro::Task<RoomStats> Connection::getRoomStatus(QByteArray publicKey) {
    const StatusResponsePush status = co_await getStatus(std::move(publicKey));
    BufferReader reader(status.data);
    co_return RoomStats::decode(reader);
}

QCoro::Task<TelemetryResponsePush> Connection::getTelemetry(QByteArray publicKey) {
    return runRemoteRequest<TelemetryResponsePush>(
        {.pushCode = Constants::pushCodes.telemetryResponse,
         .margin = _timeouts.telemetryMargin,
         .errorReply = ErrorReply::failWithText,
         .unsentLog = QStringLiteral("[Connection] getTelemetry timeout"),
         .accept = acceptFromNode<TelemetryResponsePush>(
             publicKey, QStringLiteral("[Connection] telemetryResponseListener is not for this request, ignoring..."))},
        [this, publicKey] { return sendCommandSendTelemetryReq(publicKey); });
}

// The radio answers for itself without using the mesh, so there is no sent phase. The telemetry
// push is the direct reply, which is why this goes through runRequest with a push code as its
// reply code.
QCoro::Task<TelemetryResponsePush> Connection::getSelfTelemetry(QByteArray ownPublicKey) {
    RequestPlan<TelemetryResponsePush> plan{.replyCode = Constants::pushCodes.telemetryResponse,
                                            .errorReply = ErrorReply::passException,
                                            .timeout = _timeouts.radioDefault,
                                            .timeoutLog = QStringLiteral("[Connection] getSelfTelemetry timeout")};
    plan.accept = [ownPublicKey](const std::any &argument) -> std::optional<TelemetryResponsePush> {
        const auto *push = eventArg<TelemetryResponsePush>(argument);
        // Compares as many bytes as the push carries, so the length of its prefix need not be
        // known here. Telemetry from other nodes uses the same push code and is skipped.
        if (push && push->pubKeyPrefix == ownPublicKey.left(push->pubKeyPrefix.size())) return *push;
        AppLogger::logDebug(QStringLiteral("[Connection] telemetryResponseListener is not for self, ignoring..."));
        return std::nullopt;
    };
    return runRequest<TelemetryResponsePush>(std::move(plan), [this] { return sendCommandSendTelemetryReqSelf(); });
}

// The caller builds the request bytes and decodes the answer; this adds only the sending and the
// matching by tag. getAccessList, getNeighbours and getOwnerInfo are built on it.
QCoro::Task<QByteArray> Connection::sendBinaryRequest(QByteArray publicKey, QByteArray requestBytes) {
    return runTaggedRequest(QStringLiteral("[Connection] sendBinaryRequest timeout"), [this, publicKey, requestBytes] {
        return sendCommandSendBinaryReq(publicKey, requestBytes);
    });
}

// Differs from sendBinaryRequest in the command alone. Its answer comes as the same push and is
// matched in the same way.
QCoro::Task<QByteArray> Connection::sendAnonRequest(QByteArray publicKey, QByteArray requestBytes) {
    return runTaggedRequest(QStringLiteral("[Connection] sendAnonRequest timeout"), [this, publicKey, requestBytes] {
        return sendCommandSendAnonReq(publicKey, requestBytes);
    });
}

QCoro::Task<QByteArray> Connection::runTaggedRequest(QString unsentLog, std::function<QCoro::Task<void>()> write) {
    return runRemoteRequest<QByteArray>(
        {.pushCode = Constants::pushCodes.binaryResponse,
         .margin = _timeouts.binaryMargin,
         .errorReply = ErrorReply::passException,
         .unsentLog = std::move(unsentLog),
         .accept = [](const std::any &argument, const std::optional<SentResponse> &sent) -> std::optional<QByteArray> {
             // The sent response's code is the tag of this request's answer.
             const auto *push = eventArg<BinaryResponsePush>(argument);
             // Before the sent response is in, no tag is known and every answer is refused.
             // Afterwards the tag alone decides; the sender is not compared.
             if (push && sent && push->tag == sent->expectedAckCrc) return push->data;
             AppLogger::logDebug(
                 QStringLiteral("[Connection] onBinaryResponse is not for this request tag, ignoring..."));
             return std::nullopt;
         }},
        std::move(write));
}

// Asks with seven bytes: the type, two zeros and a random number. That number makes repeated
// requests differ; it is not used to find the answer, which sendBinaryRequest matches by the tag
// from the sent response.
QCoro::Task<AccessListResponse> Connection::getAccessList(QByteArray publicKey) {
    const QByteArray request = BufferWriter()
                                   .writeByte(Constants::binaryRequestTypes.accessList)
                                   .writeByte(0)
                                   .writeByte(0)
                                   .writeUInt32LE(randomTag())
                                   .toBytes();
    const QByteArray answer = co_await sendBinaryRequest(std::move(publicKey), request);
    BufferReader reader(answer);
    AccessListResponse list;
    // The answer has no count, so entries are read while a whole one remains: 15 bytes give two
    // entries and the last byte is ignored. An empty answer gives an empty list. A zero permission
    // alone does not drop an entry; its key prefix must be all zeros too.
    while (reader.remainingBytesCount() >= kAccessListEntrySize) {
        AccessListItem item;
        item.pubKeyPrefix = reader.readBytes(kKeyPrefixSize);
        item.permissions.value = reader.readUInt8();
        // An all-zero entry is an unused slot of the node's list.
        if (item.permissions.value == 0 && item.pubKeyPrefix.count('\0') == kKeyPrefixSize) continue;
        list.items.push_back(std::move(item));
    }
    co_return list;
}

// Returns one page of at most the requested size. The order byte is passed to the node as it is,
// and the random number at the end serves as in getAccessList.
QCoro::Task<RepeaterNeighboursResponse> Connection::getNeighbours(QByteArray publicKey, int offset, int order) {
    const QByteArray request = BufferWriter()
                                   .writeByte(Constants::binaryRequestTypes.neighbours)
                                   .writeByte(0)
                                   .writeByte(kNeighboursPerPage)
                                   .writeUInt16LE(offset)
                                   .writeByte(order)
                                   .writeByte(kNeighbourPrefixSize)
                                   .writeUInt32LE(randomTag())
                                   .toBytes();
    const QByteArray answer = co_await sendBinaryRequest(std::move(publicKey), request);
    BufferReader reader(answer);
    RepeaterNeighboursResponse neighbours;
    neighbours.totalCount = reader.readUInt16LE();
    // totalCount covers the node's whole list, while this count covers the page. With 23
    // neighbours and offset 20 the page holds 3.
    const int count = reader.readUInt16LE();
    for (int i = 0; i < count; ++i) {
        RepeaterNeighbourItem item;
        item.pubKeyPrefix = reader.readBytes(kNeighbourPrefixSize);
        item.heardSecondsAgo = reader.readUInt32LE();
        // The signal-to-noise ratio comes in quarters of a dB as a signed byte: -30 is -7.5.
        // Dividing by 4.0 and not 4 keeps the fraction.
        item.snr = reader.readInt8() / 4.0;
        neighbours.items.push_back(std::move(item));
    }
    co_return neighbours;
}

// The answer is one text: firmware version, name, then the owner's text. "1.0\nHill\na|b" gives
// "1.0", "Hill" and "a" and "b" on two lines. Only the first two line breaks separate fields.
QCoro::Task<OwnerInfoResponse> Connection::getOwnerInfo(QByteArray publicKey) {
    const QByteArray request = BufferWriter().writeByte(Constants::binaryRequestTypes.ownerInfo).toBytes();
    const QByteArray answer = co_await sendBinaryRequest(std::move(publicKey), request);
    BufferReader reader(answer);
    const QString text = textOf(reader);
    const auto firstBreak = text.indexOf(QLatin1Char('\n'));
    // A missing first break is carried on as -1, so the single check below covers both.
    const auto secondBreak = firstBreak < 0 ? -1 : text.indexOf(QLatin1Char('\n'), firstBreak + 1);
    if (secondBreak < 0) throw RangeError("owner information without firmware version and name lines");
    OwnerInfoResponse info;
    info.firmwareVersion = text.left(firstBreak);
    // In "1.0\nHill\na" the breaks stand at 3 and 8, so the name starts at 4 and has 8 - 3 - 1 = 4
    // characters.
    info.name = text.mid(firstBreak + 1, secondBreak - firstBreak - 1);
    info.ownerInfo = ownerInfoText(text.mid(secondBreak + 1));
    co_return info;
}

// The anonymous form has no firmware line, so one line break is enough and firmwareVersion keeps
// its initial value.
QCoro::Task<OwnerInfoResponse> Connection::getOwnerInfoAnon(QByteArray publicKey) {
    const QByteArray request = BufferWriter().writeByte(Constants::anonReqTypes.ownerInfo).writeByte(0).toBytes();
    const QByteArray answer = co_await sendAnonRequest(std::move(publicKey), request);
    BufferReader reader(answer);
    // The text starts only after this header. The bytes are read to move the reader on, and their
    // content is not used.
    reader.readBytes(kAnonAnswerHeaderSize);
    const QString text = textOf(reader);
    const auto lineBreak = text.indexOf(QLatin1Char('\n'));
    if (lineBreak < 0) throw RangeError("owner information without a name line");
    OwnerInfoResponse info;
    info.name = text.left(lineBreak);
    info.ownerInfo = ownerInfoText(text.mid(lineBreak + 1));
    co_return info;
}

// The names come as one text with commas between them. An answer without any text gives a list
// with one empty name, not an empty list, because split keeps empty parts.
QCoro::Task<QStringList> Connection::getRepeaterRegionNames(QByteArray publicKey) {
    const QByteArray request = BufferWriter().writeByte(Constants::anonReqTypes.regions).writeByte(0).toBytes();
    const QByteArray answer = co_await sendAnonRequest(std::move(publicKey), request);
    BufferReader reader(answer);
    reader.readBytes(kAnonAnswerHeaderSize);
    co_return textOf(reader).split(QLatin1Char(','));
}

// The tag is chosen here and sent in the frame, so the trace can be recognised without the sent
// response, unlike a binary answer. The margin is zero: the radio's suggested time is used as it
// stands.
QCoro::Task<TraceDataPush> Connection::tracePath(QByteArray pathBytes, int hashSize) {
    const uint32_t tag = randomTag();
    return runRemoteRequest<TraceDataPush>(
        {.pushCode = Constants::pushCodes.traceData,
         .margin = std::chrono::milliseconds(0),
         .errorReply = ErrorReply::failWithText,
         .unsentLog = QStringLiteral("[Connection] tracePath timeout"),
         .accept = [tag](const std::any &argument,
                         const std::optional<SentResponse> &) -> std::optional<TraceDataPush> {
             const auto *push = eventArg<TraceDataPush>(argument);
             if (push && push->tag == tag) return *push;
             AppLogger::logDebug(
                 QStringLiteral("[Connection] onTraceDataPush trace data is not for this request, ignoring..."));
             return std::nullopt;
         }},
        [this, tag, pathBytes, hashSize] { return sendCommandSendTracePath(tag, traceFlags(hashSize), pathBytes); });
}

// Ends when the radio has taken the data. What nodes send in return is not awaited here and has to
// be listened for elsewhere.
QCoro::Task<void> Connection::sendControlData(QByteArray controlBytes) {
    return runRequest<void>({.replyCode = Constants::responseCodes.ok,
                             .errorReply = ErrorReply::passException,
                             .timeout = _timeouts.radioDefault,
                             .timeoutLog = QStringLiteral("[Connection] sendControlData timeout")},
                            [this, controlBytes] { return sendCommandSendControlData(controlBytes); });
}

// The types form a bit mask: 1 and 2 give 0b110, which is 6, and a repeated type changes nothing.
// This is a coroutine, so a negative type fails the awaited task before anything is sent.
QCoro::Task<void> Connection::sendNodeDiscoverRequest(QList<int> types, uint32_t tag) {
    uint64_t filter = 0;
    for (const int type : types) {
        if (type < 0) throw std::invalid_argument("advert type must not be negative");
        // Shifting a 64-bit value by 64 or more is undefined, so larger types are left out. The
        // frame takes only the lowest byte, so just types 0 to 7 reach the nodes.
        if (type < 64) filter |= uint64_t(1) << type;
    }
    co_await sendControlData(
        BufferWriter().writeByte(kNodeDiscoverRequest).writeByte(int64_t(filter & 0xFF)).writeUInt32LE(tag).toBytes());
}

// The key goes out in full, not as a prefix, and the password takes the rest of the frame. Nothing
// marks where the key ends, so it must have its full length.
QCoro::Task<void> Connection::sendCommandSendLogin(QByteArray publicKey, QString password) {
    co_await sendToRadioFrame(BufferWriter()
                                  .writeByte(Constants::commandCodes.sendLogin)
                                  .writeBytes(publicKey)
                                  .writeString(password)
                                  .toBytes());
}

QCoro::Task<void> Connection::sendCommandSendStatusReq(QByteArray publicKey) {
    co_await sendToRadioFrame(
        BufferWriter().writeByte(Constants::commandCodes.sendStatusReq).writeBytes(publicKey).toBytes());
}

// Three zero bytes stand between the code and the key.
QCoro::Task<void> Connection::sendCommandSendTelemetryReq(QByteArray publicKey) {
    co_await sendToRadioFrame(BufferWriter()
                                  .writeByte(Constants::commandCodes.sendTelemetryReq)
                                  .writeByte(0)
                                  .writeByte(0)
                                  .writeByte(0)
                                  .writeBytes(publicKey)
                                  .toBytes());
}

// The same code and zero bytes as sendCommandSendTelemetryReq. The missing key is what makes it a
// question to the radio itself.
QCoro::Task<void> Connection::sendCommandSendTelemetryReqSelf() {
    co_await sendToRadioFrame(BufferWriter()
                                  .writeByte(Constants::commandCodes.sendTelemetryReq)
                                  .writeByte(0)
                                  .writeByte(0)
                                  .writeByte(0)
                                  .toBytes());
}

// The request bytes follow the key with no length between them, so a key of the wrong size would
// shift the whole request.
QCoro::Task<void> Connection::sendCommandSendBinaryReq(QByteArray publicKey, QByteArray requestBytes) {
    co_await sendToRadioFrame(BufferWriter()
                                  .writeByte(Constants::commandCodes.sendBinaryReq)
                                  .writeBytes(publicKey)
                                  .writeBytes(requestBytes)
                                  .toBytes());
}

QCoro::Task<void> Connection::sendCommandSendAnonReq(QByteArray publicKey, QByteArray requestBytes) {
    co_await sendToRadioFrame(BufferWriter()
                                  .writeByte(Constants::commandCodes.sendAnonReq)
                                  .writeBytes(publicKey)
                                  .writeBytes(requestBytes)
                                  .toBytes());
}

// Ten bytes precede the path: the code, the tag, four zero bytes and the flags. The flags give the
// size of each hash in the path, so pathBytes must be made up of hashes of that size.
QCoro::Task<void> Connection::sendCommandSendTracePath(uint32_t tag, int flags, QByteArray pathBytes) {
    co_await sendToRadioFrame(BufferWriter()
                                  .writeByte(Constants::commandCodes.sendTracePath)
                                  .writeUInt32LE(tag)
                                  .writeUInt32LE(0)
                                  .writeByte(flags)
                                  .writeBytes(pathBytes)
                                  .toBytes());
}

// The control bytes follow the code unchanged, so their first byte must already be the control
// type, as in sendNodeDiscoverRequest.
QCoro::Task<void> Connection::sendCommandSendControlData(QByteArray controlBytes) {
    co_await sendToRadioFrame(
        BufferWriter().writeByte(Constants::commandCodes.sendControlData).writeBytes(controlBytes).toBytes());
}
