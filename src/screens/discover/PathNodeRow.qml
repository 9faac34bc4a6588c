import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Trellune

// The sender's or this device's row of the path view: avatar, name and caption.
ItemDelegate {
    id: nodeRow

    property int contactType: 1
    property string name: ""
    property string caption: ""

    Accessible.name: name
    Accessible.description: caption

    contentItem: RowLayout {
        spacing: 16

        ContactAvatar {
            contactType: nodeRow.contactType
            name: nodeRow.name
            radius: 20
            initialsFontSize: 14
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                Layout.fillWidth: true
                text: nodeRow.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                text: nodeRow.caption
                textFormat: Text.PlainText
                opacity: 0.7
                font.pixelSize: 12
            }
        }
    }
}
