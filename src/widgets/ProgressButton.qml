import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Trellune

// A filled button that shows a spinner in place of its label while busy. A
// press still runs while busy: the caller guards against repeats.
Button {
    id: button

    property bool busy: false
    property string label: ""
    property color backgroundColor: Theme.appBar
    property color textColor: "white"

    signal longPressStarted

    implicitHeight: 50
    highlighted: true
    Material.accent: backgroundColor

    // The label's size, which the content keeps while the spinner shows.
    TextMetrics {
        id: labelSize

        font: button.font
        text: button.label
    }

    contentItem: Item {
        implicitHeight: labelSize.height
        implicitWidth: labelSize.width

        Label {
            anchors.centerIn: parent
            visible: !button.busy
            text: button.label
            color: button.textColor
            font.bold: true
        }
        BusyIndicator {
            anchors.centerIn: parent
            visible: button.busy
            running: button.busy
            implicitWidth: 24
            implicitHeight: 24
            Material.accent: button.textColor
        }
    }

    Accessible.name: label
    Accessible.onPressAction: clicked()
    onPressAndHold: longPressStarted()

    RightClickHandler {
        onRightClicked: button.longPressStarted()
    }
}
