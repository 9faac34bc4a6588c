import QtQuick
import QtQuick.Controls
import Trellune

// The tile source's attribution in the bottom-left corner of a map: white
// text in a black box at 60 % opacity with only its top-right corner
// rounded. A tap opens the link in the external browser.
Item {
    id: overlay

    // The chosen layer's attribution; the gallery, without a choice, gives its own.
    property MapTileLayerChoice choice: null
    property string attributionText: choice ? choice.attributionText : ""
    property string attributionLink: choice ? choice.attributionLink : ""

    anchors.left: parent ? parent.left : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    visible: attributionText.length > 0
    width: label.implicitWidth + 8
    height: label.implicitHeight + 4
    clip: true

    Accessible.role: Accessible.Link
    Accessible.name: attributionText
    Accessible.onPressAction: MapLinkOpener.open(overlay.attributionLink)
    activeFocusOnTab: true
    Keys.onSpacePressed: MapLinkOpener.open(overlay.attributionLink)

    // Rounded on every corner, with all but the top-right one outside the clip.
    Rectangle {
        x: -radius
        width: parent.width + radius
        height: parent.height + radius
        radius: 4
        color: Qt.rgba(0, 0, 0, 0.6)
    }

    Label {
        id: label

        x: 4
        y: 2
        text: overlay.attributionText
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 12
    }

    TapHandler {
        onTapped: MapLinkOpener.open(overlay.attributionLink)
    }
}
