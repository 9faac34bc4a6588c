/*
 * Decodes a path from its length byte and its bytes and prints it as JSON.
 */
#include "probe/path_command.h"

#include "probe/probe_args.h"
#include "probe/probe_output.h"
#include "probe/trellune_json.h"

int runPathCommand(const QStringList &args) {
    const auto pathLen = args.size() == 2 ? byteArgument(args[0]) : std::nullopt;
    const auto path = args.size() == 2 ? hexArgument(args[1]) : std::nullopt;
    if (!pathLen || !path) return probeUsage(pathCommand);
    const auto decoded = TrellunePath::fromPathAndLength(*path, *pathLen);
    // A pair that does not decode prints a null result, with exit code 0.
    printJsonLine({{"result", decoded ? pathJson(*decoded) : nlohmann::json()}});
    return 0;
}
