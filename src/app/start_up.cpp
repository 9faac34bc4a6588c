/*
 * Runs the start-up steps strictly in sequence, awaiting each asynchronous one. An exception from
 * a step ends the run, so runApp is then not reached.
 */
#include "app/start_up.h"

#include "app/start_up_steps.h"
#include "preferences.h"
#include "preferences/bool_preference.h"
#include "preferences/string_preference.h"

QCoro::Task<void> StartUp::run(StartUpSteps &steps) {
    steps.bindToolkit();
    steps.createWebTitleController();
    co_await steps.initBugReporting();
    steps.registerServices();
    co_await steps.initBluetooth();
    co_await steps.setupLocalNotifications();
    // Asked only after the notification setup has finished, since the launch notification depends
    // on it.
    if (co_await Preferences::isDeveloperNotificationForLaunchEnabled().get())
        co_await steps.showNotificationForAppLaunch();
    if (co_await steps.isIpad()) steps.addOriginPressFilter();
    // Only the theme gets a default; an unset language is passed on as none.
    const QString appTheme = (co_await Preferences::appTheme().get()).value_or(QStringLiteral("auto"));
    const std::optional<QString> appLanguage = co_await Preferences::appLanguage().get();
    steps.runApp(appTheme, appLanguage);
}
