import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// The content of an empty list, centred and scrollable: the icon on a square
// of its background colour, the title in bold, the subtitle, and a button
// when both an action and its label are given.
Flickable {
    id: empty

    property string title: ""
    property string subtitle: ""
    property string actionLabel: ""
    // A function run by the button, or null.
    property var action: null
    property string iconName: ""
    property color iconColor: "white"
    property color iconBackgroundColor: Theme.grey600

    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 48)
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    ColumnLayout {
        id: column

        anchors.centerIn: parent
        width: Math.min(empty.width - 48, 480)
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 80
            implicitHeight: 80
            radius: 16
            color: empty.iconBackgroundColor

            Icon {
                anchors.centerIn: parent
                name: empty.iconName
                color: empty.iconColor
                size: 40
            }
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: empty.title
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: 18
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: empty.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            opacity: 0.7
        }
        ProgressButton {
            objectName: "actionButton"
            Layout.alignment: Qt.AlignHCenter
            visible: typeof empty.action === "function" && empty.actionLabel.length > 0
            label: empty.actionLabel
            onClicked: {
                const run = empty.action;
                if (typeof run === "function")
                    run();
            }
        }
    }
}
