#include "repeater_command.h"

#include <algorithm>

namespace {
QList<RepeaterCommand> sortedCommands() {
    QList<RepeaterCommand> commands = {
        {"advert", "Sends a flood advert from the repeater."},
        {"clear stats", "Clears the stats for this repeater."},
        {"clock", "Gets the current date and time on the repeater."},
        {"clock sync", "Sets the current date and time on the repeater from the device sending the command."},
        {"erase", "Erases the repeaters filesystem."},
        {"get advert.interval", "Get the repeaters automatic advert interval. (minutes)"},
        {"get af", "Get the repeaters airtime factor."},
        {"get direct.txdelay", "Get the repeaters Direct TX delay."},
        {"get freq", "Get the repeaters frequency."},
        {"get guest.password", "Get the repeaters guest password."},
        {"get lat", "Get the repeaters latitude."},
        {"get lon", "Get the repeaters longitude."},
        {"get name", "Get the repeaters name."},
        {"get repeat", "Get the repeaters repeat state, either on or off."},
        {"get rxdelay", "Get the repeaters RX delay."},
        {"get tx", "Get the repeaters transmit power. (dBm)"},
        {"get txdelay", "Get the repeaters TX delay."},
        {"log erase", "Erases the log on the repeater."},
        {"log start", "Start logging on the repeater."},
        {"log stop", "Stop logging on the repeater."},
        {"neighbors", "Get a list of zero hop repeaters heard by this repeater."},
        {"password <value>", "Sets the repeaters admin password."},
        {"reboot", "Reboots the repeater. There will be no response."},
        {"set advert.interval <value>", "Set the repeaters automatic advert interval. (minutes)"},
        {"set af <value>", "Set the repeaters airtime factor."},
        {"set direct.txdelay <value>", "Set the repeaters Direct TX delay."},
        {"set guest.password <value>", "Set the repeaters guest password."},
        {"set lat <value>", "Set the repeaters latitude."},
        {"set lon <value>", "Set the repeaters longitude."},
        {"set name <value>", "Set the repeaters name."},
        {"set repeat <on|off>", "Set the repeaters repeat state, either on or off."},
        {"set rxdelay <value>", "Set the repeaters RX delay."},
        {"set tx <value>", "Set the repeaters transmit power. (dBm)"},
        {"set txdelay <value>", "Set the repeaters TX delay."},
        {"start ota", "Puts the repeater into OTA update mode."},
        {"ver", "Get the repeaters firmware version."},
    };
    // QString's operator< compares UTF-16 code units.
    std::sort(commands.begin(), commands.end(),
              [](const RepeaterCommand &a, const RepeaterCommand &b) { return a.command < b.command; });
    return commands;
}
} // namespace

const QList<RepeaterCommand> &RepeaterCommand::all() {
    static const QList<RepeaterCommand> commands = sortedCommands();
    return commands;
}

QList<RepeaterCommand> RepeaterCommand::search(const QList<RepeaterCommand> &commands, const QString &text) {
    if (text.isEmpty()) return commands;
    const QString needle = text.toLower();
    QList<RepeaterCommand> found;
    for (const RepeaterCommand &entry : commands) {
        if (entry.command.toLower().contains(needle) || entry.description.toLower().contains(needle)) {
            found.append(entry);
        }
    }
    return found;
}
