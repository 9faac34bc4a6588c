/*
 * Parses one raw packet given in hexadecimal and prints it as JSON.
 */
#include "probe/packet_command.h"

#include "io/buffer_reader.h"
#include "probe/probe_args.h"
#include "probe/probe_output.h"
#include "probe/trellune_json.h"

int runPacketCommand(const QStringList &args) {
    const auto raw = args.size() == 1 ? hexArgument(args[0]) : std::nullopt;
    if (!raw) return probeUsage(packetCommand);
    try {
        printJsonLine({{"result", packetJson(Packet::fromBytes(*raw))}});
    } catch (const RangeError &error) {
        // Bytes that raise a RangeError give an error line, with exit code 0.
        printError(QString::fromUtf8(error.what()));
    }
    return 0;
}
