import QtQuick
import QtQuick.Controls
import Trellune

// The drawing of a signal bar: a grey all-bars icon with the level's bars in
// the level's colour exactly over it, the label below when there is one,
// centred in a box at least `minimumWidth` wide.
Item {
    id: bar

    property int level: 2
    property string label: ""
    property real iconSize: 24
    property real minimumWidth: 30

    signal tapped

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: label.length > 0 ? SignalBarPresentation.text(level) + " " + label : SignalBarPresentation.text(level)
    Accessible.onPressAction: bar.tapped()
    Keys.onSpacePressed: bar.tapped()
    Keys.onReturnPressed: bar.tapped()

    implicitWidth: Math.max(minimumWidth, column.implicitWidth)
    implicitHeight: column.implicitHeight

    Column {
        id: column

        anchors.centerIn: parent

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: bar.iconSize
            height: bar.iconSize

            Icon {
                anchors.fill: parent
                size: bar.iconSize
                color: Theme.grey300
                name: "signal_cellular_alt"
            }
            Icon {
                objectName: "levelIcon"
                anchors.fill: parent
                size: bar.iconSize
                color: SignalBarPresentation.colour(bar.level)
                name: SignalBarPresentation.icon(bar.level)
            }
        }
        Label {
            objectName: "signalLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: bar.label.length > 0
            text: bar.label
            font.pixelSize: 11
        }
    }

    TapHandler {
        onTapped: bar.tapped()
    }
}
