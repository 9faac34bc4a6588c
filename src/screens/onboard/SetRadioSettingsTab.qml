import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// The radio settings page of the setup: the preset field (the radio's values
// named after the matching presets), the path hash size behind the advanced
// button on firmware that has it, and Continue, which saves both.
SetupPage {
    id: page

    signal next

    SetRadioSettingsTabState {
        id: radioState

        onSaved: page.next()
    }

    Component.onCompleted: radioState.start()

    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 80
        implicitHeight: 80
        radius: 40
        color: Theme.grey600

        Icon {
            anchors.centerIn: parent
            name: "settings"
            color: "white"
            size: 44
        }
    }
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: Strings.select_radio_settings
        font.bold: true
        font.pixelSize: 18
        wrapMode: Text.Wrap
    }
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: Strings.please_select_the_radio_preset_appropriate_for_your_country
        wrapMode: Text.Wrap
    }
    ItemDelegate {
        objectName: "presetField"
        Layout.fillWidth: true
        text: radioState.presetName
        Accessible.name: Strings.select_radio_settings + ": " + radioState.presetName
        Accessible.onPressAction: clicked()
        background: Rectangle {
            color: Theme.surfaceVariant
            radius: 4
        }
        contentItem: RowLayout {
            Label {
                Layout.fillWidth: true
                text: radioState.presetName
                textFormat: Text.PlainText
                elide: Text.ElideRight
            }
            Icon {
                name: "arrow_drop_down"
            }
        }
        onClicked: radioState.chooseRadioPreset()
    }
    RowLayout {
        Layout.fillWidth: true
        visible: radioState.advancedShown && radioState.pathHashSupported

        ComboBox {
            id: pathHashBox

            objectName: "pathHashBox"
            Layout.fillWidth: true
            model: [Strings.one_byte_max_64_hops, Strings.two_byte_max_32_hops, Strings.three_byte_max_21_hops]
            currentIndex: radioState.pathHashMode
            displayText: currentIndex < 0 ? Strings.default_path_hash_size : currentText
            Accessible.name: Strings.default_path_hash_size
            onActivated: index => radioState.pathHashMode = index
        }
        ToolButton {
            objectName: "pathHashInfoButton"
            text: Strings.path_hash_size
            Accessible.name: text
            Accessible.onPressAction: clicked()
            contentItem: Item {
                implicitWidth: 24
                implicitHeight: 24

                Icon {
                    anchors.centerIn: parent
                    name: "info"
                }
            }
            onClicked: radioState.showPathHashInfo()
        }
    }
    ProgressButton {
        objectName: "continueButton"
        Layout.fillWidth: true
        label: Strings.continue_
        busy: radioState.busy
        onClicked: radioState.save()
    }
    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: Strings.radio_settings_must_match_with_other_mesh_devices + " " + Strings.you_can_change_this_later_in_the_settings_screen
        wrapMode: Text.Wrap
        opacity: 0.7
        font.pixelSize: 13
    }
    Button {
        objectName: "advancedButton"
        Layout.alignment: Qt.AlignHCenter
        visible: radioState.pathHashSupported
        flat: true
        text: radioState.advancedShown ? Strings.hide_advanced_settings : Strings.show_advanced_settings
        Accessible.name: text
        Accessible.onPressAction: clicked()
        onClicked: radioState.toggleAdvanced()
    }
}
