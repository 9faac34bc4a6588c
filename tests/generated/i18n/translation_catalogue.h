#pragma once

#include "generated/i18n/catalogue_message.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// What the translation checks read of one language's catalogue: its keys, the text of each
// getter, the constant forms of each method and the text of a key given its arguments.
class TranslationCatalogue {
public:
    virtual ~TranslationCatalogue() = default;

    virtual QString localeName() const = 0;
    virtual QStringList getterKeys() const = 0;
    virtual QStringList methodKeys() const = 0;
    virtual QString getter(const QString &key) const = 0;
    // Null for a key that is not a method.
    virtual const CatalogueMessage *message(const QString &key) const = 0;
    // Nothing when the key does not exist or the arguments do not fit it.
    virtual std::optional<QString> text(const QString &key, const QVariantList &arguments) const = 0;
};
