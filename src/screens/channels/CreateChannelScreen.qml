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

    // The navigator's arguments (see NavigationUtil::goToCreateChannelScreen).
    property var icon
    property var name
    property var channelSecret
    property var regionScope
    property var subtitle
    property var helpText
    property var buttonText
    property var showNameInput
    property var showSecretInput
    property var showHelpText
    property var generateSecretKey
    property var isHashtagChannel
    property var readOnlyName
    property var readOnlySecret
    property var autoCreateChannel

    CreateChannelScreenState {
        id: screenState
    }

    Component.onCompleted: {
        const names = ["icon", "name", "channelSecret", "regionScope", "subtitle", "helpText", "buttonText",
                       "showNameInput", "showSecretInput", "showHelpText", "generateSecretKey", "isHashtagChannel",
                       "readOnlyName", "readOnlySecret", "autoCreateChannel"];
        const args = { title: screen.title };
        for (const key of names) {
            if (screen[key] !== undefined && screen[key] !== null)
                args[key] = screen[key];
        }
        screenState.open(args);
    }

    header: ChannelManagementAppBar {
        title: Strings.create_channel
        onBack: screenState.goBack()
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
                iconName: screenState.icon
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: screenState.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.bold: true
                font.pixelSize: 16
            }
            Label {
                objectName: "subtitleLabel"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: screenState.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
            TextField {
                id: nameField

                objectName: "nameField"
                Layout.fillWidth: true
                visible: screenState.showNameInput
                readOnly: screenState.readOnlyName
                maximumLength: 31
                text: screenState.nameText
                placeholderText: Strings.channel_name
                Accessible.name: Strings.channel_name
                onTextEdited: {
                    const position = cursorPosition;
                    screenState.editName(text);
                    if (text !== screenState.nameText)
                        text = screenState.nameText;
                    cursorPosition = Math.min(position, text.length);
                }
                onAccepted: screenState.addChannel()

                Connections {
                    target: screenState

                    function onNameTextChanged() {
                        if (nameField.text !== screenState.nameText)
                            nameField.text = screenState.nameText;
                    }
                }
            }
            TextField {
                objectName: "secretField"
                Layout.fillWidth: true
                visible: screenState.showSecretInput
                readOnly: screenState.readOnlySecret
                text: screenState.secretText
                placeholderText: Strings.secret_key_hex
                Accessible.name: Strings.secret_key_hex
                font.family: "monospace"
                onTextEdited: screenState.secretText = text
                onAccepted: screenState.addChannel()
            }
            RegionScopeField {
                Layout.fillWidth: true
                visible: screenState.advanced && Screens.exists("RegionSelectorScreen")
                scope: screenState.regionScope
                onSelectRequested: screenState.selectRegionScope()
                onClearRequested: screenState.clearRegionScope()
            }
            ProgressButton {
                objectName: "addButton"
                Layout.fillWidth: true
                label: screenState.buttonText
                busy: screenState.busy
                onClicked: {
                    screen.forceActiveFocus();
                    screenState.addChannel();
                }
            }
            Label {
                objectName: "helpText"
                Layout.fillWidth: true
                visible: screenState.showHelpText
                horizontalAlignment: Text.AlignHCenter
                text: screenState.helpText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                opacity: 0.7
            }
            Button {
                objectName: "advancedButton"
                // Its only setting is the region scope, picked on the region selector.
                visible: Screens.exists("RegionSelectorScreen")
                Layout.alignment: Qt.AlignHCenter
                flat: true
                text: screenState.advanced ? Strings.hide_advanced_settings : Strings.show_advanced_settings
                Accessible.name: text
                onClicked: screenState.toggleAdvanced()
            }
            Item {
                Layout.preferredHeight: 12
            }
        }
    }
}
