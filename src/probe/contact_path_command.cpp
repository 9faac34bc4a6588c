/*
 * Parses a typed contact path for a given hop size and prints its length value and bytes, or the
 * reason it was refused.
 */
#include "probe/contact_path_command.h"

#include "database/rows/contact_path_text.h"
#include "probe/probe_output.h"

int runContactPathCommand(const QStringList &args) {
    if (args.size() != 3 || args.at(1) != QLatin1String("--bytes-per-hop")) return probeUsage(contactPathCommand);
    bool ok = false;
    const int bytesPerHop = args.at(2).toInt(&ok);
    // A value that is not a number or lies outside 1 to 4 counts as wrong usage, so it never
    // reaches the parser.
    if (!ok || bytesPerHop < 1 || bytesPerHop > 4) return probeUsage(contactPathCommand);
    try {
        const auto parsed = ContactPathText::parse(args.at(0), bytesPerHop);
        // The parser returns a refusal as a value; exceptions are caught separately below, and
        // both print as an error line.
        if (const auto *refusal = std::get_if<ContactPathText::Refusal>(&parsed)) {
            printError(refusal->message);
        } else {
            const auto &path = std::get<ContactPathText::Path>(parsed);
            printOrderedJsonLine({{"pathLen", path.pathLen}, {"path", path.bytes.toHex().toStdString()}});
        }
    } catch (const std::exception &error) {
        printError(QString::fromUtf8(error.what()));
    }
    return 0;
}
