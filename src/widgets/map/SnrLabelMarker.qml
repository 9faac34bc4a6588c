import QtQuick
import QtQuick.Controls
import Trellune

// The content of an SNR label marker: a blue box (inside the padding) with
// the text centred in white bold; a tap anywhere on the box reports it. It
// shows a label that MapMarkerUtil::buildSnrLabelMarker built (its text,
// size, padding and anchor), anchored at `place` in the map's view.
Item {
    id: marker

    property var label: ({})
    property point place
    readonly property string text: label.text || ""

    x: place.x - (label.anchorX || 0)
    y: place.y - (label.anchorY || 0)
    width: label.width || 0
    height: label.height || 0

    signal tapped

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: marker.tapped()
    activeFocusOnTab: true
    Keys.onSpacePressed: marker.tapped()

    TapHandler {
        onTapped: marker.tapped()
    }

    DisableSystemFontScale {
        anchors.fill: parent
        anchors.leftMargin: marker.label.leftPadding || 0
        anchors.topMargin: marker.label.topPadding || 0
        anchors.rightMargin: marker.label.rightPadding || 0
        anchors.bottomMargin: marker.label.bottomPadding || 0

        Rectangle {
            color: "#2196F3"
            radius: 4

            Label {
                anchors.centerIn: parent
                text: marker.text
                textFormat: Text.PlainText
                color: "white"
                font.bold: true
                font.pixelSize: 12
            }
        }
    }
}
