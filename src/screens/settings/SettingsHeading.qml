import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A settings group's title in the accent colour, with its explanation below.
ColumnLayout {
    id: heading

    property string title: ""
    property string subtitle: ""

    Layout.fillWidth: true
    Layout.topMargin: 8
    spacing: 2

    Label {
        Layout.fillWidth: true
        text: heading.title
        font.weight: Font.Medium
        color: Material.accentColor
        wrapMode: Text.Wrap
    }
    Label {
        Layout.fillWidth: true
        visible: heading.subtitle.length > 0
        text: heading.subtitle
        font.pixelSize: 12
        color: Material.hintTextColor
        wrapMode: Text.Wrap
    }
}
