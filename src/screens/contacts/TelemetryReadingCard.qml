pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// One reading of a telemetry channel: icon, label and value; a position
// also has a copy button and, when both coordinates are non-zero, a map
// whose camera and tile layer the screen keeps per channel.
Pane {
    id: readingCard

    // The card as the state gives it (label, value, icon, isPosition,
    // copyText, hasMap, latitude, longitude).
    property var card: ({})
    property int channel: 0
    property ContactTelemetryScreenState telemetryState: null

    padding: 12
    Material.elevation: 1

    contentItem: ColumnLayout {
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            Icon {
                name: readingCard.card.icon || ""
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Label {
                    Layout.fillWidth: true
                    text: readingCard.card.label || ""
                    textFormat: Text.PlainText
                    color: Material.hintTextColor
                }
                Label {
                    Layout.fillWidth: true
                    text: readingCard.card.value || ""
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: (readingCard.card.label || "") + ": " + text
                }
            }
            ToolButton {
                objectName: "copyPositionButton"
                visible: readingCard.card.isPosition === true
                text: Strings.copy
                Accessible.name: text
                Accessible.onPressAction: clicked()
                contentItem: Icon {
                    name: "content_copy"
                }
                onClicked: readingCard.telemetryState.copy(readingCard.card.copyText)
            }
        }
        Repeater {
            objectName: "mapRepeater"
            model: readingCard.card.hasMap === true && readingCard.telemetryState !== null ? 1 : 0

            delegate: TelemetryPositionMap {
                Layout.fillWidth: true
                Layout.preferredHeight: 400
                latitude: readingCard.card.latitude
                longitude: readingCard.card.longitude
                channel: readingCard.channel
                telemetryState: readingCard.telemetryState
            }
        }
    }
}
