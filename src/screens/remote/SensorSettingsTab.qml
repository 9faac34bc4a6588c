import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// A sensor's settings for its administrator.
ScrollView {
    id: tab

    required property SensorSettingsTabState settingsState

    contentWidth: availableWidth

    ColumnLayout {
        width: tab.availableWidth
        spacing: 0

        NodeSettingsForm {
            Layout.fillWidth: true
            tabState: tab.settingsState
        }
        SettingsListItem {
            objectName: "advertRow"
            Layout.fillWidth: true
            iconName: "campaign"
            title: Strings.advert
            subtitle: Strings.sensor_will_send_a_flood_advert
            busy: tab.settingsState.advertBusy
            onTapped: tab.settingsState.sendFloodAdvert()
        }
        SettingsListItem {
            objectName: "advertIntervalsRow"
            Layout.fillWidth: true
            visible: Screens.exists("ChangeAdvertIntervalsScreen")
            iconName: "timer"
            title: Strings.advert_intervals
            subtitle: Strings.set_auto_advert_intervals
            onTapped: tab.settingsState.openAdvertIntervals()
        }
        SettingsListItem {
            objectName: "positionRow"
            Layout.fillWidth: true
            visible: Screens.exists("ChangePositionScreen")
            iconName: "location_on"
            title: Strings.position
            subtitle: Strings.set_sensor_position_on_the_map
            onTapped: tab.settingsState.openPosition()
        }
        SettingsListItem {
            objectName: "syncClockRow"
            Layout.fillWidth: true
            iconName: "schedule"
            title: Strings.sync_clock
            subtitle: Strings.updates_the_sensor_clock
            busy: tab.settingsState.syncClockBusy
            onTapped: tab.settingsState.syncClock()
        }
        SettingsListItem {
            objectName: "accessControlRow"
            Layout.fillWidth: true
            visible: Screens.exists("AccessControlScreen")
            iconName: "group"
            title: Strings.access_control
            subtitle: Strings.add_or_remove_users
            onTapped: tab.settingsState.openAccessControl()
        }
        SettingsListItem {
            objectName: "adminPasswordRow"
            Layout.fillWidth: true
            visible: Screens.exists("ChangeAdminPasswordScreen")
            iconName: "admin_panel_settings"
            title: Strings.admin_password
            subtitle: Strings.set_remote_management_password
            onTapped: tab.settingsState.openAdminPassword()
        }
        SettingsListItem {
            objectName: "telemetryRow"
            Layout.fillWidth: true
            iconName: "sensors"
            title: Strings.telemetry
            subtitle: Strings.fetch_and_view_telemetry
            onTapped: tab.settingsState.openTelemetry()
        }
        SettingsListItem {
            objectName: "rebootRow"
            Layout.fillWidth: true
            iconName: "restart_alt"
            title: Strings.reboot
            subtitle: Strings.reboot_the_sensor
            busy: tab.settingsState.rebootBusy
            onTapped: tab.settingsState.reboot()
        }
        SettingsListItem {
            objectName: "versionRow"
            Layout.fillWidth: true
            iconName: "info"
            title: Strings.version
            subtitle: Strings.get_sensor_firmware_version
            busy: tab.settingsState.versionBusy
            onTapped: tab.settingsState.getFirmwareVersion()
        }
    }
}
