import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A filled, read-only field: the prefix icon, the label above the text, and
// a trailing control when one is given. The text is selectable.
Pane {
    id: field

    property string label: ""
    property string text: ""
    property string iconName: ""
    property Item trailing: null

    Layout.fillWidth: true
    padding: 12
    Material.elevation: 0
    background: Rectangle {
        radius: 4
        color: Theme.surfaceVariant
    }

    contentItem: RowLayout {
        spacing: 12

        Icon {
            name: field.iconName
            color: Material.hintTextColor
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                Layout.fillWidth: true
                text: field.label
                textFormat: Text.PlainText
                color: Material.hintTextColor
                font.pixelSize: 12
                elide: Text.ElideRight
            }
            TextEdit {
                Layout.fillWidth: true
                text: field.text
                textFormat: Text.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: Text.WrapAnywhere
                color: Material.foreground
                font.pixelSize: 16
                activeFocusOnTab: false
                Accessible.role: Accessible.StaticText
                Accessible.name: field.label + ": " + field.text
            }
        }
        Item {
            visible: field.trailing !== null
            implicitWidth: field.trailing ? field.trailing.implicitWidth : 0
            implicitHeight: field.trailing ? field.trailing.implicitHeight : 0
            children: field.trailing ? [field.trailing] : []
        }
    }
}
