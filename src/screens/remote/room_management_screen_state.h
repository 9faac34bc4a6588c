/*
 * Declares a screen state that owns its status and settings tabs and offers them to QML as
 * constant properties. Both are created with the screen and never replaced, so the pointers hold
 * for as long as it lives.
 */
#pragma once

#include "navigation/room_management_screen.h"
#include "navigation/screen_registry.h"
#include "screens/remote/management_screen_state.h"
#include "screens/remote/room_settings_tab_state.h"
#include "screens/remote/room_status_tab_state.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

// A room server for its administrator: Status, Command Line and Settings,
// opening on Settings.
class RoomManagementScreenState : public ManagementScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(RoomStatusTabState *statusTab READ statusTab CONSTANT)
    Q_PROPERTY(RoomSettingsTabState *settingsTab READ settingsTab CONSTANT)
public:
    using Screen = RoomManagementScreen;
    using Args = RoomManagementScreen::Args;
    using Result = RoomManagementScreen::Result;
    static const ScreenRegistration &registration;

    explicit RoomManagementScreenState(Args args, QObject *parent = nullptr);
    ~RoomManagementScreenState() override;

    QString title() const override;
    QStringList tabs() const override;
    QVariantList menuEntries() const override;
    RoomStatusTabState *statusTab() const { return _status.get(); }
    RoomSettingsTabState *settingsTab() const { return _settings.get(); }

private:
    // The tabs also have the screen as QObject parent. Members are destroyed before the QObject
    // base, and a deleted child leaves its parent's list, so neither tab is deleted twice.
    const std::unique_ptr<RoomStatusTabState> _status;
    // Declared last, so it is built after the status tab and destroyed before it.
    const std::unique_ptr<RoomSettingsTabState> _settings;
};
