import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A card with an outlined information icon and the text.
Pane {
    id: card

    property string text: ""

    Material.elevation: 1

    contentItem: RowLayout {
        spacing: 12

        Icon {
            Layout.alignment: Qt.AlignTop
            name: "info_outline"
        }
        Label {
            Layout.fillWidth: true
            text: card.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
    }
}
