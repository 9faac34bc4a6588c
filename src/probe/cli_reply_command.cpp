/*
 * Parses the text of a remote node's command reply and prints what was understood as one JSON
 * line, without contacting a node. The first argument selects the reader and the rest is the reply
 * text; `regions` alone takes two replies. Each printer turns its reader's way of failing, be it
 * an exception, an empty optional or a refusal, into an error line or a fixed word. These outcomes
 * still return 0, and only an unknown kind or a wrong argument count shows the usage.
 */
#include "probe/cli_reply_command.h"

#include "exceptions/custom_exception.h"
#include "objects/neighbours_reply.h"
#include "objects/radio_settings_reply.h"
#include "probe/probe_output.h"
#include "r.h"
#include "screens/remote/node_setting_input.h"
#include "screens/remote/region_replies.h"

namespace cli_reply_command {
namespace {
void printRadio(const QString &text) {
    try {
        const RadioSettingsReply settings = RadioSettingsReply::read(text);
        // Ordered JSON keeps the fields in the sequence written here, where the plain type would
        // sort them by name.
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
    // The first two kinds print a fixed word and return, so the code after the switch handles only
    // an actual list.
    switch (reply.kind) {
    case NeighboursReply::Kind::NotSupported: printJsonLine({{"result", "notSupported"}}); return;
    case NeighboursReply::Kind::Empty: printJsonLine({{"result", "empty"}}); return;
    case NeighboursReply::Kind::List: break;
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const NeighbourInfo &info : reply.neighbours) {
        nlohmann::ordered_json entry = {{"publicKeyPrefix", info.pubKeyPrefix.toHex().toStdString()}};
        // A time that the reply did not give is left out of the entry instead of being written as
        // null, so readers of the output must test for the field.
        if (info.advertTimestamp) entry["advertTimestamp"] = *info.advertTimestamp;
        if (info.heardSecondsAgo) entry["heardSecondsAgo"] = *info.heardSecondsAgo;
        entry["snr"] = info.snr;
        list.push_back(entry);
    }
    printOrderedJsonLine({{"result", list}});
}

// The rows of the regions list made of both list replies.
void printRegions(const QString &allowedReply, const QString &deniedReply) {
    const std::optional<QStringList> allowed = RegionReplies::regionNames(allowedReply);
    // The second reply is read only if the first one was understood. A reply that yields an empty
    // list still counts as understood; only none on either side prints "unsupported".
    const std::optional<QStringList> denied = allowed ? RegionReplies::regionNames(deniedReply) : std::nullopt;
    if (!allowed || !denied) {
        printJsonLine({{"result", "unsupported"}});
        return;
    }
    // Must start as an array: appending the two name-value pairs below then adds one object per
    // region, and no rows print as [] instead of null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const RegionReplies::Region &region : RegionReplies::regionRows(*allowed, *denied))
        list.push_back({{"name", region.name.toStdString()}, {"isFloodAllowed", region.isFloodAllowed}});
    printOrderedJsonLine({{"result", list}});
}

void printScope(const std::variant<QString, RegionReplies::Refused> &scope) {
    if (const auto *refused = std::get_if<RegionReplies::Refused>(&scope)) {
        // A refusal carries either a hint that the firmware is too old, shown as the translated
        // message, or the node's own reply, which is passed on unchanged.
        printError(refused->needsFirmwareUpdate
                       ? R::strings().please_update_your_repeater_firmware_to_perform_this_action()
                       : refused->reply);
        return;
    }
    printJsonLine({{"result", std::get<QString>(scope).toStdString()}});
}

void printPathHashMode(const QString &text) {
    // Tests whether a mode was found, not its value, so mode 0 is printed as a result. Without a
    // mode the raw reply becomes the error.
    if (const std::optional<int> mode = RegionReplies::pathHashMode(text)) {
        printJsonLine({{"result", *mode}});
    } else {
        printError(text);
    }
}

void printPosition(const QString &text) {
    try {
        // The reader reports an unusable position by throwing, so the error line carries its
        // message and not the reply text.
        printJsonLine({{"result", NodeSettingInput::positionFromReply(text).toStdString()}});
    } catch (const CustomException &error) {
        printError(error.message);
    }
}
} // namespace
} // namespace cli_reply_command

int runCliReplyCommand(const QStringList &args) {
    using namespace cli_reply_command;
    // Checked before the general count because this kind has one argument more. `regions` with a
    // single reply passes the next check, matches no kind and ends in the usage text.
    if (args.size() == 3 && args[0] == QLatin1String("regions")) {
        printRegions(args[1], args[2]);
        return 0;
    }
    if (args.size() != 2) return probeUsage(cliReplyCommand);
    const QString &kind = args[0];
    const QString &text = args[1];
    if (kind == QLatin1String("radio")) {
        printRadio(text);
    } else if (kind == QLatin1String("neighbors")) {
        printNeighbours(text);
    } else if (kind == QLatin1String("region-default")) {
        // Both scope kinds yield the same variant and share `printScope`; they differ only in the
        // reader applied to the reply.
        printScope(RegionReplies::regionsScope(text));
    } else if (kind == QLatin1String("scope")) {
        printScope(RegionReplies::networkScope(text));
    } else if (kind == QLatin1String("path-hash-mode")) {
        printPathHashMode(text);
    } else if (kind == QLatin1String("position")) {
        printPosition(text);
    } else {
        return probeUsage(cliReplyCommand);
    }
    return 0;
}
