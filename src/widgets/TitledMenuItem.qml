import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// An entry of a popup menu with an icon, its title and, under the title, a
// subtitle in the hint colour. A screen reader reads the title as its name
// and the subtitle as its description.
MenuItem {
    id: entry

    property string iconName: ""
    property string subtitle: ""

    Accessible.name: text
    Accessible.description: subtitle
    // A menu item offers a screen reader no press of its own.
    Accessible.onPressAction: entry.triggered()

    contentItem: RowLayout {
        spacing: 12

        Icon {
            objectName: "entryIcon"
            visible: entry.iconName.length > 0
            name: entry.iconName
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            Label {
                objectName: "entryTitle"
                Layout.fillWidth: true
                text: entry.text
                textFormat: Text.PlainText
            }
            Label {
                objectName: "entrySubtitle"
                Layout.fillWidth: true
                visible: entry.subtitle.length > 0
                text: entry.subtitle
                textFormat: Text.PlainText
                color: Material.hintTextColor
                font.pixelSize: 12
            }
        }
    }
}
