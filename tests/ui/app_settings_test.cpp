/*
 * Checks that a preference shown to QML and its stored value stay in step in both directions. One
 * test drives a real QML view bound to AppSettings, writing first from C++ through Preferences and
 * then from the view's own functions. The other wraps a bool, an int and a string list preference
 * in a PreferenceSetting and counts its valueChanged signals. Both rely on the fixture opening a
 * fresh store file first, so that reads start from the defaults.
 */
#include "ui/app_settings.h"

#include "preferences.h"
#include "preferences/bool_preference.h"
#include "preferences/int_preference.h"
#include "preferences/preference_store.h"
#include "preferences/string_list_preference.h"
#include "support/test_support.h"
#include "support/warning_capture.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <functional>

// A statically linked QML plugin has to be imported by name, or the linker can drop it and "import
// Trellune" below would not resolve.
Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using testing_support::await;

namespace {
class AppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_folder.isValid());
        // The store is opened through a static call, so each test points it at a file in its own
        // temporary folder and finds nothing an earlier test wrote.
        PreferenceStore::open(_folder.filePath(QStringLiteral("settings.ini")));
    }

private:
    QTemporaryDir _folder;
};
} // namespace

TEST_F(AppSettingsTest, AViewBoundToAPreferenceFollowsItsWritesAndWritesThroughIt) {
    WarningCapture warnings;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Trellune
        Text {
            text: AppSettings.appTheme.value
            property var language: AppSettings.appLanguage.value
            function chooseTheme(theme) { AppSettings.appTheme.value = theme }
            function forgetLanguage() { AppSettings.appLanguage.value = null }
        })",
                      QUrl());
    // The caller owns what create() returns. Declared after the engine, the view is also destroyed
    // before it.
    std::unique_ptr<QObject> view(component.create());
    ASSERT_TRUE(view) << component.errorString().toStdString();
    const auto shown = [&](const char *property) { return view->property(property); };
    // Nothing stored: the defaults, "auto" and none.
    EXPECT_EQ(shown("text"), QStringLiteral("auto"));
    // An unset language reaches the view as an invalid QVariant, which keeps it distinct from an
    // empty string.
    EXPECT_FALSE(shown("language").isValid());

    // Written from C++, as an import or another screen would.
    await(Preferences::appTheme().set(QStringLiteral("dark")));
    await(Preferences::appLanguage().set(QStringLiteral("de")));
    EXPECT_EQ(shown("text"), QStringLiteral("dark"));
    EXPECT_EQ(shown("language"), QStringLiteral("de"));
    await(Preferences::appTheme().clear());
    EXPECT_EQ(shown("text"), QStringLiteral("auto"));

    // Written from the view: through the typed preference.
    QMetaObject::invokeMethod(view.get(), "chooseTheme", Q_ARG(QVariant, QStringLiteral("light")));
    QMetaObject::invokeMethod(view.get(), "forgetLanguage");
    EXPECT_EQ(await(Preferences::appTheme().get()), QStringLiteral("light"));
    // Assigning null in QML removed the stored "de": the typed preference reads back as nullopt.
    EXPECT_EQ(await(Preferences::appLanguage().get()), std::nullopt);
    EXPECT_EQ(shown("text"), QStringLiteral("light"));
    EXPECT_FALSE(shown("language").isValid());
    // A failed binding only prints a warning, so the capture was set up before the engine to cover
    // the view's whole life.
    EXPECT_TRUE(warnings.isEmpty()) << warnings.text();
}

TEST_F(AppSettingsTest, EveryKindOfPreferenceAnnouncesItsWrites) {
    BoolPreference flag(QStringLiteral("flag"), true);
    IntPreference number(QStringLiteral("number"), 5);
    StringListPreference list(QStringLiteral("list"), QStringList{QStringLiteral("all")});
    // In each row, write and reset must both change the value, or the signal counts below would
    // not hold. The functions capture the three preferences by reference and write nothing until
    // called.
    struct Case {
        const char *name;
        PreferenceSetting *setting;
        QVariant initial, written;
        std::function<QCoro::Task<void>()> write, reset;
    } cases[] = {
        {"bool", new PreferenceSetting(flag, nullptr), true, false, [&] { return flag.set(false); },
         [&] { return flag.clear(); }},
        {"int", new PreferenceSetting(number, nullptr), qint64(5), qint64(9), [&] { return number.set(9); },
         [&] { return number.set(5); }},
        {"string list", new PreferenceSetting(list, nullptr), QStringList{QStringLiteral("all")},
         QStringList{QStringLiteral("all"), QStringLiteral("room")}, [&] { return list.add(QStringLiteral("room")); },
         [&] { return list.clear(); }},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Takes over the raw pointer from the table, so the setting is gone at the end of its
        // pass, before the preference it wraps.
        std::unique_ptr<PreferenceSetting> setting(c.setting);
        QSignalSpy changes(setting.get(), &PreferenceSetting::valueChanged);
        EXPECT_EQ(setting->value(), c.initial);
        await(c.write());
        EXPECT_EQ(setting->value(), c.written);
        await(c.reset());
        EXPECT_EQ(setting->value(), c.initial);
        EXPECT_EQ(changes.count(), 2);
        // A write from the view lands in the preference and comes back once.
        setting->setValue(c.written);
        // Read with no await in between: a write from the view has to show at once.
        EXPECT_EQ(setting->value(), c.written);
        // Two signals came from write and reset, and this is the third. Announcing both in the
        // setter and on the preference's own change would give four.
        EXPECT_EQ(changes.count(), 3);
    }
    // The settings are destroyed by now, so these reads show what reached the preferences
    // themselves.
    EXPECT_FALSE(await(flag.get()));
    EXPECT_EQ(await(number.get()), 9);
    EXPECT_EQ(await(list.get()), QStringList({QStringLiteral("all"), QStringLiteral("room")}));
}
