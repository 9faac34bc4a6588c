#include "generated/i18n/localized_strings.h"

#include "r.h"

#include <QVariantHash>

LocalizedStrings::LocalizedStrings(QObject *parent) : QQmlPropertyMap(this, parent) {
    load();
    connect(R::instance(), &R::stringsChanged, this, [this] {
        load();
        Q_EMIT localeNameChanged();
    });
}

QString LocalizedStrings::localeName() const { return R::strings().localeName(); }

QString LocalizedStrings::format(const QString &key, const QVariantList &arguments) const {
    const auto text = R::strings().text(key, arguments);
    if (!text) {
        qWarning("LocalizedStrings: no text %s taking these %d arguments", qPrintable(key), int(arguments.size()));
        return {};
    }
    return *text;
}

QVariant LocalizedStrings::updateValue(const QString &key, const QVariant &) { return value(key); }

void LocalizedStrings::load() {
    const AppLocalizations &strings = R::strings();
    QVariantHash texts;
    const QStringList &keys = AppLocalizations::getterKeys();
    texts.reserve(keys.size());
    for (const QString &key : keys)
        texts.insert(key, *strings.text(key));
    insert(texts);
}
