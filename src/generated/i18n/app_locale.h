#pragma once

#include <QString>
#include <QStringView>

class QLocale;

// A locale as the catalogue and the locale rule see it: a language code and, where given, a
// script and a country code. Codes are kept in their current form: deprecated ones are
// replaced on construction ("mo" becomes "ro", "iw" "he", country "DD" "DE") and the case
// is normalised ("pt", "Hant", "BR"). An absent part is an empty code.
class AppLocale {
public:
    AppLocale() = default;
    explicit AppLocale(const QString &languageCode, const QString &countryCode = {}, const QString &scriptCode = {});

    // "pt_BR", "pt-BR", "zh_Hant_TW", "fil": language, then an optional four-letter script,
    // then an optional country.
    static AppLocale fromString(QStringView name);
    // The language and country of a platform locale (its script is left out, as a platform
    // locale always names one).
    static AppLocale fromQLocale(const QLocale &locale);

    const QString &languageCode() const { return _languageCode; }
    const QString &scriptCode() const { return _scriptCode; }
    const QString &countryCode() const { return _countryCode; }

    // The codes joined by "_", absent parts left out: "fr_CA", "zh_Hant_HK", "fil".
    QString toString() const;
    // The language code, then "-" and the country code when there is one: "pt-PT", "de".
    QString toLanguageTag() const;

    bool operator==(const AppLocale &other) const = default;

private:
    QString _languageCode;
    QString _scriptCode;
    QString _countryCode;
};
