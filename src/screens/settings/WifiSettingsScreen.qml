pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The radio's Wi-Fi client: the switch, network name and password, saved
// with the check button, and the status and address the radio reports.
Page {
    id: screen

    title: Strings.wifi_settings

    required property WifiSettingsScreenState screenState

    function save() {
        FocusUtil.dismissKeyboard(screen);
        screen.screenState.save();
    }

    component LabelledField: TextField {
        id: field

        property string label: ""

        Layout.fillWidth: true
        Layout.topMargin: 12
        placeholderText: label
        Accessible.name: label
        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText

        // The label stays above a field that holds text.
        Label {
            anchors.bottom: parent.top
            anchors.bottomMargin: -6
            visible: field.text.length > 0
            text: field.label
            font.pixelSize: 12
            color: Material.accentColor
        }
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
                title: Strings.wifi_settings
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

    AutoDismissKeyboard {
        anchors.fill: parent
        implicitWidth: 0
        implicitHeight: 0

        BusyIndicator {
            objectName: "loadingIndicator"
            anchors.centerIn: parent
            visible: screen.screenState.loading
            running: screen.screenState.loading
        }

        EmptyStateActionWidget {
            objectName: "notSupportedState"
            anchors.fill: parent
            visible: !screen.screenState.loading && !screen.screenState.supported
            iconName: "wifi_off"
            title: Strings.wifi_not_supported
            subtitle: Strings.wifi_not_supported_info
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

                InfoBannerWidget {
                    objectName: "rebootBanner"
                    Layout.fillWidth: true
                    visible: screen.screenState.rebootNeeded
                    colour: Theme.orange700
                    text: Strings.please_reboot_your_trellune_device_for_changes_to_take_effect
                }
                StateCheckRow {
                    objectName: "enabledRow"
                    title: Strings.enable_wifi
                    subtitle: Strings.when_enabled_your_companion_node_will_connect_to_the_configured_wifi_network
                    value: screen.screenState.wifiEnabled
                    onToggled: value => screen.screenState.wifiEnabled = value
                }
                LabelledField {
                    id: ssidField

                    objectName: "ssidField"
                    label: Strings.wifi_ssid
                    text: screen.screenState.ssid
                    onTextEdited: screen.screenState.ssid = text
                    onAccepted: passwordField.forceActiveFocus()
                }
                LabelledField {
                    id: passwordField

                    objectName: "passwordField"
                    label: Strings.wifi_password
                    text: screen.screenState.password
                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                    // Hidden unless the user shows it.
                    echoMode: showPasswordButton.checked ? TextInput.Normal : TextInput.Password
                    rightPadding: showPasswordButton.width + 8
                    onTextEdited: screen.screenState.password = text
                    onAccepted: FocusUtil.dismissKeyboard(screen)

                    ToolButton {
                        id: showPasswordButton

                        objectName: "showPasswordButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        checkable: true
                        // A toggle: its name is what it does, its checked state whether the text shows.
                        text: Strings.show
                        Accessible.name: text
                        contentItem: Icon {
                            name: showPasswordButton.checked ? "visibility_off" : "visibility"
                        }
                    }
                }
                SettingsHeading {
                    title: Strings.connection_info
                }
                Label {
                    Layout.topMargin: 8
                    text: Strings.wifi_status
                    font.pixelSize: 12
                    color: Material.accentColor
                }
                TextArea {
                    objectName: "statusField"
                    Layout.fillWidth: true
                    readOnly: true
                    wrapMode: TextEdit.Wrap
                    Accessible.name: Strings.wifi_status
                    text: screen.screenState.status
                }
                LabelledField {
                    objectName: "ipAddressField"
                    label: Strings.wifi_ip_address
                    readOnly: true
                    text: screen.screenState.ipAddress
                    rightPadding: copyAddressButton.width + 8

                    ToolButton {
                        id: copyAddressButton

                        objectName: "copyAddressButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: Strings.copy
                        Accessible.name: text
                        contentItem: Icon {
                            name: "content_copy"
                        }
                        onClicked: screen.screenState.copyIpAddress()
                    }
                }
            }
        }
    }
}
