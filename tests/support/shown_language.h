#pragma once

#include "generated/i18n/lookup_app_localizations.h"
#include "r.h"

#include <QString>

namespace testing_support {

// The catalogue of `locale` ("de", "pt_PT") is the one shown while this
// lives; English again afterwards.
class ShownLanguage {
public:
    explicit ShownLanguage(const char *locale) { show(locale); }
    ~ShownLanguage() { show("en"); }
    ShownLanguage(const ShownLanguage &) = delete;
    ShownLanguage &operator=(const ShownLanguage &) = delete;

private:
    static void show(const char *locale) {
        R::setStrings(lookupAppLocalizations(AppLocale::fromString(QString::fromLatin1(locale))));
    }
};

} // namespace testing_support
