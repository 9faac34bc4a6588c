import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// Renames a channel on the radio and in the store.
Page {
    id: screen

    // The navigator's arguments: the Channel row, or its radio slot.
    property var channel
    property var channelIdx

    title: Strings.rename_channel

    RenameChannelScreenState {
        id: screenState
    }

    Component.onCompleted: {
        screenState.open(screen.channel, screen.channelIdx);
        nameField.forceActiveFocus();
    }

    header: ChannelManagementAppBar {
        title: Strings.rename_channel
        subtitle: screenState.channelName
        onBack: screenState.goBack()

        ProgressActionButtonWidget {
            objectName: "saveButton"
            text: Strings.rename_channel
            iconName: "check"
            busy: screenState.busy
            indicatorColor: Theme.onAppBar
            Material.foreground: Theme.onAppBar
            onActivated: {
                screen.forceActiveFocus();
                screenState.save();
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 0

            TextField {
                id: nameField

                objectName: "nameField"
                Layout.fillWidth: true
                maximumLength: 31
                text: screenState.name
                placeholderText: Strings.channel_name
                Accessible.name: Strings.channel_name
                onTextEdited: screenState.name = text
                onAccepted: screenState.save()
            }
            ToolButton {
                objectName: "clearButton"
                text: Strings.clear
                Accessible.name: Strings.clear
                contentItem: Icon {
                    name: "clear"
                }
                onClicked: screenState.name = ""
            }
        }
        Label {
            objectName: "characterCounter"
            Layout.alignment: Qt.AlignRight
            text: nameField.length + "/31"
            opacity: 0.7
        }
        Item {
            Layout.fillHeight: true
        }
    }
}
