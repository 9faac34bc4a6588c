pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// One form for every kind of channel: a name, a secret and an optional
// region scope; the main button adds the channel and closes the form with it.
Page {
    id: screen

    required property CreateChannelScreenState screenState

    title: screenState.title

    header: ChannelManagementAppBar {
        title: Strings.create_channel
        onBack: screen.screenState.goBack()
    }

    Flickable {
        id: scroller

        readonly property real availableWidth: width

        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content

            x: Math.max(0, (scroller.availableWidth - width) / 2)
            width: Math.min(300, scroller.availableWidth)
            spacing: 12

            Item {
                Layout.preferredHeight: 12
            }
            ChannelIconAvatar {
                Layout.alignment: Qt.AlignHCenter
                iconName: screen.screenState.icon
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: screen.screenState.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.bold: true
                font.pixelSize: 16
            }
            Label {
                objectName: "subtitleLabel"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: screen.screenState.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
            TextField {
                id: nameField

                objectName: "nameField"
                Layout.fillWidth: true
                visible: screen.screenState.showNameInput
                readOnly: screen.screenState.readOnlyName
                maximumLength: 31
                text: screen.screenState.nameText
                placeholderText: Strings.channel_name
                Accessible.name: Strings.channel_name
                onTextEdited: {
                    const position = cursorPosition;
                    screen.screenState.editName(text);
                    if (text !== screen.screenState.nameText)
                        text = screen.screenState.nameText;
                    cursorPosition = Math.min(position, text.length);
                }
                onAccepted: screen.screenState.addChannel()

                Connections {
                    target: screen.screenState

                    function onNameTextChanged() {
                        if (nameField.text !== screen.screenState.nameText)
                            nameField.text = screen.screenState.nameText;
                    }
                }
            }
            TextField {
                objectName: "secretField"
                Layout.fillWidth: true
                visible: screen.screenState.showSecretInput
                readOnly: screen.screenState.readOnlySecret
                text: screen.screenState.secretText
                placeholderText: Strings.secret_key_hex
                Accessible.name: Strings.secret_key_hex
                font.family: "monospace"
                onTextEdited: screen.screenState.secretText = text
                onAccepted: screen.screenState.addChannel()
            }
            RegionScopeField {
                Layout.fillWidth: true
                visible: screen.screenState.advanced && screen.screenState.regionSelectorShown
                scope: screen.screenState.regionScope
                onSelectRequested: screen.screenState.selectRegionScope()
                onClearRequested: screen.screenState.clearRegionScope()
            }
            ProgressButton {
                objectName: "addButton"
                Layout.fillWidth: true
                label: screen.screenState.buttonText
                busy: screen.screenState.busy
                onClicked: {
                    screen.forceActiveFocus();
                    screen.screenState.addChannel();
                }
            }
            Label {
                objectName: "helpText"
                Layout.fillWidth: true
                visible: screen.screenState.showHelpText
                horizontalAlignment: Text.AlignHCenter
                text: screen.screenState.helpText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                opacity: 0.7
            }
            Button {
                objectName: "advancedButton"
                // Its only setting is the region scope, picked on the region selector.
                visible: screen.screenState.regionSelectorShown
                Layout.alignment: Qt.AlignHCenter
                flat: true
                text: screen.screenState.advanced ? Strings.hide_advanced_settings : Strings.show_advanced_settings
                Accessible.name: text
                onClicked: screen.screenState.toggleAdvanced()
            }
            Item {
                Layout.preferredHeight: 12
            }
        }
    }
}
