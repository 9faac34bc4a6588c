/*
 * Holds the table of repeater commands behind the command-line help and filters it by a search
 * text. The table is built and sorted on the first call of all() and shared from then on. search()
 * works on whatever list it is given and keeps that list's order, so results from all() come out
 * sorted without a second sort.
 */
#include "repeater_command.h"

#include <algorithm>

namespace {
// Builds the list afresh at each call; all() keeps one result so that this runs once.
QList<RepeaterCommand> sortedCommands() {
    // The sort below puts a new entry in its place wherever it is added here. Both texts are
    // searched, so the wording of a description also decides which searches find its command.
    QList<RepeaterCommand> commands = {
        {QStringLiteral("advert"), QStringLiteral("Sends a flood advert from the repeater.")},
        {QStringLiteral("clear stats"), QStringLiteral("Clears the stats for this repeater.")},
        {QStringLiteral("clock"), QStringLiteral("Gets the current date and time on the repeater.")},
        {QStringLiteral("clock sync"),
         QStringLiteral("Sets the current date and time on the repeater from the device sending the command.")},
        {QStringLiteral("erase"), QStringLiteral("Erases the repeaters filesystem.")},
        {QStringLiteral("get advert.interval"),
         QStringLiteral("Get the repeaters automatic advert interval. (minutes)")},
        {QStringLiteral("get af"), QStringLiteral("Get the repeaters airtime factor.")},
        {QStringLiteral("get direct.txdelay"), QStringLiteral("Get the repeaters Direct TX delay.")},
        {QStringLiteral("get freq"), QStringLiteral("Get the repeaters frequency.")},
        {QStringLiteral("get guest.password"), QStringLiteral("Get the repeaters guest password.")},
        {QStringLiteral("get lat"), QStringLiteral("Get the repeaters latitude.")},
        {QStringLiteral("get lon"), QStringLiteral("Get the repeaters longitude.")},
        {QStringLiteral("get name"), QStringLiteral("Get the repeaters name.")},
        {QStringLiteral("get repeat"), QStringLiteral("Get the repeaters repeat state, either on or off.")},
        {QStringLiteral("get rxdelay"), QStringLiteral("Get the repeaters RX delay.")},
        {QStringLiteral("get tx"), QStringLiteral("Get the repeaters transmit power. (dBm)")},
        {QStringLiteral("get txdelay"), QStringLiteral("Get the repeaters TX delay.")},
        {QStringLiteral("log erase"), QStringLiteral("Erases the log on the repeater.")},
        {QStringLiteral("log start"), QStringLiteral("Start logging on the repeater.")},
        {QStringLiteral("log stop"), QStringLiteral("Stop logging on the repeater.")},
        {QStringLiteral("neighbors"), QStringLiteral("Get a list of zero hop repeaters heard by this repeater.")},
        {QStringLiteral("password <value>"), QStringLiteral("Sets the repeaters admin password.")},
        {QStringLiteral("reboot"), QStringLiteral("Reboots the repeater. There will be no response.")},
        {QStringLiteral("set advert.interval <value>"),
         QStringLiteral("Set the repeaters automatic advert interval. (minutes)")},
        {QStringLiteral("set af <value>"), QStringLiteral("Set the repeaters airtime factor.")},
        {QStringLiteral("set direct.txdelay <value>"), QStringLiteral("Set the repeaters Direct TX delay.")},
        {QStringLiteral("set guest.password <value>"), QStringLiteral("Set the repeaters guest password.")},
        {QStringLiteral("set lat <value>"), QStringLiteral("Set the repeaters latitude.")},
        {QStringLiteral("set lon <value>"), QStringLiteral("Set the repeaters longitude.")},
        {QStringLiteral("set name <value>"), QStringLiteral("Set the repeaters name.")},
        {QStringLiteral("set repeat <on|off>"), QStringLiteral("Set the repeaters repeat state, either on or off.")},
        {QStringLiteral("set rxdelay <value>"), QStringLiteral("Set the repeaters RX delay.")},
        {QStringLiteral("set tx <value>"), QStringLiteral("Set the repeaters transmit power. (dBm)")},
        {QStringLiteral("set txdelay <value>"), QStringLiteral("Set the repeaters TX delay.")},
        {QStringLiteral("start ota"), QStringLiteral("Puts the repeater into OTA update mode.")},
        {QStringLiteral("ver"), QStringLiteral("Get the repeaters firmware version.")},
    };
    // QString's operator< compares UTF-16 code units.
    std::sort(commands.begin(), commands.end(),
              [](const RepeaterCommand &a, const RepeaterCommand &b) { return a.command < b.command; });
    // A command comes before a longer one that starts with it: "clock" before "clock sync", and
    // "get tx" before "get txdelay".
    return commands;
}
} // namespace

const QList<RepeaterCommand> &RepeaterCommand::all() {
    // Being local, the list is built at the first call, so other static initialisers can use it
    // whatever their order. The returned reference stays valid between calls.
    static const QList<RepeaterCommand> commands = sortedCommands();
    return commands;
}

QList<RepeaterCommand> RepeaterCommand::search(const QList<RepeaterCommand> &commands, const QString &text) {
    // QList shares its data until one copy is changed, so returning the whole list by value copies
    // no entries.
    if (text.isEmpty()) return commands;
    // Lower-cased once for the whole loop. The text is not trimmed, so spaces typed around a word
    // have to match as well.
    const QString needle = text.toLower();
    QList<RepeaterCommand> found;
    for (const RepeaterCommand &entry : commands) {
        // Either text is enough: "airtime" finds "get af" and "set af <value>" by their
        // descriptions alone, while "TX" becomes "tx" and finds "get tx" by its command.
        if (entry.command.toLower().contains(needle) || entry.description.toLower().contains(needle)) {
            found.append(entry);
        }
    }
    // Empty when nothing matches, which the help screen uses to choose what it shows.
    return found;
}
