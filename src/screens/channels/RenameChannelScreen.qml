import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// Renames a channel on the radio and in the store.
Page {
    id: screen

    required property RenameChannelScreenState screenState

    title: Strings.rename_channel

    Component.onCompleted: nameField.forceActiveFocus()

    header: ChannelManagementAppBar {
        title: Strings.rename_channel
        subtitle: screen.screenState.channelName
        onBack: screen.screenState.goBack()

        ProgressActionButtonWidget {
            objectName: "saveButton"
            text: Strings.rename_channel
            iconName: "check"
            busy: screen.screenState.busy
            indicatorColor: Theme.onAppBar
            Material.foreground: Theme.onAppBar
            onActivated: {
                screen.forceActiveFocus();
                screen.screenState.save();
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
                text: screen.screenState.name
                placeholderText: Strings.channel_name
                Accessible.name: Strings.channel_name
                onTextEdited: screen.screenState.name = text
                onAccepted: screen.screenState.save()
            }
            ToolButton {
                objectName: "clearButton"
                text: Strings.clear
                Accessible.name: Strings.clear
                contentItem: Icon {
                    name: "clear"
                }
                onClicked: screen.screenState.name = ""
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
