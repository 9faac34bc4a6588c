/*
 * Runs one subcommand of trellune-probe. main looks up the first argument in kCommands, passes the
 * remaining ones to the matching function and returns its result once the event loop has had a few
 * more turns. A missing or unknown name prints the whole table, while a command that refuses its
 * arguments calls probeUsage for its own line; both give exit code 2.
 */
#include "probe/advert_command.h"
#include "probe/api_command.h"
#include "probe/channel_send_command.h"
#include "probe/cli_reply_command.h"
#include "probe/companion_setup_command.h"
#include "probe/config_export_command.h"
#include "probe/config_file_command.h"
#include "probe/config_import_command.h"
#include "probe/contact_path_command.h"
#include "probe/coverage_file_command.h"
#include "probe/decode_command.h"
#include "probe/discover_json_command.h"
#include "probe/dm_send_command.h"
#include "probe/grptxt_command.h"
#include "probe/identity_key_command.h"
#include "probe/link_command.h"
#include "probe/linkify_command.h"
#include "probe/locale_command.h"
#include "probe/lpp_command.h"
#include "probe/main_command.h"
#include "probe/packet_command.h"
#include "probe/path_command.h"
#include "probe/probe_command.h"
#include "probe/qr_image_command.h"
#include "probe/rxlog_row_command.h"
#include "probe/settings_command.h"
#include "probe/status_rows_command.h"
#include "probe/store_command.h"
#include "probe/strings_command.h"
#include "probe/tcp_command.h"
#include "probe/telemetry_readings_command.h"
#include "probe/tiles_command.h"
#include "probe/unframe_command.h"

#include <QCoreApplication>

#include <array>
#include <cstdio>
#include <cstring>

namespace probe_main {
namespace {
// Every subcommand, in the order the usage text lists them.
const std::array kCommands{
    decodeCommand,       unframeCommand,        tcpCommand,          storeCommand,
    lppCommand,          packetCommand,         advertCommand,       grpTxtCommand,
    pathCommand,         stringsCommand,        localeCommand,       apiCommand,
    configFileCommand,   linkCommand,           linkifyCommand,      tilesCommand,
    mainCommand,         channelSendCommand,    discoverJsonCommand, contactPathCommand,
    dmSendCommand,       qrImageCommand,        cliReplyCommand,     statusRowsCommand,
    rxLogRowCommand,     coverageFileCommand,   settingsCommand,     configExportCommand,
    configImportCommand, companionSetupCommand, identityKeyCommand,  telemetryReadingsCommand,
};

// Reads the same table that main searches, so an entry added there is both listed and dispatched.
int printUsage() {
    std::fprintf(stderr, "usage: trellune-probe SUBCOMMAND [ARG...]\n");
    for (const auto &command : kCommands)
        std::fprintf(stderr, "  %s %s\n", command.name, command.usage);
    return 2;
}
} // namespace
} // namespace probe_main

// Returns the exit code, so a command can refuse its arguments with a single return statement.
int probeUsage(const ProbeCommand &command) {
    std::fprintf(stderr, "usage: trellune-probe %s %s\n", command.name, command.usage);
    return 2;
}

int main(int argc, char *argv[]) {
    // Created before any command runs, because the commands' event loops and timers need an
    // application object.
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args.isEmpty()) return probe_main::printUsage();
    // Removes the name from the list, so a command counts its own arguments from 0: "path 2 aabb"
    // passes on "2" and "aabb".
    const QString name = args.takeFirst();
    for (const auto &command : probe_main::kCommands) {
        if (name != QLatin1String(command.name)) continue;
        const int result = command.run(args);
        // Waiting coroutines resume on a later turn of the event loop: the
        // turns the command left queued run before the process ends.
        for (int turn = 0; turn < 8; ++turn) {
            // Neither call waits for new events, so the eight turns end quickly and a timer that
            // is not yet due is not waited for.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        return result;
    }
    return probe_main::printUsage();
}
