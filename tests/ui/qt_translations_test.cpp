#include "ui/qt_translations.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

TEST(QtTranslations, LoadsTheModuleCataloguesOrElseTheWholeOne) {
    const auto copy = [] { return QCoreApplication::translate("QLineEdit", "&Copy"); };
    struct Case {
        const char *locale;
        QStringList catalogues;
        const char *copy;
    };
    const Case cases[] = {
        {"es", {u"qtbase"_qs, u"qtdeclarative"_qs}, "&Copiar"},
        // Qt ships Swedish and Portugal's Portuguese only as one file for all its modules.
        {"sv", {u"qt"_qs}, "&Kopiera"},
        {"pt_PT", {u"qt"_qs}, "&Copiar"},
        // Italian has a module catalogue of its own: the whole file is not needed.
        {"it", {u"qtbase"_qs}, "&Copia"},
        {"ro", {}, "&Copy"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(QtTranslations::install(AppLocale::fromString(QString::fromLatin1(c.locale))), c.catalogues);
        EXPECT_EQ(copy(), QString::fromUtf8(c.copy));
    }
    QtTranslations::install(AppLocale(u"en"_qs));
}
