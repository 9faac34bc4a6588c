pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// One packet of the log: its route letter, title and signal, the lines read
// from it, and, once tapped, its raw bytes with a copy button.
ItemDelegate {
    id: logRow

    required property string title
    required property string routeLetter
    required property bool flood
    required property real snr
    required property string lines
    required property string rawHex
    property bool expanded: false

    // The copy button of the expanded row's raw packet.
    signal copyRequested(string text)

    objectName: "logRow"
    width: ListView.view.width
    Accessible.name: title
    Accessible.description: lines
    Accessible.onPressAction: clicked()
    onClicked: expanded = !expanded

    contentItem: ColumnLayout {
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Rectangle {
                implicitWidth: 20
                implicitHeight: 20
                radius: 4
                color: logRow.flood ? Theme.information : Theme.success

                Label {
                    anchors.centerIn: parent
                    text: logRow.routeLetter
                    color: "white"
                    font.pixelSize: 14
                }
            }
            Label {
                Layout.fillWidth: true
                text: logRow.title
                elide: Text.ElideRight
            }
            SnrSignalBar {
                snr: logRow.snr
            }
        }
        Label {
            Layout.fillWidth: true
            text: logRow.lines
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Material.hintTextColor
            font.pixelSize: 12
        }
        // Made only for an expanded row: a log of hundreds of rows would
        // otherwise build a text area for each.
        Repeater {
            model: logRow.expanded ? 1 : 0

            RowLayout {
                objectName: "rawPacket"
                Layout.fillWidth: true

                TextArea {
                    Layout.fillWidth: true
                    readOnly: true
                    wrapMode: TextEdit.WrapAnywhere
                    text: logRow.rawHex
                    placeholderText: Strings.raw_packet_hex
                    Accessible.name: Strings.raw_packet_hex
                }
                ToolButton {
                    text: Strings.copy
                    Accessible.name: text
                    contentItem: Icon {
                        name: "content_copy"
                    }
                    Accessible.onPressAction: clicked()
                    onClicked: logRow.copyRequested(logRow.rawHex)
                }
            }
        }
    }
}
