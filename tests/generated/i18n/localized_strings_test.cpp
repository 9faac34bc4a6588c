/*
 * Checks the object that offers the catalogue's texts to QML: a read-only property per getter, and
 * format() for texts with arguments. The texts come from the catalogue set with R::setStrings,
 * which the tests share, so the fixture puts English back around each one. The last test switches
 * catalogues under a live QML object and expects its bindings to follow.
 */
#include "generated/i18n/app_localizations_tables.h"
#include "generated/i18n/localized_strings.h"
#include "generated/i18n/lookup_app_localizations.h"
#include "r.h"

#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>

#include <vector>

namespace {
// A catalogue whose every getter text is the English one in capitals, serving Portuguese
// plural rules: a language switch that changes every text.
class CapitalsCatalogue : public AppLocalizations {
public:
    CapitalsCatalogue() : AppLocalizations(QStringLiteral("pt"), table()) {}

private:
    // The table holds bare pointers, so everything behind it is static and built once, in this
    // order: the texts, the pointers to them, then the table.
    static const Table &table() {
        static const std::vector<QString> texts = [] {
            const auto english = lookupAppLocalizations(AppLocale(QStringLiteral("en")));
            std::vector<QString> list;
            // The texts follow the order of getterKeys(), since the pointer array carries no keys
            // of its own.
            for (const QString &key : getterKeys())
                list.push_back(english->text(key)->toUpper());
            return list;
        }();
        // The pointers lead into the vector above, which must not grow or change after this.
        static const std::vector<const QString *> getters = [] {
            std::vector<const QString *> list;
            for (const QString &text : texts)
                list.push_back(&text);
            return list;
        }();
        // The methods stay English, so counting texts keep their English words and only the plural
        // rule is Portuguese.
        static const Table capitals{getters.data(), catalogue_tables::En.methods};
        return capitals;
    }
};

class LocalizedStringsTest : public ::testing::Test {
protected:
    void SetUp() override { R::setStrings(lookupAppLocalizations(AppLocale(QStringLiteral("en")))); }
    void TearDown() override { R::setStrings(lookupAppLocalizations(AppLocale(QStringLiteral("en")))); }
};
} // namespace

TEST_F(LocalizedStringsTest, HoldsTheTextOfEveryGetterUnderItsKey) {
    LocalizedStrings strings;
    for (const QString &key : AppLocalizations::getterKeys()) {
        // An unknown name gives index -1 and so an invalid property, which the ASSERT below
        // catches before it is read.
        const QMetaProperty property =
            strings.metaObject()->property(strings.metaObject()->indexOfProperty(key.toUtf8().constData()));
        ASSERT_TRUE(property.isValid()) << qPrintable(key);
        EXPECT_FALSE(property.isWritable()) << qPrintable(key);
        EXPECT_EQ(property.read(&strings).toString(), R::strings().text(key)) << qPrintable(key);
    }
    // A C++ keyword works as a property name.
    EXPECT_EQ(strings.property("delete").toString(), u"Delete");
    EXPECT_EQ(strings.localeName(), u"en");
}

TEST_F(LocalizedStringsTest, FormatsMethodsByName) {
    LocalizedStrings strings;
    EXPECT_EQ(strings.format(QStringLiteral("x_hops"), {2}), u"2 hops");
    EXPECT_EQ(strings.format(QStringLiteral("x_khz"), {125}), u"125.0 kHz");
    // Where text() gives an empty result, format() gives an empty string, so QML needs no check.
    EXPECT_EQ(strings.format(QStringLiteral("no_such_key"), {}), u"");
    EXPECT_EQ(strings.format(QStringLiteral("x_hops"), {QStringLiteral("many")}), u"");
}

TEST_F(LocalizedStringsTest, BindingsFollowALanguageSwitch) {
    LocalizedStrings strings;
    QQmlEngine engine;
    // The object is declared before the engine and so outlives it. The hops binding reads
    // localeName only to be run again when it changes, as a call to format() alone gives it
    // nothing to watch.
    engine.rootContext()->setContextProperty(QStringLiteral("Strings"), &strings);
    QQmlComponent component(&engine);
    component.setData(R"(import QtQml
        QtObject {
            property string label: Strings.copy_coordinates
            property string keyword: Strings.delete
            property string hops: Strings.localeName, Strings.format("x_hops", [0])
            function overwrite() {
                try { Strings.copy_coordinates = "Changed" } catch (refused) {}
            }
        })",
                      QUrl());
    std::unique_ptr<QObject> view(component.create());
    ASSERT_TRUE(view) << qPrintable(component.errorString());
    EXPECT_EQ(view->property("label").toString(), u"Copy Coordinates");
    EXPECT_EQ(view->property("keyword").toString(), u"Delete");
    EXPECT_EQ(view->property("hops").toString(), u"0 hops");

    QSignalSpy localeChanges(&strings, &LocalizedStrings::localeNameChanged);
    R::setStrings(std::make_unique<CapitalsCatalogue>());
    EXPECT_EQ(localeChanges.size(), 1);
    EXPECT_EQ(view->property("label").toString(), u"COPY COORDINATES");
    EXPECT_EQ(view->property("keyword").toString(), u"DELETE");
    // Portuguese counts 0 with 1, hence "hop".
    EXPECT_EQ(view->property("hops").toString(), u"0 hop");

    // Assigning to a read-only property throws in QML; the function catches it, and the text must
    // be unchanged.
    QMetaObject::invokeMethod(view.get(), "overwrite");
    EXPECT_EQ(strings.property("copy_coordinates").toString(), u"COPY COORDINATES");
}
