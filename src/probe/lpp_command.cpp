/*
 * Parses Cayenne LPP telemetry given in hexadecimal and prints it as JSON.
 */
#include "probe/lpp_command.h"

#include "io/buffer_reader.h"
#include "probe/probe_args.h"
#include "probe/probe_output.h"
#include "probe/trellune_json.h"
#include "telemetry/cayenne_lpp.h"

int runLppCommand(const QStringList &args) {
    const auto data = args.size() == 1 ? hexArgument(args[0]) : std::nullopt;
    if (!data) return probeUsage(lppCommand);
    try {
        printJsonLine({{"result", telemetryJson(CayenneLpp::parse(*data))}});
    } catch (const RangeError &error) {
        // Data the parser refuses gives an error line, and the exit code stays 0.
        printError(QString::fromUtf8(error.what()));
    }
    return 0;
}
