import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// A repeater's settings for its administrator.
ScrollView {
    id: tab

    required property RepeaterSettingsTabState settingsState

    contentWidth: availableWidth

    ColumnLayout {
        width: tab.availableWidth
        spacing: 0

        NodeSettingsForm {
            Layout.fillWidth: true
            tabState: tab.settingsState
        }
        SettingsListItem {
            objectName: "ownerInfoRow"
            Layout.fillWidth: true
            iconName: "person"
            title: Strings.owner_info
            subtitle: Strings.add_public_contact_details
            onTapped: tab.settingsState.openOwnerInfo()
        }
        SettingsListItem {
            objectName: "advertRow"
            Layout.fillWidth: true
            iconName: "campaign"
            title: Strings.advert
            subtitle: Strings.repeater_will_send_a_flood_advert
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
            subtitle: Strings.set_repeater_position_on_the_map
            onTapped: tab.settingsState.openPosition()
        }
        SettingsListItem {
            objectName: "syncClockRow"
            Layout.fillWidth: true
            iconName: "schedule"
            title: Strings.sync_clock
            subtitle: Strings.updates_the_repeater_clock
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
            objectName: "guestPasswordRow"
            Layout.fillWidth: true
            visible: Screens.exists("ChangeGuestPasswordScreen")
            iconName: "password"
            title: Strings.guest_password
            subtitle: Strings.set_repeater_status_password
            onTapped: tab.settingsState.openGuestPassword()
        }
        SettingsListItem {
            objectName: "identityKeyRow"
            Layout.fillWidth: true
            visible: Screens.exists("ChangeIdentityKeyScreen")
            iconName: "key"
            title: Strings.change_identity_key
            subtitle: Strings.allows_choosing_a_new_prefix
            onTapped: tab.settingsState.openIdentityKey()
        }
        SettingsListItem {
            objectName: "manageRegionsRow"
            Layout.fillWidth: true
            visible: Screens.exists("RepeaterManageRegionsScreen")
            iconName: "public"
            title: Strings.manage_regions
            subtitle: Strings.configure_regions_to_repeat
            onTapped: tab.settingsState.openManageRegions()
        }
        SettingsListItem {
            objectName: "neighboursRow"
            Layout.fillWidth: true
            visible: Screens.exists("RepeaterNeighboursMapScreen")
            iconName: "hub"
            title: Strings.neighbours
            subtitle: Strings.view_zero_hop_neighbours
            busy: tab.settingsState.neighboursBusy
            onTapped: tab.settingsState.openNeighbours()
        }
        SettingsListItem {
            objectName: "networkSettingsRow"
            Layout.fillWidth: true
            visible: Screens.exists("NetworkSettingsScreen")
            iconName: "lan"
            title: Strings.network_settings
            subtitle: Strings.configure_mesh_network
            onTapped: tab.settingsState.openNetworkSettings()
        }
        SettingsListItem {
            objectName: "repeatSettingsRow"
            Layout.fillWidth: true
            visible: Screens.exists("RepeatSettingsScreen")
            iconName: "repeat"
            title: Strings.repeat_settings
            subtitle: Strings.turn_repeat_mode_on_or_off
            onTapped: tab.settingsState.openRepeatSettings()
        }
        SettingsListItem {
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
            subtitle: Strings.reboot_the_repeater
            busy: tab.settingsState.rebootBusy
            onTapped: tab.settingsState.reboot()
        }
        SettingsListItem {
            objectName: "versionRow"
            Layout.fillWidth: true
            iconName: "info"
            title: Strings.version
            subtitle: Strings.get_repeter_firmware_version
            busy: tab.settingsState.versionBusy
            onTapped: tab.settingsState.getFirmwareVersion()
        }
    }
}
