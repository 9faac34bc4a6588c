#include "probe/decode_command.h"

#include "connection/detached_connection.h"
#include "io/buffer_reader.h"
#include "probe/connection_event_printer.h"
#include "probe/probe_args.h"

#include <vector>

// Each argument is one frame for the dispatcher of a connection without a
// transport. Log lines print as they are written, events as they are
// delivered; the events of a frame are delivered before the next frame is read.
int runDecodeCommand(const QStringList &args) {
    std::vector<QByteArray> frames;
    for (const QString &arg : args) {
        const auto frame = hexArgument(arg);
        if (!frame) return probeUsage(decodeCommand);
        frames.push_back(*frame);
    }
    if (frames.empty()) return probeUsage(decodeCommand);

    DetachedConnection connection;
    ConnectionEventPrinter printer(connection);
    for (const QByteArray &frame : frames) {
        try {
            connection.onFrameReceived(frame);
        } catch (const RangeError &) {
            // A short frame: its log lines are all there is to print.
        }
        ConnectionEventPrinter::deliverPending();
    }
    return 0;
}
