import QtQuick
import QtQuick.Controls
import Trellune

// The rounded body of a message: the sender in bold above it when given,
// then the text with its links and cards. Taps, long presses and right
// clicks on it are reported; links inside take their own taps.
Rectangle {
    id: bubble

    property real maxWidth: 300
    property color colour: Theme.grey300
    property color textColour: "black"
    property string senderName: ""
    property color senderColour: textColour
    property string body: ""
    property bool isOutgoing: false

    signal tapped
    signal longPressed

    width: Math.min(maxWidth, Math.max(sender.visible ? sender.implicitWidth : 0, bodyText.naturalWidth, 24) + 24)
    height: column.implicitHeight + 16
    radius: 12
    color: colour
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    // Its text as shown; an empty message is read as such.
    Accessible.name: {
        const text = senderName.length > 0 && body.length > 0 ? senderName + ": " + body : senderName + body;
        return text.length > 0 ? text : Strings.message;
    }
    Accessible.onPressAction: bubble.tapped()
    Keys.onSpacePressed: bubble.tapped()
    Keys.onMenuPressed: bubble.longPressed()

    MouseArea {
        anchors.fill: parent
        onClicked: bubble.tapped()
        onPressAndHold: bubble.longPressed()
    }

    Column {
        id: column

        x: 12
        y: 8
        width: bubble.width - 24
        spacing: 2

        Label {
            id: sender

            objectName: "senderName"
            width: parent.width
            visible: bubble.senderName.length > 0
            text: bubble.senderName
            textFormat: Text.PlainText
            font.bold: true
            color: bubble.senderColour
            elide: Text.ElideRight
        }
        AutoLinkText {
            id: bodyText

            objectName: "body"
            width: parent.width
            text: bubble.body
            isOutgoing: bubble.isOutgoing
            color: bubble.textColour
        }
    }

    RightClickHandler {
        onRightClicked: bubble.longPressed()
    }
}
