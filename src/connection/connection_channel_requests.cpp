// Channel commands: read one slot, all slots one by one or in one burst,
// write and clear a slot.

#include "connection/request_runner.h"
#include "exceptions/device_not_connected_exception.h"
#include "io/buffer_writer.h"

#include <QPointer>

namespace {
// Reads, writes and clears the radio's channel slots by turning each operation into a request that
// waits for its reply code. The single-slot operations hand runRequest a reply code, an error
// policy, a timeout and a writer that sends the frame. Reading all slots comes in two forms:
// getChannels awaits each slot before asking for the next, while getChannelsFast sends its queries
// in a row and gathers the answers in a handler. Both send their queries through
// sendCommandGetChannel, and clearing a slot is a write with blank contents.
constexpr int kChannelNameSize = 32;
// Sizes the blank secret in deleteChannel; setChannel passes a caller's secret on without
// comparing it to this.
constexpr int kChannelSecretSize = 16;
} // namespace

QCoro::Task<ChannelInfoResponse> Connection::getChannel(int channelIdx) {
    return runRequest<ChannelInfoResponse>({.replyCode = Constants::responseCodes.channelInfo,
                                            .errorReply = ErrorReply::passException,
                                            .timeout = _timeouts.getChannel},
                                           [this, channelIdx] { return sendCommandGetChannel(channelIdx); });
}

QCoro::Task<QList<ChannelInfoResponse>> Connection::getChannels(ChannelsProgress onProgressUpdated) {
    QList<ChannelInfoResponse> channels;
    // Every slot's request belongs to whoever asked for the walk.
    const std::shared_ptr<OwnerLifetime> owner = OwnerLifetime::current();
    // The connection may go away while a slot's answer is on its way.
    const QPointer<Connection> self(this);
    // The radio ends the walk by refusing the first index past its last slot.
    for (int index = 0;; ++index) {
        // Checked on each pass, because the object may have been destroyed during the co_await
        // below, and the lambda would then call getChannel through a dead pointer.
        if (!self) throw DeviceNotConnectedException();
        try {
            QCoro::Task<ChannelInfoResponse> request =
                OwnerLifetime::within(owner, [this, index] { return getChannel(index); });
            ChannelInfoResponse channel = co_await std::move(request);
            channels.append(std::move(channel));
        } catch (const DeviceNotConnectedException &) {
            // A lost link is not the end of the radio's slots.
            throw;
        } catch (...) {
            // Any failure but a lost link ends the walk quietly, and the caller gets what was read
            // so far. If index 8 is the first to fail, the result holds slots 0 to 7; if index 0
            // fails, the list is empty.
            break;
        }
        if (onProgressUpdated) onProgressUpdated(int(channels.size()));
    }
    co_return channels;
}

// Finishes when maxChannels answers have arrived or when the timeout passes without a new one, so
// a short list is a success here and not an error. With maxChannels at 0 no query is sent, and the
// timeout ends the request with an empty list.
QCoro::Task<QList<ChannelInfoResponse>> Connection::getChannelsFast(int maxChannels,
                                                                    ChannelsProgress onProgressUpdated) {
    AppLogger::logDebug(QStringLiteral("[Connection] getChannels: start"));
    // Shared, since the reply handler fills the list while finish and the timeout handler read it.
    auto channels = std::make_shared<QList<ChannelInfoResponse>>();
    auto request = newRequest<QList<ChannelInfoResponse>>();
    // The handlers are given to the request itself, so they capture a bare pointer; capturing the
    // owning one would let the request keep itself alive.
    auto *pending = request.get();
    const auto finish = [pending, channels] {
        AppLogger::logDebug(QStringLiteral("[Connection] getChannels: done length=%1").arg(channels->size()));
        pending->succeed(*channels);
    };
    auto responses = std::make_shared<int>(0);
    request->on(Constants::responseCodes.channelInfo, [pending, channels, responses, maxChannels, onProgressUpdated,
                                                       finish](const std::any &argument) {
        const auto *channel = eventArg<ChannelInfoResponse>(argument);
        if (!channel) return;
        // Each answer restarts the clock, so the timeout limits the gap between answers and not
        // the length of the whole burst.
        pending->restartTimeout();
        channels->append(*channel);
        ++*responses;
        AppLogger::logDebug(
            QStringLiteral("[Connection] getChannels: received %1/%2").arg(channels->size()).arg(maxChannels));
        if (onProgressUpdated) onProgressUpdated(int(channels->size()));
        if (*responses == maxChannels) finish();
    });
    // Silence ends the burst with what has arrived.
    request->startTimeout(_timeouts.getChannelsFast, [channels, finish] {
        AppLogger::logDebug(QStringLiteral("[Connection] getChannels: timeout length=%1").arg(channels->size()));
        finish();
    });
    // Back to back: the answers are collected as they come.
    for (int index = 0; index < maxChannels && request->isPending(); ++index) {
        // This waits for the writer only, not for the slot's answer. Answers may reach the handler
        // above while the loop still runs, which is why the loop tests isPending before each
        // write.
        co_await runWriter(request, [this, index] { return sendCommandGetChannel(index, true); });
    }
    QList<ChannelInfoResponse> result = co_await request->result();
    co_return result;
}

// This is a plain function, not a coroutine, so its parameters end when it returns. The lambda
// holds copies for a writer that may run later.
QCoro::Task<void> Connection::setChannel(int channelIdx, QString name, QByteArray secret) {
    return runRequest<void>(
        {.replyCode = Constants::responseCodes.ok,
         .errorReply = ErrorReply::failWithText,
         .timeout = _timeouts.radioDefault,
         .timeoutLog = QStringLiteral("[Connection] setChannel timeout")},
        [this, channelIdx, name, secret] { return sendCommandSetChannel(channelIdx, name, secret); });
}

// Overwrites the slot with an empty name and 16 zero bytes, so it shares the reply code, timeout
// and error policy of setChannel.
QCoro::Task<void> Connection::deleteChannel(int channelIdx) {
    return setChannel(channelIdx, QString(), QByteArray(kChannelSecretSize, '\0'));
}

QCoro::Task<void> Connection::sendCommandGetChannel(int channelIdx, bool writeWithoutResponse) {
    co_await sendToRadioFrame(
        BufferWriter().writeByte(Constants::commandCodes.getChannel).writeByte(channelIdx).toBytes(),
        writeWithoutResponse);
}

// The secret goes last and no length is written for it; the name before it is given a field size
// of 32.
QCoro::Task<void> Connection::sendCommandSetChannel(int channelIdx, QString name, QByteArray secret) {
    co_await sendToRadioFrame(BufferWriter()
                                  .writeByte(Constants::commandCodes.setChannel)
                                  .writeByte(channelIdx)
                                  .writeCString(name, kChannelNameSize)
                                  .writeBytes(secret)
                                  .toBytes());
}
