#pragma once

#include "generated/i18n/app_locale.h"

#include <QString>
#include <QStringList>

// Qt's own texts (standard buttons, file dialogs) in the interface language,
// from the translation files installed with Qt. Used from the GUI thread.
class QtTranslations {
public:
    // Replaces the Qt translations installed before with those for `locale`;
    // Qt's English texts show where it has none. Answers the catalogues
    // installed ("qtbase", "qtdeclarative", or "qt" where Qt ships the
    // language only as one file for all its modules).
    static QStringList install(const AppLocale &locale);
    // Where Qt's translation files are.
    static QString directory();
};
