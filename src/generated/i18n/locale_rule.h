#pragma once

#include "generated/i18n/app_locale.h"

#include <QString>

#include <optional>

// The choice of the locale the application shows, among the catalogue's supported locales.
class LocaleRule {
public:
    // The first supported locale whose tag text ("pt-PT", "de") equals `tag`.
    static std::optional<AppLocale> supportedLocaleWithTag(const QString &tag);

    // The locale to show: the one the language setting names, when it names a supported one;
    // else the first supported locale with the requested locale's language and country; else
    // the first with its language (so es_MX gives es-ES); else English. `requested` is the
    // locale last switched to or the system's, or nothing when unknown. Logs the choice.
    static AppLocale resolve(const std::optional<QString> &appLanguage, const std::optional<AppLocale> &requested);
};
