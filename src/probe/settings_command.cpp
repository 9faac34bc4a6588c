/*
 * Runs the settings screen's state without a window against a radio reached over TCP. The parsed
 * arguments pass through run into withIdentifiedRadio, whose body loads the state, prints its form
 * and, with --save, sets the given fields, saves and prints the form again. Each stage waits for
 * the state to be idle before the form is read. The presenter is installed before the state exists
 * and removed after it is gone.
 */
#include "probe/settings_command.h"

#include "connection/tcp_connection.h"
#include "constants.h"
#include "database/database.h"
#include "navigation/dialog_util.h"
#include "probe/probe_output.h"
#include "probe/probe_session.h"
#include "probe/store_command_line.h"
#include "screens/settings/settings_screen_state.h"

#include <nlohmann/json.hpp>

namespace settings_command {
namespace {

// What one command line asks for; the fields keep their order and duplicates, and are applied only
// with --save.
struct Arguments {
    QString host;
    quint16 port = 0;
    QString dataDirectory;
    bool save = false;
    QList<std::pair<QString, QString>> fields;
};

std::optional<Arguments> parse(QStringList args) {
    const std::optional<StoreCommandLine> line =
        StoreCommandLine::parse(std::move(args), {}, {QStringLiteral("--save")});
    if (!line || line->positional.isEmpty()) return std::nullopt;
    Arguments parsed;
    parsed.dataDirectory = line->dataDirectory;
    parsed.save = line->switches.contains(QStringLiteral("--save"));
    // After the address, each argument is a field as "name=value".
    for (const QString &arg : line->positional.mid(1)) {
        // Splitting at the first equals sign lets a value contain more of them: "name=a=b" sets
        // name to "a=b". An empty value is accepted, but an empty name, with the sign at 0, is
        // not.
        const qsizetype equals = arg.indexOf(QLatin1Char('='));
        if (equals <= 0) return std::nullopt;
        parsed.fields.append({arg.left(equals), arg.mid(equals + 1)});
    }
    const std::optional<ProbeAddress> address = parseProbeAddress(line->positional[0]);
    if (!address) return std::nullopt;
    parsed.host = address->host;
    parsed.port = address->port;
    return parsed;
}

// Sets one field of the form as the user would; false for a field the form
// does not have or a value it does not take.
bool setField(SettingsScreenState &state, const QString &field, const QString &value) {
    // Stays true for setters that take the text as given; only a numeric conversion can clear it.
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
        // Any text other than "true" counts as false and is not refused.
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
    // These four may be unset, and the key is then left out rather than printed as null.
    if (form.bandwidth) printed["bandwidth"] = *form.bandwidth;
    if (form.spreadingFactor) printed["spreadingFactor"] = *form.spreadingFactor;
    if (form.codingRate) printed["codingRate"] = *form.codingRate;
    if (form.pathHashMode) printed["pathHashMode"] = *form.pathHashMode;
    printJsonLine({{"form", printed}});
}

// Both parameters are references; they stay valid because run and withIdentifiedRadio hold the
// objects in their coroutine frames while awaiting this one.
QCoro::Task<void> readAndSave(const Arguments &arguments, TCPConnection &connection) {
    // Information dialogs are printed too: a save may end on one.
    PrintingDialogPresenter presenter(true);
    DialogUtil::setPresenter(&presenter);
    {
        // The enclosing block destroys the state before the presenter is removed, so a message the
        // state shows until then still has a presenter.
        SettingsScreenState state({});
        co_await waitFor([&state] { return state.isIdle(); });
        printForm(state);
        if (arguments.save) {
            for (const auto &[field, value] : arguments.fields) {
                // A refused field prints an error line and the loop goes on; the save still runs.
                if (!setField(state, field, value))
                    printJsonLine({{"error", (QStringLiteral("no such field: ") + field).toStdString()}});
            }
            // Attached after the fields are set and just before the save, so frames sent earlier
            // are not printed.
            const auto tap = printSentFrames(connection);
            state.save();
            // Until the save's task has ended, its last message shown, not
            // only until its busy flag clears.
            co_await waitFor([&state] { return state.isIdle(); });
            connection.off(std::string("tx"), tap);
            printForm(state);
        }
    }
    // The presenter is a local object, so the pointer given to DialogUtil must be cleared before
    // this frame ends.
    DialogUtil::setPresenter(nullptr);
}

QCoro::Task<void> run(Arguments arguments) {
    co_await withIdentifiedRadio(arguments.host, arguments.port,
                                 [&arguments](TCPConnection &connection, std::shared_ptr<Database>) {
                                     return readAndSave(arguments, connection);
                                 });
}

} // namespace
} // namespace settings_command

int runSettingsCommand(const QStringList &args) {
    const std::optional<settings_command::Arguments> arguments = settings_command::parse(args);
    if (!arguments) return probeUsage(settingsCommand);
    return runWithDataDirectory(arguments->dataDirectory, [&] { return settings_command::run(*arguments); });
}
