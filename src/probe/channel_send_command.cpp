#include "probe/channel_send_command.h"

#include "connection/tcp_connection.h"
#include "database/record_support.h"
#include "database/rows/channel_message.h"
#include "database/table_statements.h"
#include "manager/connect_sequence.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "preferences/preference_store.h"
#include "probe/probe_output.h"
#include "screens/channels/channel_messages_screen_state.h"
#include "utils/dialog_presenter.h"
#include "utils/dialog_util.h"
#include "utils/exception_util.h"
#include "utils/hex_util.h"
#include "utils/transport_key_util.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QTimer>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

namespace {

// Prints every message bar and answers every question no.
class PrintingDialogPresenter : public DialogPresenter {
public:
    QCoro::Task<void> showMessageBar(MessageBar bar) override {
        const char *kind = bar.kind == MessageBarKind::Success ? "success"
                           : bar.kind == MessageBarKind::Error ? "error"
                                                               : "info";
        printOrderedJsonLine(
            {{"dialog", {{"kind", kind}, {"title", bar.title.toStdString()}, {"message", bar.message.toStdString()}}}});
        co_return;
    }
    QCoro::Task<bool> showConfirmDialog(QString, QString, QString, QString) override { co_return false; }
};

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
    const qsizetype colon = positional[0].lastIndexOf(QLatin1Char(':'));
    bool portOk = false;
    bool idxOk = false;
    parsed.host = positional[0].left(colon);
    parsed.port = positional[0].mid(colon + 1).toUShort(&portOk);
    parsed.channelIdx = positional[1].toLongLong(&idxOk);
    parsed.text = positional[2];
    if (colon <= 0 || !portOk || !idxOk) return std::nullopt;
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
    const QByteArray json = QJsonDocument(toJson(*row)).toJson(QJsonDocument::Compact);
    nlohmann::json record = nlohmann::json::parse(json.toStdString());
    // An absent optional field is left out.
    for (auto field = record.begin(); field != record.end();)
        field = field->is_null() ? record.erase(field) : std::next(field);
    printJsonLine({{"stored", record}});
}

QCoro::Task<void> connectAndSend(Arguments arguments) {
    TCPConnection connection(false, arguments.host, arguments.port);
    try {
        co_await connection.connect();
    } catch (const std::exception &error) {
        printError(QString::fromUtf8(error.what()));
        co_return;
    }
    ConnectionManager::setCurrentConnection(&connection);
    ConnectSequence sequence;
    std::optional<QString> identifyFailure;
    sequence.hooks.onIdentifyFailed = [&identifyFailure](const QString &text) { identifyFailure = text; };
    const bool identified = co_await sequence.run(connection);
    std::shared_ptr<Database> database = DatabaseManager::currentDatabase();
    if (!identified || !database) {
        printError(identifyFailure.value_or(QStringLiteral("not identified")));
        ConnectionManager::setCurrentConnection(nullptr);
        co_return;
    }
    const std::optional<Channel> channel = co_await database->getChannel(arguments.channelIdx);
    if (channel && arguments.region) co_await storeRegion(*database, channel->secret, *arguments.region);

    PrintingDialogPresenter presenter;
    DialogUtil::setPresenter(&presenter);
    {
        ChannelMessagesScreenState state;
        state.open(arguments.channelIdx);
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

int runChannelSendCommand(const QStringList &args) {
    const std::optional<Arguments> arguments = parse(args);
    if (!arguments) return probeUsage(channelSendCommand);
    Database::setDocumentsDirectoryOverride(arguments->dataDirectory);
    PreferenceStore::open(QDir(arguments->dataDirectory).filePath(QStringLiteral("settings.ini")));
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
        co_await connectAndSend(*arguments);
        done = true;
        QCoreApplication::quit();
    };
    auto task = run();
    if (!done) QCoreApplication::exec();
    return 0;
}
