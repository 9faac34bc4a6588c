/*
 * Builds the received-packet log's row for one packet given on the command line. The hexadecimal
 * bytes serve twice, as the raw push and as the parsed packet, and the channels come from the
 * arguments. Bad arguments return the usage code; an exception while parsing or building prints an
 * error line and still returns 0.
 */
#include "probe/rxlog_row_command.h"

#include "probe/probe_output.h"
#include "screens/tools/rx_log_row.h"

int runRxLogRowCommand(const QStringList &args) {
    if (args.size() < 4 || args.at(0) != QLatin1String("--time-ms")) return probeUsage(rxLogRowCommand);
    bool timeOk = false;
    bool snrOk = false;
    const qint64 timeMs = args.at(1).toLongLong(&timeOk);
    const double snr = args.at(2).toDouble(&snrOk);
    const QByteArray raw = QByteArray::fromHex(args.at(3).toLatin1());
    if (!timeOk || !snrOk) return probeUsage(rxLogRowCommand);
    QList<Channel> channels;
    // Options come in pairs from index 4; a final --channel without its value fails the i + 1
    // check.
    for (qsizetype i = 4; i < args.size(); i += 2) {
        if (args.at(i) != QLatin1String("--channel") || i + 1 >= args.size()) return probeUsage(rxLogRowCommand);
        const QString given = args.at(i + 1);
        // The last colon splits, so "a:b:00ff" is the channel "a:b" with the secret 00ff.
        const auto colon = given.lastIndexOf(QLatin1Char(':'));
        if (colon < 0) return probeUsage(rxLogRowCommand);
        Channel channel;
        // Read before the append, so channels are numbered 0, 1, 2 in argument order.
        channel.channelIdx = channels.size();
        channel.name = given.left(colon);
        channel.secret = QByteArray::fromHex(given.mid(colon + 1).toLatin1());
        channels.append(channel);
    }
    try {
        const RxLogEntry entry{QDateTime::fromMSecsSinceEpoch(timeMs).toLocalTime(), LogRxDataPush{snr, raw},
                               Packet::fromBytes(raw)};
        const RxLogRow row = RxLogRow::build(entry, channels);
        nlohmann::ordered_json lines = nlohmann::ordered_json::array();
        for (const QString &line : row.lines)
            lines.push_back(line.toStdString());
        // The entry as the log's file writes it.
        const auto logged = nlohmann::ordered_json::parse(RxLogRow::formatLogs({entry}).toStdString());
        printOrderedJsonLine({{"title", row.title.toStdString()}, {"lines", lines}, {"entry", logged.at(0)}});
    } catch (const std::exception &error) {
        printError(QString::fromUtf8(error.what()));
    }
    return 0;
}
