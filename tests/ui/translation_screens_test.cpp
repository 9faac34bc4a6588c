/*
 * Opens the root window once for each language tag and takes it through the home screen, a
 * confirmation, an error bar and a contact's share sheet, saving a picture at each stop. The
 * title, the default buttons and the error bar are compared with the generated strings, and each
 * picture is followed by a search of the item tree for texts that are reported as clipped. All
 * stops share one window, so a dialog or bar is answered or closed, and waited for, before the
 * next one opens. The collected warnings are checked last and so cover the whole walk.
 */
#include "root_window_test.h"

#include "database/rows/contact.h"
#include "generated/i18n/app_localizations.h"
#include "generated/i18n/locale_rule.h"
#include "navigation/dialog_util.h"
#include "preferences/preference_store.h"
#include "r.h"
#include "support/drawn_frame.h"
#include "support/screenshot_path.h"
#include "support/test_support.h"
#include "support/warning_capture.h"
#include "ui/app_start_up_steps.h"
#include "ui/app_state.h"

#include "navigation/contact_sharing.h"
#include <QCoreApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

// A statically linked QML plugin is kept by the linker only if something refers to it; this macro
// does so and registers the plugin.
Q_IMPORT_QML_PLUGIN(TrellunePlugin)

using namespace std::chrono_literals;

namespace {
// The language settings whose screens are drawn, one language tag a row as the settings
// screen stores it.
const char *const kLanguageTags[] = {
    "ca", "es", "es-ES", "fr",    "it",    "pt", "pt-PT", "cs", "sk",    "pl", "ru", "uk",
    "ja", "ko", "zh",    "zh-CN", "zh-TW", "de", "nl",    "sv", "sv-SE", "hu", "ro",
};

// The visible texts of the window that do not fit: elided, or wider than their item on one line.
QStringList clippedTexts(QQuickItem *item) {
    QStringList clipped;
    // Ends the walk for the whole subtree. Qt Quick applies an item's visibility and opacity to
    // its children too, so nothing below it can be seen.
    if (!item->isVisible() || item->opacity() == 0) return clipped;
    // The class is compared by name at run time, which needs no private Qt header and also accepts
    // types derived from it.
    if (item->inherits("QQuickText")) {
        const QString text = item->property("text").toString();
        const bool oneLine = item->property("wrapMode").toInt() == 0 && !text.contains(u'\n');
        // Qt Quick sets this when eliding or a maximum line count left out part of the text, so
        // wrapped texts are covered as well.
        const bool elided = item->property("truncated").toBool();
        const bool overflows = oneLine && item->property("elide").toInt() == 0 && item->width() > 0 &&
                               item->property("contentWidth").toReal() > item->width() + 1;
        if (elided || overflows) clipped.append(text);
    }
    for (QQuickItem *child : item->childItems())
        clipped += clippedTexts(child);
    // The texts come in tree order, an item before its children; an empty list means that nothing
    // was found.
    return clipped;
}

// The root view started with the language setting set to the tag.
class TranslationScreens : public RootWindowTest<::testing::TestWithParam<const char *>> {
protected:
    void SetUp() override {
        // The theme is fixed to light, so two runs differ only in the language setting.
        openRootWindow({{QStringLiteral("appTheme"), QStringLiteral("light")},
                        {QStringLiteral("appLanguage"), QString::fromLatin1(GetParam())}});
    }

    // Saves the window under the build's screenshots/translations/<locale>/ and checks that
    // no text is cut off, once a frame shows the texts laid out as they are now.
    void screenshot(const QString &name) {
        // An assertion in a helper leaves only the helper. After a timeout this picture is
        // skipped, the failure is recorded and the test goes on with its next step.
        ASSERT_TRUE(testing_support::waitForDrawnFrame(window, giveUp)) << qPrintable(name);
        // The folder is named after the locale in use, not after the tag, so two tags that lead to
        // one locale would write to the same path.
        const QString area = QStringLiteral("translations/") + R::strings().localeName();
        EXPECT_TRUE(window->grabWindow().save(testing_support::screenshotPath(area, name)));
        // Comparing with an empty list, rather than asking whether it is empty, makes a failure
        // print the texts concerned.
        EXPECT_EQ(clippedTexts(window->contentItem()), QStringList()) << qPrintable(name);
    }
};
} // namespace

TEST_P(TranslationScreens, ShowTheLanguageOnEveryScreen) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    const auto locale = LocaleRule::supportedLocaleWithTag(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(locale) << "not a supported language tag";
    // The expected texts below come from the same strings object that is checked here. Without
    // this check, a window in the wrong language would be compared with itself and pass.
    ASSERT_EQ(R::strings().localeName(), locale->toString());
    const AppLocalizations &strings = R::strings();
    EXPECT_EQ(window->title(), strings.trellune());
    screenshot(QStringLiteral("home"));

    // A confirmation with its default buttons.
    Confirmation confirmation;
    // A fatal failure inside the helper would return only from the helper. The wrapper ends the
    // test before the button pointers are read.
    ASSERT_NO_FATAL_FAILURE(
        askConfirmation(confirmation, strings.delete_x_contacts_info(), strings.delete_x_contacts(3)));
    EXPECT_EQ(confirmation.confirm->property("text").toString(), strings.confirm());
    EXPECT_EQ(confirmation.cancel->property("text").toString(), strings.dismiss());
    screenshot(QStringLiteral("confirmation"));
    // The signal is raised by name, so no screen position is needed. The answer may arrive only
    // after the event loop has turned, hence the wait; dismissing must give false.
    QMetaObject::invokeMethod(confirmation.cancel, "clicked");
    ASSERT_TRUE(testing_support::runUntil([&] { return confirmation.answer->given; }));
    EXPECT_FALSE(confirmation.answer->value);

    // An error bar.
    auto bar = DialogUtil::showErrorMessage(strings.failed_to_export_config());
    QObject *messageBar = window->findChild<QObject *>(QStringLiteral("messageBar"));
    ASSERT_TRUE(messageBar);
    ASSERT_TRUE(testing_support::runUntil([&] { return messageBar->property("opened").toBool(); }, giveUp));
    EXPECT_EQ(messageBar->property("message").toString(), strings.failed_to_export_config());
    EXPECT_EQ(messageBar->property("title").toString(), strings.error());
    screenshot(QStringLiteral("error_bar"));
    // The bar is drawn once it reports itself opened, and the test goes on once it is no longer
    // visible, so the share sheet is not pictured with the bar over it.
    QMetaObject::invokeMethod(messageBar, "close");
    ASSERT_TRUE(testing_support::runUntil([&] { return !messageBar->property("visible").toBool(); }, giveUp));

    // A contact's share sheet.
    Contact contact;
    contact.publicKey = QByteArray(32, '\x42');
    contact.type = 1;
    contact.advName = QStringLiteral("Hiker one");
    testing_support::await(ContactSharing::shareContact(contact));
    QQuickItem *rows = nullptr;
    QObject *stack = window->findChild<QObject *>(QStringLiteral("screenStack"));
    ASSERT_TRUE(stack);
    // Pushed, and at rest.
    ASSERT_TRUE(testing_support::runUntil(
        [&] {
            // Looked up anew at each poll, because the sheet may not exist at the first one. The
            // stack must also be idle, as a picture taken during the push would show the sheet
            // still moving.
            rows = window->findChild<QQuickItem *>(QStringLiteral("shareRows"));
            return rows && rows->property("count").toInt() == 5 && !stack->property("busy").toBool();
        },
        giveUp));
    screenshot(QStringLiteral("share_sheet"));
    EXPECT_TRUE(warnings->isEmpty()) << warnings->text();
}

// GoogleTest accepts no hyphen in a parameter name, so "zh-CN" becomes "zh_CN" in the test's name.
INSTANTIATE_TEST_SUITE_P(Languages, TranslationScreens, ::testing::ValuesIn(kLanguageTags), [](const auto &info) {
    return QString::fromLatin1(info.param).replace(u'-', u'_').toStdString();
});
