/*
 * Reads a configuration file into a CompanionConfig and prints that object's JSON, so the output
 * shows what survives the round trip. A failure in reading or conversion becomes an error line.
 */
#include "probe/config_file_command.h"

#include "objects/companion_config.h"
#include "probe/probe_output.h"
#include "utils/json_util.h"

#include <nlohmann/json.hpp>

int runConfigFileCommand(const QStringList &args) {
    if (args.size() != 1) return probeUsage(configFileCommand);
    try {
        const CompanionConfig config = CompanionConfig::fromJson(JsonUtil::readDocumentFile(args.first()));
        printOrderedJsonLine({{"result", config.toJson()}});
    } catch (const std::exception &error) {
        printError(QString::fromUtf8(error.what()));
    }
    return 0;
}
