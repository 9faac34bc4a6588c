pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The radio's Bluetooth PIN: a random one shown on the radio's screen when
// pairing, or a fixed six-digit one. Saved with the check button.
Page {
    id: screen

    title: Strings.bluetooth_settings

    required property BluetoothSettingsScreenState screenState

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
                title: Strings.bluetooth_settings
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

        Flickable {
            anchors.fill: parent
            visible: !screen.screenState.loading
            contentHeight: column.implicitHeight + 32
            clip: true

            ColumnLayout {
                id: column

                x: 16
                y: 16
                width: parent.width - 32
                spacing: 16

                InfoBannerWidget {
                    objectName: "rebootBanner"
                    Layout.fillWidth: true
                    visible: screen.screenState.pinChanged
                    colour: Theme.orange700
                    text: Strings.please_reboot_your_trellune_device_for_pin_change_to_take_effect
                }
                InfoTextWidget {
                    Layout.fillWidth: true
                    text: screen.screenState.forgottenPinText
                }
                Label {
                    Layout.bottomMargin: -12
                    text: Strings.bluetooth_pin_type
                    font.pixelSize: 12
                    color: Material.accentColor
                }
                ComboBox {
                    id: pinTypeBox

                    objectName: "pinTypeBox"
                    Layout.fillWidth: true
                    textRole: "label"
                    valueRole: "custom"
                    model: [
                        {
                            label: Strings.custom,
                            custom: true
                        },
                        {
                            label: Strings.random_screen_required,
                            custom: false
                        }
                    ]
                    currentIndex: screen.screenState.customPin ? 0 : 1
                    Accessible.name: Strings.bluetooth_pin_type
                    onActivated: index => screen.screenState.customPin = index === 0
                }
                Label {
                    Layout.bottomMargin: -12
                    visible: screen.screenState.customPin
                    text: Strings.bluetooth_pin_6_digits
                    font.pixelSize: 12
                    color: Material.accentColor
                }
                TextField {
                    id: pinField

                    objectName: "pinField"
                    Layout.fillWidth: true
                    visible: screen.screenState.customPin
                    Accessible.name: Strings.bluetooth_pin_6_digits
                    text: screen.screenState.pinText
                    maximumLength: 6
                    inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                    validator: RegularExpressionValidator {
                        regularExpression: /[0-9]{0,6}/
                    }
                    // The digits stay hidden unless the user shows them.
                    echoMode: showPinButton.checked ? TextInput.Normal : TextInput.Password
                    rightPadding: showPinButton.width + 8
                    onTextEdited: screen.screenState.pinText = text
                    onAccepted: FocusUtil.dismissKeyboard(screen)

                    ToolButton {
                        id: showPinButton

                        objectName: "showPinButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        checkable: true
                        // A toggle: its name is what it does, its checked state whether the digits show.
                        text: Strings.show
                        Accessible.name: text
                        contentItem: Icon {
                            name: showPinButton.checked ? "visibility_off" : "visibility"
                        }
                    }
                }
            }
        }
    }
}
