pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Trellune

// One channel message: a received one at the left after its sender's
// avatar, with the sender above the body; an own one at the right with its
// delivery line below. A tap shows or hides the time line (the view's tap
// action replaces that when given); a long press or a right click opens the
// "Message Actions" sheet when actions are on. A received message that
// mentions the own node gets an amber row.
Item {
    id: widget

    property bool isOutgoing: false
    // A ChannelMessage row.
    property var message
    property bool showActions: false
    property bool initiallyExpanded: false
    property bool showHops: false
    property bool showPathHashSize: false
    property bool showRegionScope: false
    property bool showDetails: false
    // A function(message) run on a tap instead of the toggle, or null.
    property var tapAction: null
    // The time line fades in and out; a list turns that off while it gives
    // the widget another message.
    property bool animatesTimeLine: true

    signal blockSender(var message)
    signal mention(var message)
    signal retry(var message)
    signal viewHeardRepeats(var message)
    signal viewHeardVia(var message)
    signal deleteMessage(var message)

    readonly property alias bubbleState: bubbleState

    implicitWidth: 360
    implicitHeight: content.implicitHeight + 8

    ChannelMessageWidgetState {
        id: bubbleState

        isOutgoing: widget.isOutgoing
        message: widget.message
        showActions: widget.showActions
        initiallyExpanded: widget.initiallyExpanded
        showHops: widget.showHops
        showPathHashSize: widget.showPathHashSize
        showRegionScope: widget.showRegionScope
        showDetails: widget.showDetails
        replacesTap: typeof widget.tapAction === "function"
        onTapped: {
            const action = widget.tapAction;
            if (typeof action === "function")
                action(widget.message);
        }
        onBlockSender: widget.blockSender(widget.message)
        onMention: widget.mention(widget.message)
        onRetry: widget.retry(widget.message)
        onViewHeardRepeats: widget.viewHeardRepeats(widget.message)
        onViewHeardVia: widget.viewHeardVia(widget.message)
        onDeleteMessage: widget.deleteMessage(widget.message)
    }

    Rectangle {
        objectName: "mentionRow"
        anchors.fill: parent
        visible: bubbleState.mentionsSelf
        color: bubbleState.replyToMeBackgroundColour

        Rectangle {
            width: 3
            height: parent.height
            color: bubbleState.replyToMeBorderColour
        }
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

        GradientAvatar {
            objectName: "senderAvatar"
            visible: !widget.isOutgoing
            contactType: 1
            name: bubbleState.senderName
            radius: 16
        }

        Column {
            spacing: 2

            MessageBubble {
                id: bubble

                objectName: "bubble"
                anchors.right: widget.isOutgoing ? parent.right : undefined
                maxWidth: widget.width * 0.8 - 48
                colour: bubbleState.backgroundColour
                textColour: bubbleState.textColour
                senderName: widget.isOutgoing ? "" : bubbleState.senderName
                senderColour: bubbleState.senderColour
                body: bubbleState.text
                isOutgoing: widget.isOutgoing
                onTapped: bubbleState.tap()
                onLongPressed: bubbleState.longPress()
            }

            // Built only for an own message.
            Repeater {
                model: widget.isOutgoing ? 1 : 0

                Row {
                    objectName: "deliveryLine"
                    anchors.right: parent ? parent.right : undefined
                    spacing: 4

                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: bubbleState.deliveryIcon
                        size: 14
                        color: Theme.timeLine
                    }
                    Label {
                        text: bubbleState.deliveryText
                        color: Theme.timeLine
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
                    enabled: widget.animatesTimeLine

                    NumberAnimation {
                        duration: 200
                    }
                }
            }
        }
    }
}
