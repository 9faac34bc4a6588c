/*
 * Checks how AppState turns preferences, the desktop palette, the system locale and mouse presses
 * into the theme, the texts and back navigation. A test opens a state with a theme and a language,
 * changes an input where needed, and reads the result from Theme, R::strings(), Qt's translations
 * or the recording navigator host. The palette and the locale override belong to the whole
 * process, so the fixture sets both before a test and undoes them after it.
 */
#include "ui/app_state.h"
#include "ui/theme.h"

#include "navigation/navigator.h"
#include "preferences.h"
#include "preferences/preference_store.h"
#include "preferences/string_preference.h"
#include "r.h"
#include "support/log_capture.h"
#include "support/recording_navigator_host.h"
#include "support/screen_registration.h"
#include "support/test_support.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPalette>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

using testing_support::await;

namespace {
class AppStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(_folder.isValid());
        PreferenceStore::open(_folder.filePath(QStringLiteral("settings.ini")));
        // Saved before setSystemDark replaces it, so that TearDown can restore the palette the
        // process had.
        _palette = QGuiApplication::palette();
        setSystemDark(false);
        // Pins the system locale to en_US, so the machine running the tests does not decide which
        // language is shown.
        AppState::setSystemLocaleForTesting(AppLocale(QStringLiteral("en"), QStringLiteral("US")));
    }
    void TearDown() override {
        QGuiApplication::setPalette(_palette);
        AppState::setSystemLocaleForTesting(std::nullopt);
    }

    // Plays the desktop changing its colours: dark is a 0x20 grey window with white text, light a
    // 0xf0 grey one with black text.
    static void setSystemDark(bool dark) {
        QPalette palette;
        palette.setColor(QPalette::Window, dark ? QColor(0x20, 0x20, 0x20) : QColor(0xf0, 0xf0, 0xf0));
        palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
        QGuiApplication::setPalette(palette);
    }

private:
    QTemporaryDir _folder;
    QPalette _palette;
};
} // namespace

TEST_F(AppStateTest, ThemeFollowsItsPreferenceAtOnceAndAutoFollowsTheDesktop) {
    AppState state;
    state.open(QStringLiteral("auto"), QVariant());
    EXPECT_FALSE(Theme::instance()->isDark());
    // Only the palette changes here; the open state must notice it without a further call.
    setSystemDark(true);
    EXPECT_TRUE(state.isDark());
    EXPECT_TRUE(Theme::instance()->isDark());

    await(Preferences::appTheme().set(QStringLiteral("light")));
    // The desktop is still dark, so a light theme here shows that the explicit choice wins over
    // it.
    EXPECT_FALSE(Theme::instance()->isDark());
    // Clearing the setting keeps the theme shown until the next start.
    await(Preferences::appTheme().clear());
    // With the desktop dark, falling back to "auto" would turn the theme dark; staying light shows
    // that the last choice was kept.
    EXPECT_FALSE(Theme::instance()->isDark());
    EXPECT_EQ(state.appTheme(), QStringLiteral("light"));
    await(Preferences::appTheme().set(QStringLiteral("dark")));
    EXPECT_TRUE(Theme::instance()->isDark());
    setSystemDark(false);
    EXPECT_TRUE(Theme::instance()->isDark());
    await(Preferences::appTheme().set(QStringLiteral("auto")));
    // Back on "auto", the theme takes up the light palette set two steps earlier, while "dark" was
    // in force.
    EXPECT_FALSE(Theme::instance()->isDark());

    // A closed state follows nothing.
    state.close();
    await(Preferences::appTheme().set(QStringLiteral("dark")));
    EXPECT_FALSE(Theme::instance()->isDark());
}

TEST_F(AppStateTest, LanguageFollowsItsPreferenceElseTheSystemLocale) {
    // Each row gives the language to store, the system locale behind it, the line to be logged and
    // the locale then shown. An unsupported tag falls back to the system locale, not to its own
    // base language: pt-BR with fr_CA shows fr, although pt is supported. es_MX resolves to es_ES,
    // and nb_NO, which has no match, to en.
    const struct {
        const char *name;
        std::optional<QString> language;
        AppLocale system;
        QString logged;
        QString shown;
    } cases[] = {
        {"supported tag", QStringLiteral("pt-PT"), AppLocale(QStringLiteral("en"), QStringLiteral("US")),
         QStringLiteral("switching locale: appLanguage=pt-PT"), QStringLiteral("pt_PT")},
        {"plain language", QStringLiteral("pt"), AppLocale(QStringLiteral("en"), QStringLiteral("US")),
         QStringLiteral("switching locale: appLanguage=pt"), QStringLiteral("pt")},
        {"unsupported tag", QStringLiteral("pt-BR"), AppLocale(QStringLiteral("fr"), QStringLiteral("CA")),
         QStringLiteral("switching locale: deviceLocale=fr_CA"), QStringLiteral("fr")},
        {"cleared", std::nullopt, AppLocale(QStringLiteral("es"), QStringLiteral("MX")),
         QStringLiteral("switching locale: deviceLocale=es_MX"), QStringLiteral("es_ES")},
        {"unsupported system", std::nullopt, AppLocale(QStringLiteral("nb"), QStringLiteral("NO")),
         QStringLiteral("switching locale: deviceLocale=nb_NO"), QStringLiteral("en")},
    };
    for (const auto &c : cases) {
        AppState::setSystemLocaleForTesting(c.system);
        AppState state;
        // Opens in German, which no row expects, so the locale shown afterwards must come from the
        // switch. In the last row the preference is already clear from the row before, yet
        // clearing it must still move the state off "de".
        state.open(QStringLiteral("auto"), QStringLiteral("de"));
        EXPECT_EQ(R::strings().localeName(), QStringLiteral("de")) << c.name;
        // Capturing starts after open(), which logs a resolution of its own; otherwise the count
        // of one below would not hold.
        LogCapture log;
        if (c.language)
            await(Preferences::appLanguage().set(*c.language));
        else
            await(Preferences::appLanguage().clear());
        EXPECT_TRUE(log.contains(c.logged)) << c.name << "\n" << log.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(log.countStartingWith(QStringLiteral("localeResolutionCallback: ")), 1) << c.name;
        EXPECT_EQ(R::strings().localeName(), c.shown) << c.name;
        // The state reports the language as stored, even when it is not the one shown: pt-BR stays
        // pt-BR while the texts are French.
        EXPECT_EQ(state.appLanguage(), c.language) << c.name;
    }
}

TEST_F(AppStateTest, StartsInTheSystemLocaleWithoutALanguage) {
    AppState::setSystemLocaleForTesting(AppLocale(QStringLiteral("sv"), QStringLiteral("FI")));
    // Here the capture has to come before open(), because the expected line is logged while the
    // state opens.
    LogCapture log;
    AppState state;
    state.open(QStringLiteral("auto"), QVariant());
    // There is no sv_FI among the supported locales, so the match is made on the language alone.
    EXPECT_EQ(R::strings().localeName(), QStringLiteral("sv_SE"));
    EXPECT_TRUE(log.contains(QStringLiteral(
        "localeResolutionCallback: deviceLocale=sv_FI using locale=sv_SE as it matches supported language")))
        << log.lines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(AppStateTest, OnlyTheBackMouseButtonAloneGoesBack) {
    const testing_support::StandInScreenScope<testing_support::PlainScreen> screen;
    RecordingNavigatorHost host;
    AppState state;
    state.open(QStringLiteral("auto"), QVariant());
    // The presses go to a plain window with no link to the state, so the state has to see them on
    // their way through the application.
    QWindow window;
    auto opened = Navigator::instance().open<testing_support::PlainScreen>({});
    // The first argument is the button that went down, the second all buttons held at that moment,
    // itself included.
    auto press = [&](Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), button, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    };
    // Back pressed while left is held must not count, so checking only the button that went down
    // would not be enough.
    press(Qt::BackButton, Qt::BackButton | Qt::LeftButton);
    press(Qt::LeftButton, Qt::LeftButton);
    press(Qt::ForwardButton, Qt::ForwardButton);
    EXPECT_EQ(host.stack.size(), 1u);
    press(Qt::BackButton, Qt::BackButton);
    EXPECT_TRUE(host.stack.empty());
    // The task from open() can finish now that the back press has closed the screen.
    await(std::move(opened));
}

TEST_F(AppStateTest, QtsOwnTextsFollowTheLanguage) {
    // Looks the text up afresh at each call, so it shows the translation in force at that moment.
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    AppState state;
    state.open(QStringLiteral("auto"), QStringLiteral("de"));
    EXPECT_EQ(cancel(), QStringLiteral("Abbrechen"));
    await(Preferences::appLanguage().set(QStringLiteral("fr")));
    EXPECT_EQ(cancel(), QStringLiteral("Annuler"));
    await(Preferences::appLanguage().set(QStringLiteral("en")));
    EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
    // A language Qt does not translate shows Qt's English texts, not the last language's.
    await(Preferences::appLanguage().set(QStringLiteral("de")));
    // German is put back first so that a leftover translation would show: if it stayed, the check
    // after "ro" would read "Abbrechen".
    EXPECT_EQ(cancel(), QStringLiteral("Abbrechen"));
    await(Preferences::appLanguage().set(QStringLiteral("ro")));
    // The application has its own Romanian texts, so they switch even though Qt's fall back to
    // English.
    EXPECT_EQ(R::strings().localeName(), QStringLiteral("ro"));
    EXPECT_EQ(cancel(), QStringLiteral("Cancel"));
}
