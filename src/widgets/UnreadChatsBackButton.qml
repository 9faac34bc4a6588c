import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Trellune

// The back arrow of a conversation, with the number of other chats that
// have unread messages on a red badge over it. Pressing it closes the
// conversation.
ToolButton {
    id: button

    // The conversation shown: a contact's key or a channel's secret, in hexadecimal.
    property string contactPublicKey: ""
    property string channelSecret: ""
    // The title bar's colour, which frames the badge.
    property color barColour: Theme.appBar
    // A function run instead of closing the conversation (which then closes it itself), or null.
    property var backAction: null
    readonly property int count: backState.count

    text: Strings.back
    Accessible.name: text
    Accessible.onPressAction: clicked()
    contentItem: Icon {
        name: "arrow_back"
        color: Theme.onAppBar
    }
    onClicked: {
        const back = button.backAction;
        if (typeof back === "function")
            back();
        else
            backState.goBack();
    }

    UnreadChatsBackButtonState {
        id: backState

        contactPublicKey: button.contactPublicKey
        channelSecret: button.channelSecret
    }

    Rectangle {
        objectName: "badge"
        visible: backState.count > 0
        x: button.width - 8 - width / 2
        y: 16 - height / 2
        width: Math.max(height, badgeText.implicitWidth + 10)
        height: badgeText.implicitHeight + 4
        radius: height / 2
        color: Theme.failure
        border.width: 2
        border.color: button.barColour

        Label {
            id: badgeText

            anchors.centerIn: parent
            text: backState.count
            color: "white"
            font.pixelSize: 11
            font.bold: true
        }
    }

    Component.onCompleted: backState.start()
    Component.onDestruction: backState.stop()
}
