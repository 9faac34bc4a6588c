import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Trellune

// A card with the icon above the label; the whole card is the touch area.
ItemDelegate {
    id: card

    property string iconName: ""
    property color iconColor: Material.foreground
    property string label: ""

    padding: 16
    Accessible.name: label
    Accessible.onPressAction: clicked()
    background: Pane {
        Material.elevation: 2
    }
    contentItem: Column {
        spacing: 8

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: card.iconName
            color: card.iconColor
            size: 32
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: card.label
            textFormat: Text.PlainText
        }
    }
}
