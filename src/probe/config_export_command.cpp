#include "probe/config_export_command.h"

#include "connection/tcp_connection.h"
#include "database/database.h"
#include "manager/configuration_export.h"
#include "manager/connection_manager.h"
#include "manager/request_manager.h"
#include "probe/probe_output.h"
#include "probe/probe_session.h"
#include "utils/exception_util.h"

#include <QDateTime>

namespace config_export_command {
namespace {

struct Arguments {
    QString host;
    quint16 port = 0;
    QString dataDirectory;
    QDateTime now;
    ConfigurationSelection selection;
};

std::optional<Arguments> parse(QStringList args) {
    Arguments parsed;
    QStringList positional;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QLatin1String("--data-dir")) {
            if (args.isEmpty()) return std::nullopt;
            parsed.dataDirectory = args.takeFirst();
        } else if (arg == QLatin1String("--now")) {
            if (args.isEmpty()) return std::nullopt;
            parsed.now = QDateTime::fromString(args.takeFirst(), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
            if (!parsed.now.isValid()) return std::nullopt;
        } else {
            positional.append(arg);
        }
    }
    if (positional.isEmpty() || parsed.dataDirectory.isEmpty()) return std::nullopt;
    const std::optional<ProbeAddress> address = parseProbeAddress(positional.takeFirst());
    const std::optional<ConfigurationSelection> selection = ConfigurationSelection::fromKeys(positional);
    if (!address || !selection) return std::nullopt;
    parsed.host = address->host;
    parsed.port = address->port;
    parsed.selection = *selection;
    if (!parsed.now.isValid()) parsed.now = QDateTime::currentDateTime();
    return parsed;
}

QCoro::Task<void> run(Arguments arguments) {
    TCPConnection connection(false, arguments.host, arguments.port);
    if (!co_await openProbeLink(connection)) co_return;
    const std::shared_ptr<Database> database = co_await identifyQuietly(connection);
    if (!database) co_return;

    std::optional<CompanionConfig> loaded;
    std::function<QCoro::Task<void>()> load = [&loaded]() -> QCoro::Task<void> {
        loaded = co_await RequestManager::getCompanionConfiguration();
    };
    const std::exception_ptr failure = co_await ExceptionUtil::capture(std::move(load));
    if (failure) {
        printError(ExceptionUtil::describe(failure));
    } else {
        const CompanionConfig selected = ConfigurationExport::selectedSections(*loaded, arguments.selection);
        printOrderedJsonLine({{"fileName", ConfigurationExport::fileName(loaded->name, arguments.now).toStdString()},
                              {"document", selected.toJson()}});
    }
    co_await connection.disconnect();
    ConnectionManager::setCurrentConnection(nullptr);
    co_await database->close();
}

} // namespace
} // namespace config_export_command

int runConfigExportCommand(const QStringList &args) {
    const std::optional<config_export_command::Arguments> arguments = config_export_command::parse(args);
    if (!arguments) return probeUsage(configExportCommand);
    return runWithDataDirectory(arguments->dataDirectory, [&] { return config_export_command::run(*arguments); });
}
