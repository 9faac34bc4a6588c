/*
 * Gives QML the settings tab of a sensor's management screen and fixes the tab indexes by which
 * the menu and the banner are chosen.
 */
#pragma once

#include "navigation/screen_registry.h"
#include "screens/remote/management_screen_state.h"
#include "screens/remote/sensor_management_screen.h"
#include "screens/remote/sensor_settings_tab_state.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

// A sensor for its administrator: Command Line and Settings, opening on
// Settings. Both tabs live as long as the screen.
class SensorManagementScreenState : public ManagementScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(SensorSettingsTabState *settingsTab READ settingsTab CONSTANT)
public:
    using Screen = SensorManagementScreen;
    using Args = SensorManagementScreen::Args;
    using Result = SensorManagementScreen::Result;
    static const ScreenRegistration &registration;

    // Indexes into the list from tabs(), so 0 must stay the position of Command Line there and 1
    // that of Settings.
    static constexpr int commandLineTabIndex = 0;
    static constexpr int settingsTabIndex = 1;

    explicit SensorManagementScreenState(Args args, QObject *parent = nullptr);
    ~SensorManagementScreenState() override;

    QString title() const override;
    QStringList tabs() const override;
    QVariantList menuEntries() const override;
    QString bannerText() const override;
    QString bannerKind() const override;
    SensorSettingsTabState *settingsTab() const { return _settings.get(); }

private:
    // The tab also gets this screen as its parent. Members are destroyed before the QObject base
    // deletes its children, so the tab has left that list by then and is deleted once.
    const std::unique_ptr<SensorSettingsTabState> _settings;
};
