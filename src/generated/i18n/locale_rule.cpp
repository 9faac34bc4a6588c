/*
 * Chooses the display locale by trying ever looser matches against the supported list, ending with
 * English. Each attempt scans the list from the start and takes the first hit, so the list's order
 * decides between locales that match equally well. Every path through resolve() logs its result
 * before returning.
 */
#include "generated/i18n/locale_rule.h"

#include "generated/i18n/app_localizations.h"
#include "utils/app_logger.h"

#include <algorithm>

namespace {
template <typename Predicate> std::optional<AppLocale> firstSupported(Predicate matches) {
    const QList<AppLocale> &supported = AppLocalizations::supportedLocales();
    const auto found = std::find_if(supported.begin(), supported.end(), matches);
    return found == supported.end() ? std::nullopt : std::optional(*found);
}
} // namespace

std::optional<AppLocale> LocaleRule::supportedLocaleWithTag(const QString &tag) {
    // The tag leaves out the script, so locales that differ only in script share one, and the
    // earlier in the list wins.
    return firstSupported([&](const AppLocale &locale) { return locale.toLanguageTag() == tag; });
}

AppLocale LocaleRule::resolve(const std::optional<QString> &appLanguage, const std::optional<AppLocale> &requested) {
    // A setting that names no supported locale falls through to the requested locale.
    if (appLanguage) {
        // The comparison is exact: "pt-PT" can match, while "pt_PT" or "pt-pt" falls through to
        // the requested locale.
        if (const auto locale = supportedLocaleWithTag(*appLanguage)) {
            AppLogger::logDebug(QStringLiteral("localeResolutionCallback: appLanguage=%1 using locale=%2 as it "
                                               "matches preferred app language")
                                    .arg(*appLanguage, locale->toString()));
            return *locale;
        }
    }
    if (requested) {
        // The script is not compared. A request without a country matches only a supported locale
        // without one, so "pt" passes over "pt_BR" here and can find it in the next step.
        const auto sameLanguageAndCountry = firstSupported([&](const AppLocale &locale) {
            return locale.languageCode() == requested->languageCode() &&
                   locale.countryCode() == requested->countryCode();
        });
        if (sameLanguageAndCountry) {
            AppLogger::logDebug(QStringLiteral("localeResolutionCallback: deviceLocale=%1 using locale=%2 as it "
                                               "matches supported language+country")
                                    .arg(requested->toString(), sameLanguageAndCountry->toString()));
            return *sameLanguageAndCountry;
        }
        const auto sameLanguage =
            firstSupported([&](const AppLocale &locale) { return locale.languageCode() == requested->languageCode(); });
        if (sameLanguage) {
            AppLogger::logDebug(QStringLiteral("localeResolutionCallback: deviceLocale=%1 using locale=%2 as it "
                                               "matches supported language")
                                    .arg(requested->toString(), sameLanguage->toString()));
            return *sameLanguage;
        }
    }
    // Built directly, without consulting the supported list, so there is a result even when
    // nothing matched.
    const AppLocale fallback(QStringLiteral("en"));
    AppLogger::logDebug(
        QStringLiteral("localeResolutionCallback: deviceLocale=%1 not supported, using locale=%2 as fallback")
            .arg(requested ? requested->toString() : QStringLiteral("null"), fallback.toString()));
    return fallback;
}
