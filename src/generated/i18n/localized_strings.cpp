/*
 * Passes text lookups from QML to the current catalogue, and its change signal on to the bindings.
 */
#include "generated/i18n/localized_strings.h"

#include "r.h"

LocalizedStrings::LocalizedStrings(QObject *parent) : LocalizedStringProperties(parent) {
    // Naming this object as the context ends the connection when it is destroyed.
    connect(R::instance(), &R::stringsChanged, this, [this] {
        Q_EMIT textsChanged();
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
