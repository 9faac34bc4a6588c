/*
 * Connects to a radio, runs the connect sequence and prints each step's outcome as a JSON line.
 * connectAndRun owns the connection and lends it to ConnectionManager for the length of the run,
 * while printConnectStep is the sequence's callback and can also be called from elsewhere.
 */
#include "probe/connect_command.h"

#include "connection/tcp_connection.h"
#include "manager/connect_sequence.h"
#include "manager/connection_manager.h"
#include "manager/database_manager.h"
#include "probe/probe_output.h"
#include "probe/probe_session.h"
#include "probe/result_json.h"
#include "utils/exception_util.h"

namespace connect_command {
namespace {

// The pointer form of any_cast gives null unless the held type matches exactly, so the types are
// tried in turn. An empty result, or one of a type not listed, prints as null.
nlohmann::json resultJson(const std::any &result) {
    if (const auto *record = std::any_cast<DeviceInfoResponse>(&result)) return ResultJson::toJson(*record);
    if (const auto *record = std::any_cast<SelfInfoResponse>(&result)) return ResultJson::toJson(*record);
    if (const auto *record = std::any_cast<BatteryAndStorageResponse>(&result)) return ResultJson::toJson(*record);
    if (const auto *text = std::any_cast<QString>(&result)) return ResultJson::toJson(*text);
    if (const auto *number = std::any_cast<int>(&result)) return *number;
    return nullptr;
}

QCoro::Task<void> connectAndRun(QString host, quint16 port) {
    TCPConnection connection(false, host, port);
    // Nothing has been registered yet at this point, so returning needs no cleanup.
    if (!co_await openProbeLink(connection)) co_return;
    ConnectionManager::setCurrentConnection(&connection);
    ConnectSequence sequence;
    sequence.onStep = printConnectStep;
    co_await sequence.run(connection);
    co_await connection.disconnect();
    // The manager holds a pointer to the local connection, so it must be cleared before that
    // object is destroyed.
    ConnectionManager::setCurrentConnection(nullptr);
    // The database is looked up after the run and may be absent.
    if (const auto database = DatabaseManager::currentDatabase()) co_await database->close();
}

} // namespace
} // namespace connect_command

void printConnectStep(const QString &step, const ConnectSequence::StepOutcome &outcome) {
    nlohmann::json line{{"step", step.toStdString()}};
    if (outcome.failure) {
        line["error"] = ExceptionUtil::describe(outcome.failure).toStdString();
    } else {
        line["result"] = connect_command::resultJson(outcome.result);
    }
    printJsonLine(line);
}

int runConnectCommand(const QString &host, quint16 port, const QString &dataDirectory) {
    return runWithDataDirectory(dataDirectory, [&] { return connect_command::connectAndRun(host, port); });
}
