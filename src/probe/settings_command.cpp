#include "probe/settings_command.h"

#include "connection/tcp_connection.h"
#include "constants.h"
#include "database/database.h"
#include "manager/connection_manager.h"
#include "probe/probe_output.h"
#include "probe/probe_session.h"
#include "screens/settings/settings_screen_state.h"
#include "utils/dialog_util.h"
#include "utils/hex_util.h"

#include <qcoro/qcorotimer.h>

#include <nlohmann/json.hpp>

namespace settings_command {
namespace {

struct Arguments {
    QString host;
    quint16 port = 0;
    QString dataDirectory;
    bool save = false;
    QList<std::pair<QString, QString>> fields;
};

std::optional<Arguments> parse(QStringList args) {
    Arguments parsed;
    QStringList positional;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QLatin1String("--data-dir")) {
            if (args.isEmpty()) return std::nullopt;
            parsed.dataDirectory = args.takeFirst();
        } else if (arg == QLatin1String("--save")) {
            parsed.save = true;
        } else if (const qsizetype equals = arg.indexOf(QLatin1Char('=')); equals > 0 && !positional.isEmpty()) {
            parsed.fields.append({arg.left(equals), arg.mid(equals + 1)});
        } else {
            positional.append(arg);
        }
    }
    if (positional.size() != 1 || parsed.dataDirectory.isEmpty()) return std::nullopt;
    const std::optional<ProbeAddress> address = parseProbeAddress(positional[0]);
    if (!address) return std::nullopt;
    parsed.host = address->host;
    parsed.port = address->port;
    return parsed;
}

// Sets one field of the form as the user would; false for a field the form
// does not have or a value it does not take.
bool setField(SettingsScreenState &state, const QString &field, const QString &value) {
    bool ok = true;
    const auto number = [&] { return value.toInt(&ok); };
    if (field == QLatin1String("name")) {
        state.setName(value);
    } else if (field == QLatin1String("latitude")) {
        state.setLatitude(value);
    } else if (field == QLatin1String("longitude")) {
        state.setLongitude(value);
    } else if (field == QLatin1String("frequency")) {
        state.setFrequency(value);
    } else if (field == QLatin1String("bandwidth")) {
        const auto &bandwidths = Constants::loraSettings.bandwidths;
        const auto found = std::find(bandwidths.begin(), bandwidths.end(), value.toDouble(&ok));
        if (!ok || found == bandwidths.end()) return false;
        state.setBandwidthIndex(int(found - bandwidths.begin()));
    } else if (field == QLatin1String("spreadingFactor")) {
        state.setSpreadingFactor(number());
    } else if (field == QLatin1String("codingRate")) {
        state.setCodingRate(number());
    } else if (field == QLatin1String("txPower")) {
        state.setTxPower(value);
    } else if (field == QLatin1String("clientRepeat")) {
        state.setClientRepeat(value == QLatin1String("true"));
    } else if (field == QLatin1String("advertLocationPolicy")) {
        state.setAdvertLocationPolicy(number());
    } else if (field == QLatin1String("pathHashMode")) {
        state.setPathHashMode(number());
    } else if (field == QLatin1String("defaultScope")) {
        state.setDefaultScope(value);
    } else {
        return false;
    }
    return ok;
}

void printForm(const SettingsScreenState &state) {
    const RadioSettingsForm form = state.form();
    nlohmann::json printed = {
        {"name", form.name.toStdString()},
        {"publicKey", state.publicKey().toStdString()},
        {"latitude", form.latitude.toStdString()},
        {"longitude", form.longitude.toStdString()},
        {"preset", state.presetName().toStdString()},
        {"frequency", form.frequency.toStdString()},
        {"txPower", form.txPower.toStdString()},
        {"clientRepeat", form.clientRepeat},
        {"advertLocationPolicy", form.advertLocationPolicy},
        {"defaultScope", form.defaultScope.toStdString()},
        {"rows",
         {{"advertLocationPolicy", state.advertLocationPolicySupported()},
          {"clientRepeat", state.clientRepeatSupported()},
          {"pathHashMode", state.pathHashModeSupported()},
          {"defaultScope", state.defaultScopeSupported()}}},
    };
    if (form.bandwidth) printed["bandwidth"] = *form.bandwidth;
    if (form.spreadingFactor) printed["spreadingFactor"] = *form.spreadingFactor;
    if (form.codingRate) printed["codingRate"] = *form.codingRate;
    if (form.pathHashMode) printed["pathHashMode"] = *form.pathHashMode;
    printJsonLine({{"form", printed}});
}

// Waits, with the event loop running, until `done` holds.
QCoro::Task<void> waitFor(std::function<bool()> done) {
    while (!done())
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
}

QCoro::Task<void> run(Arguments arguments) {
    TCPConnection connection(false, arguments.host, arguments.port);
    if (!co_await openProbeLink(connection)) co_return;
    const std::shared_ptr<Database> database = co_await identifyQuietly(connection);
    if (!database) co_return;

    PrintingDialogPresenter presenter;
    DialogUtil::setPresenter(&presenter);
    {
        SettingsScreenState state({});
        co_await waitFor([&state] { return state.isIdle(); });
        printForm(state);
        if (arguments.save) {
            for (const auto &[field, value] : arguments.fields) {
                if (!setField(state, field, value))
                    printJsonLine({{"error", ("no such field: " + field).toStdString()}});
            }
            const auto tap = connection.on(std::string("tx"), [](const std::any &frame) {
                if (const auto *bytes = std::any_cast<QByteArray>(&frame))
                    printJsonLine({{"frame", HexUtil::bytesToHex(*bytes).toStdString()}});
            });
            state.save();
            co_await waitFor([&state] { return !state.isBusy() && state.isIdle(); });
            connection.off(std::string("tx"), tap);
            printForm(state);
        }
    }
    DialogUtil::setPresenter(nullptr);
    co_await connection.disconnect();
    ConnectionManager::setCurrentConnection(nullptr);
    co_await database->close();
}

} // namespace
} // namespace settings_command

int runSettingsCommand(const QStringList &args) {
    const std::optional<settings_command::Arguments> arguments = settings_command::parse(args);
    if (!arguments) return probeUsage(settingsCommand);
    return runWithDataDirectory(arguments->dataDirectory, [&] { return settings_command::run(*arguments); });
}
