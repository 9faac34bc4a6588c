pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// How the radio answers telemetry requests: three choices, sent together with
// the check button.
Page {
    id: screen

    title: Strings.telemetry_settings

    required property TelemetrySettingsScreenState screenState

    function save() {
        FocusUtil.dismissKeyboard(screen);
        screen.screenState.save();
    }

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        RowLayout {
            anchors.fill: parent

            ToolButton {
                objectName: "backButton"
                text: Strings.back
                Accessible.name: Strings.back
                contentItem: Icon {
                    name: "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: screen.screenState.goBack()
            }
            AppBarTitle {
                Layout.fillWidth: true
                title: Strings.telemetry_settings
            }
            ProgressActionButtonWidget {
                objectName: "saveButton"
                text: Strings.confirm
                iconName: "check"
                busy: screen.screenState.busy
                onActivated: screen.save()
            }
        }
    }

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        visible: screen.screenState.loading
        running: screen.screenState.loading
    }

    EmptyStateActionWidget {
        objectName: "updateRequired"
        anchors.fill: parent
        visible: !screen.screenState.loading && !screen.screenState.supported
        iconName: "system_update"
        title: Strings.firmware_update_required
        subtitle: screen.screenState.updateText
    }

    Flickable {
        anchors.fill: parent
        visible: !screen.screenState.loading && screen.screenState.supported
        contentHeight: column.implicitHeight + 32
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column

            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8

            InfoTextWidget {
                Layout.fillWidth: true
                text: Strings.other_users_on_the_mesh_can_request_telemetry_from_your_trellune_device + " "
                      + Strings.please_configure_how_your_device_should_respond
            }

            SettingsHeading {
                title: Strings.allow_telemetry_requests
            }
            SettingsRadioRow {
                objectName: "baseNoRow"
                selected: screen.screenState.baseMode === 0
                title: Strings.no
                subtitle: Strings.telemetry_requests_will_be_ignored
                onChosen: screen.screenState.baseMode = 0
            }
            SettingsRadioRow {
                objectName: "baseYesRow"
                selected: screen.screenState.baseMode === 2
                title: Strings.yes
                subtitle: Strings.telemetry_requests_will_be_allowed_from_everyone
                onChosen: screen.screenState.baseMode = 2
            }
            SettingsRadioRow {
                objectName: "baseContactsRow"
                selected: screen.screenState.baseMode === 1
                title: Strings.from_specific_contacts
                subtitle: screen.screenState.baseContactsText
                onChosen: screen.screenState.baseMode = 1
            }

            SettingsHeading {
                title: Strings.include_location_in_your_telemetry
            }
            SettingsRadioRow {
                objectName: "locationNoRow"
                selected: screen.screenState.locationMode === 0
                title: Strings.no
                subtitle: Strings.location_will_be_excluded_from_your_telemetry
                onChosen: screen.screenState.locationMode = 0
            }
            SettingsRadioRow {
                objectName: "locationYesRow"
                selected: screen.screenState.locationMode === 2
                title: Strings.yes
                subtitle: Strings.location_will_be_included_in_your_telemetry
                onChosen: screen.screenState.locationMode = 2
            }
            SettingsRadioRow {
                objectName: "locationContactsRow"
                selected: screen.screenState.locationMode === 1
                title: Strings.for_specific_contacts
                subtitle: screen.screenState.locationContactsText
                onChosen: screen.screenState.locationMode = 1
            }

            SettingsHeading {
                title: Strings.include_environment_in_your_telemetry
            }
            SettingsRadioRow {
                objectName: "environmentNoRow"
                selected: screen.screenState.environmentMode === 0
                title: Strings.no
                subtitle: Strings.environment_sensors_will_be_excluded_from_your_telemetry
                onChosen: screen.screenState.environmentMode = 0
            }
            SettingsRadioRow {
                objectName: "environmentYesRow"
                selected: screen.screenState.environmentMode === 2
                title: Strings.yes
                subtitle: Strings.environment_sensors_will_be_included_in_your_telemetry
                onChosen: screen.screenState.environmentMode = 2
            }
            SettingsRadioRow {
                objectName: "environmentContactsRow"
                selected: screen.screenState.environmentMode === 1
                title: Strings.for_specific_contacts
                subtitle: screen.screenState.environmentContactsText
                onChosen: screen.screenState.environmentMode = 1
            }
        }
    }
}
