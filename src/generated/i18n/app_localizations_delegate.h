#pragma once

#include "generated/i18n/app_locale.h"

// Tells the app shell which locales the catalogue can load; lookupAppLocalizations loads one.
class AppLocalizationsDelegate {
public:
    // Yes exactly when the catalogue has a class for the locale's language; the country and
    // the script are not looked at.
    static bool isSupported(const AppLocale &locale);
};
