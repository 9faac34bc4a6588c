/*
 * Parses a setup document in two stages and prints what came out as one JSON line. The text first
 * becomes a CompanionSetupV1, and that becomes CompanionSetupItems, whose radio settings, channels
 * and contacts are then copied into JSON. Ordered JSON is used throughout, so keys print in the
 * order they are added here.
 */
#include "probe/companion_setup_command.h"

#include "objects/companion_setup/companion_setup_v1.h"
#include "probe/probe_output.h"
#include "screens/settings/companion_setup_items.h"
#include "utils/hex_util.h"

#include <nlohmann/json.hpp>

namespace {
nlohmann::ordered_json radioSettingsJson(const CompanionSetupItems::RadioSettings &settings) {
    nlohmann::ordered_json json = {
        {"title", settings.title.toStdString()}, {"description", settings.description.toStdString()},
        {"frequency", settings.frequency},       {"spreadingFactor", settings.spreadingFactor},
        {"bandwidth", settings.bandwidth},       {"codingRate", settings.codingRate}};
    // The key is left out, not set to null, when the settings carry no path hash mode.
    if (settings.pathHashMode) json["pathHashMode"] = *settings.pathHashMode;
    return json;
}
} // namespace

int runCompanionSetupCommand(const QStringList &args) {
    if (args.size() != 1) return probeUsage(companionSetupCommand);
    CompanionSetupV1 setup;
    // Malformed JSON and a document that fromJson throws on share one path: an error line and exit
    // code 0. Only a wrong argument count goes to probeUsage.
    try {
        setup = CompanionSetupV1::fromJson(nlohmann::json::parse(args.first().toStdString()));
    } catch (const std::exception &error) {
        printError(QString::fromUtf8(error.what()));
        return 0;
    }
    const CompanionSetupItems items = CompanionSetupItems::parse(setup);
    nlohmann::ordered_json channels = nlohmann::ordered_json::array();
    for (const CompanionSetupItems::Channel &channel : items.channels) {
        nlohmann::ordered_json entry = {{"name", channel.name.toStdString()},
                                        {"secret", HexUtil::bytesToHex(channel.secret).toStdString()}};
        if (channel.regionScope) entry["regionScope"] = channel.regionScope->toStdString();
        channels.push_back(entry);
    }
    nlohmann::ordered_json contacts = nlohmann::ordered_json::array();
    for (const CompanionSetupItems::Contact &contact : items.contacts) {
        contacts.push_back({{"type", contact.type},
                            {"name", contact.name.toStdString()},
                            {"publicKey", HexUtil::bytesToHex(contact.publicKey).toStdString()}});
    }
    // The flag is only reported: the parsed parts are printed whatever it says.
    nlohmann::ordered_json result = {{"invalid", items.isInvalid()}};
    if (items.radioSettings) {
        result["radioSettings"] = radioSettingsJson(*items.radioSettings);
        result["confirmation"] = CompanionSetupItems::confirmationText(*items.radioSettings).toStdString();
    } else {
        // Both keys stay in the output as null, since the confirmation text is built from the
        // radio settings and cannot exist without them.
        result["radioSettings"] = nullptr;
        result["confirmation"] = nullptr;
    }
    result["channels"] = channels;
    result["contacts"] = contacts;
    printOrderedJsonLine({{"result", result}});
    return 0;
}
