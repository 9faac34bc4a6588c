import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Trellune

// The messages of one channel, the newest at the bottom. Older messages are
// read as the list is scrolled up to its oldest loaded one.
Page {
    id: screen

    // The screen's argument: the channel's slot on the radio.
    property int channelIdx: -1

    // The screen's name for a screen reader.
    title: Strings.channel_messages

    ChannelMessagesScreenState {
        id: screenState
    }

    Component.onCompleted: screenState.open(channelIdx)

    header: ToolBar {
        Material.foreground: Theme.onAppBar

        Label {
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 16
            text: screenState.channelName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 22
            Accessible.name: text
        }
    }

    ListView {
        id: messageList

        objectName: "messageList"
        anchors.fill: parent
        anchors.margins: 8
        clip: true
        spacing: 6
        // Row 0 is the newest message: it sits at the bottom, and the view
        // asks for older rows when it reaches the top.
        verticalLayoutDirection: ListView.BottomToTop
        model: screenState.messages
        Accessible.role: Accessible.List
        Accessible.name: screenState.channelName

        delegate: Item {
            id: row

            required property string text
            required property bool isOutgoing

            width: ListView.view.width
            height: bubble.height
            Accessible.role: Accessible.ListItem
            Accessible.name: text

            Rectangle {
                id: bubble

                anchors.right: row.isOutgoing ? parent.right : undefined
                anchors.left: row.isOutgoing ? undefined : parent.left
                width: Math.min(messageText.implicitWidth + 24, row.width * 0.8)
                height: messageText.implicitHeight + 16
                radius: 12
                color: row.isOutgoing ? Theme.primaryContainer : Theme.surfaceVariant

                Label {
                    id: messageText

                    anchors.fill: parent
                    anchors.margins: 8
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    text: row.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: row.isOutgoing ? Theme.onPrimaryContainer : Theme.onSurfaceVariant
                }
            }
        }
    }
}
