#pragma once

#include "app/start_up_steps.h"

#include <memory>

class DatabaseUpgradeException;
class QQmlApplicationEngine;
class ScreenPreloader;

// The application's start-up steps: the real services and the root view.
class AppStartUpSteps : public StartUpSteps {
public:
    AppStartUpSteps();
    ~AppStartUpSteps() override;

    void bindToolkit() override;
    void createWebTitleController() override;
    QCoro::Task<void> initBugReporting() override;
    void registerServices() override;
    QCoro::Task<void> initBluetooth() override;
    QCoro::Task<void> setupLocalNotifications() override;
    QCoro::Task<void> showNotificationForAppLaunch() override;
    QCoro::Task<bool> isIpad() override;
    void addOriginPressFilter() override;
    void runApp(QString appTheme, std::optional<QString> appLanguage) override;

    // Asks whether a database whose upgrade failed may be reset, losing its
    // history; bindToolkit makes it the store's question.
    static QCoro::Task<bool> askToResetDatabase(const DatabaseUpgradeException &failure);

private:
    std::unique_ptr<QQmlApplicationEngine> _engine;
    // Goes before the engine.
    std::unique_ptr<ScreenPreloader> _preloader;
};
