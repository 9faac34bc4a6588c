/*
 * Sends one text to a channel over a TCP-connected radio, driving the same screen state class as
 * the channel conversation. `parse` checks the command line, and `connectAndSend` hands the
 * identified connection and its database to `send`. That coroutine stores the optional region
 * first, waits for the screen state to settle, and only then taps the outgoing frames and sends.
 * Stored messages are printed from a signal while the send is in progress.
 */
#include "probe/channel_send_command.h"

#include "connection/tcp_connection.h"
#include "database/record_support.h"
#include "database/rows/channel_message.h"
#include "database/rows/transport_key_util.h"
#include "database/table_statements.h"
#include "manager/database_manager.h"
#include "navigation/dialog_util.h"
#include "probe/probe_output.h"
#include "probe/probe_session.h"
#include "probe/store_command_line.h"
#include "screens/channels/channel_messages_screen_state.h"
#include "utils/exception_util.h"

#include <QTimer>

#include <qcoro/qcorosignal.h>

namespace channel_send_command {
namespace {

struct Arguments {
    QString host;
    quint16 port = 0;
    QString dataDirectory;
    int64_t channelIdx = 0;
    QString text;
    std::optional<QString> region;
};

std::optional<Arguments> parse(QStringList args) {
    // Only `--region` is passed as an extra option; the data directory comes back in its own
    // field.
    const std::optional<StoreCommandLine> line = StoreCommandLine::parse(std::move(args), {QStringLiteral("--region")});
    if (!line || line->positional.size() != 3) return std::nullopt;
    Arguments parsed;
    parsed.dataDirectory = line->dataDirectory;
    // Tested by presence, so that an option left out stays none instead of becoming an empty name.
    if (line->options.contains(QStringLiteral("--region")))
        parsed.region = line->options.value(QStringLiteral("--region"));
    const std::optional<ProbeAddress> address = parseProbeAddress(line->positional[0]);
    bool idxOk = false;
    parsed.channelIdx = line->positional[1].toLongLong(&idxOk);
    parsed.text = line->positional[2];
    // Address and index are checked together, before the address is dereferenced. An index such as
    // "2x" fails the conversion and is rejected.
    if (!address || !idxOk) return std::nullopt;
    parsed.host = address->host;
    parsed.port = address->port;
    return parsed;
}

// Takes its values by copy, so they live in the coroutine's frame across both awaits.
QCoro::Task<void> storeRegion(Database &database, QByteArray secret, QString name) {
    const std::optional<RegionTransportKey> stored = co_await database.getRegionTransportKeyByName(name);
    // A key already stored under this name wins; the key derived from the name is the fallback.
    const QByteArray key = stored ? stored->key : TransportKeyUtil::getHashtagRegionKey(name);
    co_await database.setChannelScope(secret, key, name);
}

// Started from a signal handler that does not await it, so it holds its own share of the database
// to keep it alive until the query is done.
QCoro::Task<void> printStored(std::shared_ptr<Database> database, int64_t id) {
    const std::optional<ChannelMessage> row = co_await database->run([id](SqlSession &session) {
        return selectFirstRow<ChannelMessage>(session, QStringLiteral("WHERE \"id\" = ?"), {id});
    });
    if (!row) co_return;
    printJsonLine({{"stored", storedRowJson(toJson(*row))}});
}

QCoro::Task<void> send(const Arguments &arguments, TCPConnection &connection, std::shared_ptr<Database> database) {
    const std::optional<Channel> channel = co_await database->getChannel(arguments.channelIdx);
    // The scope is stored under the channel's secret, so the region can be applied only when the
    // channel was found. This is awaited before the screen state is created.
    if (channel && arguments.region) co_await storeRegion(*database, channel->secret, *arguments.region);

    PrintingDialogPresenter presenter;
    DialogUtil::setPresenter(&presenter);
    {
        // The inner block destroys the state before the presenter is detached below, so the state
        // has the presenter for its whole life.
        ChannelMessagesScreenState state({.channelIdx = arguments.channelIdx});
        // Lets the work begun at construction finish first; otherwise its frames could be printed
        // as part of the send.
        co_await waitFor([&state] { return state.isIdle(); });
        // Only the send's own frames are shown.
        const auto tap = printSentFrames(connection);
        // With the state as context, the connection ends when the state does. The database is
        // captured by value because each call passes a share on.
        QObject::connect(&state, &ChannelMessagesScreenState::messageStored, &state,
                         [database](qint64 id) { printStored(database, id); });
        state.sendTextMessage(true, arguments.text);
        // Keeps the state and the tap in place until the send has finished; leaving the block
        // earlier would destroy the state in the middle of it.
        co_await waitFor([&state] { return state.isIdle(); });
        connection.off(std::string("tx"), tap);
    }
    DialogUtil::setPresenter(nullptr);
    printJsonLine({{"result", nullptr}});
}

// Owns its copy of the arguments. The lambda refers to that copy, which stays valid because this
// frame is suspended until the session ends.
QCoro::Task<void> connectAndSend(Arguments arguments) {
    co_await withIdentifiedRadio(arguments.host, arguments.port,
                                 [&arguments](TCPConnection &connection, std::shared_ptr<Database> database) {
                                     return send(arguments, connection, std::move(database));
                                 });
}

} // namespace
} // namespace channel_send_command

int runChannelSendCommand(const QStringList &args) {
    const std::optional<channel_send_command::Arguments> arguments = channel_send_command::parse(args);
    if (!arguments) return probeUsage(channelSendCommand);
    return runWithDataDirectory(arguments->dataDirectory,
                                [&] { return channel_send_command::connectAndSend(*arguments); });
}
