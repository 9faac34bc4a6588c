pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Trellune

// One direct message or room post: placed and tapped as a channel message.
// A received room post shows its author's avatar at its left and the
// author's name above its body; the avatar of a known author opens the
// author's contact screen. An own message shows its delivery state below,
// red when it failed or was cancelled.
Item {
    id: widget

    property bool isOutgoing: false
    // A ContactMessage row.
    property var message
    // The Contact rows where a room post's author is looked up.
    property var contacts: []
    property bool showActions: false
    property bool showDetails: false
    // A function(message) run on a tap instead of the toggle, or null.
    property var tapAction: null

    signal deleteMessage(var message)
    signal cancel(var message)
    signal retry(var message)

    readonly property alias bubbleState: bubbleState

    implicitWidth: 360
    implicitHeight: content.implicitHeight + 8

    ContactMessageWidgetState {
        id: bubbleState

        isOutgoing: widget.isOutgoing
        message: widget.message
        contacts: widget.contacts
        showActions: widget.showActions
        showDetails: widget.showDetails
        replacesTap: typeof widget.tapAction === "function"
        onTapped: {
            const action = widget.tapAction;
            if (typeof action === "function")
                action(widget.message);
        }
        onDeleteMessage: widget.deleteMessage(widget.message)
        onCancel: widget.cancel(widget.message)
        onRetry: widget.retry(widget.message)
    }

    Row {
        id: content

        anchors.top: parent.top
        anchors.topMargin: 4
        anchors.left: widget.isOutgoing ? undefined : parent.left
        anchors.right: widget.isOutgoing ? parent.right : undefined
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 6
        layoutDirection: widget.isOutgoing ? Qt.RightToLeft : Qt.LeftToRight

        // Built only for a room post that shows its author: a conversation's
        // rows are built a screen at a time, and most show no avatar.
        Repeater {
            model: bubbleState.showsAuthor ? 1 : 0

            ContactAvatar {
                objectName: "authorAvatar"
                contactType: bubbleState.authorAvatarType
                name: bubbleState.authorName
                radius: 14
                initialsFontSize: 11
                onTapped: bubbleState.openAuthor()
            }
        }

        Column {
            spacing: 2

            MessageBubble {
                objectName: "bubble"
                anchors.right: widget.isOutgoing ? parent.right : undefined
                maxWidth: widget.width * 0.8 - 40
                colour: bubbleState.backgroundColour
                textColour: bubbleState.textColour
                senderName: bubbleState.showsAuthor ? bubbleState.authorName : ""
                senderColour: bubbleState.authorColour
                body: bubbleState.text
                isOutgoing: widget.isOutgoing
                onTapped: bubbleState.tap()
                onLongPressed: bubbleState.longPress()
            }

            // Built only for an own message with a state to show.
            Repeater {
                model: widget.isOutgoing && bubbleState.statusText.length > 0 ? 1 : 0

                Row {
                    objectName: "deliveryLine"
                    anchors.right: parent ? parent.right : undefined
                    spacing: 4

                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: bubbleState.statusIcon
                        size: 14
                        color: bubbleState.statusColour
                    }
                    Label {
                        text: bubbleState.statusText
                        color: bubbleState.statusColour
                        font.pixelSize: 12
                    }
                }
            }

            Label {
                objectName: "timeLine"
                anchors.right: widget.isOutgoing ? parent.right : undefined
                text: bubbleState.bottomText
                textFormat: Text.PlainText
                color: Theme.timeLine
                font.pixelSize: 12
                opacity: bubbleState.expanded && text.length > 0 ? 1 : 0
                visible: opacity > 0

                Behavior on opacity {
                    NumberAnimation {
                        duration: 200
                    }
                }
            }
        }
    }
}
