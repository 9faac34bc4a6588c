import QtQuick
import QtQuick.Controls
import Trellune

// A dot of the setup's page row, filled for the page shown; its name for a
// screen reader is the page's title.
AbstractButton {
    id: dot

    property bool current: false

    implicitWidth: 20
    implicitHeight: 20
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: clicked()
    contentItem: Item {}
    background: Item {
        Rectangle {
            anchors.centerIn: parent
            width: 10
            height: 10
            radius: 5
            color: dot.current ? Theme.primary : Theme.grey300
        }
    }
}
