#pragma once

#include "generated/i18n/localized_string_properties.h"

#include <QString>
#include <QVariantList>

// The catalogue as QML sees it: one read-only property per getter key, named as the catalogue
// writes the key (`Strings.copy_coordinates`, `Strings.delete`), and format() for the methods.
// Follows R::strings(): on a language change every property notifies, so bindings redraw in
// the new language.
//
// format() is a plain call, which a binding does not re-run by itself; a binding that must
// follow the language also reads `localeName`: `Strings.localeName, Strings.format(...)`.
class LocalizedStrings : public LocalizedStringProperties {
    Q_OBJECT
    Q_PROPERTY(QString localeName READ localeName NOTIFY localeNameChanged)
public:
    explicit LocalizedStrings(QObject *parent = nullptr);

    QString localeName() const;

    // The text of `key` with `arguments` put in (AppLocalizations::text); an empty text and a
    // warning when no key has that name or the arguments do not fit its parameters.
    Q_INVOKABLE QString format(const QString &key, const QVariantList &arguments) const;

Q_SIGNALS:
    void localeNameChanged();
};
