/*
 * Loads a radio's configuration over TCP and prints the chosen sections as a document together
 * with the file name an export would use. The arguments are checked completely before any
 * connection is made. `run` then hands over to exportConfiguration inside withIdentifiedRadio, and
 * that prints either the result or one error line.
 */
#include "probe/config_export_command.h"

#include "connection/tcp_connection.h"
#include "database/database.h"
#include "manager/configuration_export.h"
#include "manager/request_manager.h"
#include "probe/probe_output.h"
#include "probe/probe_session.h"
#include "probe/store_command_line.h"
#include "utils/exception_util.h"

#include <QDateTime>

namespace config_export_command {
namespace {

struct Arguments {
    QString host;
    quint16 port = 0;
    QString dataDirectory;
    // Goes into the exported file name; `--now` fixes it so that the output can be repeated.
    QDateTime now;
    ConfigurationSelection selection;
};

// The first positional argument is the address and the rest are section keys: `HOST:PORT a b`
// leaves [a, b] for the selection. An empty result means wrong usage.
std::optional<Arguments> parse(QStringList args) {
    std::optional<StoreCommandLine> line = StoreCommandLine::parse(std::move(args), {QStringLiteral("--now")});
    // Guards the takeFirst below, which needs a non-empty list.
    if (!line || line->positional.isEmpty()) return std::nullopt;
    Arguments parsed;
    parsed.dataDirectory = line->dataDirectory;
    if (line->options.contains(QStringLiteral("--now"))) {
        parsed.now =
            QDateTime::fromString(line->options.value(QStringLiteral("--now")), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        if (!parsed.now.isValid()) return std::nullopt;
    }
    const std::optional<ProbeAddress> address = parseProbeAddress(line->positional.takeFirst());
    const std::optional<ConfigurationSelection> selection = ConfigurationSelection::fromKeys(line->positional);
    if (!address || !selection) return std::nullopt;
    parsed.host = address->host;
    parsed.port = address->port;
    parsed.selection = *selection;
    // Still invalid here only when `--now` was not given, because an unreadable value has already
    // been refused.
    if (!parsed.now.isValid()) parsed.now = QDateTime::currentDateTime();
    return parsed;
}

QCoro::Task<void> exportConfiguration(const Arguments &arguments) {
    std::optional<CompanionConfig> loaded;
    // The task itself returns nothing, so the configuration comes out through the captured
    // `loaded`. Without a failure the assignment has run, which is what allows `*loaded` below.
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
}

// Takes the arguments by value so that the coroutine's own frame holds them while it is suspended;
// the lambda and exportConfiguration only refer to that copy.
QCoro::Task<void> run(Arguments arguments) {
    co_await withIdentifiedRadio(arguments.host, arguments.port,
                                 [&arguments](TCPConnection &, std::shared_ptr<Database>) -> QCoro::Task<void> {
                                     co_await exportConfiguration(arguments);
                                 });
}

} // namespace
} // namespace config_export_command

int runConfigExportCommand(const QStringList &args) {
    const std::optional<config_export_command::Arguments> arguments = config_export_command::parse(args);
    if (!arguments) return probeUsage(configExportCommand);
    return runWithDataDirectory(arguments->dataDirectory, [&] { return config_export_command::run(*arguments); });
}
