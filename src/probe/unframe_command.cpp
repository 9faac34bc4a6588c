#include "probe/unframe_command.h"

#include "connection/detached_connection.h"
#include "connection/tcp_connection.h"
#include "probe/connection_event_printer.h"
#include "probe/probe_args.h"
#include "probe/probe_output.h"

#include <vector>

// Runs the TCP transport's unframing over the chunks and hands each payload
// to the dispatcher as the transport does; each payload is printed before
// its events and log lines.
int runUnframeCommand(const QStringList &args) {
    std::vector<QByteArray> chunks;
    for (const QString &arg : args) {
        const auto chunk = hexArgument(arg);
        if (!chunk) return probeUsage(unframeCommand);
        chunks.push_back(*chunk);
    }
    if (chunks.empty()) return probeUsage(unframeCommand);

    DetachedConnection connection;
    ConnectionEventPrinter printer(connection);
    StreamFraming framing = TCPConnection::streamFraming();
    for (const QByteArray &chunk : chunks) {
        framing.consume(chunk, [&connection](const QByteArray &payload) {
            printJsonLine({{"frame", payload.toHex().toStdString()}});
            connection.onFrameReceived(payload);
            ConnectionEventPrinter::deliverPending();
        });
    }
    return 0;
}
