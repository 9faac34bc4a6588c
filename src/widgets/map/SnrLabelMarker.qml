import QtQuick
import QtQuick.Controls
import Trellune

// The content of an SNR label marker: a blue box (inside the padding) with
// the text centred in white bold; a tap anywhere on the box reports it. Its
// size and padding come from MapMarkerUtil::buildSnrLabelMarker.
Item {
    id: marker

    property string text: ""
    property real leftPadding: 0
    property real topPadding: 0
    property real rightPadding: 0
    property real bottomPadding: 0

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
        anchors.leftMargin: marker.leftPadding
        anchors.topMargin: marker.topPadding
        anchors.rightMargin: marker.rightPadding
        anchors.bottomMargin: marker.bottomPadding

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
