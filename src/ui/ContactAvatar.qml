import QtQuick
import QtQuick.Controls
import Trellune

// A plain disc for a contact: its colour, and its initials, an icon text or
// its type's icon, in white.
Item {
    id: avatar

    property int contactType: 0
    property string name: ""
    property real radius: 20
    property real initialsFontSize: 16
    property bool showInitials: true
    property string iconText: ""
    property color backgroundColor: "transparent"

    signal tapped
    signal longPressed

    readonly property string initials: ContactPresentation.initials(contactType, name, showInitials)

    implicitWidth: radius * 2
    implicitHeight: radius * 2

    Rectangle {
        anchors.fill: parent
        radius: avatar.radius
        color: avatar.backgroundColor.a > 0 ? avatar.backgroundColor
                                            : ContactPresentation.avatarColour(avatar.contactType, avatar.name)
    }

    Label {
        anchors.fill: parent
        anchors.margins: avatar.radius * 0.2
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        color: "white"
        font.bold: avatar.iconText.length > 0
        font.pixelSize: avatar.iconText.length > 0 ? avatar.radius * 0.8 : avatar.initialsFontSize
        fontSizeMode: avatar.iconText.length > 0 ? Text.HorizontalFit : Text.FixedSize
        elide: Text.ElideNone
        text: avatar.iconText.length > 0 ? avatar.iconText
                                         : avatar.initials.length > 0 ? avatar.initials
                                                                      : ContactPresentation.iconGlyph(avatar.contactType)
    }

    MouseArea {
        anchors.fill: parent
        onClicked: avatar.tapped()
        onPressAndHold: avatar.longPressed()
    }
}
