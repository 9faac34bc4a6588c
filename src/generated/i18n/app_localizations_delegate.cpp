/*
 * Looks for the language code among the supported locales, so a regional variant passes whenever
 * its language is listed.
 */
#include "generated/i18n/app_localizations_delegate.h"

#include "generated/i18n/app_localizations.h"

#include <algorithm>

bool AppLocalizationsDelegate::isSupported(const AppLocale &locale) {
    const QList<AppLocale> &supported = AppLocalizations::supportedLocales();
    return std::any_of(supported.begin(), supported.end(),
                       [&](const AppLocale &candidate) { return candidate.languageCode() == locale.languageCode(); });
}
