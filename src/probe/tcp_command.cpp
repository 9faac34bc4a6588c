/*
 * Runs one radio request over TCP from the command line. The address, the optional data directory
 * and the operation are read in that order, and the operation's arguments are bound before any
 * connection is made, so a usage mistake never reaches the radio. The bound call then runs in a
 * coroutine that connects, calls, prints and disconnects, while the Qt event loop turns until it
 * ends. The connect operation takes a separate path through runConnectCommand.
 */
#include "probe/tcp_command.h"

#include "connection/tcp_connection.h"
#include "database/database.h"
#include "preferences/preference_store.h"
#include "probe/connect_command.h"
#include "probe/probe_output.h"
#include "probe/probe_session.h"
#include "probe/tcp_operation.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace tcp_command {
namespace {

int usage(const QString &problem = {}, const TcpOperation *operation = nullptr) {
    if (!problem.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(problem));
    if (operation) {
        // An operation without arguments has an empty usage, so the join leaves a trailing space
        // that trimmed removes.
        std::fprintf(stderr, "usage: trellune-probe tcp HOST:PORT [--data-dir DIR] %s\n",
                     qPrintable(QStringList({operation->name, operation->usage}).join(QLatin1Char(' ')).trimmed()));
        return 2;
    }
    probeUsage(tcpCommand);
    std::fprintf(stderr, "operations:\n  connect (with --data-dir DIR)\n");
    for (const auto &known : tcpOperations()) {
        std::fprintf(stderr, "  %s\n",
                     qPrintable(QStringList({known.name, known.usage}).join(QLatin1Char(' ')).trimmed()));
    }
    return 2;
}

// The pointer refers into the table behind tcpOperations, so it stays valid only as long as that
// table does.
const TcpOperation *findOperation(const QString &name) {
    for (const auto &operation : tcpOperations()) {
        if (operation.name == name) return &operation;
    }
    return nullptr;
}

QString errorText(const std::exception &error) { return QString::fromUtf8(error.what()); }

// The parameters are taken by value so that they live in the coroutine frame across each
// suspension.
QCoro::Task<void> runOperation(QString host, quint16 port, TcpOperation::Call call) {
    TCPConnection connection(false, host, port);
    try {
        co_await connection.connect();
    } catch (const std::exception &error) {
        printError(errorText(error));
        co_return;
    }
    try {
        nlohmann::json result = co_await call(connection);
        printJsonLine({{"result", std::move(result)}});
    } catch (const std::exception &error) {
        printError(errorText(error));
    }
    // Reached after a result as well as after a failed call; only a failed connect returns
    // earlier.
    co_await connection.disconnect();
}

} // namespace
} // namespace tcp_command

int runTcpCommand(const QStringList &args) {
    QStringList rest = args;
    if (rest.isEmpty()) return tcp_command::usage();
    const QString addressText = rest.takeFirst();
    const std::optional<ProbeAddress> address = parseProbeAddress(addressText);
    if (!address) return tcp_command::usage(QStringLiteral("bad address: ") + addressText);
    const QString host = address->host;
    const quint16 port = address->port;

    QString dataDirectory;
    // Recognised only directly after the address; anywhere later the words count as operation
    // arguments.
    if (rest.size() >= 2 && rest.first() == QLatin1String("--data-dir")) {
        rest.removeFirst();
        dataDirectory = rest.takeFirst();
    }
    if (rest.isEmpty()) return tcp_command::usage();
    if (rest.first() == QLatin1String("connect")) {
        if (rest.size() != 1 || dataDirectory.isEmpty())
            return tcp_command::usage(QStringLiteral("usage: connect needs --data-dir DIR"));
        return runConnectCommand(host, port, dataDirectory);
    }
    const TcpOperation *operation = tcp_command::findOperation(rest.takeFirst());
    if (!operation) return tcp_command::usage(QStringLiteral("unknown operation"));

    TcpOperation::Call call;
    try {
        ProbeArguments arguments(rest, operation->namedArguments);
        call = operation->bind(arguments);
    } catch (const ProbeUsageError &error) {
        return tcp_command::usage(QString::fromUtf8(error.what()), operation);
    }

    if (!dataDirectory.isEmpty()) {
        Database::setDocumentsDirectoryOverride(dataDirectory);
        PreferenceStore::open(QDir(dataDirectory).filePath(QStringLiteral("settings.ini")));
    }

    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
        co_await tcp_command::runOperation(host, port, call);
        done = true;
        QCoreApplication::quit();
    };
    // The coroutine reads its captures through run, so both run and task must outlive the event
    // loop. If it finishes without suspending, its quit comes before exec and has no effect; done
    // then keeps exec from waiting forever.
    auto task = run();
    if (!done) QCoreApplication::exec();
    return 0;
}
