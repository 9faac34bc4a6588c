#include "probe/config_import_command.h"

#include "connection/tcp_connection.h"
#include "database/database.h"
#include "manager/configuration_import.h"
#include "navigation/dialog_util.h"
#include "navigation/navigator.h"
#include "probe/probe_output.h"
#include "probe/probe_session.h"
#include "probe/silent_navigator_host.h"
#include "probe/store_command_line.h"
#include "utils/exception_util.h"

namespace config_import_command {
namespace {

struct Arguments {
    QString host;
    quint16 port = 0;
    QString dataDirectory;
    QString file;
    ConfigurationSelection selection;
};

// Takes the positional arguments from the front, so the order matters: address, then file, and
// what remains is the section keys. `HOST:PORT FILE a` selects with [a].
std::optional<Arguments> parse(QStringList args) {
    std::optional<StoreCommandLine> line = StoreCommandLine::parse(std::move(args));
    // Both takeFirst calls below rely on these two entries.
    if (!line || line->positional.size() < 2) return std::nullopt;
    Arguments parsed;
    parsed.dataDirectory = line->dataDirectory;
    const std::optional<ProbeAddress> address = parseProbeAddress(line->positional.takeFirst());
    parsed.file = line->positional.takeFirst();
    const std::optional<ConfigurationSelection> selection = ConfigurationSelection::fromKeys(line->positional);
    if (!address || !selection) return std::nullopt;
    parsed.host = address->host;
    parsed.port = address->port;
    parsed.selection = *selection;
    return parsed;
}

QCoro::Task<void> importConfiguration(const Arguments &arguments, TCPConnection &connection) {
    std::optional<CompanionConfig> config;
    std::function<QCoro::Task<void>()> read = [&]() -> QCoro::Task<void> {
        config = co_await ConfigurationImport::readFile(arguments.file);
    };
    const std::exception_ptr failure = co_await ExceptionUtil::capture(std::move(read));
    if (failure) {
        printError(ExceptionUtil::describe(failure));
        co_return;
    }
    SilentNavigatorHost host;
    // The navigator, like DialogUtil below, is given a pointer to a local of this coroutine. Both
    // pointers must be cleared before the function ends, or they would dangle.
    Navigator::instance().setHost(&host);
    PrintingDialogPresenter presenter;
    DialogUtil::setPresenter(&presenter);
    // Attached before the import starts so that its first frame is printed too.
    const auto tap = printSentFrames(connection);
    ConfigurationImport::Progress progress = [](const QString &text) {
        printJsonLine({{"progress", text.toStdString()}});
    };
    // `*config` can be used because reading did not fail; it is moved from here and must not be
    // read again.
    co_await ConfigurationImport::runWithDialogs(std::move(*config), arguments.selection, std::move(progress));
    connection.off(std::string("tx"), tap);
    DialogUtil::setPresenter(nullptr);
    Navigator::instance().setHost(nullptr);
}

// The arguments are a by-value copy in this coroutine's frame, which outlives the awaited import
// that refers to them.
QCoro::Task<void> run(Arguments arguments) {
    co_await withIdentifiedRadio(arguments.host, arguments.port,
                                 [&arguments](TCPConnection &connection, std::shared_ptr<Database>) {
                                     return importConfiguration(arguments, connection);
                                 });
}

} // namespace
} // namespace config_import_command

int runConfigImportCommand(const QStringList &args) {
    const std::optional<config_import_command::Arguments> arguments = config_import_command::parse(args);
    if (!arguments) return probeUsage(configImportCommand);
    return runWithDataDirectory(arguments->dataDirectory, [&] { return config_import_command::run(*arguments); });
}
