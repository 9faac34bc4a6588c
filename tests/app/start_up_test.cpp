/*
 * Runs StartUp::run() with steps that only record their names, then compares the whole list with
 * the expected one. What varies is the launch notification flag, the tablet answer and the stored
 * theme and language. The preferences and the tablet answer must be in place before the run,
 * because they decide which optional steps appear and what runApp receives.
 */
#include "app/start_up.h"
#include "app/start_up_steps.h"

#include "preferences.h"
#include "preferences/bool_preference.h"
#include "preferences/preference_store.h"
#include "preferences/string_preference.h"
#include "support/test_support.h"

#include <QStringList>
#include <QTemporaryDir>
#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

using testing_support::await;

namespace {
// Records each step; the asynchronous ones finish on a later turn of the
// event loop, so a step that did not wait for the one before shows up early.
class RecordingStartUpSteps : public StartUpSteps {
public:
    // Synchronous steps are added when called, asynchronous ones when they finish, so the list
    // shows the order of completion.
    QStringList steps;
    // Returned by isIpad(); when true, addOriginPressFilter is expected right after it.
    bool ipad = false;

    void bindToolkit() override { steps << QStringLiteral("bindToolkit"); }
    void createWebTitleController() override { steps << QStringLiteral("createWebTitleController"); }
    QCoro::Task<void> initBugReporting() override { co_await later(QStringLiteral("initBugReporting")); }
    void registerServices() override { steps << QStringLiteral("registerServices"); }
    QCoro::Task<void> initBluetooth() override { co_await later(QStringLiteral("initBluetooth")); }
    QCoro::Task<void> setupLocalNotifications() override { co_await later(QStringLiteral("setupLocalNotifications")); }
    QCoro::Task<void> showNotificationForAppLaunch() override {
        co_await later(QStringLiteral("showNotificationForAppLaunch"));
    }
    QCoro::Task<bool> isIpad() override {
        co_await later(QStringLiteral("isIpad"));
        co_return ipad;
    }
    void addOriginPressFilter() override { steps << QStringLiteral("addOriginPressFilter"); }
    // Folding both arguments into the recorded name lets one list comparison check them too. An
    // absent language shows as "none", as in "runApp light none".
    void runApp(QString appTheme, std::optional<QString> appLanguage) override {
        steps << QStringLiteral("runApp %1 %2").arg(appTheme, appLanguage.value_or(QStringLiteral("none")));
    }

private:
    // Taking the name by value keeps it in the coroutine's own frame across the sleep.
    QCoro::Task<void> later(QString step) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        steps << step;
    }
};
} // namespace

TEST(StartUp, RunsItsStepsInOrderEachAfterTheOneBefore) {
    const struct {
        const char *name;
        bool launchNotification;
        bool ipad;
        std::optional<QString> theme;
        std::optional<QString> language;
        QString runApp;
    } cases[] = {
        {"defaults", false, false, std::nullopt, std::nullopt, QStringLiteral("runApp auto none")},
        {"launch notification", true, false, QStringLiteral("dark"), QStringLiteral("pt-PT"),
         QStringLiteral("runApp dark pt-PT")},
        {"tablet", false, true, QStringLiteral("light"), std::nullopt, QStringLiteral("runApp light none")},
    };
    for (const auto &c : cases) {
        // A new folder for each case means an empty settings file, so a theme stored by the case
        // before cannot leak into the next.
        QTemporaryDir folder;
        PreferenceStore::open(folder.filePath(QStringLiteral("settings.ini")));
        await(Preferences::isDeveloperNotificationForLaunchEnabled().set(c.launchNotification));
        // An absent value is left unset instead of stored as an empty string, so the run meets a
        // missing preference. For the theme that must end as "auto".
        if (c.theme) await(Preferences::appTheme().set(*c.theme));
        if (c.language) await(Preferences::appLanguage().set(*c.language));

        RecordingStartUpSteps steps;
        steps.ipad = c.ipad;
        await(StartUp::run(steps));

        // These six steps run in every case; the optional ones are added below at the place where
        // they belong.
        QStringList expected{QStringLiteral("bindToolkit"),      QStringLiteral("createWebTitleController"),
                             QStringLiteral("initBugReporting"), QStringLiteral("registerServices"),
                             QStringLiteral("initBluetooth"),    QStringLiteral("setupLocalNotifications")};
        if (c.launchNotification) expected << QStringLiteral("showNotificationForAppLaunch");
        expected << QStringLiteral("isIpad");
        if (c.ipad) expected << QStringLiteral("addOriginPressFilter");
        expected << c.runApp;
        // Comparing whole lists catches a missing, an extra and a misplaced step alike.
        EXPECT_EQ(steps.steps, expected) << c.name;
    }
}
