import QtQuick
import QtQuick.Controls
import Trellune

// A plain disc for a contact, raised by `elevation`: its colour, and in
// white an icon text, else its initials or its type's icon.
Item {
    id: avatar

    property int contactType: 0
    property string name: ""
    property real radius: 20
    property real initialsFontSize: 16
    property real elevation: 0
    property bool showInitials: true
    property string iconText: ""
    property color backgroundColor: "transparent"

    signal tapped
    signal longPressed

    readonly property string initials: ContactPresentation.initials(contactType, name, showInitials)

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: name.length > 0 ? name : initials
    Accessible.onPressAction: avatar.tapped()
    Keys.onSpacePressed: avatar.tapped()

    implicitWidth: radius * 2
    implicitHeight: radius * 2

    Rectangle {
        visible: avatar.elevation > 0
        x: avatar.elevation / 2
        y: avatar.elevation
        width: parent.width
        height: parent.height
        radius: avatar.radius
        color: "black"
        opacity: 0.25
    }

    Rectangle {
        objectName: "disc"
        anchors.fill: parent
        radius: avatar.radius
        color: avatar.backgroundColor.a > 0 ? avatar.backgroundColor
                                            : ContactPresentation.avatarColour(avatar.contactType, avatar.name)
    }

    DisableSystemFontScale {
        anchors.fill: parent
        anchors.margins: avatar.radius * 0.2
        visible: avatar.iconText.length > 0 || avatar.initials.length > 0

        Label {
            objectName: "avatarText"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            color: "white"
            font.bold: avatar.iconText.length > 0
            font.pixelSize: avatar.iconText.length > 0 ? avatar.radius * 0.8 : avatar.initialsFontSize
            fontSizeMode: avatar.iconText.length > 0 ? Text.HorizontalFit : Text.FixedSize
            minimumPixelSize: 6
            maximumLineCount: 1
            text: avatar.iconText.length > 0 ? avatar.iconText : avatar.initials
        }
    }

    Icon {
        objectName: "avatarIcon"
        anchors.centerIn: parent
        visible: avatar.iconText.length === 0 && avatar.initials.length === 0
        size: Math.min(24, avatar.radius * 1.4)
        color: "white"
        name: ContactPresentation.icon(avatar.contactType)
    }

    MouseArea {
        anchors.fill: parent
        onClicked: avatar.tapped()
        onPressAndHold: avatar.longPressed()
    }

    RightClickHandler {
        onRightClicked: avatar.longPressed()
    }
}
