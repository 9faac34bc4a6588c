import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Trellune

// The one transient bar at the bottom of the window: the kind's icon, the
// title in bold above the message, in white on the kind's colour. Tapping it
// closes it at once.
Popup {
    id: bar

    property string kind: "info"
    property string title: ""
    property string message: ""
    property int durationMs: 5000

    signal closedFully

    readonly property int animationMs: 250

    function showBar(newKind, newTitle, newMessage, newDurationMs) {
        kind = newKind;
        title = newTitle;
        message = newMessage;
        durationMs = newDurationMs;
        open();
        hideTimer.restart();
    }

    x: 4
    y: parent ? parent.height - height - 8 : 0
    width: parent ? parent.width - 8 : 300
    padding: 12
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose

    background: Rectangle {
        radius: 4
        color: bar.kind === "success" ? Theme.success : bar.kind === "error" ? Theme.failure : Theme.information

        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: Strings.dismiss
        Accessible.onPressAction: bar.close()
        Keys.onSpacePressed: bar.close()

        TapHandler {
            onTapped: bar.close()
        }
    }

    contentItem: Row {
        spacing: 12

        Icon {
            objectName: "messageBarIcon"
            anchors.verticalCenter: parent.verticalCenter
            color: "white"
            size: 24
            name: bar.kind === "success" ? "check_circle" : bar.kind === "error" ? "warning" : "info"
        }
        Column {
            width: bar.availableWidth - 36

            Label {
                width: parent.width
                color: "white"
                font.bold: true
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: bar.title
            }
            Label {
                width: parent.width
                color: "white"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: bar.message
            }
        }
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: bar.animationMs }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: bar.animationMs }
    }

    onClosed: closedFully()

    Timer {
        id: hideTimer

        interval: bar.durationMs
        onTriggered: bar.close()
    }
}
