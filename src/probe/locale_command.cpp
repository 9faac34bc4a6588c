/*
 * Looks up the string catalogue for a locale name and prints its class and its own locale name, or
 * the lookup's error.
 */
#include "probe/locale_command.h"

#include "generated/i18n/lookup_app_localizations.h"
#include "probe/probe_output.h"

#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>
#include <typeinfo>

namespace locale_command {
namespace {
std::string className(const AppLocalizations &strings) {
    const char *mangled = typeid(strings).name();
    int status = 0;
    char *demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // The demangled text is allocated with malloc, so it is copied before being freed. On failure
    // the pointer is null, which free accepts, and the mangled name is used.
    std::string name = status == 0 ? demangled : mangled;
    std::free(demangled);
    return name;
}
} // namespace
} // namespace locale_command

int runLocaleCommand(const QStringList &args) {
    if (args.size() != 1) return probeUsage(localeCommand);
    try {
        const auto strings = lookupAppLocalizations(AppLocale::fromString(args[0]));
        printJsonLine(
            {{"class", locale_command::className(*strings)}, {"localeName", strings->localeName().toStdString()}});
    } catch (const std::invalid_argument &error) {
        printError(QString::fromStdString(error.what()));
    }
    return 0;
}
