/*
 * Subscribes to each listed response and push code of a connection, and to the log stream, and
 * prints what arrives as JSON lines.
 */
#include "probe/connection_event_printer.h"

#include "connection/connection.h"
#include "constants.h"
#include "packets/record_json.h"
#include "probe/probe_output.h"
#include "utils/memory_logger.h"

#include <QCoreApplication>

namespace connection_event_printer {
namespace {
void printEvent(int key, const std::any &argument) {
    nlohmann::json line = {{"event", key}};
    // An argument that has no record form leaves the key out, so the line holds just the event
    // code.
    if (auto record = RecordJson::fromEventArgument(argument)) line["record"] = std::move(*record);
    printJsonLine(line);
}
} // namespace
} // namespace connection_event_printer

ConnectionEventPrinter::ConnectionEventPrinter(Connection &connection) {
    auto listen = [&connection](int code) {
        // The code is captured by value because the callback runs long after this loop variable is
        // gone.
        connection.on(code, [code](const std::any &argument) { connection_event_printer::printEvent(code, argument); });
    };
    for (int code : Constants::responseCodesValues)
        listen(code);
    for (int code : Constants::pushCodesValues)
        listen(code);
    // The prefix "[hh:mm:ss] " is 11 characters long: 8 for the time, 2 brackets and a space.
    _logTap = QObject::connect(MemoryLogger::logStream(), &MemoryLogger::logsChanged, [](const QStringList &lines) {
        // The newest line, without its time stamp "[hh:mm:ss] ".
        if (!lines.isEmpty()) printJsonLine({{"log", lines.last().mid(11).toStdString()}});
    });
}

ConnectionEventPrinter::~ConnectionEventPrinter() { QObject::disconnect(_logTap); }

// Dispatches posted events at once, so no running event loop is needed.
void ConnectionEventPrinter::deliverPending() { QCoreApplication::sendPostedEvents(); }
