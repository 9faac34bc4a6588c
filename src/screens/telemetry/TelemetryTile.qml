import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// One reading: its icon and label, then the value in bold with its second
// unit in small type after it, shrunk to fit the tile.
Rectangle {
    id: tile

    // {icon, colour, label, value, secondary}
    required property var reading

    objectName: "telemetryTile"
    implicitHeight: content.implicitHeight + 16
    radius: 8
    color: Qt.rgba(reading.colour.r, reading.colour.g, reading.colour.b, Theme.dark ? 0.18 : 0.08)
    Accessible.role: Accessible.StaticText
    Accessible.name: reading.label + " " + reading.value + (reading.secondary !== "" ? " " + reading.secondary : "")

    ColumnLayout {
        id: content

        anchors.fill: parent
        anchors.margins: 8
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 4

            Icon {
                name: tile.reading.icon
                size: 16
                color: tile.reading.colour
            }
            Label {
                Layout.fillWidth: true
                text: tile.reading.label
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 11
            }
        }
        Item {
            Layout.fillWidth: true
            implicitHeight: valueLine.implicitHeight * valueLine.scale

            // The value and its second unit on one baseline, shrunk (never grown)
            // to the tile's width: drawn from distance fields, which stay sharp
            // at any scale.
            Row {
                id: valueLine

                transformOrigin: Item.Left
                scale: Math.min(1, parent.width / Math.max(1, implicitWidth))
                spacing: 3

                Label {
                    id: valueText

                    objectName: "tileValue"
                    renderType: Text.QtRendering
                    text: tile.reading.value
                    font.bold: true
                    font.pixelSize: 16
                }
                Label {
                    id: secondaryText

                    // On the value's baseline.
                    y: valueText.baselineOffset - secondaryText.baselineOffset
                    visible: tile.reading.secondary !== ""
                    renderType: Text.QtRendering
                    text: tile.reading.secondary
                    font.pixelSize: 11
                }
            }
        }
    }
}
