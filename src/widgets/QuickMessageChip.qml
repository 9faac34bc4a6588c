import QtQuick
import QtQuick.Controls
import Trellune

// One chip of the composer's quick-message row: an icon, or a text in black,
// padded on grey 300 with rounded ends. `label` is also what a screen reader
// says for an icon chip.
Rectangle {
    id: chip

    property string iconName: ""
    property string label: ""

    signal tapped

    implicitWidth: (iconName.length > 0 ? chipIcon.implicitWidth : Math.min(chipLabel.implicitWidth, 240)) + 24
    implicitHeight: 32
    radius: height / 2
    color: Theme.grey300
    border.width: activeFocus ? 2 : 0
    border.color: Theme.primary

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: chip.tapped()
    Keys.onSpacePressed: chip.tapped()
    Keys.onReturnPressed: chip.tapped()

    Icon {
        id: chipIcon

        anchors.centerIn: parent
        visible: chip.iconName.length > 0
        name: chip.iconName
        size: 20
        color: "black"
    }
    Label {
        id: chipLabel

        objectName: "chipLabel"
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        visible: chip.iconName.length === 0
        verticalAlignment: Text.AlignVCenter
        text: chip.label
        textFormat: Text.PlainText
        color: "black"
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    // A tap would give a light haptic impulse where the platform has one.
    TapHandler {
        onTapped: chip.tapped()
    }
}
