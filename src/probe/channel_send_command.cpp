#include "probe/channel_send_command.h"

#include "connection/tcp_connection.h"
#include "database/record_support.h"
#include "database/rows/channel_message.h"
#include "database/table_statements.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "probe/probe_output.h"
#include "probe/probe_session.h"
#include "screens/channels/channel_messages_screen_state.h"
#include "utils/dialog_util.h"
#include "utils/exception_util.h"
#include "utils/hex_util.h"
#include "utils/transport_key_util.h"

#include <QTimer>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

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
    Arguments parsed;
    QStringList positional;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QLatin1String("--data-dir") || arg == QLatin1String("--region")) {
            if (args.isEmpty()) return std::nullopt;
            (arg == QLatin1String("--data-dir") ? parsed.dataDirectory : parsed.region.emplace()) = args.takeFirst();
        } else {
            positional.append(arg);
        }
    }
    if (positional.size() != 3 || parsed.dataDirectory.isEmpty()) return std::nullopt;
    const std::optional<ProbeAddress> address = parseProbeAddress(positional[0]);
    bool idxOk = false;
    parsed.channelIdx = positional[1].toLongLong(&idxOk);
    parsed.text = positional[2];
    if (!address || !idxOk) return std::nullopt;
    parsed.host = address->host;
    parsed.port = address->port;
    return parsed;
}

// Waits, with the event loop running, until `done` holds.
QCoro::Task<void> waitFor(std::function<bool()> done) {
    while (!done())
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
}

QCoro::Task<void> storeRegion(Database &database, QByteArray secret, QString name) {
    const std::optional<RegionTransportKey> stored = co_await database.getRegionTransportKeyByName(name);
    const QByteArray key = stored ? stored->key : TransportKeyUtil::getHashtagRegionKey(name);
    co_await database.setChannelScope(secret, key, name);
}

QCoro::Task<void> printStored(std::shared_ptr<Database> database, int64_t id) {
    const std::optional<ChannelMessage> row = co_await database->run([id](SqlSession &session) {
        return selectFirstRow<ChannelMessage>(session, QStringLiteral("WHERE \"id\" = ?"), {id});
    });
    if (!row) co_return;
    printJsonLine({{"stored", storedRowJson(toJson(*row))}});
}

QCoro::Task<void> connectAndSend(Arguments arguments) {
    TCPConnection connection(false, arguments.host, arguments.port);
    if (!co_await openProbeLink(connection)) co_return;
    const std::shared_ptr<Database> database = co_await identifyQuietly(connection);
    if (!database) co_return;
    const std::optional<Channel> channel = co_await database->getChannel(arguments.channelIdx);
    if (channel && arguments.region) co_await storeRegion(*database, channel->secret, *arguments.region);

    PrintingDialogPresenter presenter;
    DialogUtil::setPresenter(&presenter);
    {
        ChannelMessagesScreenState state({.channelIdx = arguments.channelIdx});
        co_await waitFor([&state] { return state.isIdle(); });
        // Only the send's own frames are shown.
        const auto tap = connection.on(std::string("tx"), [](const std::any &frame) {
            if (const auto *bytes = std::any_cast<QByteArray>(&frame))
                printJsonLine({{"frame", HexUtil::bytesToHex(*bytes).toStdString()}});
        });
        QObject::connect(&state, &ChannelMessagesScreenState::messageStored, &state,
                         [database](qint64 id) { printStored(database, id); });
        state.sendTextMessage(true, arguments.text);
        co_await waitFor([&state] { return state.isIdle(); });
        connection.off(std::string("tx"), tap);
    }
    DialogUtil::setPresenter(nullptr);
    printJsonLine({{"result", nullptr}});
    co_await connection.disconnect();
    ConnectionManager::setCurrentConnection(nullptr);
    co_await database->close();
}

} // namespace
} // namespace channel_send_command

int runChannelSendCommand(const QStringList &args) {
    const std::optional<channel_send_command::Arguments> arguments = channel_send_command::parse(args);
    if (!arguments) return probeUsage(channelSendCommand);
    return runWithDataDirectory(arguments->dataDirectory,
                                [&] { return channel_send_command::connectAndSend(*arguments); });
}
