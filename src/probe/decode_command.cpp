#include "probe/decode_command.h"

#include "connection/detached_connection.h"
#include "constants.h"
#include "io/buffer_reader.h"
#include "logging/memory_logger.h"
#include "packets/record_json.h"
#include "probe/probe_args.h"
#include "probe/probe_output.h"

#include <QCoreApplication>

#include <vector>

namespace {
void printEvent(int key, const std::any &argument) {
    nlohmann::json line = {{"event", key}};
    if (auto record = RecordJson::fromEventArgument(argument)) line["record"] = std::move(*record);
    printJsonLine(line);
}
} // namespace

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
    auto listen = [&connection](int code) {
        connection.on(code, [code](const std::any &argument) { printEvent(code, argument); });
    };
    for (int code : Constants::responseCodesValues)
        listen(code);
    for (int code : Constants::pushCodesValues)
        listen(code);
    const auto logTap =
        QObject::connect(MemoryLogger::logStream(), &MemoryLogger::logsChanged, [](const QStringList &lines) {
            // The newest line, without its time stamp "[hh:mm:ss] ".
            if (!lines.isEmpty()) printJsonLine({{"log", lines.last().mid(11).toStdString()}});
        });

    for (const QByteArray &frame : frames) {
        try {
            connection.onFrameReceived(frame);
        } catch (const RangeError &) {
            // A short frame: its log lines are all there is to print.
        }
        QCoreApplication::sendPostedEvents();
    }
    QObject::disconnect(logTap);
    return 0;
}
