import QtQuick
import QtQuick.Controls
import Trellune

// A narrow strip with the text in white, centred.
Rectangle {
    id: banner

    property string text: ""
    property color colour: Theme.neutral

    implicitWidth: bannerText.implicitWidth + 16
    implicitHeight: bannerText.implicitHeight + 4
    color: colour

    Label {
        id: bannerText

        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 16)
        horizontalAlignment: Text.AlignHCenter
        text: banner.text
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 12
        elide: Text.ElideRight
    }
}
