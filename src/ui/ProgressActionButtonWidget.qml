import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Trellune

// An app-bar icon button that shows a spinner while busy. It ignores presses
// while busy or not enabled, and is drawn in the disabled colour while not
// enabled.
ToolButton {
    id: button

    property string iconName: ""
    property bool busy: false
    property color indicatorColor: Material.foreground

    signal activated
    signal longPressStarted

    contentItem: Item {
        implicitWidth: 24
        implicitHeight: 24

        Icon {
            objectName: "actionIcon"
            anchors.centerIn: parent
            visible: !button.busy
            name: button.iconName
            color: button.enabled ? button.Material.foreground : Theme.disabled
        }
        BusyIndicator {
            objectName: "busyIndicator"
            anchors.fill: parent
            visible: button.busy
            running: button.busy
            Material.accent: button.indicatorColor
        }
    }

    onClicked: {
        if (!busy)
            activated();
    }
    onPressAndHold: {
        if (!busy)
            longPressStarted();
    }
}
