/*
 * Sorts a command's arguments in a single left-to-right pass into the data directory, the caller's
 * valued options and switches, and positionals.
 */
#include "probe/store_command_line.h"

std::optional<StoreCommandLine> StoreCommandLine::parse(QStringList args, const QStringList &valued,
                                                        const QStringList &switches) {
    StoreCommandLine line;
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QLatin1String("--data-dir") || valued.contains(arg)) {
            if (args.isEmpty()) return std::nullopt;
            const QString value = args.takeFirst();
            if (arg == QLatin1String("--data-dir")) {
                line.dataDirectory = value;
            } else {
                // A repeated option keeps its last value, since insert replaces the earlier one.
                line.options.insert(arg, value);
            }
        } else if (switches.contains(arg)) {
            line.switches.append(arg);
        } else {
            // Words in neither list land here, even those starting with "--".
            line.positional.append(arg);
        }
    }
    if (line.dataDirectory.isEmpty()) return std::nullopt;
    return line;
}
