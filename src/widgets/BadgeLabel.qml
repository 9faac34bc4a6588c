import QtQuick
import QtQuick.Controls
import Trellune

// A small badge: white text on the colour, a little wider for more than two
// characters.
Rectangle {
    id: badge

    property string text: ""
    property real fontSize: 14
    property color colour: Theme.failure

    implicitWidth: Math.max(implicitHeight, badgeText.implicitWidth + (text.length > 2 ? 12 : 8))
    implicitHeight: badgeText.implicitHeight + 4
    radius: height / 2
    color: colour

    Label {
        id: badgeText

        anchors.centerIn: parent
        text: badge.text
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: badge.fontSize
    }
}
