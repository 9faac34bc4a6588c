pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The rows the repeater and room server settings tabs share: the banner,
// the public information with name and key, the radio settings with the
// preset menu, and the heading of the extra tools.
ColumnLayout {
    id: form

    required property NodeSettingsTabState tabState

    spacing: 8

    InfoBannerWidget {
        Layout.fillWidth: true
        text: Strings.to_use_minimal_mesh_traffic_please_use_the_refresh_icons_to_request_the_info_you_need
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 8

        Label {
            Layout.fillWidth: true
            text: Strings.public_info
            font.bold: true
        }
        ProgressActionButtonWidget {
            objectName: "getNameButton"
            iconName: "refresh"
            text: Strings.public_info + " " + Strings.name
            busy: form.tabState.getNameBusy
            onActivated: form.tabState.getName()
        }
        ProgressActionButtonWidget {
            objectName: "setNameButton"
            iconName: "check"
            text: Strings.name
            busy: form.tabState.setNameBusy
            onActivated: {
                FocusUtil.dismissKeyboard(form);
                form.tabState.saveName();
            }
        }
    }
    TextField {
        objectName: "nameField"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        placeholderText: Strings.name
        Accessible.name: Strings.name
        maximumLength: 31
        text: form.tabState.name
        onTextEdited: form.tabState.name = text
        Keys.onReturnPressed: focus = false
    }
    TextField {
        objectName: "publicKeyField"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        readOnly: true
        placeholderText: Strings.public_key
        Accessible.name: Strings.public_key
        text: form.tabState.publicKeyHex
        rightPadding: copyKeyButton.width

        ToolButton {
            id: copyKeyButton

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: Strings.copy
            Accessible.name: text
            Accessible.onPressAction: clicked()
            contentItem: Icon {
                name: "content_copy"
                color: Material.foreground
            }
            onClicked: form.tabState.copyPublicKey()
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 8

        Label {
            Layout.fillWidth: true
            text: Strings.radio_settings
            font.bold: true
        }
        CustomPopupMenu {
            objectName: "radioMenu"
            entries: [
                TextMenuItem {
                    text: Strings.choose_preset
                    action: () => form.tabState.choosePreset()
                }
            ]
        }
        ProgressActionButtonWidget {
            objectName: "getRadioButton"
            iconName: "refresh"
            text: Strings.radio_settings
            busy: form.tabState.getRadioBusy
            onActivated: form.tabState.getRadioSettings()
        }
        ProgressActionButtonWidget {
            objectName: "setRadioButton"
            iconName: "check"
            text: Strings.radio_settings + " " + Strings.confirm
            busy: form.tabState.setRadioBusy
            onActivated: {
                FocusUtil.dismissKeyboard(form);
                form.tabState.saveRadioSettings();
            }
        }
    }
    TextField {
        objectName: "frequencyField"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        placeholderText: Strings.frequency_mhz
        Accessible.name: Strings.frequency_mhz
        validator: RegularExpressionValidator {
            regularExpression: /[0-9.]*/
        }
        text: form.tabState.frequency
        onTextEdited: form.tabState.frequency = text
    }
    ComboBox {
        objectName: "bandwidthChoice"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        model: form.tabState.bandwidthChoices
        currentIndex: form.tabState.bandwidthIndex
        displayText: currentIndex < 0 ? Strings.bandwidth : currentText
        Accessible.name: Strings.bandwidth
        onActivated: index => form.tabState.bandwidthIndex = index
    }
    ComboBox {
        objectName: "spreadingFactorChoice"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        model: [5, 6, 7, 8, 9, 10, 11, 12]
        currentIndex: model.indexOf(form.tabState.spreadingFactor)
        displayText: currentIndex < 0 ? Strings.spreading_factor : Strings.spreading_factor + ": " + currentText
        Accessible.name: Strings.spreading_factor
        onActivated: index => form.tabState.spreadingFactor = model[index]
    }
    ComboBox {
        objectName: "codingRateChoice"
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        model: [5, 6, 7, 8]
        currentIndex: model.indexOf(form.tabState.codingRate)
        displayText: currentIndex < 0 ? Strings.coding_rate : Strings.coding_rate + ": " + currentText
        Accessible.name: Strings.coding_rate
        onActivated: index => form.tabState.codingRate = model[index]
    }

    Label {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.topMargin: 8
        text: Strings.extra_tools
        font.bold: true
    }
}
