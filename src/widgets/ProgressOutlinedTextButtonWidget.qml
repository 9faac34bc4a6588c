import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// An outlined button that shows a spinner in place of its label while busy;
// a press still runs while busy.
Button {
    id: button

    property bool busy: false
    property string label: ""

    implicitHeight: 50
    flat: true
    Accessible.name: label
    Accessible.onPressAction: clicked()

    background: Rectangle {
        radius: 4
        color: "transparent"
        border.width: 1
        border.color: button.Material.foreground
        opacity: button.enabled ? 0.5 : 0.2
    }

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
        }
        // Built only while busy: the button often stands in list rows.
        Loader {
            anchors.centerIn: parent
            active: button.busy

            sourceComponent: BusyIndicator {
                running: true
                implicitWidth: 24
                implicitHeight: 24
            }
        }
    }
}
