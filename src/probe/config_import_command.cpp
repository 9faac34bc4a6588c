#include "probe/config_import_command.h"

#include "connection/tcp_connection.h"
#include "database/database.h"
#include "manager/configuration_import.h"
#include "manager/connection_manager.h"
#include "probe/probe_output.h"
#include "probe/probe_session.h"
#include "utils/dialog_util.h"
#include "utils/exception_util.h"
#include "utils/hex_util.h"
#include "utils/navigator.h"
#include "utils/navigator_host.h"

namespace config_import_command {
namespace {

// A window that opens nothing: the import's adds run as in the app.
class SilentNavigatorHost : public NavigatorHost {
public:
    void pushScreen(quint64, const Route &, std::unique_ptr<QObject>) override {}
    bool popScreen() override { return false; }
    void closeScreensFrom(quint64, const QVariant &) override {}
};

struct Arguments {
    QString host;
    quint16 port = 0;
    QString dataDirectory;
    QString file;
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
        } else {
            positional.append(arg);
        }
    }
    if (positional.size() < 2 || parsed.dataDirectory.isEmpty()) return std::nullopt;
    const std::optional<ProbeAddress> address = parseProbeAddress(positional.takeFirst());
    parsed.file = positional.takeFirst();
    const std::optional<ConfigurationSelection> selection = ConfigurationSelection::fromKeys(positional);
    if (!address || !selection) return std::nullopt;
    parsed.host = address->host;
    parsed.port = address->port;
    parsed.selection = *selection;
    return parsed;
}

QCoro::Task<void> run(Arguments arguments) {
    TCPConnection connection(false, arguments.host, arguments.port);
    if (!co_await openProbeLink(connection)) co_return;
    const std::shared_ptr<Database> database = co_await identifyQuietly(connection);
    if (!database) co_return;

    std::optional<CompanionConfig> config;
    std::function<QCoro::Task<void>()> read = [&]() -> QCoro::Task<void> {
        config = co_await ConfigurationImport::readFile(arguments.file);
    };
    const std::exception_ptr failure = co_await ExceptionUtil::capture(std::move(read));
    if (failure) {
        printError(ExceptionUtil::describe(failure));
    } else {
        SilentNavigatorHost host;
        Navigator::instance().setHost(&host);
        PrintingDialogPresenter presenter;
        DialogUtil::setPresenter(&presenter);
        const auto tap = connection.on(std::string("tx"), [](const std::any &frame) {
            if (const auto *bytes = std::any_cast<QByteArray>(&frame))
                printJsonLine({{"frame", HexUtil::bytesToHex(*bytes).toStdString()}});
        });
        ConfigurationImport::Progress progress = [](const QString &text) {
            printJsonLine({{"progress", text.toStdString()}});
        };
        co_await ConfigurationImport::runWithDialogs(std::move(*config), arguments.selection, std::move(progress));
        connection.off(std::string("tx"), tap);
        DialogUtil::setPresenter(nullptr);
        Navigator::instance().setHost(nullptr);
    }
    co_await connection.disconnect();
    ConnectionManager::setCurrentConnection(nullptr);
    co_await database->close();
}

} // namespace
} // namespace config_import_command

int runConfigImportCommand(const QStringList &args) {
    const std::optional<config_import_command::Arguments> arguments = config_import_command::parse(args);
    if (!arguments) return probeUsage(configImportCommand);
    return runWithDataDirectory(arguments->dataDirectory, [&] { return config_import_command::run(*arguments); });
}
