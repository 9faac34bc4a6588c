import QtQuick
import Trellune

// A channel's icon in white on the neutral disc.
Rectangle {
    id: avatar

    property string iconName: ""
    property real iconSize: 32

    implicitWidth: iconSize * 2.5
    implicitHeight: implicitWidth
    radius: width / 2
    color: Theme.neutral
    Accessible.ignored: true

    Icon {
        anchors.centerIn: parent
        name: avatar.iconName
        size: avatar.iconSize
        color: "white"
    }
}
