// Direct and channel text messages, the waiting-message queue and the remote
// command line.

#include "connection/request_runner.h"
#include "io/buffer_writer.h"
#include "preferences.h"
#include "utils/hex_util.h"
#include "utils/time_util.h"

#include <coroutine>

namespace {
// A direct text names its node by the first 6 bytes of the public key, and runCliCommand compares
// incoming messages with the same 6 bytes. Both uses must keep the same length, or replies stop
// matching.
constexpr int kMessageKeyPrefixSize = 6;
constexpr int kCliTxtType = 1;

// The failure of a text that needs more than `limit` UTF-8 bytes; such a
// text fails before anything is registered or written.
std::optional<RequestFailure> textTooLong(const QString &text, int limit) {
    // The limit counts encoded bytes, not characters: "é" takes two. A text of exactly `limit`
    // bytes still passes.
    const auto bytes = text.toUtf8().size();
    if (bytes <= limit) return std::nullopt;
    return RequestFailure(QStringLiteral("Message too long. %1/%2").arg(bytes).arg(limit));
}

// The co_await is never reached, but it makes this a coroutine, so the failure is stored in the
// returned task and comes out where that task is awaited. Without it the throw would leave
// sendTextMessage directly, before the caller had a task.
template <typename T> QCoro::Task<T> failed(RequestFailure failure) {
    throw failure;
    co_await std::suspend_never();
}

// The reply text of a command-line reply: the first "NN|" and then the first
// "> " taken out, wherever they stand.
QString cliReplyText(QString text, const QString &prefix) {
    // Relies on the prefix being present, which the listener in runCliCommand checks with
    // startsWith. "05|> ok" becomes "> ok" here and "ok" after the next step; a reply without "> "
    // loses only its prefix.
    text.remove(text.indexOf(prefix), prefix.size());
    if (const auto at = text.indexOf(QStringLiteral("> ")); at >= 0) text.remove(at, 2);
    return text;
}
} // namespace

// The task ends with the radio's sent response, which does not mean that the node has answered.
// runCliCommand builds on this: it sends through here and then waits for the node by the
// suggestedTimeout of that response.
QCoro::Task<SentResponse> Connection::sendTextMessage(QByteArray publicKey, int64_t timestamp, QString text,
                                                      int attempt, int txtType) {
    if (auto tooLong = textTooLong(text, maxTextMessageBytes)) return failed<SentResponse>(std::move(*tooLong));
    // The radio answers a send at once; a send it never answers would keep
    // the command slot, so it fails after the radio default instead.
    return runRequest<SentResponse>({.replyCode = Constants::responseCodes.sent,
                                     .errorReply = ErrorReply::passException,
                                     .timeout = _timeouts.radioDefault,
                                     .timeoutLog = QStringLiteral("[Connection] sendTextMessage timeout")},
                                    [this, publicKey, timestamp, text, attempt, txtType] {
                                        // Everything is captured by copy, because this function is
                                        // no coroutine: it returns once the task exists, and its
                                        // own parameters may be gone when the writer runs. The
                                        // argument order differs from that of sendTextMessage.
                                        return sendCommandSendTxtMsg(txtType, attempt, timestamp, publicKey, text);
                                    });
}

// A channel text is answered by a plain OK, so unlike sendTextMessage there is no response to hand
// back and no suggested time to wait for anything further.
QCoro::Task<void> Connection::sendChannelTextMessage(int channelIdx, int64_t timestamp, QString text) {
    if (auto tooLong = textTooLong(text, maxChannelTextMessageBytes)) return failed<void>(std::move(*tooLong));
    return runRequest<void>(
        {.replyCode = Constants::responseCodes.ok,
         .errorReply = ErrorReply::failWithText,
         .timeout = _timeouts.radioDefault,
         .timeoutLog = QStringLiteral("[Connection] sendChannelTextMessage timeout")},
        [this, channelIdx, timestamp, text] { return sendCommandSendChannelTxtMsg(channelIdx, timestamp, text); });
}

// Fetches one waiting message per call. One command has four possible answers here, three kinds of
// message and the end of the queue, while a runRequest plan names a single reply code, so the
// listeners are set up by hand.
QCoro::Task<std::optional<Connection::WaitingMessage>> Connection::syncNextMessage() {
    using Result = std::optional<WaitingMessage>;
    constexpr auto &codes = Constants::responseCodes;
    auto request = newRequest<Result>();
    // The listeners use this plain pointer; the shared one stays in the coroutine's frame until
    // the result has been awaited.
    auto *pending = request.get();
    // An error answer is not listened to: it ends in the time-out.
    request->once(codes.contactMsgRecv, [pending](const std::any &argument) {
        if (const auto *message = eventArg<ContactMessageRecvResponse>(argument)) pending->succeed(Result(*message));
    });
    request->once(codes.channelMsgRecv, [pending](const std::any &argument) {
        if (const auto *message = eventArg<ChannelMessageRecvResponse>(argument)) pending->succeed(Result(*message));
    });
    request->once(codes.channelDataRecv, [pending](const std::any &argument) {
        if (const auto *data = eventArg<ChannelDataRecvResponse>(argument)) pending->succeed(Result(*data));
    });
    // An empty queue is a success without a value, so a caller that drains the queue can tell its
    // end from a time-out, which arrives as a failure.
    request->once(codes.noMoreMessages, [pending](const std::any &) { pending->succeed(Result()); });
    // Started before the write, so the time spent writing counts against the limit.
    startRadioTimeout(*request, _timeouts.syncNextMessage, QStringLiteral("[Connection] syncNextMessage timeout"));
    std::function<QCoro::Task<void>()> write = [this] { return sendCommandSyncNextMessage(); };
    co_await runWriter(request, std::move(write));
    Result result = co_await request->result();
    co_return result;
}

// Sends a command as a text and waits for the text message that answers it. The request made here
// covers the node's reply only; the time query and the send are commands of their own with their
// own time-outs. The owner is read before the first co_await and passed to both.
QCoro::Task<QString> Connection::runCliCommand(QByteArray publicKey, QString command, int extraTimeoutMillis) {
    // Runs from 0 to 254: after 254 comes 255 % 255 = 0. The number becomes the prefix that tells
    // the replies of successive commands apart.
    _cliSequence = (_cliSequence + 1) % 255;
    const QString prefix = HexUtil::byteToHex(int(_cliSequence)) + QLatin1Char('|');
    const QByteArray keyPrefix = publicKey.left(kMessageKeyPrefixSize);
    // Both commands belong to whoever asked for this one.
    const std::shared_ptr<OwnerLifetime> owner = OwnerLifetime::current();

    auto request = newRequest<QString>();
    auto *pending = request.get();
    // Registered before the send, so a reply fetched at any time is seen.
    // Replies of other commands and other nodes are skipped, never taken.
    request->on(Constants::responseCodes.contactMsgRecv, [pending, prefix, keyPrefix](const std::any &argument) {
        const auto *message = eventArg<ContactMessageRecvResponse>(argument);
        // The key prefix separates nodes and the text prefix separates commands to the same node.
        // The listener is set with `on`, so it is still there for the right reply after it has
        // skipped others.
        if (!message || message->pubKeyPrefix != keyPrefix || !message->text.startsWith(prefix)) {
            AppLogger::logDebug(QStringLiteral(
                "[Connection] commandResponseListener message is not for this command request, ignoring..."));
            return;
        }
        pending->succeed(cliReplyText(message->text, prefix));
    });

    // A failure of the time query or the send is put into the request, so it leaves through the
    // same await of the result as a reply does. Otherwise it would pass that await by.
    try {
        int64_t timestamp = TimeUtil::getCurrentTimestampSeconds();
        // With this preference on, the command carries the radio's clock instead of this
        // computer's.
        if (co_await Preferences::shouldUseCompanionTimestampForCliCommands().get()) {
            QCoro::Task<CurrentTimeResponse> timeQuery =
                OwnerLifetime::within(owner, [this] { return getDeviceTime(); });
            const CurrentTimeResponse deviceTime = co_await std::move(timeQuery);
            timestamp = deviceTime.time;
        }
        QString text = prefix + command;
        // Capturing by reference works because the locals live in this coroutine's frame, which
        // lasts beyond the awaited send.
        QCoro::Task<SentResponse> send = OwnerLifetime::within(
            owner, [&] { return sendTextMessage(publicKey, timestamp, std::move(text), 0, kCliTxtType); });
        const SentResponse sent = co_await std::move(send);
        // The wait for the node starts only now, after the radio has reported the send. A
        // suggested 4000 ms with 2000 ms extra gives 6000 ms; the sum is formed in 64 bits so that
        // it cannot overflow.
        startRadioTimeout(*request, std::chrono::milliseconds(int64_t(sent.suggestedTimeout) + extraTimeoutMillis),
                          QString());
    } catch (...) {
        request->fail(std::current_exception());
    }
    QString reply = co_await request->result();
    co_return reply;
}

// The frame has 13 bytes before the text: code, type, attempt, four of timestamp and six of key.
// The text comes last, and no length is written for it here.
QCoro::Task<void> Connection::sendCommandSendTxtMsg(int txtType, int attempt, int64_t timestamp, QByteArray publicKey,
                                                    QString text) {
    co_await sendToRadioFrame(BufferWriter()
                                  .writeByte(Constants::commandCodes.sendTxtMsg)
                                  .writeByte(txtType)
                                  .writeByte(attempt)
                                  .writeUInt32LE(timestamp)
                                  .writeBytes(publicKey.left(kMessageKeyPrefixSize))
                                  .writeString(text)
                                  .toBytes());
}

// Seven bytes precede the text: the code, a fixed 0, the channel index and the timestamp.
QCoro::Task<void> Connection::sendCommandSendChannelTxtMsg(int channelIdx, int64_t timestamp, QString text) {
    co_await sendToRadioFrame(BufferWriter()
                                  .writeByte(Constants::commandCodes.sendChannelTxtMsg)
                                  .writeByte(0)
                                  .writeByte(channelIdx)
                                  .writeUInt32LE(timestamp)
                                  .writeString(text)
                                  .toBytes());
}

QCoro::Task<void> Connection::sendCommandSyncNextMessage() {
    co_await sendToRadioFrame(BufferWriter().writeByte(Constants::commandCodes.syncNextMessage).toBytes());
}
