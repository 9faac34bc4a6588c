#pragma once

#include "preferences.h"
#include "ui/preference_setting.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The preferences views show, as the singleton `AppSettings`: a view binds to
// `AppSettings.appTheme.value`, which follows every write of the preference
// (from another screen, an import or C++), and assigns it to write the
// preference through its typed preference. Adding one a view shows takes its
// Q_PROPERTY line and its member line below.
class AppSettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(PreferenceSetting *appTheme MEMBER _appTheme CONSTANT)
    Q_PROPERTY(PreferenceSetting *appLanguage MEMBER _appLanguage CONSTANT)
public:
    using QObject::QObject;

private:
    PreferenceSetting *_appTheme = new PreferenceSetting(Preferences::appTheme(), this);
    PreferenceSetting *_appLanguage = new PreferenceSetting(Preferences::appLanguage(), this);
};
