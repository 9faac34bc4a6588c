pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The developer tools: eight rows that open or do something, then two switches.
Page {
    id: screen

    required property DeveloperMenuScreenState screenState

    title: "Developer Menu"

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
                title: "Developer Menu"
            }
        }
    }

    component ActionRow: ItemDelegate {
        id: actionRow

        required property string title

        width: parent ? parent.width : 0
        padding: 16
        text: title
        Accessible.name: title
        Accessible.onPressAction: clicked()

        contentItem: RowLayout {
            spacing: 16

            Label {
                Layout.fillWidth: true
                text: actionRow.title
                font.pixelSize: 16
                elide: Text.ElideRight
            }
            Icon {
                name: "chevron_right"
            }
        }
    }

    component SwitchRow: ItemDelegate {
        id: switchRow

        required property string title
        required property string subtitle

        width: parent ? parent.width : 0
        padding: 16
        Accessible.role: Accessible.CheckBox
        Accessible.checkable: true
        Accessible.checked: checked
        Accessible.name: title
        Accessible.description: subtitle

        contentItem: RowLayout {
            spacing: 16

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Label {
                    Layout.fillWidth: true
                    text: switchRow.title
                    font.pixelSize: 16
                    wrapMode: Text.Wrap
                }
                Label {
                    Layout.fillWidth: true
                    text: switchRow.subtitle
                    color: Material.hintTextColor
                    wrapMode: Text.Wrap
                }
            }
            CheckBox {
                checked: switchRow.checked
                focusPolicy: Qt.NoFocus
                Accessible.ignored: true
                // The row's value follows the stored setting, not the click.
                onToggled: {
                    checked = Qt.binding(() => switchRow.checked);
                    switchRow.clicked();
                }
            }
        }
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: rows.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ScrollBar.vertical: ScrollBar {}

        Column {
            id: rows

            width: parent.width

            ActionRow {
                objectName: "clockDriftRow"
                title: "Clock Drift"
                onClicked: screen.screenState.openClockDrift()
            }
            ActionRow {
                objectName: "telemetryRow"
                title: "Telemetry"
                visible: screen.screenState.hasTelemetryScreen
                onClicked: screen.screenState.openTelemetry()
            }
            ActionRow {
                objectName: "repeaterHealthRow"
                title: "Repeater Health"
                visible: screen.screenState.hasRepeaterHealthScreen
                onClicked: screen.screenState.openRepeaterHealth()
            }
            ActionRow {
                objectName: "setupRow"
                title: "Setup Screen"
                onClicked: screen.screenState.openSetup()
            }
            ActionRow {
                objectName: "resetOnboardingRow"
                title: "Reset Onboarding"
                onClicked: screen.screenState.resetOnboarding()
            }
            ActionRow {
                objectName: "resetInfoBannersRow"
                title: "Reset Info Banners"
                onClicked: screen.screenState.resetInfoBanners()
            }
            ActionRow {
                objectName: "resetSelfInfoRow"
                title: "Reset Self Info"
                onClicked: screen.screenState.resetSelfInfo()
            }
            ActionRow {
                objectName: "playTuneRow"
                title: "Find Device (Play Tune)"
                onClicked: screen.screenState.playTune()
            }
            SwitchRow {
                objectName: "launchNotificationRow"
                title: "Show App Launch Notification"
                subtitle: "A notification will be shown when the app is launched. Useful to know if app was relaunched by BLE stack on iOS."
                checked: screen.screenState.launchNotificationEnabled
                onClicked: screen.screenState.toggleLaunchNotification()
            }
            SwitchRow {
                objectName: "bleSignalStrengthRow"
                title: "Show BLE Signal Strength"
                subtitle: "The Connect via BLE screen will show signal strength for each scan result."
                checked: screen.screenState.bleSignalStrengthShown
                onClicked: screen.screenState.toggleBleSignalStrength()
            }
        }
    }
}
