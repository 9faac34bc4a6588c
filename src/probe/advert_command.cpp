/*
 * Decodes one hex argument as an advert and prints it as a JSON line. Bytes that end in a
 * RangeError are printed as an error with exit code 0; an unusable argument shows the usage.
 */
#include "probe/advert_command.h"

#include "io/buffer_reader.h"
#include "probe/probe_args.h"
#include "probe/probe_output.h"
#include "probe/trellune_json.h"

int runAdvertCommand(const QStringList &args) {
    const auto payload = args.size() == 1 ? hexArgument(args[0]) : std::nullopt;
    if (!payload) return probeUsage(advertCommand);
    try {
        printJsonLine({{"result", advertJson(Advert::fromBytes(*payload))}});
    } catch (const RangeError &error) {
        printError(QString::fromUtf8(error.what()));
    }
    return 0;
}
