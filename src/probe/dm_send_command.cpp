/*
 * Sends one direct message through a radio reached over TCP and prints all that happens on the way
 * as JSON lines. `send` attaches its listeners for frames, delivery confirmations, waits and table
 * changes before it starts the sender, then detaches them and prints the outcome last. The
 * database carries part of the flow: a confirmation push is marked there, and the table update
 * this causes can print the row again.
 */
#include "probe/dm_send_command.h"

#include "connection/tcp_connection.h"
#include "constants.h"
#include "database/record_support.h"
#include "database/rows/contact_message.h"
#include "manager/ack_code_manager.h"
#include "manager/database_manager.h"
#include "manager/direct_message_sender.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "packets/send_confirmed_push.h"
#include "probe/probe_output.h"
#include "probe/probe_session.h"
#include "probe/silent_navigator_host.h"
#include "probe/store_command_line.h"
#include "utils/hex_util.h"

#include <qcoro/qcorotimer.h>

namespace dm_send_command {
namespace {

// The conversation screen, open for the whole send.
class QuietObserver : public DirectMessageSendObserver {
public:
    // There is no composer or busy indicator to update here, so both notifications are ignored.
    void composerTextSent() override {}
    void sendBusyEnded() override {}
};

struct Arguments {
    QString host;
    quint16 port = 0;
    QString dataDirectory;
    QByteArray publicKey;
    QString text;
};

// Takes exactly three positional arguments: address, recipient key and text. A text with spaces
// must therefore arrive as a single argument.
std::optional<Arguments> parse(QStringList args) {
    const std::optional<StoreCommandLine> line = StoreCommandLine::parse(std::move(args));
    if (!line || line->positional.size() != 3) return std::nullopt;
    Arguments parsed;
    parsed.dataDirectory = line->dataDirectory;
    const std::optional<ProbeAddress> address = parseProbeAddress(line->positional[0]);
    const QString key = line->positional[1];
    // 64 hex digits make a 32-byte key. The check comes before the conversion below, so that only
    // valid hex reaches it.
    if (!address || key.size() != 64 || !HexUtil::isHex(key)) return std::nullopt;
    parsed.host = address->host;
    parsed.port = address->port;
    parsed.publicKey = HexUtil::hexToUint8List(key);
    parsed.text = line->positional[2];
    return parsed;
}

// Reads the row afresh, so it prints the state at the time of reading. The database pointer is
// taken by value because the listener in `send` does not await this task, and the coroutine needs
// its own share while it is suspended.
QCoro::Task<void> printRow(std::shared_ptr<Database> database, int64_t id) {
    const std::optional<ContactMessage> row = co_await database->getContactMessageById(id);
    // Nothing is printed when the row can no longer be found.
    if (!row) co_return;
    printJsonLine({{"row", storedRowJson(toJson(*row))}});
}

QCoro::Task<void> send(const Arguments &arguments, TCPConnection &connection, std::shared_ptr<Database> database) {
    PrintingDialogPresenter presenter;
    // The presenter, and the host below, are locals lent out by pointer, so both are taken back
    // before this function ends.
    DialogUtil::setPresenter(&presenter);
    SilentNavigatorHost host;
    Navigator::instance().setHost(&host);
    QuietObserver observer;
    DirectMessageSender &sender = DirectMessageSender::instance();
    // Attached before sending so that the first frame is not missed.
    const auto frames = printSentFrames(connection);
    // Deliveries are marked as the main screen marks them.
    const auto confirmations = connection.on(Constants::pushCodes.sendConfirmed, [database](const std::any &push) {
        // An argument of another type gives a null pointer here and is ignored.
        if (const auto *confirmed = std::any_cast<SendConfirmedPush>(&push))
            AckCodeManager::markDelivered(database, confirmed->ackCode);
    });
    const QMetaObject::Connection waits =
        QObject::connect(&sender, &DirectMessageSender::waiting, [](qint64, qint64 milliseconds) {
            printJsonLine({{"wait", milliseconds}});
        });
    const QMetaObject::Connection rows =
        QObject::connect(database.get(), &Database::tablesUpdated, [database](const QList<TableUpdate> &updates) {
            for (const TableUpdate &update : updates) {
                // Changes to other tables are of no interest; only contact message rows are
                // printed.
                if (update.table != QLatin1String(ContactMessage::tableName)) continue;
                // The two id lists are joined, so a row that is inserted and later updated prints
                // once for each change.
                for (const int64_t id : update.inserted + update.updated)
                    printRow(database, id);
            }
        });
    // Built beforehand: g++ 12 may destroy the temporaries of a co_await expression twice.
    DirectMessageSender::Request request{arguments.publicKey, arguments.text, true, std::nullopt, &observer};
    // The request points at the local observer, which stays alive because this coroutine waits
    // here until the send is over.
    const QString outcome = co_await sender.send(std::move(request));
    // The last row change is printed before the outcome.
    co_await QCoro::sleepFor(std::chrono::milliseconds(50));
    // The listeners go before the outcome is printed, which keeps the result as the last line from
    // this function.
    QObject::disconnect(rows);
    QObject::disconnect(waits);
    connection.off(Constants::pushCodes.sendConfirmed, confirmations);
    connection.off(std::string("tx"), frames);
    Navigator::instance().setHost(nullptr);
    DialogUtil::setPresenter(nullptr);
    printJsonLine({{"result", outcome.toStdString()}});
}

// Holds the arguments by value in its own frame, since `send` takes them by reference and runs
// across many suspensions.
QCoro::Task<void> connectAndSend(Arguments arguments) {
    co_await withIdentifiedRadio(arguments.host, arguments.port,
                                 [&arguments](TCPConnection &connection, std::shared_ptr<Database> database) {
                                     return send(arguments, connection, std::move(database));
                                 });
}

} // namespace
} // namespace dm_send_command

int runDmSendCommand(const QStringList &args) {
    const std::optional<dm_send_command::Arguments> arguments = dm_send_command::parse(args);
    if (!arguments) return probeUsage(dmSendCommand);
    return runWithDataDirectory(arguments->dataDirectory, [&] { return dm_send_command::connectAndSend(*arguments); });
}
