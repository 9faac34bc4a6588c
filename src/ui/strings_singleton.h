#pragma once

#include "generated/i18n/localized_strings.h"

#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

// The message catalogue in views, as the singleton `Strings`.
struct StringsSingleton {
    Q_GADGET
    QML_FOREIGN(LocalizedStrings)
    QML_NAMED_ELEMENT(Strings)
    QML_SINGLETON
public:
    static LocalizedStrings *create(QQmlEngine *, QJSEngine *) { return new LocalizedStrings(); }
};
