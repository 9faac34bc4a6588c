/*
 * Builds locale values from separate codes, a locale name or a Qt locale, and writes them back as
 * text. Both factory functions end in the one constructor, which fixes the case and then lets ICU
 * replace outdated codes, so differently written names of a locale compare equal.
 */
#include "generated/i18n/app_locale.h"

#include <QLocale>
#include <QRegularExpression>

#include <unicode/locid.h>

namespace {
bool isPlainCode(const QString &code) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]*$"));
    return plain.match(code).hasMatch();
}
} // namespace

AppLocale::AppLocale(const QString &languageCode, const QString &countryCode, const QString &scriptCode)
    : _languageCode(languageCode.toLower()), _scriptCode(scriptCode), _countryCode(countryCode.toUpper()) {
    if (!_scriptCode.isEmpty()) _scriptCode = _scriptCode.left(1).toUpper() + _scriptCode.mid(1).toLower();
    // ICU reads anything after "@" or "." as extra fields; such codes are no codes at all.
    if (!isPlainCode(_languageCode) || !isPlainCode(_scriptCode) || !isPlainCode(_countryCode)) return;
    // The members are already in normal case here, so toString() gives ICU a name such as
    // "zh_Hant_TW".
    const icu::Locale canonical = icu::Locale::createCanonical(toString().toLatin1().constData());
    if (canonical.isBogus()) return;
    _languageCode = QString::fromLatin1(canonical.getLanguage());
    // When ICU reports no script, the one passed in is kept.
    if (const char *script = canonical.getScript(); *script != '\0') _scriptCode = QString::fromLatin1(script);
    _countryCode = QString::fromLatin1(canonical.getCountry());
}

AppLocale AppLocale::fromString(QStringView name) {
    const QStringList parts = name.toString().split(QRegularExpression(QStringLiteral("[-_]")));
    // "zh_Hant_TW" has its script at index 1 and its country at 2; in "pt-BR" the second part has
    // two letters, so it is the country. For "fil", value() supplies an empty country.
    const bool hasScript = parts.size() > 1 && parts[1].size() == 4;
    return AppLocale(parts[0], parts.value(hasScript ? 2 : 1), hasScript ? parts[1] : QString());
}

AppLocale AppLocale::fromQLocale(const QLocale &locale) {
    const QString country =
        locale.territory() == QLocale::AnyTerritory ? QString() : QLocale::territoryToCode(locale.territory());
    return AppLocale(QLocale::languageToCode(locale.language()), country);
}

QString AppLocale::toString() const {
    QStringList parts{_languageCode};
    if (!_scriptCode.isEmpty()) parts.append(_scriptCode);
    if (!_countryCode.isEmpty()) parts.append(_countryCode);
    return parts.join(u'_');
}

QString AppLocale::toLanguageTag() const {
    return _countryCode.isEmpty() ? _languageCode : _languageCode + u'-' + _countryCode;
}
