import QtQuick
import QtQuick.Controls
import Trellune

// The content of a contact marker: the avatar, and under it, with a label,
// a 2-pixel gap and the label box as wide as the marker.
Item {
    id: marker

    property string name: ""
    property int contactType: 0
    property bool showLabel: false
    property string labelText: ""
    property color backgroundColour: "transparent"
    property string iconText: ""
    property bool showInitials: true
    property color labelBackgroundColour: "#607E8C"
    property color labelTextColour: "white"

    signal tapped
    signal longPressed

    ContactAvatar {
        id: avatar

        anchors.horizontalCenter: parent.horizontalCenter
        contactType: marker.contactType
        name: marker.name
        radius: 20
        initialsFontSize: 14
        elevation: 2
        showInitials: marker.showInitials
        iconText: marker.iconText
        backgroundColor: marker.backgroundColour
        onTapped: marker.tapped()
        onLongPressed: marker.longPressed()
    }

    DisableSystemFontScale {
        visible: marker.showLabel
        y: avatar.height + 2
        width: marker.width
        height: labelBox.height

        Rectangle {
            id: labelBox

            width: marker.width
            height: labelLabel.implicitHeight + 5
            radius: 4
            color: marker.labelBackgroundColour
            border.color: Qt.rgba(0, 0, 0, 0.15)

            Label {
                id: labelLabel

                anchors.centerIn: parent
                text: marker.labelText
                textFormat: Text.PlainText
                color: marker.labelTextColour
                font.pixelSize: 11
                font.bold: true
            }
        }
    }
}
