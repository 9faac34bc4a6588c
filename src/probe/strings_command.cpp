/*
 * Looks up one text in the catalogue for a locale and prints it as JSON.
 */
#include "probe/strings_command.h"

#include "generated/i18n/lookup_app_localizations.h"
#include "probe/probe_output.h"

#include <stdexcept>

int runStringsCommand(const QStringList &args) {
    if (args.size() < 2) return probeUsage(stringsCommand);
    std::unique_ptr<AppLocalizations> strings;
    try {
        strings = lookupAppLocalizations(AppLocale::fromString(args[0]));
    } catch (const std::invalid_argument &error) {
        // A refused locale prints an error and still exits with 0, while a key without a text ends
        // in the usage message.
        printError(QString::fromStdString(error.what()));
        return 0;
    }
    QVariantList arguments;
    for (qsizetype i = 2; i < args.size(); ++i)
        arguments.append(args[i]);
    const auto text = strings->text(args[1], arguments);
    if (!text) return probeUsage(stringsCommand);
    printJsonLine({{"text", text->toStdString()}});
    return 0;
}
