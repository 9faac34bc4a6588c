import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Trellune

// A title above a value from outside, with a copy button.
RowLayout {
    id: row

    property string title
    property string value

    signal copyRequested

    Accessible.name: title + ": " + value

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        spacing: 2

        Label {
            text: row.title
            font.bold: true
        }
        Label {
            Layout.fillWidth: true
            text: row.value
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
    }
    ToolButton {
        text: Strings.copy
        Accessible.name: row.title + " " + text
        Accessible.onPressAction: clicked()
        contentItem: Icon {
            name: "content_copy"
            color: Material.foreground
        }
        onClicked: row.copyRequested()
    }
}
