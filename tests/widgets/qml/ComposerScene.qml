import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// The composer at the foot of a conversation and the command-line panel,
// over the radio and database the test sets up.
ApplicationWindow {
    id: window

    property int sendCount: 0
    property int editCount: 0
    property int longPressCount: 0

    width: 960
    height: 520
    visible: true

    RowLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            MessageComposer {
                objectName: "composer"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                maxBytes: 40
                isMentionsEnabled: true
                mentionNames: ["Alice", "Bob", "Jimbo"]
                onSend: window.sendCount++
                onEdited: window.editCount++
                onSendLongPress: window.longPressCount++
            }
        }
        LocalCommandLineWidget {
            objectName: "commandLine"
            Layout.preferredWidth: 440
            Layout.fillHeight: true
        }
    }
}
