#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The services start-up brings up, one call per step, so that the order can
// be checked with recording fakes. The application's own steps are in the
// interface module (AppStartUpSteps).
class StartUpSteps {
public:
    virtual ~StartUpSteps() = default;

    virtual void bindToolkit() = 0;
    virtual void createWebTitleController() = 0;
    virtual QCoro::Task<void> initBugReporting() = 0;
    virtual void registerServices() = 0;
    virtual QCoro::Task<void> initBluetooth() = 0;
    virtual QCoro::Task<void> setupLocalNotifications() = 0;
    virtual QCoro::Task<void> showNotificationForAppLaunch() = 0;
    virtual QCoro::Task<bool> isIpad() = 0;
    // Cancels every pointer press exactly at the origin (a tablet quirk).
    virtual void addOriginPressFilter() = 0;
    // Shows the root view with the theme and language read at start-up.
    virtual void runApp(QString appTheme, std::optional<QString> appLanguage) = 0;
};
