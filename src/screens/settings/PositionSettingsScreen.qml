pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The radio's GPS, on or off, sent with the check button.
Page {
    id: screen

    title: Strings.position_settings

    required property PositionSettingsScreenState screenState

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
                title: Strings.position_settings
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
        visible: !screen.screenState.loading && !screen.screenState.variablesRead
        iconName: "system_update"
        title: Strings.firmware_update_required
        subtitle: screen.screenState.updateText
    }

    Flickable {
        anchors.fill: parent
        visible: !screen.screenState.loading && screen.screenState.variablesRead
        contentHeight: column.implicitHeight + 32
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column

            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8

            SettingsHeading {
                title: Strings.gps_mode
            }
            SettingsRadioRow {
                objectName: "gpsNotSupportedRow"
                visible: !screen.screenState.gpsSupported
                selected: true
                title: Strings.not_supported
                subtitle: Strings.your_trellune_device_doesnt_have_a_gps_module_or_its_not_supported_by_your_firmware_version
            }
            SettingsRadioRow {
                objectName: "gpsDisabledRow"
                visible: screen.screenState.gpsSupported
                selected: screen.screenState.gpsValue === "0"
                title: Strings.disabled
                subtitle: Strings.your_trellune_devices_gps_will_be_disabled
                onChosen: screen.screenState.chooseGps("0")
            }
            SettingsRadioRow {
                objectName: "gpsEnabledRow"
                visible: screen.screenState.gpsSupported
                selected: screen.screenState.gpsValue === "1"
                title: Strings.enabled
                subtitle: Strings.your_trellune_devices_gps_will_be_enabled_and_your_position_will_update_automatically
                onChosen: screen.screenState.chooseGps("1")
            }
        }
    }
}
