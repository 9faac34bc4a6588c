#include "probe/cli_reply_command.h"

#include "exceptions/custom_exception.h"
#include "objects/neighbours_reply.h"
#include "objects/radio_settings_reply.h"
#include "probe/probe_output.h"

namespace cli_reply_command {
namespace {
void printRadio(const QString &text) {
    try {
        const RadioSettingsReply settings = RadioSettingsReply::read(text);
        printOrderedJsonLine({{"result",
                               {{"frequencyText", settings.frequencyText.toStdString()},
                                {"bandwidth", settings.bandwidth},
                                {"spreadingFactor", settings.spreadingFactor},
                                {"codingRate", settings.codingRate}}}});
    } catch (const CustomException &error) {
        printError(error.message);
    }
}

void printNeighbours(const QString &text) {
    const NeighboursReply reply = NeighboursReply::read(text);
    switch (reply.kind) {
    case NeighboursReply::Kind::NotSupported: printJsonLine({{"result", "notSupported"}}); return;
    case NeighboursReply::Kind::Empty: printJsonLine({{"result", "empty"}}); return;
    case NeighboursReply::Kind::List: break;
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const NeighbourInfo &info : reply.neighbours) {
        nlohmann::ordered_json entry = {{"publicKeyPrefix", info.pubKeyPrefix.toHex().toStdString()}};
        if (info.advertTimestamp) entry["advertTimestamp"] = *info.advertTimestamp;
        if (info.heardSecondsAgo) entry["heardSecondsAgo"] = *info.heardSecondsAgo;
        entry["snr"] = info.snr;
        list.push_back(entry);
    }
    printOrderedJsonLine({{"result", list}});
}
} // namespace
} // namespace cli_reply_command

int runCliReplyCommand(const QStringList &args) {
    if (args.size() != 2) return probeUsage(cliReplyCommand);
    if (args[0] == QLatin1String("radio")) {
        cli_reply_command::printRadio(args[1]);
    } else if (args[0] == QLatin1String("neighbors")) {
        cli_reply_command::printNeighbours(args[1]);
    } else {
        return probeUsage(cliReplyCommand);
    }
    return 0;
}
