#pragma once

#include "generated/i18n/app_localizations.h"

#include <QObject>

#include <memory>

// The application's static resources. Used from the GUI thread.
class R : public QObject {
    Q_OBJECT
public:
    // The message catalogue of the language shown. English until the app shell sets the
    // catalogue of the resolved locale. A reference stays valid after a switch (the replaced
    // catalogue is kept), so a caller may hold it across an await.
    static const AppLocalizations &strings();
    // Makes `strings` the catalogue shown and emits stringsChanged; a null catalogue changes nothing.
    static void setStrings(std::unique_ptr<AppLocalizations> strings);

    // The object that emits the change signal.
    static R *instance();

Q_SIGNALS:
    void stringsChanged();

private:
    R() = default;
};
