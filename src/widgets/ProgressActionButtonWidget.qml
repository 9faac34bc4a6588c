import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Trellune

// An app-bar icon button that shows a spinner while busy. It ignores presses
// while busy or not enabled, and is drawn in the disabled colour while not
// enabled. Its `text`, the action's name, is not drawn: it is the tooltip and
// what a screen reader says.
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

    ToolTip.visible: hovered && text.length > 0
    ToolTip.text: text
    Accessible.name: text
    Accessible.onPressAction: {
        if (!busy)
            activated();
    }

    onClicked: {
        if (!busy)
            activated();
    }
    onPressAndHold: longPress()

    function longPress() {
        if (!busy)
            longPressStarted();
    }

    RightClickHandler {
        onRightClicked: button.longPress()
    }
}
