import QtQuick
import QtQuick.Controls
import Trellune

// The content of an SNR label marker: a blue box (inside the padding) with
// the text centred in white bold; a tap anywhere on the box reports it.
Item {
    id: marker

    property string text: ""
    property real padding: 0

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
        anchors.margins: marker.padding

        Rectangle {
            color: "#2196F3"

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
